/*
 * Builds a message in one left-to-right pass that swaps placeholders for ready-made strings.
 */
#include "base/texts.h"

namespace coppervent::texts {

std::string Format(std::string_view format, std::initializer_list<std::string_view> args) {
  std::string out;
  out.reserve(format.size() + 32);
  auto next = args.begin();
  for (size_t i = 0; i < format.size(); ++i) {
    const char c = format[i];
    if (c == '%' && i + 1 < format.size() && (format[i + 1] == 's' || format[i + 1] == 'd')) {
      // With no argument left the placeholder vanishes: "%s of %s" given only "3" becomes "3 of ".
      if (next != args.end()) out += *next++;
      ++i;
      continue;
    }
    out += c;
  }
  return out;
}

}  // namespace coppervent::texts

/*
 * Walks a declaration's attributes once beside a fixed table of names and value checks, and
 * returns the first fault met, or nothing. The table's order is the order the attributes must
 * have, because the index into it only moves forward.
 */
#include "file/text/xml_declaration.h"

#include <cstring>
#include <string_view>

#include "base/texts.h"

namespace coppervent {

namespace {

bool IsAsciiLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool IsAsciiDigit(char c) { return c >= '0' && c <= '9'; }

bool IsVersion(std::string_view v) {
  // At least one digit must follow the point: "1.0" passes, "1." does not.
  if (v.size() < 3 || v.substr(0, 2) != "1.") return false;
  for (const char c : v.substr(2))
    if (!IsAsciiDigit(c)) return false;
  return true;
}

bool IsEncodingName(std::string_view v) {
  if (v.empty() || !IsAsciiLetter(v[0])) return false;
  for (const char c : v)
    if (!(IsAsciiLetter(c) || IsAsciiDigit(c) || c == '.' || c == '_' || c == '-')) return false;
  return true;
}

bool IsStandalone(std::string_view v) { return v == "yes" || v == "no"; }

}  // namespace

std::optional<TDeclarationFault> FindDeclarationFault(const pugi::xml_node& declaration) {
  struct TPart {
    const char* Name;
    bool (*Valid)(std::string_view);
  };
  static constexpr TPart Parts[] = {{"version", IsVersion}, {"encoding", IsEncodingName}, {"standalone", IsStandalone}};
  pugi::xml_attribute a = declaration.first_attribute();
  if (!a || std::strcmp(a.name(), "version") != 0) return TDeclarationFault{a, std::string(texts::XmlDeclarationNoVersion)};
  // Each part may come once, in this order, after version.
  size_t next = 0;
  for (; a; a = a.next_attribute()) {
    while (next < std::size(Parts) && std::strcmp(a.name(), Parts[next].Name) != 0) ++next;
    // Running off the table covers an unknown name, a repeated one and one out of order alike:
    // after version and standalone the index is 3, so a late encoding is no longer found.
    if (next == std::size(Parts)) return TDeclarationFault{a, texts::Format(texts::XmlDeclarationUnknown, {a.name()})};
    if (!Parts[next].Valid(a.value()))
      return TDeclarationFault{a, texts::Format(texts::XmlDeclarationBadValue, {a.name(), a.value()})};
    ++next;
  }
  return std::nullopt;
}

}  // namespace coppervent

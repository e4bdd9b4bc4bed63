/*
 * Judges code points by the XML character and name ranges, reads the number out of a character
 * reference, and searches UTF-8 names for a character that may not stand there. The name search
 * decodes one character at a time and asks the start rule at offset 0, the wider name rule after
 * it. A number read from a reference is not tested against IsXmlChar here: 0 comes back like any
 * other.
 */
#include "file/text/xml_characters.h"

namespace coppervent {

namespace {

constexpr char32_t BeyondUnicode = 0x110000;

struct TRange {
  char32_t First;
  char32_t Last;
};

template <size_t N>
bool InRanges(char32_t c, const TRange (&ranges)[N]) {
  for (const TRange& r : ranges)
    if (c >= r.First && c <= r.Last) return true;
  return false;
}

// The next character of UTF-8 text from at, and its length; nothing for a byte
// that starts no well-formed sequence (length 1 then).
std::optional<char32_t> DecodeUtf8(std::string_view text, size_t at, size_t& length) {
  const auto byte = [&](size_t i) { return static_cast<unsigned char>(text[i]); };
  const unsigned char lead = byte(at);
  length = 1;
  if (lead < 0x80) return lead;
  // Bytes 0x80 to 0xC1 are continuation bytes or could start only overlong forms, so they count as
  // no sequence.
  const size_t extra = lead >= 0xF0 ? 3 : lead >= 0xE0 ? 2 : lead >= 0xC2 ? 1 : 0;
  if (extra == 0 || lead > 0xF4 || at + extra >= text.size()) return std::nullopt;
  // The mask keeps the lead's payload bits: 0xC3 0xA9 gives 3, then 3 << 6 | 0x29 = 0xE9.
  char32_t c = lead & (0x3F >> extra);
  for (size_t i = 1; i <= extra; ++i) {
    if ((byte(at + i) & 0xC0) != 0x80) return std::nullopt;
    c = c << 6 | (byte(at + i) & 0x3F);
  }
  // Overlong forms and surrogates are no UTF-8 either.
  constexpr char32_t Least[] = {0, 0x80, 0x800, 0x10000};
  if (c < Least[extra] || (c >= 0xD800 && c < 0xE000) || c >= BeyondUnicode) return std::nullopt;
  length = extra + 1;
  return c;
}

}  // namespace

bool IsXmlChar(char32_t c) {
  return c == 0x9 || c == 0xA || c == 0xD || (c >= 0x20 && c <= 0xD7FF) || (c >= 0xE000 && c <= 0xFFFD) ||
         (c >= 0x10000 && c <= 0x10FFFF);
}

bool IsNameStartChar(char32_t c) {
  static constexpr TRange Ranges[] = {
      {':', ':'},       {'A', 'Z'},       {'_', '_'},       {'a', 'z'},       {0xC0, 0xD6},     {0xD8, 0xF6},
      {0xF8, 0x2FF},    {0x370, 0x37D},   {0x37F, 0x1FFF},  {0x200C, 0x200D}, {0x2070, 0x218F}, {0x2C00, 0x2FEF},
      {0x3001, 0xD7FF}, {0xF900, 0xFDCF}, {0xFDF0, 0xFFFD}, {0x10000, 0xEFFFF}};
  return InRanges(c, Ranges);
}

bool IsNameChar(char32_t c) {
  static constexpr TRange Ranges[] = {{'-', '-'}, {'.', '.'}, {'0', '9'}, {0xB7, 0xB7}, {0x300, 0x36F}, {0x203F, 0x2040}};
  return IsNameStartChar(c) || InRanges(c, Ranges);
}

std::optional<char32_t> CharacterReferenceValue(std::string_view body) {
  // Only a small x marks hex; with 'X' the loop meets a non-digit and returns nothing.
  const bool hex = !body.empty() && body[0] == 'x';
  const std::string_view digits = body.substr(hex ? 1 : 0);
  if (digits.empty()) return std::nullopt;
  char32_t value = 0;
  for (const char d : digits) {
    unsigned digit;
    if (d >= '0' && d <= '9')
      digit = static_cast<unsigned>(d - '0');
    else if (hex && d >= 'a' && d <= 'f')
      digit = static_cast<unsigned>(d - 'a' + 10);
    else if (hex && d >= 'A' && d <= 'F')
      digit = static_cast<unsigned>(d - 'A' + 10);
    else
      return std::nullopt;
    value = value * (hex ? 16 : 10) + digit;
    // Once past the limit the value stays at 0x110000 however many digits follow, and 0x110000 *
    // 16 + 15 still fits in 32 bits, so it cannot wrap.
    if (value > BeyondUnicode) value = BeyondUnicode;
  }
  return value;
}

size_t BadNameCharacter(std::string_view name) {
  size_t length = 1;
  for (size_t at = 0; at < name.size(); at += length) {
    if (static_cast<unsigned char>(name[at]) < 0x80) {
      length = 1;  // pugixml has checked ASCII already
      continue;
    }
    // A failed decode leaves length at 1, so the search moves on by one byte.
    const std::optional<char32_t> c = DecodeUtf8(name, at, length);
    if (c && !(at == 0 ? IsNameStartChar(*c) : IsNameChar(*c))) return at;
  }
  return std::string_view::npos;
}

}  // namespace coppervent

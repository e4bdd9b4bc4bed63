#pragma once
// Length units, their conversion and the text form of numbers.
#include <cstdint>
#include <string>
#include <string_view>

namespace pugi {
class xml_attribute;
}

namespace coppervent {

inline constexpr int uiInch = 0;
inline constexpr int uiMil = 1;
inline constexpr int uiMm = 2;

// "inch", "mil", "mm" for 0..2; empty otherwise.
std::string_view UnitName(int unitIndex);
// The index of an exact unit name, -1 when it is none of them.
int UnitIndexOf(std::string_view name);
// 'A' to 'Z' lowered, every other byte kept. The names matched this way are
// ASCII; the C library's tolower follows the locale (in Turkish, 'I' does not
// lower to 'i').
std::string AsciiLowerCase(std::string_view text);

// Only the decimal separator matters; the exchange file always uses '.'.
struct TFormatSettings {
  char DecimalSeparator = '.';
};

// x from unit `from` into unit `to`; NaN for a bad index. Equal units return x bit for bit.
double ConvertUnits(int from, int to, double x);
// The whole text as a number, ',' or '.' as separator, blanks around allowed; NaN
// (sign bit set) when it is not a number or beyond +-1.7e308.
double TextToFloat(std::string_view text, const TFormatSettings& settings = {});
// 15 significant digits, no trailing zeros; scientific below 1e-4 or from 1e15 on.
std::string FloatToFileText(double x);

namespace number_text_detail {
// The significant digits of ax > 0 rounded to 15, trailing zeros dropped, into
// digits (room for 17); exp10 is the power of ten of the first. Plain is the
// straightforward way, kept as the reference for the fast one.
int SignificantDigits(double ax, char* digits, int& exp10);
int SignificantDigitsPlain(double ax, char* digits, int& exp10);
}  // namespace number_text_detail

// The same text in a buffer of its own, for the writers' millions of numbers.
class TNumberText {
public:
  explicit TNumberText(double x);
  const char* c_str() const { return FText; }
  std::string_view View() const { return {FText, FLength}; }

private:
  char FText[32];  // "-d.ddddddddddddddE-308" and the terminator fit
  size_t FLength = 0;
};
// FloatToFileText with ',' as decimal separator.
std::string FloatToDisplayText(double x);
// The attribute's value, empty when there is none.
std::string AttributeText(const pugi::xml_attribute& attribute);
// A 32-bit signed decimal integer: optional leading blanks, optional sign, digits only.
bool TryIntegerText(std::string_view text, int32_t& value);

}  // namespace coppervent

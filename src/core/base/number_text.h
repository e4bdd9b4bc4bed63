#pragma once
// Numbers as text: read from the file and the window, written into the file and shown.
#include <cstdint>
#include <string>
#include <string_view>

namespace coppervent {

// The NaN every failed parse or conversion gives: quiet, sign bit set.
double FailedNumber();

// Only the decimal separator matters; the exchange file always uses '.'.
struct TFormatSettings {
  char DecimalSeparator = '.';
};
// How the exchange file writes its numbers.
inline constexpr TFormatSettings FileNumbers{};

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
// The number of fewest significant digits within tolerance of x (x itself
// when none is): a value worked out from rounded numbers, as it was given.
double SimplestWithin(double x, double tolerance);
// FloatToFileText with ',' (the window's) or another decimal separator.
std::string FloatToDisplayText(double x, char decimalSeparator = ',');
// A 32-bit signed decimal integer: optional leading blanks, optional sign, digits only.
bool TryIntegerText(std::string_view text, int32_t& value);

}  // namespace coppervent

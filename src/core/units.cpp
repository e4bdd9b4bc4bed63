/*
 * Converts lengths between inch, mil and mm, and turns numbers into text and back. TextToFloat
 * checks the grammar itself, builds a clean copy of the number and hands it to from_chars.
 * TNumberText goes the other way into a buffer of its own, and the file and display texts are both
 * made from it. The functions share no changing state, so they can be called in any order. Bad
 * input is answered with a value: NaN, -1, false or an empty name.
 */
#include "units.h"

#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <limits>
#include <pugixml.hpp>
#include <string>

namespace coppervent {

namespace {

// The NaN every failed parse or conversion gives: quiet, sign bit set.
double FailedNumber() { return std::bit_cast<double>(UINT64_C(0xFFF8000000000000)); }

// A little below the largest double, so 1.75e308 is refused although it would fit.
constexpr double LargestNumber = 1.7e308;

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

}  // namespace

std::string_view UnitName(int unitIndex) {
  switch (unitIndex) {
    case uiInch: return "inch";
    case uiMil: return "mil";
    case uiMm: return "mm";
    default: return {};
  }
}

// Relies on the unit constants being consecutive from uiInch to uiMm. The match is exact: "MM"
// gives -1.
int UnitIndexOf(std::string_view name) {
  for (int i = uiInch; i <= uiMm; ++i)
    if (UnitName(i) == name) return i;
  return -1;
}

double ConvertUnits(int from, int to, double x) {
  if (from < uiInch || from > uiMm || to < uiInch || to > uiMm) return FailedNumber();
  if (from == to) return x;
  switch (from) {
    case uiInch: return to == uiMil ? x * 1000 : x * 25.4;
    // Mil and mm are converted by way of the inch: 100 mil is 0.1 inch, then 2.54 mm. Folding the
    // two steps into one factor could change the last bits of a result.
    case uiMil: return to == uiInch ? x / 1000 : (x / 1000) * 25.4;
    default: return to == uiInch ? x / 25.4 : (x / 25.4) * 1000;
  }
}

double TextToFloat(std::string_view text, const TFormatSettings& settings) {
  if (text.empty()) return FailedNumber();
  std::string s(text);
  // Both characters become the one separator, so either is accepted. There is no grouping of
  // thousands: in "1,234.5" the second separator is left over and the text is refused.
  for (char& c : s)
    if (c == ',' || c == '.') c = settings.DecimalSeparator;

  size_t i = 0;
  const size_t n = s.size();
  while (i < n && s[i] == ' ') ++i;
  size_t end = n;
  while (end > i && s[end - 1] == ' ') --end;

  // Check the grammar ourselves; from_chars would accept a prefix or "inf"/"nan".
  std::string number;
  size_t p = i;
  bool negative = false;
  if (p < end && (s[p] == '+' || s[p] == '-')) {
    negative = s[p] == '-';
    // Only a minus is copied, because from_chars does not accept a leading plus. After the 'e' it
    // does, so there the sign is copied as it is.
    if (negative) number += '-';
    ++p;
  }
  size_t intDigits = 0;
  size_t significantIntDigits = 0;
  while (p < end && IsDigit(s[p])) {
    // Leading zeros do not count: "0012" has two significant digits. The count serves only to
    // judge the magnitude when from_chars reports a range error.
    if (significantIntDigits > 0 || s[p] != '0') ++significantIntDigits;
    number += s[p++];
    ++intDigits;
  }
  size_t fracDigits = 0;
  size_t leadingFracZeros = 0;
  bool fracNonZero = false;
  if (p < end && s[p] == settings.DecimalSeparator) {
    number += '.';
    ++p;
    while (p < end && IsDigit(s[p])) {
      if (!fracNonZero) {
        if (s[p] == '0')
          ++leadingFracZeros;
        else
          fracNonZero = true;
      }
      number += s[p++];
      ++fracDigits;
    }
  }
  // Digits on one side of the separator are enough: ".5" and "5." pass, a lone "." does not.
  if (intDigits + fracDigits == 0) return FailedNumber();
  long long exponent = 0;
  if (p < end && (s[p] == 'e' || s[p] == 'E')) {
    number += 'e';
    ++p;
    bool expNegative = false;
    if (p < end && (s[p] == '+' || s[p] == '-')) {
      expNegative = s[p] == '-';
      number += s[p++];
    }
    size_t expDigits = 0;
    while (p < end && IsDigit(s[p])) {
      // Stops growing below 1e9, so a long row of exponent digits cannot overflow; the sign of the
      // magnitude is already settled by then.
      if (exponent < 100000000) exponent = exponent * 10 + (s[p] - '0');
      number += s[p++];
      ++expDigits;
    }
    if (expDigits == 0) return FailedNumber();
    if (expNegative) exponent = -exponent;
  }
  // Anything left over refuses the whole text, such as the unit in "12 mm".
  if (p != end) return FailedNumber();

  double value = 0;
  const auto result = std::from_chars(number.data(), number.data() + number.size(), value);
  if (result.ec == std::errc::result_out_of_range) {
    // Tell overflow from underflow by the decimal magnitude of the text.
    const long long magnitude = significantIntDigits > 0
                                    ? static_cast<long long>(significantIntDigits) + exponent
                                    : -static_cast<long long>(leadingFracZeros) + exponent;
    // "1e400" has magnitude 1 + 400 and overflows to NaN; "0.001e-400" has -2 - 400 and becomes
    // zero with the sign of the text.
    if (magnitude > 0) return FailedNumber();
    return negative ? -0.0 : 0.0;
  }
  if (result.ec != std::errc() || result.ptr != number.data() + number.size()) return FailedNumber();
  if (std::abs(value) > LargestNumber) return FailedNumber();
  return value;
}

TNumberText::TNumberText(double x) {
  char* out = FText;
  const auto put = [&](std::string_view text) {
    for (char ch : text) *out++ = ch;
  };
  if (std::isnan(x)) {
    put("NAN");
  } else if (std::isinf(x)) {
    put(x > 0 ? "INF" : "-INF");
  } else if (x == 0) {
    // Negative zero also ends here, so its sign is not written.
    put("0");
  } else {
    // 15 significant digits, rounded to nearest: d.dddddddddddddde+XX
    // (to_chars: exact rounding like printf, without the locale and much faster).
    char buf[48];
    const auto written = std::to_chars(buf, buf + sizeof buf, std::abs(x), std::chars_format::scientific, 14);
    char digits[16];
    int m = 0;
    const char* c = buf;
    for (; *c != 'e'; ++c)
      if (IsDigit(*c)) digits[m++] = *c;
    int exp10 = 0;
    // from_chars for integers refuses a plus but takes a minus, so only the plus is skipped.
    std::from_chars(c + (c[1] == '+' ? 2 : 1), written.ptr, exp10);
    while (m > 1 && digits[m - 1] == '0') --m;
    const std::string_view significant(digits, static_cast<size_t>(m));

    // The number of digits before the decimal point; zero or less means zeros follow the point
    // first.
    const int k = exp10 + 1;
    if (x < 0) put("-");
    // 1.5e20 has k = 21 and gives "1.5E20". The exponent has neither a plus nor padding zeros.
    if (k >= 16 || k <= -4) {
      put(significant.substr(0, 1));
      if (m > 1) {
        put(".");
        put(significant.substr(1));
      }
      put("E");
      out = std::to_chars(out, FText + sizeof FText, k - 1).ptr;
    } else if (k <= 0) {
      // 0.0025 has k = -2 and the digits "25": "0.", two zeros, then "25".
      put("0.");
      for (int i = 0; i < -k; ++i) put("0");
      put(significant);
    } else if (m <= k) {
      // 1200 has the digits "12" and k = 4, so two zeros are added.
      put(significant);
      for (int i = m; i < k; ++i) put("0");
    } else {
      // 12.5 has the digits "125" and k = 2, so the point goes after the second digit.
      put(significant.substr(0, static_cast<size_t>(k)));
      put(".");
      put(significant.substr(static_cast<size_t>(k)));
    }
  }
  FLength = static_cast<size_t>(out - FText);
  *out = '\0';
}

std::string FloatToFileText(double x) { return std::string(TNumberText(x).View()); }

std::string FloatToDisplayText(double x) {
  std::string text = FloatToFileText(x);
  for (char& c : text)
    if (c == '.') c = ',';
  return text;
}

std::string AttributeText(const pugi::xml_attribute& attribute) {
  if (!attribute) return {};
  return attribute.value();
}

// On failure value is left as it was. Blanks are skipped only in front; one at the end makes the
// text invalid.
bool TryIntegerText(std::string_view text, int32_t& value) {
  size_t i = 0;
  while (i < text.size() && text[i] == ' ') ++i;
  bool negative = false;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
    negative = text[i] == '-';
    ++i;
  }
  if (i == text.size()) return false;
  int64_t v = 0;
  for (; i < text.size(); ++i) {
    if (!IsDigit(text[i])) return false;
    v = v * 10 + (text[i] - '0');
    // The one extra step lets 2147483648 through for the sake of -2147483648; without a minus the
    // range check below refuses it. Leaving here also keeps v far from the limit of 64 bits,
    // however long the text.
    if (v > int64_t{std::numeric_limits<int32_t>::max()} + 1) return false;
  }
  if (negative) v = -v;
  if (v < std::numeric_limits<int32_t>::min() || v > std::numeric_limits<int32_t>::max()) return false;
  value = static_cast<int32_t>(v);
  return true;
}

}  // namespace coppervent

#include "base/number_text.h"

#include <algorithm>
#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <string>

namespace coppervent {

double FailedNumber() { return std::bit_cast<double>(UINT64_C(0xFFF8000000000000)); }

namespace {

constexpr double LargestNumber = 1.7e308;

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// The digits of a to_chars scientific text "d.ddde+XX", trailing zeros dropped.
int SplitScientific(const char* text, const char* end, char* digits, int& exp10) {
  int m = 0;
  const char* c = text;
  for (; *c != 'e'; ++c)
    if (IsDigit(*c)) digits[m++] = *c;
  std::from_chars(c + (c[1] == '+' ? 2 : 1), end, exp10);
  while (m > 1 && digits[m - 1] == '0') --m;
  return m;
}

// Both ',' and '.' stand for the decimal separator of the settings.
char Unified(char c, char separator) { return c == ',' || c == '.' ? separator : c; }

// The text without the blanks around it. Made from the bounds found rather than
// by substr, whose own check cannot fail here and made the parse measurably slower.
std::string_view TrimBlanks(std::string_view text, char separator) {
  size_t begin = 0;
  size_t end = text.size();
  while (begin < end && Unified(text[begin], separator) == ' ') ++begin;
  while (end > begin && Unified(text[end - 1], separator) == ' ') --end;
  return {text.data() + begin, end - begin};
}

// Room for the number rebuilt in from_chars' own syntax, never longer than the
// text: boards hold millions of numbers, so short ones stay off the heap.
class TRebuiltNumber {
public:
  explicit TRebuiltNumber(size_t capacity) {
    if (capacity > sizeof FOnStack) {
      FOnHeap.resize(capacity);
      FText = FOnHeap.data();
    }
  }
  TRebuiltNumber(const TRebuiltNumber&) = delete;
  TRebuiltNumber& operator=(const TRebuiltNumber&) = delete;

  char* Data() { return FText; }

private:
  char FOnStack[64];
  std::string FOnHeap;
  char* FText = FOnStack;
};

// What the grammar check learns of the number besides its rebuilt text: the
// decimal magnitude, which from_chars does not tell when it is out of range.
struct TNumberFacts {
  size_t Length = 0;  // of the rebuilt text
  bool Negative = false;
  size_t SignificantIntDigits = 0;
  size_t LeadingFracZeros = 0;
  long long Exponent = 0;
};

// The grammar check: [sign] digits [separator digits] [e [sign] digits], with a
// digit before the exponent. We check it ourselves, as from_chars would accept a
// prefix or "inf"/"nan"; what passes is copied into number on the way. Its
// state stays in locals until the end, where the compiler keeps it in registers.
bool CheckGrammar(std::string_view text, char separator, char* number, TNumberFacts& facts) {
  const auto at = [&](size_t k) { return Unified(text[k], separator); };
  const size_t end = text.size();
  size_t length = 0;
  size_t p = 0;
  bool negative = false;
  if (p < end && (at(p) == '+' || at(p) == '-')) {
    negative = at(p) == '-';
    if (negative) number[length++] = '-';
    ++p;
  }
  size_t intDigits = 0;
  size_t significantIntDigits = 0;
  while (p < end && IsDigit(at(p))) {
    if (significantIntDigits > 0 || at(p) != '0') ++significantIntDigits;
    number[length++] = at(p++);
    ++intDigits;
  }
  size_t fracDigits = 0;
  size_t leadingFracZeros = 0;
  bool fracNonZero = false;
  if (p < end && at(p) == separator) {
    number[length++] = '.';
    ++p;
    while (p < end && IsDigit(at(p))) {
      if (!fracNonZero) {
        if (at(p) == '0')
          ++leadingFracZeros;
        else
          fracNonZero = true;
      }
      number[length++] = at(p++);
      ++fracDigits;
    }
  }
  if (intDigits + fracDigits == 0) return false;
  long long exponent = 0;
  if (p < end && (at(p) == 'e' || at(p) == 'E')) {
    number[length++] = 'e';
    ++p;
    bool expNegative = false;
    if (p < end && (at(p) == '+' || at(p) == '-')) {
      expNegative = at(p) == '-';
      number[length++] = at(p++);
    }
    size_t expDigits = 0;
    while (p < end && IsDigit(at(p))) {
      if (exponent < 100000000) exponent = exponent * 10 + (at(p) - '0');
      number[length++] = at(p++);
      ++expDigits;
    }
    if (expDigits == 0) return false;
    if (expNegative) exponent = -exponent;
  }
  if (p != end) return false;
  facts = {length, negative, significantIntDigits, leadingFracZeros, exponent};
  return true;
}

// The out-of-range decision: overflow or underflow, told by the decimal
// magnitude of the text. An overflow fails; an underflow is a zero of its sign.
double OutOfRangeValue(const TNumberFacts& facts) {
  const long long magnitude = facts.SignificantIntDigits > 0
                                  ? static_cast<long long>(facts.SignificantIntDigits) + facts.Exponent
                                  : -static_cast<long long>(facts.LeadingFracZeros) + facts.Exponent;
  if (magnitude > 0) return FailedNumber();
  return facts.Negative ? -0.0 : 0.0;
}

}  // namespace

double TextToFloat(std::string_view text, const TFormatSettings& settings) {
  if (text.empty()) return FailedNumber();
  const std::string_view trimmed = TrimBlanks(text, settings.DecimalSeparator);
  TRebuiltNumber number(trimmed.size());
  TNumberFacts facts;
  if (!CheckGrammar(trimmed, settings.DecimalSeparator, number.Data(), facts)) return FailedNumber();

  double value = 0;
  const char* end = number.Data() + facts.Length;
  const auto result = std::from_chars(number.Data(), end, value);
  if (result.ec == std::errc::result_out_of_range) return OutOfRangeValue(facts);
  if (result.ec != std::errc() || result.ptr != end) return FailedNumber();
  if (std::abs(value) > LargestNumber) return FailedNumber();
  return value;
}

namespace number_text_detail {

int SignificantDigitsPlain(double ax, char* digits, int& exp10) {
  // Rounded to nearest at 15 digits, exactly as printf would.
  char buf[48];
  const auto written = std::to_chars(buf, buf + sizeof buf, ax, std::chars_format::scientific, 14);
  return SplitScientific(buf, written.ptr, digits, exp10);
}

int SignificantDigits(double ax, char* digits, int& exp10) {
  // The shortest text that reads back as ax is much faster to find. When it has
  // 15 digits or fewer it is the 15-digit rounding too: it lies on the 15-digit
  // grid, and ax is within half an ulp of it, far less than half a grid step.
  // Subnormals have too few bits for that.
  if (ax < std::numeric_limits<double>::min()) return SignificantDigitsPlain(ax, digits, exp10);
  char buf[48];
  const auto written = std::to_chars(buf, buf + sizeof buf, ax, std::chars_format::scientific);
  char shortest[17];
  int shortestExp10 = 0;
  const int m = SplitScientific(buf, written.ptr, shortest, shortestExp10);
  exp10 = shortestExp10;
  if (m <= 15) {
    std::copy(shortest, shortest + m, digits);
    return m;
  }
  // Longer, it rounds to 15 digits as ax does: a midpoint of the 15-digit grid
  // between the two would be a text of 16 digits nearer to ax than the shortest,
  // which the shortest is not. Only a shortest text that is such a midpoint
  // itself leaves the side open.
  if (m == 16 && shortest[15] == '5') return SignificantDigitsPlain(ax, digits, exp10);
  std::copy(shortest, shortest + 15, digits);
  int n = 15;
  if (shortest[15] >= '5') {
    while (n > 0 && digits[n - 1] == '9') --n;
    if (n == 0) {  // 9.99...9 became 10
      digits[0] = '1';
      n = 1;
      ++exp10;
    } else {
      ++digits[n - 1];
    }
  }
  while (n > 1 && digits[n - 1] == '0') --n;
  return n;
}

}  // namespace number_text_detail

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
    put("0");
  } else {
    char digits[17];
    int exp10 = 0;
    const int m = number_text_detail::SignificantDigits(std::abs(x), digits, exp10);
    const std::string_view significant(digits, static_cast<size_t>(m));

    const int k = exp10 + 1;
    if (x < 0) put("-");
    if (k >= 16 || k <= -4) {
      put(significant.substr(0, 1));
      if (m > 1) {
        put(".");
        put(significant.substr(1));
      }
      put("E");
      out = std::to_chars(out, FText + sizeof FText, k - 1).ptr;
    } else if (k <= 0) {
      put("0.");
      for (int i = 0; i < -k; ++i) put("0");
      put(significant);
    } else if (m <= k) {
      put(significant);
      for (int i = m; i < k; ++i) put("0");
    } else {
      put(significant.substr(0, static_cast<size_t>(k)));
      put(".");
      put(significant.substr(static_cast<size_t>(k)));
    }
  }
  FLength = static_cast<size_t>(out - FText);
  *out = '\0';
}

std::string FloatToFileText(double x) { return std::string(TNumberText(x).View()); }

double SimplestWithin(double x, double tolerance) {
  if (!std::isfinite(x)) return x;
  for (int digits = 1; digits <= 17; ++digits) {
    char text[40];
    std::snprintf(text, sizeof text, "%.*e", digits - 1, x);
    const double y = std::strtod(text, nullptr);
    if (std::abs(y - x) <= tolerance) return y;
  }
  return x;
}

std::string FloatToDisplayText(double x, char decimalSeparator) {
  std::string text = FloatToFileText(x);
  for (char& c : text)
    if (c == '.') c = decimalSeparator;
  return text;
}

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
    if (v > int64_t{std::numeric_limits<int32_t>::max()} + 1) return false;
  }
  if (negative) v = -v;
  if (v < std::numeric_limits<int32_t>::min() || v > std::numeric_limits<int32_t>::max()) return false;
  value = static_cast<int32_t>(v);
  return true;
}

}  // namespace coppervent

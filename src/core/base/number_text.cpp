#include "base/number_text.h"

#include <algorithm>
#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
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

// Both ',' and '.' stand for the decimal separator of the settings.
char Unified(char c, char separator) { return c == ',' || c == '.' ? separator : c; }

// The text without the blanks around it.
std::string_view TrimBlanks(std::string_view text, char separator) {
  size_t begin = 0;
  size_t end = text.size();
  while (begin < end && Unified(text[begin], separator) == ' ') ++begin;
  while (end > begin && Unified(text[end - 1], separator) == ' ') --end;
  return text.substr(begin, end - begin);
}

// The grammar check: [sign] digits [separator digits] [e [sign] digits], with a
// digit before the exponent. We check it ourselves, as from_chars would accept a
// prefix or "inf"/"nan"; what passes is copied into the rebuilt number. The
// decimal magnitude of the text is kept on the way, for the one thing from_chars
// does not tell: whether a number out of range is too large or too small.
class TNumberGrammar {
public:
  // The length is kept here rather than beside the characters, where every
  // character written could overwrite it for all the compiler knows.
  TNumberGrammar(std::string_view text, char separator, char* number)
      : FText(text), FSeparator(separator), FNumber(number) {}

  bool Check() { return CheckMantissa() && CheckExponent() && !More(); }
  const char* Begin() const { return FNumber; }
  const char* End() const { return FNumber + FLength; }

  // The out-of-range decision, by the decimal magnitude of the text: an overflow
  // fails, an underflow is a zero of the number's sign.
  double OutOfRange() const {
    const long long magnitude = FSignificantIntDigits > 0
                                    ? static_cast<long long>(FSignificantIntDigits) + FExponent
                                    : -static_cast<long long>(FLeadingFracZeros) + FExponent;
    if (magnitude > 0) return FailedNumber();
    return FNegative ? -0.0 : 0.0;
  }

private:
  bool More() const { return FPos < FText.size(); }
  char Next() const { return Unified(FText[FPos], FSeparator); }
  void Put(char c) { FNumber[FLength++] = c; }
  void Take() {
    Put(Next());
    ++FPos;
  }
  bool CheckMantissa();
  bool CheckExponent();

  std::string_view FText;
  char FSeparator;
  size_t FPos = 0;
  char* FNumber;  // borrowed: the rebuilt number's room, filled from the start
  size_t FLength = 0;
  bool FNegative = false;
  size_t FSignificantIntDigits = 0;
  size_t FLeadingFracZeros = 0;
  long long FExponent = 0;
};

// [sign] digits [separator digits], with a digit somewhere.
bool TNumberGrammar::CheckMantissa() {
  if (More() && (Next() == '+' || Next() == '-')) {
    FNegative = Next() == '-';
    if (FNegative) Put('-');
    ++FPos;
  }
  size_t digits = 0;
  while (More() && IsDigit(Next())) {
    if (FSignificantIntDigits > 0 || Next() != '0') ++FSignificantIntDigits;
    Take();
    ++digits;
  }
  if (More() && Next() == FSeparator) {
    Put('.');
    ++FPos;
    bool fracNonZero = false;
    while (More() && IsDigit(Next())) {
      if (!fracNonZero) {
        if (Next() == '0')
          ++FLeadingFracZeros;
        else
          fracNonZero = true;
      }
      Take();
      ++digits;
    }
  }
  return digits > 0;
}

// Nothing, or e [sign] digits.
bool TNumberGrammar::CheckExponent() {
  if (!More() || (Next() != 'e' && Next() != 'E')) return true;
  Put('e');
  ++FPos;
  bool negative = false;
  if (More() && (Next() == '+' || Next() == '-')) {
    negative = Next() == '-';
    Take();
  }
  size_t digits = 0;
  while (More() && IsDigit(Next())) {
    if (FExponent < 100000000) FExponent = FExponent * 10 + (Next() - '0');
    Take();
    ++digits;
  }
  if (negative) FExponent = -FExponent;
  return digits > 0;
}

}  // namespace

double TextToFloat(std::string_view text, const TFormatSettings& settings) {
  if (text.empty()) return FailedNumber();
  const std::string_view trimmed = TrimBlanks(text, settings.DecimalSeparator);
  TRebuiltNumber room(trimmed.size());
  TNumberGrammar grammar(trimmed, settings.DecimalSeparator, room.Data());
  if (!grammar.Check()) return FailedNumber();

  double value = 0;
  const auto result = std::from_chars(grammar.Begin(), grammar.End(), value);
  if (result.ec == std::errc::result_out_of_range) return grammar.OutOfRange();
  if (result.ec != std::errc() || result.ptr != grammar.End()) return FailedNumber();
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

std::string FloatToDisplayText(double x) {
  std::string text = FloatToFileText(x);
  for (char& c : text)
    if (c == '.') c = ',';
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

/*
 * Pins how numbers become text and text becomes numbers, mostly through tables of worked cases.
 * Parsing is checked for accepted and refused spellings, writing for its 15-digit limit and its
 * switch to exponent form, and the two together for a stable round trip. A seeded random sweep
 * then holds the fast digit routine against the plain one, which serves as its reference. Display
 * text and 32-bit integer text get their own tables at the end.
 */
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <random>
#include <string_view>
#include <vector>

#include "base/number_text.h"
#include "base/units.h"

using namespace coppervent;

namespace {

// A NaN is unequal even to itself, so the bits are compared. The pattern has the sign set, the
// exponent all ones, the quiet bit set and the rest zero; a NaN with a clear sign does not pass.
bool IsFailedNumber(double v) { return std::bit_cast<uint64_t>(v) == UINT64_C(0xFFF8000000000000); }

}  // namespace

TEST(TextToFloat, AcceptsEitherSeparatorAndBlanksAround) {
  const struct {
    const char* text;
    // A value too small for a double is still a number: "1e-400" reads as 0. Digits may be missing
    // on one side of the separator, as in "2." and ".5".
    double value;
  } cases[] = {{"0,05", 0.05}, {"0.05", 0.05}, {" 0.05 ", 0.05}, {"5e-2", 0.05}, {"-0,25", -0.25},
               {"+3", 3},      {"1E3", 1000},  {"2.", 2},        {".5", 0.5},   {"-0", -0.0},
               {"1e-400", 0},  {"12.5e+1", 125}};
  for (const auto& c : cases) EXPECT_EQ(TextToFloat(c.text), c.value) << c.text;
}

TEST(TextToFloat, RefusesEverythingElseWithTheNegativeQuietNaN) {
  // The digits must fill the text apart from spaces around it: a tab, a space after the sign or a
  // second separator refuses the whole text. "1.8e308" lies above the largest double and is
  // refused rather than read as infinity.
  const char* texts[] = {"",     "-",    "1,234.5", "1.2.3", "abc", "0x10", "1e",  "e5",    "1 2",
                         "\t1",  "1e5x", "inf",     "nan",   ".",   "--1", "1e+", "1.8e308", "- 1"};
  for (const char* t : texts) EXPECT_TRUE(IsFailedNumber(TextToFloat(t))) << '"' << t << '"';
}

// Choosing the comma as separator does not shut out the point; both texts read as 1.5.
TEST(TextToFloat, UsesTheGivenSeparator) {
  EXPECT_EQ(TextToFloat("1,5", TFormatSettings{','}), 1.5);
  EXPECT_EQ(TextToFloat("1.5", TFormatSettings{','}), 1.5);
}

TEST(FloatToFileText, WorkedValues) {
  const struct {
    double value;
    // Exponent form starts at 1e15 and below 0.0001: 999999999999999 and 0.0001 stay plain, 1e15
    // and 9.999e-5 do not. Rounding to 15 digits turns 123456789012345678 into 1.23456789012346E17
    // and hides the binary residue of 0.1 + 0.2. Negative zero loses its sign.
    const char* text;
  } cases[] = {{0, "0"},
               {-0.0, "0"},
               {-2.5, "-2.5"},
               {0.1, "0.1"},
               {1.0 / 3, "0.333333333333333"},
               {999999999999999, "999999999999999"},
               {1e15, "1E15"},
               {5e-5, "5E-5"},
               {9.999e-5, "9.999E-5"},
               {1.25e-7, "1.25E-7"},
               {1e20, "1E20"},
               {0.0001, "0.0001"},
               {12.5, "12.5"},
               {0.0123, "0.0123"},
               {100, "100"},
               {-1.5e-300, "-1.5E-300"},
               {123456789012345678.0, "1.23456789012346E17"},
               {0.3, "0.3"},
               {0.1 + 0.2, "0.3"},
               {std::numeric_limits<double>::quiet_NaN(), "NAN"},
               {std::numeric_limits<double>::infinity(), "INF"},
               {-std::numeric_limits<double>::infinity(), "-INF"}};
  for (const auto& c : cases) EXPECT_EQ(FloatToFileText(c.value), c.text) << c.text;
}

TEST(FloatToFileText, RoundTripsThroughTextToFloatAtFifteenDigits) {
  const double values[] = {0.05, 0.2, 1.0 / 3, 25.4, 0.12 / 25.4 * 1000, -7.125, 1e-7, 3e17, 0.000123456789};
  for (double v : values) {
    const double back = TextToFloat(FloatToFileText(v));
    // Rounding to 15 significant digits moves a value by at most 5e-15 of its size, so 1e-14
    // leaves room. The texts must then match exactly: once written and read back, a number no
    // longer drifts on later saves.
    EXPECT_NEAR(back, v, std::abs(v) * 1e-14) << v;
    EXPECT_EQ(FloatToFileText(back), FloatToFileText(v));
  }
}

// The fast digits (from the shortest text) against the plain 15-digit rounding,
// over doubles of every magnitude, computed coordinates and the short decimals
// boards are made of (a tenth of those with 16 digits end in the midpoint 5).
TEST(FloatToFileText, FastDigitsMatchThePlainRounding) {
  // The fixed seed gives the same sequence on each run, so a mismatch can be reproduced.
  std::mt19937_64 random(20261214);
  std::vector<double> values = {1.0, 0.1, 0.3, 9.999999999999999, 999999999999999.0, 9999999999999999.0,
                                0.99999999999999994, 1e-300, 4.9e-324, 2.2250738585072014e-308, 1.7e308,
                                123456789012345.0, 1234567890123456.0, 0.30000000000000004};
  std::uniform_int_distribution<int> digitsOf(1, 17);
  std::uniform_int_distribution<int> exponentOf(-30, 30);
  std::uniform_real_distribution<double> coordinate(0, 500);
  for (int i = 0; i < 200000; ++i) {
    // A computed coordinate: its shortest text has 16 or 17 digits, rounded to 15.
    values.push_back(coordinate(random));
    // Any bit pattern of a finite positive double.
    double any = std::bit_cast<double>(random() >> 1);
    // The shift clears the sign bit, but the exponent can still be all ones (infinity or NaN) or
    // the whole value zero; those patterns are dropped.
    if (std::isfinite(any) && any > 0) values.push_back(any);
    // A decimal of 1 to 17 digits, as a file or a computation would hold it.
    const int digits = digitsOf(random);
    uint64_t mantissa = random() % 100000000000000000ULL;
    // The remainder has at most 17 digits, and each division drops the last one: for digits = 3,
    // fourteen divisions leave 0 to 999. A zero becomes 1 so that the sweep holds positive values
    // only.
    for (int d = 17; d > digits; --d) mantissa /= 10;
    if (mantissa == 0) mantissa = 1;
    values.push_back(static_cast<double>(mantissa) * std::pow(10.0, exponentOf(random)));
  }
  for (double v : values) {
    char fast[17];
    char plain[17];
    int fastExp = 0;
    int plainExp = 0;
    // The returned count gives the length of the digits, so the views below use it and need no
    // terminator. The decimal exponent comes back separately and is compared too, since equal
    // digits with different exponents are different numbers.
    const int m = number_text_detail::SignificantDigits(v, fast, fastExp);
    const int n = number_text_detail::SignificantDigitsPlain(v, plain, plainExp);
    // ASSERT stops at the first mismatch instead of flooding the log from hundreds of thousands of
    // values; hexfloat prints the exact double to copy into a case.
    ASSERT_EQ(std::string_view(fast, m), std::string_view(plain, n)) << std::hexfloat << v;
    ASSERT_EQ(fastExp, plainExp) << std::hexfloat << v;
  }
}

TEST(FloatToDisplayText, UsesACommaAndReadsBack) {
  EXPECT_EQ(FloatToDisplayText(0.05), "0,05");
  EXPECT_EQ(TextToFloat(FloatToDisplayText(0.05)), 0.05);
  // 0.05 / 25.4 * 1000 is about 1.968503937007874, cut to 15 digits here. The exponent rule of the
  // file text holds as well, with only the separator changed.
  EXPECT_EQ(FloatToDisplayText(ConvertUnits(luMm, luMil, 0.05)), "1,96850393700787");
  EXPECT_EQ(FloatToDisplayText(2.5e-6), "2,5E-6");
}

TEST(IntegerText, SignedDecimalWithLeadingBlanksOnly) {
  const struct {
    const char* text;
    bool ok;
    // The limits of int32_t are accepted and one past the maximum is refused, not wrapped. Blanks
    // may lead but not follow, and neither hexadecimal prefix is understood.
    int32_t value;
  } cases[] = {{"0", true, 0},          {"  12", true, 12},         {"+7", true, 7},
               {"-3", true, -3},        {"2147483647", true, 2147483647}, {"-2147483648", true, INT32_MIN},
               {"2147483648", false, 0}, {"12 ", false, 0},         {"", false, 0},
               {"-", false, 0},         {"1.0", false, 0},          {"0x10", false, 0},
               {"$10", false, 0},       {"1e3", false, 0},          {"99999999999999999999", false, 0}};
  for (const auto& c : cases) {
    int32_t v = 0;
    EXPECT_EQ(TryIntegerText(c.text, v), c.ok) << c.text;
    // The value is compared only after success; what a refused text leaves in v is not part of the
    // contract tested here.
    if (c.ok) {
      EXPECT_EQ(v, c.value) << c.text;
    }
  }
}


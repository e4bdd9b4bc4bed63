// The board's settings: default line widths by drawing layer.
#include <gtest/gtest.h>

#include "base/errors.h"
#include "board/settings.h"

using namespace coppervent;

// Only indices 0 to 2 hold a precision. Outside them a read gives 0 and a write is dropped without
// an error.
TEST(Settings, DefaultLineWidthAndPrecision) {
  TSettings settings;
  EXPECT_EQ(settings.GetPrecision(0), 4);
  EXPECT_EQ(settings.GetPrecision(1), 2);
  EXPECT_EQ(settings.GetPrecision(2), 4);
  EXPECT_EQ(settings.GetPrecision(3), 0);
  EXPECT_EQ(settings.GetPrecision(-1), 0);
  settings.SetPrecision(3, 7);
  settings.SetPrecision(-1, 7);
  EXPECT_EQ(settings.GetPrecision(3), 0);
  settings.SetPrecision(1, 9);
  EXPECT_EQ(settings.GetPrecision(1), 9);

  TLineWidthDictionary& widths = settings.DefaultLineWidth();
  widths.Add("Default", 0.12);
  try {
    // Adding never overwrites: this throws, and the width read further down is still 0.12.
    widths.Add("Default", 0.2);
    FAIL() << "a duplicate key was accepted";
  } catch (const EDuplicateKey& e) {
    EXPECT_STREQ(e.what(), "Duplicates not allowed");
  }
  double w = 0;
  // Keys are case-sensitive. TryGetValue reports a missing key by its result, while Item throws
  // for one.
  EXPECT_FALSE(widths.TryGetValue("default", w));
  EXPECT_TRUE(widths.TryGetValue("Default", w));
  EXPECT_EQ(w, 0.12);
  try {
    (void)widths.Item("Top Mask");
    FAIL() << "a missing key was found";
  } catch (const EItemNotFound& e) {
    EXPECT_STREQ(e.what(), "Item not found");
  }
}

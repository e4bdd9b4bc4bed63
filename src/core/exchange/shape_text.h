#pragma once
// One Shape element's text, as the save splices it into the file: printed
// without layout, every number through the file's number text (TNumberText).
#include <array>
#include <bit>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "base/number_text.h"
#include "board/mask_side.h"
#include "geometry/point.h"

namespace coppervent {

// The texts of the numbers written last, by their bits: consecutive segments
// share their joint and mostly their width, and making a number's text is the
// costly part of writing an element.
class TNumberTexts {
public:
  std::string_view Of(double x) {
    const uint64_t bits = std::bit_cast<uint64_t>(x);
    TEntry& entry = FEntries[(bits * 0x9E3779B97F4A7C15ULL) >> (64 - SlotBits)];
    if (!entry.Filled || entry.Bits != bits) entry = TEntry{bits, true, TNumberText(x)};
    return entry.Text.View();
  }

private:
  static constexpr int SlotBits = 8;
  struct TEntry {
    uint64_t Bits = 0;
    bool Filled = false;
    TNumberText Text{0.0};
  };
  std::array<TEntry, size_t{1} << SlotBits> FEntries{};
};

// A number as the file gets it: its 15 significant digits read back. A
// picture of the openings draws them as they are written.
inline double AsWritten(double x) { return TextToFloat(TNumberText(x).View()); }

// Type, LineWidth (none for a filled shape), Layer, then the points, as
// pugixml prints them without layout. Every value is a number or one of the
// file's own words, none with a character to escape.
class TShapeText {
public:
  void Start(std::string_view type, std::optional<double> lineWidth, TSolderMaskLayer layer) {
    FText.assign("<Shape Type=\"").append(type).append("\"");
    if (lineWidth) FText.append(" LineWidth=\"").append(FNumbers.Of(*lineWidth)).append("\"");
    if (const std::string_view name = MaskLayerName(layer); !name.empty())
      FText.append(" Layer=\"").append(name).append("\"");
    FText.append("><Points");
    FPoints = 0;
  }
  // A point element: "Point", or "Item" for an arc's points and a joined end.
  void Point(std::string_view name, const TDPoint& point) {
    FText.append(FPoints++ == 0 ? "><" : "<").append(name).append(" X=\"").append(FNumbers.Of(point.x));
    FText.append("\" Y=\"").append(FNumbers.Of(point.y)).append("\"/>");
  }
  void Points(std::string_view name, std::span<const TDPoint> points) {
    for (const TDPoint& point : points) Point(name, point);
  }
  std::string_view Finish() {
    FText.append(FPoints == 0 ? "/></Shape>" : "</Points></Shape>");
    return FText;
  }

private:
  TNumberTexts FNumbers;
  std::string FText;
  size_t FPoints = 0;
};

}  // namespace coppervent

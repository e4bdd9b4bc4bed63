#pragma once
// The exchange file's own words that the board model maps to its sides. They
// are part of the file's format, read and written as they stand: they are not
// texts for people, and a translation of the window must never change them.
#include <string_view>

namespace coppervent::file_words {

// The Layer values of the mask shapes the writers give: one per side of the
// board; a shape on neither side gets "-1". The default line widths of the
// mask layers go by the same names.
inline constexpr std::string_view LayerTopMask = "Top Mask";
inline constexpr std::string_view LayerBottomMask = "Bottom Mask";
inline constexpr std::string_view LayerNoMask = "-1";

// The copper layers a shape is read on, as the shape lists show them: the reader
// names a shape's layer so, and only these names map back to a side of the mask.
inline constexpr std::string_view CopperLayerTop = "Top";
inline constexpr std::string_view CopperLayerBottom = "Bottom";

}  // namespace coppervent::file_words

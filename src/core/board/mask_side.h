#pragma once
// The side of the board whose solder mask an item belongs to, the name of that
// mask layer in the file, and the name of that side's copper layer.
#include <string_view>

#include "board/file_words.h"

namespace coppervent {

enum TSolderMaskLayer : int { smlNone = 0, smlTop = 1, smlBottom = 2 };

// "Top Mask", "Bottom Mask", or "-1" for neither side; empty for a value that is no side.
inline std::string_view MaskLayerName(TSolderMaskLayer layer) {
  switch (layer) {
    case smlTop:
      return file_words::LayerTopMask;
    case smlBottom:
      return file_words::LayerBottomMask;
    case smlNone:
      return file_words::LayerNoMask;
  }
  return {};
}

// "Top" or "Bottom", the copper layer the reader gives a shape on that side; empty for neither.
inline std::string_view CopperLayerName(TSolderMaskLayer layer) {
  switch (layer) {
    case smlTop:
      return file_words::CopperLayerTop;
    case smlBottom:
      return file_words::CopperLayerBottom;
    case smlNone:
      break;
  }
  return {};
}

// The side of a copper layer: only the exact names CopperLayerName gives map to one.
inline TSolderMaskLayer SideOfCopperLayer(std::string_view copperLayer) {
  if (copperLayer == file_words::CopperLayerTop) return smlTop;
  if (copperLayer == file_words::CopperLayerBottom) return smlBottom;
  return smlNone;
}

}  // namespace coppervent

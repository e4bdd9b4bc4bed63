#pragma once
// The side of the board whose solder mask an item belongs to, and the name of
// that mask layer in the file.
#include <string_view>

#include "base/texts.h"

namespace coppervent {

enum TSolderMaskLayer : int { smlNone = 0, smlTop = 1, smlBottom = 2 };

// "Top Mask", "Bottom Mask", or "-1" for neither side; empty for a value that is no side.
inline std::string_view MaskLayerName(TSolderMaskLayer layer) {
  switch (layer) {
    case smlTop:
      return texts::LayerTopMask;
    case smlBottom:
      return texts::LayerBottomMask;
    case smlNone:
      return texts::LayerNoMask;
  }
  return {};
}

}  // namespace coppervent

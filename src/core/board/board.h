#pragma once
// The board model: what the reader makes of the exchange file, read by every
// step after it and changed by none.
#include <cstdint>
#include <string>
#include <vector>

#include "base/units.h"
#include "board/copper.h"
#include "board/nets.h"
#include "board/settings.h"
#include "board/shapes.h"
#include "geometry/tolerances.h"

namespace coppervent {

struct TBoard {
  TNetList NetList;          // owns every net
  TShapeList ShapeList;      // owns every selected shape
  TBoardCopper BoardCopper;  // every copper shape, selected or not
  TSettings Settings;
  std::vector<int32_t> CopperLayerIds;
  TLengthUnit FileUnits = luMm;  // the unit of every length in the model
  std::string SourceUnits;    // as the file names it
  bool HasSelection = false;
  TTolerances Tolerances;     // in FileUnits
};

}  // namespace coppervent

#pragma once
// The program state: one object, owned by whoever runs the flow (the window,
// the CLI or a test) and handed to every step of it.
#include <cstdint>
#include <string>
#include <vector>

#include "base/number_text.h"
#include "base/progress.h"
#include "base/units.h"
#include "base/versioninfo.h"
#include "board/copper.h"
#include "board/nets.h"
#include "board/settings.h"
#include "board/shapes.h"
#include "file/xml_document.h"
#include "geometry/tolerances.h"
#include "mask/already_open.h"

namespace coppervent {

// Region index: what the mask is opened for.
inline constexpr int riSelectedSegments = 0;
inline constexpr int riSelectedTraces = 1;
inline constexpr int riSelectedNets = 2;

struct TProgramState {
  TFormatSettings XmlFormatSettings;  // '.' as decimal separator
  // Of the lengths shown in lists: ',' in the window; the CLI's output is read
  // by scripts and shows '.'.
  char DisplayDecimalSeparator = ',';
  TXmlDocument XmlDocument;
  TMaskShapesInFile MaskShapesInFile;           // the mask shapes the file held when it was read
  std::string SourceFileName;
  std::string SourceUnits;
  int FileUnitsIndex = uiMm;
  int SwellUnitsIndex = uiMm;
  TTolerances Tolerances;                       // the geometry's, in the file's unit
  TNetList NetList;                             // owns every net
  TShapeList ShapeList;                         // owns every shape
  TBoardCopper BoardCopper;                     // every copper shape, selected or not
  std::vector<TLineSegment*> IncorrectSegments; // borrows from NetList
  std::vector<TShapeBase*> IncorrectShapes;     // borrows from ShapeList
  TSettings Settings;
  TVersionInfo VersionInfo;
  std::vector<int32_t> CopperLayerIds;
  double MaskSwell = 0;                         // always in file units
  bool HasSelection = false;
  bool SwellEditLock = false;
  // Written by the reading and the run from their threads, read by the front
  // end from its own: changed through a const state too.
  mutable TProgress Progress;
};

}  // namespace coppervent

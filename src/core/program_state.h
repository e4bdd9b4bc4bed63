#pragma once
// The program state (one object, owned by whoever runs the flow: the window,
// the CLI or a test), and the interface the flow talks to the user through.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "common.h"
#include "copper.h"
#include "nets.h"
#include "shapes.h"
#include "units.h"
#include "versioninfo.h"
#include "xml_document.h"

namespace coppervent {

// Region index: what the mask is opened for.
inline constexpr int riSelectedSegments = 0;
inline constexpr int riSelectedTraces = 1;
inline constexpr int riSelectedNets = 2;

struct TProgramState {
  TFormatSettings XmlFormatSettings;  // '.' as decimal separator
  TXmlDocument XmlDocument;
  std::string SourceFileName;
  std::string SourceUnits;
  int FileUnitsIndex = uiMm;
  int SwellUnitsIndex = uiMm;
  TNetList NetList;                             // owns every net
  TShapeList ShapeList;                         // owns every shape
  TBoardCopper BoardCopper;                     // every copper shape, selected or not
  std::vector<TLineSegment*> IncorrectSegments; // borrows from NetList
  std::vector<TShapeBase*> IncorrectShapes;     // borrows from ShapeList
  TSettings Settings;
  TVersionInfo VersionInfo;
  std::vector<int32_t> CopperLayerIds;
  pugi::xml_node_struct* NetsNode = nullptr;    // borrowed, valid while the document is loaded
  double MaskSwell = 0;                         // always in file units
  bool HasSelection = false;
  bool SwellEditLock = false;
};

// The rows of the two warning grids, as display text in the swell's unit.
struct TWarningRows {
  // Net, Trace "#n", Segment "#n", Width, Mask
  std::vector<std::array<std::string, 5>> Segments;
  // Shape, Copper Layer, Net
  std::vector<std::array<std::string, 3>> Shapes;
};

// The rows of the conflict dialog, as display text in the swell's unit:
// Item, Other item, Kind, Gap, Position.
using TConflictRows = std::vector<std::array<std::string, 5>>;

// How the flow talks to the user: message boxes and the dialog in the window,
// stderr and --yes in the CLI, a recorder in tests.
class IUserInterface {
public:
  virtual ~IUserInterface() = default;
  virtual void ShowMessage(const std::string& text) = 0;
  // The warning question with its two lists; true for "Yes".
  virtual bool AskToContinue(const TWarningRows& rows) = 0;
  // Whether to write openings that uncover other nets' copper or leave too thin
  // a mask web; true for "Yes". A user interface that asks nothing goes on, as
  // the run did before openings were checked.
  virtual bool AskToWriteConflicts(const TConflictRows& rows) {
    (void)rows;
    return true;
  }
};

}  // namespace coppervent

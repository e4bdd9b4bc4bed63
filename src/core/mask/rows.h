#pragma once
// What the window and the terminal show people of a run: the rows of the
// warning and conflict lists, and the items left out, in the swell's unit.
#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "base/texts.h"
#include "mask/exposure.h"
#include "mask/program_state.h"
#include "mask/user_interface.h"

namespace coppervent {

// The column headings of each list, in the order of its rows' cells.
inline constexpr std::array<std::string_view, 5> WarningSegmentColumns = {
    texts::HeaderNet, texts::HeaderTrace, texts::HeaderSegment, texts::HeaderWidth, texts::HeaderMask};
inline constexpr std::array<std::string_view, 3> WarningShapeColumns = {texts::HeaderShape, texts::HeaderCopperLayer,
                                                                        texts::HeaderNet};
inline constexpr std::array<std::string_view, 5> ConflictColumns = {
    texts::HeaderItem, texts::HeaderOtherItem, texts::HeaderKind, texts::HeaderGap, texts::HeaderPosition};

// The rows of the warning dialog for IncorrectSegments and IncorrectShapes.
TWarningRows FillWarningGrids(const TProgramState& state);

// An item the run leaves out (it cannot take the swell), and why.
struct TLeftOut {
  TCopperItem Item;
  std::string Reason;
};

// The items of IncorrectSegments and IncorrectShapes, in their order.
std::vector<TLeftOut> ListLeftOut(const TProgramState& state);

// "Net GND, trace #0, segment #2" or "Shape #4 (FillRect, net GND)".
std::string ConflictItemText(const TCopperItem& item);
// The rows of the conflict dialog, lengths in the swell's unit.
TConflictRows FillConflictRows(const TProgramState& state, const std::vector<TConflict>& conflicts);

}  // namespace coppervent

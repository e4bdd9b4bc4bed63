#pragma once
// A picture of the board for a quick look at what was opened: the copper of
// every net and selected shape at its true width, the new mask openings over it.
#include <string>

#include <vector>

#include "mask/exposure.h"
#include "mask/program_state.h"

namespace coppervent {

// An SVG document. The openings are the last `openings` Shape elements of the
// document's Shapes, read back as written; the document must be loaded. Each
// conflict is marked by a ring at its nearest points.
std::string PreviewSvg(const TProgramState& state, int openings, const std::vector<TConflict>& conflicts = {});

}  // namespace coppervent

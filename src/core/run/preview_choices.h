#pragma once
// The preview of the choices as they stand, before any "OK".
#include <string>

#include "exchange/program_state.h"
#include "presentation/preview_scene.h"

namespace coppervent {

// The scene of the current choices: the openings a run of the region would
// write with state.MaskSwell, worked out by the run itself as a dry run that
// asks nobody (items that cannot take the swell are left out, conflicts
// marked). Nothing is written. A fault of the run is put into `fault`, and the
// scene then shows the copper alone.
TPreviewScene PreviewChoices(TProgramState& state, int regionIndex, std::string& fault);

}  // namespace coppervent

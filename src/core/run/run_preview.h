#pragma once
// The preview of a run, and of the choices as they stand before any "OK".
#include <string>
#include <vector>

#include "presentation/preview.h"
#include "run/program_state.h"
#include "presentation/preview_scene.h"

namespace coppervent {

// The scene of a run on the state's board: the openings are the elements the
// plan adds (none without a plan), each conflict is ringed.
TPreviewScene PreviewOf(const TProgramState& state, const TOpeningPlan* plan, const std::vector<TConflict>& conflicts);
// The same as an SVG document.
std::string PreviewSvg(const TProgramState& state, const TOpeningPlan* plan,
                       const std::vector<TConflict>& conflicts = {}, int sizePixels = DefaultPreviewPixels);

// The scene of the current choices: the openings a run of them would write,
// worked out by the run itself as a dry run that asks nobody (items that
// cannot take the swell are left out, conflicts marked). Nothing is written. A
// fault of the run is put into `fault`, and the scene then shows the copper alone.
TPreviewScene PreviewChoices(TProgramState& state, std::string& fault);

}  // namespace coppervent

#pragma once
// The choices of a run, set in a test: the region on the state, or a plan of it.
#include "openings/opening_plan.h"
#include "run/program_state.h"

namespace coppervent::testing {

// The state with the region chosen, for a run of it.
inline TProgramState& Choosing(TProgramState& state, TRegion region) {
  state.Choices.Region = region;
  return state;
}

// The plan a run of the region makes of the state's board at its swell.
inline TOpeningPlan PlanOf(const TProgramState& state, TRegion region, const TItemsLeftOut& leftOut = {}) {
  TRunChoices choices = state.Choices;
  choices.Region = region;
  return MakeOpeningPlan(state.Board, state.Document.MaskShapesInFile, choices, leftOut);
}

}  // namespace coppervent::testing

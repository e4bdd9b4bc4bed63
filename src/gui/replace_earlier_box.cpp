/*
 * Keeps a tick box in step with the run's choices. Reading a board empties the cache of earlier
 * runs, and each later change of choices searches a region at most once, then narrows the result
 * by swell. What remains decides whether the box shows, its text and its first tick, and the
 * answer goes into the shared choices.
 */
#include "replace_earlier_box.h"

#include "base/texts.h"
#include "form_look.h"
#include "presentation/rows.h"
#include "run/program_state.h"

namespace coppervent {

TReplaceEarlierBox::TReplaceEarlierBox(TProgramState& state, QWidget* parent) : QCheckBox(parent), FState(state) {
  setObjectName(QStringLiteral("CheckReplaceEarlier"));
  hide();
  connect(this, &QCheckBox::toggled, this, [this](bool on) { FState.Choices.ReplaceEarlier = on && !isHidden(); });
}

void TReplaceEarlierBox::BoardRead() {
  FRuns = {};
  FShownRuns = 0;
  FBoardRead = true;
  ChoicesChange();
}

void TReplaceEarlierBox::ChoicesChange() {
  TRunChoices& choices = FState.Choices;
  std::vector<TEarlierRun> runs;
  // The region indexes the three slots of FRuns, so one outside them counts as no runs.
  if (FBoardRead && choices.Region >= riSelectedSegments && choices.Region <= riSelectedNets) {
    auto& found = FRuns[choices.Region];
    // An empty list also counts as found, so it is not searched for again.
    if (!found) found = FindEarlierRuns(FState.Board, FState.Document.MaskShapesInFile, choices.Region);
    runs = EarlierThan(*found, choices.Swell);
  }
  if (runs.empty()) {
    hide();
    FShownRuns = 0;
    choices.ReplaceEarlier = false;
    return;
  }
  const TShownUnits units{FState.Board.FileUnits, choices.SwellUnits};
  setText(ToQString(texts::Format(texts::ReplaceEarlier,
                                  {EarlierRunsText(runs, units, FState.DisplayDecimalSeparator)})));
  show();
  // One earlier run is the one to replace; of several, the user picks.
  if (runs.size() != FShownRuns) setChecked(runs.size() == 1);
  FShownRuns = runs.size();
  // setChecked signals only a change: a box still ticked from before it was hidden would otherwise
  // leave the choice false.
  choices.ReplaceEarlier = isChecked();
}

}  // namespace coppervent

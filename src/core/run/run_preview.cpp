#include "run/run_preview.h"

#include "run/run_flow.h"

namespace coppervent {

namespace {

// The run's way to the user while a preview is worked out: nobody is asked;
// the run goes on as after "Yes", and a message is kept as the fault.
class TPreviewUserInterface final : public IUserInterface {
public:
  explicit TPreviewUserInterface(std::string& fault) : FFault(fault) {}
  void ShowMessage(const std::string& text) override { FFault = text; }
  bool AskToContinue(const TWarningRows&) override { return true; }
  bool AskToWriteConflicts(const TConflictGroups&, const TShownUnits&, const TOpeningPlan&) override {
    return true;
  }

private:
  std::string& FFault;  // borrowed from the caller
};

}  // namespace

TPreviewScene PreviewOf(const TProgramState& state, const TOpeningPlan* plan, const std::vector<TConflict>& conflicts) {
  return MakePreviewScene(state.Board, state.Document, state.Choices.Swell, plan, conflicts);
}

std::string PreviewSvg(const TProgramState& state, const TOpeningPlan* plan, const std::vector<TConflict>& conflicts,
                       int sizePixels) {
  return PreviewSvg(PreviewOf(state, plan, conflicts), sizePixels);
}

TPreviewScene PreviewChoices(TProgramState& state, std::string& fault) {
  fault.clear();
  TPreviewUserInterface ui(fault);
  TRunOptions options;
  options.DryRun = true;
  options.ConflictPairs = TConflictPairs::GroupsOnly;
  const TRunResult result = RunMaskJob(state, ui, options);
  // Pairs are not kept: each group is ringed once, at its worst conflict.
  return PreviewOf(state, result.Plan.get(), result.Conflicts.Pairs());
}

}  // namespace coppervent

#include "run/preview_choices.h"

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

TPreviewScene PreviewChoices(TProgramState& state, int regionIndex, std::string& fault) {
  fault.clear();
  TPreviewUserInterface ui(fault);
  TRunOptions options;
  options.DryRun = true;
  options.KeepConflictPairs = false;
  const TRunResult result = RunMaskJob(state, regionIndex, ui, options);
  // Pairs are not kept: each group is ringed once, at its worst conflict.
  return MakePreviewScene(state, result.Plan.get(), result.Conflicts.Pairs());
}

}  // namespace coppervent

#pragma once
// The run's progress on the terminal: one line on stderr, rewritten in place,
// for a run that has taken more than a second. Nothing is printed when stderr
// is not a terminal, so scripts and logs see only what they saw before.
#include <chrono>
#include <condition_variable>
#include <iosfwd>
#include <mutex>
#include <string>
#include <thread>

#include "base/progress.h"
#include "run/user_interface.h"

namespace coppervent {

class TProgressMeter {
public:
  // progress is borrowed and must outlive the meter. A meter that is not
  // shown starts no thread and prints nothing.
  TProgressMeter(const TProgress& progress, std::ostream& out, bool shown,
                 std::chrono::milliseconds delay = std::chrono::seconds(1));
  ~TProgressMeter();
  TProgressMeter(const TProgressMeter&) = delete;
  TProgressMeter& operator=(const TProgressMeter&) = delete;

  // Clears the line and prints no more.
  void Stop();

  // Keeps the line off the terminal while it lives, so that what the run
  // prints meanwhile (a message, the lists of a question) stands on its own lines.
  class TPause {
  public:
    explicit TPause(TProgressMeter& meter);
    ~TPause();
    TPause(const TPause&) = delete;
    TPause& operator=(const TPause&) = delete;

  private:
    TProgressMeter& FMeter;  // borrowed
  };

private:
  void Show();
  void ClearLine();  // with FMutex held

  const TProgress& FProgress;
  std::ostream& FOut;
  const std::chrono::milliseconds FDelay;
  std::mutex FMutex;
  std::condition_variable FWake;
  bool FStopping = false;
  std::string FShownLine;  // what the terminal's line holds now; empty: nothing
  std::thread FThread;     // last: it uses the members above
};

// True when the meter belongs on this stderr: a terminal, and not --quiet.
bool ProgressMeterWanted(bool quiet);

// Passes every question and message on to another interface, with the meter's
// line taken off the terminal while it is printed.
class TMeteredUserInterface final : public IUserInterface {
public:
  // Both borrowed.
  TMeteredUserInterface(IUserInterface& ui, TProgressMeter& meter) : FUi(ui), FMeter(meter) {}
  void ShowMessage(const std::string& text) override;
  bool AskToContinue(const TWarningRows& rows) override;
  bool AskToWriteConflicts(const TConflictGroups& groups, const TShownUnits& units,
                           const TOpeningPlan& plan) override;

private:
  IUserInterface& FUi;
  TProgressMeter& FMeter;
};

}  // namespace coppervent

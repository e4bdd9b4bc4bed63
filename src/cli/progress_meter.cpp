/*
 * Draws one progress line from a background thread and keeps it out of the way of other output.
 * The thread, Stop and the pauses share one mutex, which guards the stop flag and the text now
 * shown. The thread lets go of the mutex only while it waits, so a pause that holds it blocks
 * redrawing for as long as the pause lives.
 */
#include "progress_meter.h"

#include <ostream>
#include <unistd.h>

namespace coppervent {

namespace {

// Often enough to see the nets go by, seldom enough not to cost the run anything.
constexpr std::chrono::milliseconds Tick(100);

}  // namespace

TProgressMeter::TProgressMeter(const TProgress& progress, std::ostream& out, bool shown,
                               std::chrono::milliseconds delay)
    : FProgress(progress), FOut(out), FDelay(delay) {
  if (shown) FThread = std::thread([this] { Show(); });
}

TProgressMeter::~TProgressMeter() { Stop(); }

// Can run twice, as when the destructor follows an explicit call: by then the thread is no longer
// joinable and the shown line is empty.
void TProgressMeter::Stop() {
  {
    const std::lock_guard lock(FMutex);
    FStopping = true;
  }
  FWake.notify_all();
  // Joined with the mutex released, because Show must take it again to leave its wait.
  if (FThread.joinable()) FThread.join();
  const std::lock_guard lock(FMutex);
  ClearLine();
}

void TProgressMeter::Show() {
  const auto start = std::chrono::steady_clock::now();
  std::unique_lock lock(FMutex);
  // True when the stop came within the delay, so a short run prints nothing.
  if (FWake.wait_until(lock, start + FDelay, [this] { return FStopping; })) return;
  while (!FWake.wait_for(lock, Tick, [this] { return FStopping; })) {
    const std::string line = ProgressText(FProgress.Now());
    if (line == FShownLine) continue;
    if (line.empty()) {
      ClearLine();
      continue;
    }
    // Back to the line's start, the new text, and the rest of the old one erased.
    FOut << '\r' << line << "\x1b[K" << std::flush;
    FShownLine = line;
  }
}

void TProgressMeter::ClearLine() {
  if (FShownLine.empty()) return;
  FOut << "\r\x1b[K" << std::flush;
  FShownLine.clear();
}

TProgressMeter::TPause::TPause(TProgressMeter& meter) : FMeter(meter) {
  FMeter.FMutex.lock();
  FMeter.ClearLine();
}

TProgressMeter::TPause::~TPause() { FMeter.FMutex.unlock(); }

bool ProgressMeterWanted(bool quiet) { return !quiet && ::isatty(STDERR_FILENO) == 1; }

void TMeteredUserInterface::ShowMessage(const std::string& text) {
  const TProgressMeter::TPause pause(FMeter);
  FUi.ShowMessage(text);
}

bool TMeteredUserInterface::AskToContinue(const TWarningRows& rows) {
  const TProgressMeter::TPause pause(FMeter);
  return FUi.AskToContinue(rows);
}

bool TMeteredUserInterface::AskToWriteConflicts(const TConflictGroups& groups, const TShownUnits& units,
                                                const TOpeningPlan& plan) {
  const TProgressMeter::TPause pause(FMeter);
  return FUi.AskToWriteConflicts(groups, units, plan);
}

}  // namespace coppervent

// The progress line on the terminal: one line rewritten in place, taken off
// while the run prints, and cleared at the end.
#include <gtest/gtest.h>

#include <sstream>
#include <thread>

#include "progress_meter.h"

namespace coppervent {
namespace {

using namespace std::chrono_literals;

// What the meter has printed so far, read while it prints nothing.
std::string PrintedSoFar(TProgressMeter& meter, const std::ostringstream& out) {
  const TProgressMeter::TPause pause(meter);
  return out.str();
}

TEST(ProgressMeterTest, RewritesOneLineAndClearsItWhenStopped) {
  TProgress progress;
  progress.Start(TProgressStep::Reading);
  progress.SetParsed(10);
  for (int i = 0; i < 3; ++i) progress.AddNetRead();
  std::ostringstream out;
  TProgressMeter meter(progress, out, true, 0ms);
  for (int i = 0; i < 100 && PrintedSoFar(meter, out).empty(); ++i) std::this_thread::sleep_for(20ms);
  // A pause takes the line off, so that a message stands on its own line.
  EXPECT_EQ(PrintedSoFar(meter, out), "\r3 of 10 nets\x1b[K\r\x1b[K");
  meter.Stop();
  const std::string printed = out.str();
  EXPECT_EQ(printed.rfind("\r3 of 10 nets\x1b[K", 0), 0u) << printed;
  EXPECT_TRUE(printed.ends_with("\r\x1b[K")) << printed;
  std::this_thread::sleep_for(150ms);
  EXPECT_EQ(out.str(), printed);  // nothing after the end
}

TEST(ProgressMeterTest, PrintsNothingWhenNotShownOrBeforeItsDelay) {
  TProgress progress;
  progress.Start(TProgressStep::Checking);
  for (const bool shown : {false, true}) {
    std::ostringstream out;
    TProgressMeter meter(progress, out, shown, shown ? 10s : 0ms);
    std::this_thread::sleep_for(150ms);
    meter.Stop();  // at once, whatever the delay
    EXPECT_EQ(out.str(), "");
  }
}

}  // namespace
}  // namespace coppervent

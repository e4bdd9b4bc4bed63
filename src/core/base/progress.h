#pragma once
// How far a long step of the run has come, and whether the user has asked it
// to stop. The steps write to it from whatever thread they run on; a front end
// reads it from its own (a timer in the window, a thread in the terminal), so
// everything in it is atomic and nothing in it calls back into a front end.
#include <atomic>
#include <cstdint>
#include <string>

namespace coppervent {

enum class TProgressStep { Idle, Reading, Checking, Writing };

// What a front end shows at one moment.
struct TProgressSnapshot {
  TProgressStep Step = TProgressStep::Idle;
  uint64_t Bytes = 0;        // the file's size, while it is read
  bool Parsed = false;       // the bytes are parsed; the nets are being read
  uint64_t NetsRead = 0;
  uint64_t Nets = 0;         // 0 until the parse has found them
};

// The user stopped the read. Not a std::exception on purpose: no handler that
// shows an error's message to the user takes it for one.
class ECancelled {};

class TProgress {
public:
  // A new step: its counts start again from nothing.
  void Start(TProgressStep step) {
    FBytes = 0;
    FParsed = false;
    FNetsRead = 0;
    FNets = 0;
    FStep = step;
  }
  void Finish() { FStep = TProgressStep::Idle; }

  void SetBytes(uint64_t size) { FBytes = size; }
  void SetParsed(uint64_t nets) {
    FNets = nets;
    FParsed = true;
  }
  void AddNetRead() { FNetsRead.fetch_add(1, std::memory_order_relaxed); }

  TProgressSnapshot Now() const { return {FStep, FBytes, FParsed, FNetsRead.load(std::memory_order_relaxed), FNets}; }

  // Asked by the user; the steps that can stop look at it between their pieces.
  void Cancel() { FCancelled = true; }
  // Ends the step that calls it, by ECancelled, once the user has asked.
  void StopIfCancelled() const {
    if (FCancelled) throw ECancelled();
  }

private:
  std::atomic<TProgressStep> FStep{TProgressStep::Idle};
  std::atomic<uint64_t> FBytes{0};
  std::atomic<bool> FParsed{false};
  std::atomic<uint64_t> FNetsRead{0};
  std::atomic<uint64_t> FNets{0};
  std::atomic<bool> FCancelled{false};
};

// The step as the window's bar and the terminal show it: the megabytes being
// parsed, then the nets read, then "Checking" or "Writing"; empty when idle.
std::string ProgressText(const TProgressSnapshot& now);

}  // namespace coppervent

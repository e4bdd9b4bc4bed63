#pragma once
// Buffers that the outline offset keeps by each thread from call to call:
// outlines come by the ten thousand, most of them small, and fresh buffers for
// each would cost more than their points. Buffers grown for a large outline are
// let go after it, so that one large outline does not hold its memory for the
// rest of the thread's life.
#include <cstddef>

namespace coppervent::offset_detail {

// Buffers that hold more than this many elements are let go after use.
inline constexpr size_t LargeScratch = 1 << 14;

// The thread's buffers of the kind TBuffers, for as long as this lives; at its
// end they are let go if TBuffers::Held(), what the largest of them holds,
// exceeds LargeScratch. Only one of a kind may live at a time in a thread: a
// second one would share the first one's buffers.
template <class TBuffers>
class TThreadScratch {
public:
  TThreadScratch() : FBuffers(ThreadBuffers()) {}
  ~TThreadScratch() {
    if (FBuffers.Held() > LargeScratch) FBuffers = TBuffers();
  }
  TThreadScratch(const TThreadScratch&) = delete;
  TThreadScratch& operator=(const TThreadScratch&) = delete;

  TBuffers& operator*() const { return FBuffers; }
  TBuffers* operator->() const { return &FBuffers; }

private:
  static TBuffers& ThreadBuffers() {
    thread_local TBuffers buffers;
    return buffers;
  }

  TBuffers& FBuffers;
};

}  // namespace coppervent::offset_detail

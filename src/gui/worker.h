#pragma once
// Long work off the window's thread, so that the window repaints, moves and
// answers while it runs.
#include <functional>

namespace coppervent {

// Runs job on a thread of its own while the calling thread's events go on, and
// returns once job has ended; what job throws is thrown here. The caller
// disables what must not be used meanwhile: clicks are delivered as they come.
void RunWhileEventsGoOn(const std::function<void()>& job);

}  // namespace coppervent

#include "file/mapping_guard.h"

#include <signal.h>
#include <sys/mman.h>
#include <unistd.h>

#include <atomic>
#include <cstdint>
#include <mutex>

namespace coppervent {

namespace {

// A few documents are open at once at most (the tests open more, one after
// the other); the handler reads the slots without a lock, so they are atomics.
struct TGuardSlot {
  std::atomic<bool> Taken{false};
  std::atomic<const char*> Start{nullptr};
  std::atomic<size_t> Size{0};
  std::atomic<bool> Lost{false};
};

constexpr int SlotCount = 32;
TGuardSlot Slots[SlotCount];
std::atomic<uintptr_t> PageSize{4096};
struct sigaction Previous {};

bool ZeroPageIn(TGuardSlot& slot, const char* address) {
  const char* start = slot.Start.load();
  if (!start || address < start || address >= start + slot.Size.load()) return false;
  const uintptr_t page = reinterpret_cast<uintptr_t>(address) & ~(PageSize.load() - 1);
  void* zeros = ::mmap(reinterpret_cast<void*>(page), PageSize.load(), PROT_READ,
                       MAP_PRIVATE | MAP_ANONYMOUS | MAP_FIXED, -1, 0);
  if (zeros == MAP_FAILED) return false;
  slot.Lost = true;
  return true;
}

void OnBusError(int signal, siginfo_t* info, void* context) {
  const char* address = static_cast<const char*>(info->si_addr);
  for (TGuardSlot& slot : Slots)
    if (ZeroPageIn(slot, address)) return;  // the read is tried again, and finds zeros
  if (Previous.sa_flags & SA_SIGINFO) return Previous.sa_sigaction(signal, info, context);
  if (Previous.sa_handler != SIG_DFL && Previous.sa_handler != SIG_IGN) return Previous.sa_handler(signal);
  // As if there were no handler: the read is tried again and ends the process.
  struct sigaction fallback {};
  fallback.sa_handler = SIG_DFL;
  ::sigaction(SIGBUS, &fallback, nullptr);
}

void InstallHandler() {
  PageSize = static_cast<uintptr_t>(::sysconf(_SC_PAGESIZE));
  struct sigaction action {};
  action.sa_sigaction = OnBusError;
  action.sa_flags = SA_SIGINFO | SA_NODEFER;
  sigemptyset(&action.sa_mask);
  ::sigaction(SIGBUS, &action, &Previous);
}

}  // namespace

int GuardMapping(const char* start, size_t size) {
  static std::once_flag installed;
  std::call_once(installed, InstallHandler);
  for (int i = 0; i < SlotCount; ++i) {
    bool taken = false;
    if (!Slots[i].Taken.compare_exchange_strong(taken, true)) continue;
    // The handler takes a slot as set once its start is.
    Slots[i].Lost = false;
    Slots[i].Size = size;
    Slots[i].Start = start;
    return i;
  }
  return -1;
}

void UnguardMapping(int slot) {
  if (slot < 0) return;
  Slots[slot].Start = nullptr;
  Slots[slot].Taken = false;
}

bool MappingLost(int slot) { return slot >= 0 && Slots[slot].Lost.load(); }

}  // namespace coppervent

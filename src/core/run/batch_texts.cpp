/*
 * Makes texts on worker threads while the calling thread writes them in the order given. Batches
 * go round the slots in turn, so Give waits only for the oldest unwritten text. A slot's flags
 * pass its text between the two threads. Finish must follow the last Give, as the destructor
 * writes nothing.
 */
#include "run/batch_texts.h"

#include <algorithm>
#include <utility>

namespace coppervent {

TBatchTexts::TBatchTexts(size_t threads, TWrite write) : FWrite(std::move(write)) {
  for (size_t t = 0; t < std::max<size_t>(threads, 1); ++t) {
    FSlots.push_back(std::make_unique<TSlot>());
    TSlot& slot = *FSlots.back();
    slot.Thread = std::thread([&slot] { Work(slot); });
  }
}

// A batch being made is finished first; one not yet begun is dropped.
TBatchTexts::~TBatchTexts() {
  for (const auto& slot : FSlots) {
    {
      const std::lock_guard lock(slot->Lock);
      slot->Stop = true;
    }
    slot->Changed.notify_all();
    slot->Thread.join();
  }
}

void TBatchTexts::Work(TSlot& slot) {
  std::unique_lock lock(slot.Lock);
  for (;;) {
    // Done stays true until the next Give, so a made batch isn't run again.
    slot.Changed.wait(lock, [&] { return slot.Stop || (slot.Given && !slot.Done); });
    if (slot.Stop) return;
    lock.unlock();
    std::exception_ptr error;
    slot.Text.clear();
    try {
      slot.Make(slot.Text);
    } catch (...) {
      error = std::current_exception();
    }
    slot.Make = nullptr;  // what the batch holds is let go of here, where it was used
    lock.lock();
    slot.Error = error;
    slot.Done = true;
    slot.Changed.notify_all();
  }
}

void TBatchTexts::WriteMade(TSlot& slot) {
  std::unique_lock lock(slot.Lock);
  // Without this, a slot never given a batch would be waited on forever.
  if (!slot.Given) return;
  slot.Changed.wait(lock, [&] { return slot.Done; });
  // Cleared before anything can throw, so a failed batch isn't met again by Finish.
  slot.Given = false;
  if (slot.Error) std::rethrow_exception(std::exchange(slot.Error, nullptr));
  // The thread waits for its next batch: its text is read where it lies.
  FWrite(slot.Text);
}

void TBatchTexts::Give(TMake make) {
  TSlot& slot = *FSlots[FGiven++ % FSlots.size()];
  WriteMade(slot);
  {
    const std::lock_guard lock(slot.Lock);
    slot.Make = std::move(make);
    slot.Given = true;
    slot.Done = false;
  }
  slot.Changed.notify_all();
}

void TBatchTexts::Finish() {
  const size_t count = FSlots.size();
  // Oldest first: with 4 slots and 6 given, k runs 2 to 5, slots 2, 3, 0, 1.
  for (size_t k = FGiven < count ? 0 : FGiven - count; k < FGiven; ++k) WriteMade(*FSlots[k % count]);
}

}  // namespace coppervent

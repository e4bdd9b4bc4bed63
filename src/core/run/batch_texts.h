#pragma once
// Texts made in batches on a few threads of their own and written in order: a
// report's list of millions of entries, each made into JSON text, takes far
// longer than reading them back. The threads live as long as this, and each
// keeps its text's memory from one batch to the next: memory taken by a thread
// that ends, or given back by another, is hardly ever taken again.
#include <condition_variable>
#include <cstddef>
#include <exception>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace coppervent {

class TBatchTexts {
public:
  // Makes a batch's text, appending to it.
  using TMake = std::function<void(std::string& text)>;
  // Takes each batch's text, in the order the batches were given.
  using TWrite = std::function<void(const std::string& text)>;

  TBatchTexts(size_t threads, TWrite write);
  ~TBatchTexts();
  TBatchTexts(const TBatchTexts&) = delete;
  TBatchTexts& operator=(const TBatchTexts&) = delete;

  // Hands the batch to the next thread in turn, once that thread's text before
  // it has been written. What make throws is thrown here, or by Finish.
  void Give(TMake make);
  // Writes the texts still being made.
  void Finish();

private:
  struct TSlot {
    std::mutex Lock;
    std::condition_variable Changed;
    TMake Make;
    bool Given = false;  // a batch is being made or waits to be written
    bool Done = false;
    bool Stop = false;
    std::string Text;  // the thread's own
    std::exception_ptr Error;
    std::thread Thread;
  };

  static void Work(TSlot& slot);
  // Waits for the slot's batch and writes its text.
  void WriteMade(TSlot& slot);

  TWrite FWrite;
  std::vector<std::unique_ptr<TSlot>> FSlots;
  size_t FGiven = 0;
};

}  // namespace coppervent

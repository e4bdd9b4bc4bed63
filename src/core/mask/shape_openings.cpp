/*
 * Splits the enabled shapes into opening pieces on several threads that share one atomic counter.
 * Each result goes into its own shape's slot, so the workers need no lock and the openings come
 * out in list order, whichever shape finishes first.
 */
#include "mask/shape_openings.h"

#include <algorithm>
#include <atomic>
#include <exception>
#include <future>
#include <numeric>
#include <optional>
#include <thread>

#include "mask/swell_check.h"

namespace coppervent {

TShapeOpenings SplitShapeOpenings(const TProgramState& state) {
  std::vector<const TShapeBase*> shapes;
  for (const auto& shape : state.ShapeList)
    if (shape->Enabled()) shapes.push_back(shape.get());
  std::vector<std::optional<TShapeList>> pieces(shapes.size());
  ForEachShapeLargestFirst(shapes, [&](size_t k) {
    TShapeList split = shapes[k]->SplitToShapes(state.MaskSwell, state.Tolerances);
    // The check lists such shapes; this keeps "NAN" out of the file whoever calls.
    if (PiecesFinite(split)) pieces[k] = std::move(split);
  });
  TShapeOpenings openings;
  // A slot left empty by the finite check adds no entry; a split without pieces still adds an
  // empty one.
  for (std::optional<TShapeList>& split : pieces)
    if (split) openings.push_back(std::move(*split));
  return openings;
}

void ForEachShapeLargestFirst(const std::vector<const TShapeBase*>& shapes, const std::function<void(size_t)>& work) {
  std::vector<size_t> order(shapes.size());
  std::iota(order.begin(), order.end(), size_t{0});
  // Point counts 4, 900, 4 give the order 1, 0, 2: equal counts keep their list order.
  std::stable_sort(order.begin(), order.end(), [&shapes](size_t a, size_t b) {
    return shapes[a]->Points().Count() > shapes[b]->Points().Count();
  });
  std::atomic<size_t> next{0};
  const auto worker = [&] {
    try {
      for (size_t k = next++; k < order.size(); k = next++) work(order[k]);
    } catch (...) {
      next = order.size();  // the other workers stop after their current shape
      throw;
    }
  };
  // hardware_concurrency() may return 0 when the count is unknown; the clamp makes that 1.
  const unsigned workers = std::clamp(std::thread::hardware_concurrency(), 1u, 8u);
  std::vector<std::future<void>> helpers;
  // Three shapes on eight cores start two helpers, this thread being the third worker.
  for (unsigned w = 1; w < workers && w < shapes.size(); ++w) helpers.push_back(std::async(std::launch::async, worker));
  // This thread works too; the first failure is the one raised.
  std::exception_ptr failure;
  try {
    worker();
  } catch (...) {
    failure = std::current_exception();
  }
  for (std::future<void>& helper : helpers) {
    try {
      // get() waits for the helper, which still uses this call's locals, and rethrows its
      // exception.
      helper.get();
    } catch (...) {
      if (!failure) failure = std::current_exception();
    }
  }
  if (failure) std::rethrow_exception(failure);
}

}  // namespace coppervent

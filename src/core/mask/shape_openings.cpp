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
  // Each shape is split on its own, and a few large polygons take most of the
  // time: the workers take the largest first, then the rest one at a time, so
  // that no worker is left with a large polygon at the end.
  std::vector<size_t> order(shapes.size());
  std::iota(order.begin(), order.end(), size_t{0});
  std::stable_sort(order.begin(), order.end(), [&shapes](size_t a, size_t b) {
    return shapes[a]->Points().Count() > shapes[b]->Points().Count();
  });
  std::vector<std::optional<TShapeList>> pieces(shapes.size());
  std::atomic<size_t> next{0};
  const auto work = [&] {
    try {
      for (size_t k = next++; k < order.size(); k = next++) {
        TShapeList split = shapes[order[k]]->SplitToShapes(state.MaskSwell);
        // The check lists such shapes; this keeps "NAN" out of the file whoever calls.
        if (PiecesFinite(split)) pieces[order[k]] = std::move(split);
      }
    } catch (...) {
      next = order.size();  // the other workers stop after their current shape
      throw;
    }
  };
  const unsigned workers = std::clamp(std::thread::hardware_concurrency(), 1u, 8u);
  std::vector<std::future<void>> helpers;
  for (unsigned w = 1; w < workers && w < shapes.size(); ++w) helpers.push_back(std::async(std::launch::async, work));
  // This thread works too; the first failure is the one raised.
  std::exception_ptr failure;
  try {
    work();
  } catch (...) {
    failure = std::current_exception();
  }
  for (std::future<void>& helper : helpers) {
    try {
      helper.get();
    } catch (...) {
      if (!failure) failure = std::current_exception();
    }
  }
  if (failure) std::rethrow_exception(failure);

  TShapeOpenings openings;
  for (std::optional<TShapeList>& split : pieces)
    if (split) openings.push_back(std::move(*split));
  return openings;
}

}  // namespace coppervent

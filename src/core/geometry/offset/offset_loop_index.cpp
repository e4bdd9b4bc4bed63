// The loop index hands out, in the same descending order, every edge that the
// crossing tests could possibly accept, and the tests themselves are the plain
// ones: it never changes a single cut of the plain scan.
#include "geometry/offset/offset_loop_index.h"

#include "geometry/offset/offset_crossing.h"
#include "geometry/offset/offset_index_tools.h"
#include "geometry/offset/offset_linked_ring.h"
#include "geometry/offset/offset_loop_sweep.h"

namespace coppervent::offset_detail {

void RemoveLoopsIndexed(TRing& R, const TTolerances& tol) {
  if (R.empty()) return;
  if (R.front().Point.Distance(R.back().Point) > tol.Epsilon) R.push_back(R.front());
  if (NoLoopsToCut(R, tol)) return;
  if (static_cast<int>(R.size()) < SmallLoopRing) {
    RemoveLoopsBoxed(R, tol);
    return;
  }
  TLinkedRing ring(R, tol);
  int last = static_cast<int>(R.size()) - 1;
  int idLast = last;
  int i = last;
  int idI = last;
  while (i >= 1) {
    const TCrossing crossing = FindCrossing(ring, i, idI);
    const bool cut = crossing.j >= 1;
    if (cut) {
      const int j = crossing.j;
      if (KeepsTheRest(ring, crossing.X, i, j, last, crossing.idJ, idI, idLast)) {
        CutKeepingTheRest(ring, crossing, idI);
        last = last - (i - j - 1);
      } else {
        CutKeepingTheLoop(ring, crossing, idI);
        idLast = idI;
        last = i - j + 1;
      }
    }

    i = i - 1;
    if (i > last) i = last;
    if (!cut)
      idI = ring.Prev(idI);
    else
      idI = i == last ? idLast : ring.IdAt(i);

    const TDPoint closing = ring.Point(idLast);
    if (!SameBits(ring.Point(0), closing)) {
      ring.Point(0) = closing;
      if (ring.Next(0) >= 0) ring.UpdateEdge(ring.Next(0));
    }
  }

  TRing result;
  result.reserve(static_cast<size_t>(last));
  for (int id = 0, position = 0; position < last; id = ring.Next(id), ++position) result.push_back(At(R, id));
  R.swap(result);
}

}  // namespace coppervent::offset_detail

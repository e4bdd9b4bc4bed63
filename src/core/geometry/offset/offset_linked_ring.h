#pragma once
// The working ring of the indexed loop removal: cuts relink it instead of
// shifting the points, and a tree over it finds an edge's position, the sums
// of the edge lengths and the edges that may meet a given one.
#include <vector>

#include "geometry/offset/offset.h"
#include "geometry/offset/offset_edge_box.h"
#include "geometry/offset/offset_index_tools.h"

namespace coppervent::offset_detail {

// The ring as a linked list over the points' first positions ("ids"), which
// keep their order through every cut, with a tree over the ids that counts the
// living points (position <-> id) and holds, per edge (by its end point), its
// box and length. The boxes are those of the tolerances given.
class TLinkedRing {
public:
  TLinkedRing(TRing& R, const TTolerances& tol);

  TDPoint& Point(int id) { return At(FR, id).Point; }
  const TDPoint& Point(int id) const { return At(FR, id).Point; }
  int Prev(int id) const { return At(FPrev, id); }
  int Next(int id) const { return At(FNext, id); }
  int Depth() const { return FDepth; }
  const TTolerances& Tolerances() const { return FTol; }
  // The box of the edge ending at a living id.
  const TEdgeBox& Box(int id) const { return At(FBox, FSize + id); }

  // The edge ending at id changed (its end point or its start).
  void UpdateEdge(int id) {
    SetEdgeLeaf(id);
    PullUp(id);
  }
  void Link(int a, int b) {
    At(FNext, a) = b;
    if (b >= 0) At(FPrev, b) = a;
  }
  void Kill(int id) {
    const size_t leaf = static_cast<size_t>(FSize + id);
    FAlive[leaf] = 0;
    FSum[leaf] = 0;
    FBox[leaf] = NoBox;
    PullUp(id);
  }

  // The position of a living id: how many living ids come before it.
  int Position(int id) const {
    int count = 0;
    for (int node = FSize + id; node > 1; node >>= 1)
      if (node & 1) count += At(FAlive, node - 1);
    return count;
  }
  // The living id at a position.
  int IdAt(int position) const {
    int node = 1;
    while (node < FSize) {
      const int left = At(FAlive, 2 * node);
      if (position < left) {
        node = 2 * node;
      } else {
        position -= left;
        node = 2 * node + 1;
      }
    }
    return node - FSize;
  }
  // Sum of the edge lengths with end ids in first..lastId, in tree order.
  double Lengths(int first, int lastId) const {
    double sum = 0;
    if (first > lastId) return sum;
    int l = first + FSize;
    int r = lastId + FSize + 1;
    while (l < r) {
      if (l & 1) sum += At(FSum, l++);
      if (r & 1) sum += At(FSum, --r);
      l >>= 1;
      r >>= 1;
    }
    return sum;
  }

  // The highest id in first..lastId whose edge box overlaps the query and whose
  // edge passes accept; -1 when none does.
  template <class Accept>
  int FindLast(int first, int lastId, const TEdgeQuery& query, Accept&& accept) const {
    if (first > lastId) return -1;
    return FindLast(1, 0, FSize - 1, first, lastId, query, accept);
  }

private:
  template <class Accept>
  int FindLast(int node, int nodeFirst, int nodeLast, int first, int lastId, const TEdgeQuery& query,
               Accept& accept) const {
    if (nodeLast < first || nodeFirst > lastId || !query.MayHold(At(FBox, node))) return -1;
    if (node >= FSize) {
      const int id = node - FSize;
      return accept(id) ? id : -1;
    }
    const int middle = (nodeFirst + nodeLast) / 2;
    const int found = FindLast(2 * node + 1, middle + 1, nodeLast, first, lastId, query, accept);
    if (found >= 0) return found;
    return FindLast(2 * node, nodeFirst, middle, first, lastId, query, accept);
  }

  void SetEdgeLeaf(int id) {
    const size_t leaf = static_cast<size_t>(FSize + id);
    const TDPoint& start = At(FR, At(FPrev, id)).Point;
    const TDPoint& end = At(FR, id).Point;
    // The same expression as the plain sums of the edge lengths.
    FSum[leaf] = start.Distance(end);
    FBox[leaf] = EdgeBox(start, end, FTol);
  }
  void Pull(int node) {
    const size_t k = static_cast<size_t>(node);
    FAlive[k] = FAlive[2 * k] + FAlive[2 * k + 1];
    FSum[k] = FSum[2 * k] + FSum[2 * k + 1];
    FBox[k] = Union(FBox[2 * k], FBox[2 * k + 1]);
  }
  void PullUp(int id) {
    for (int node = (FSize + id) >> 1; node >= 1; node >>= 1) Pull(node);
  }

  TRing& FR;
  TTolerances FTol;
  int FCount;
  int FSize = 1;
  int FDepth = 0;
  std::vector<int> FAlive;
  std::vector<double> FSum;
  std::vector<TEdgeBox> FBox;
  std::vector<int> FPrev;
  std::vector<int> FNext;
};

}  // namespace coppervent::offset_detail

#include "geometry/offset/offset_crossing.h"

#include <cfloat>
#include <cmath>

namespace coppervent::offset_detail {

namespace {

// How many earlier edges the crossing search tries one by one before asking
// the tree: the nearest ones meet most often, and a vanished current edge
// meets the very first.
constexpr int NearEdges = 8;

// The L1 and L2 of the plain loop removal, added in its order along the ring.
void ExactParts(TLinkedRing& ring, const TDPoint& X, int idJ, int idI, int idLast, double& L1, double& L2) {
  L1 = X.Distance(ring.Point(idJ));
  for (int k = ring.Next(idJ); k != idI; k = ring.Next(k)) L1 = L1 + ring.Point(ring.Prev(k)).Distance(ring.Point(k));
  L1 = L1 + ring.Point(ring.Prev(idI)).Distance(X);
  L2 = X.Distance(ring.Point(idI));
  if (idI != idLast)
    for (int k = ring.Next(idI);; k = ring.Next(k)) {
      L2 = L2 + ring.Point(ring.Prev(k)).Distance(ring.Point(k));
      if (k == idLast) break;
    }
  for (int k = ring.Next(0); k != idJ; k = ring.Next(k)) L2 = L2 + ring.Point(ring.Prev(k)).Distance(ring.Point(k));
  L2 = L2 + ring.Point(ring.Prev(idJ)).Distance(X);
}

// Kills the ids from first on, up to but not including stop (-1: to the end).
void KillFrom(TLinkedRing& ring, int first, int stop) {
  for (int k = first; k != stop;) {
    const int after = ring.Next(k);
    ring.Kill(k);
    k = after;
  }
}

}  // namespace

// The tree's sums differ from the plain sums only by rounding, which is bounded
// by the count of additions; only when the two parts are closer than that are
// they added up again in the plain order.
bool KeepsTheRest(TLinkedRing& ring, const TDPoint& X, int i, int j, int last, int idJ, int idI, int idLast) {
  const int idIm1 = ring.Prev(idI);
  const int idJm1 = ring.Prev(idJ);
  const double F1 = X.Distance(ring.Point(idJ)) + ring.Lengths(idJ + 1, idIm1) + ring.Point(idIm1).Distance(X);
  const double F2 = X.Distance(ring.Point(idI)) + ring.Lengths(idI + 1, idLast) + ring.Lengths(1, idJm1) +
                    ring.Point(idJm1).Distance(X);
  const double additions = (i - 1 - j) + (last - i) + (j - 1) + 6.0 * ring.Depth() + 16;
  const double bound = 2 * additions * (DBL_EPSILON / 2) * (F1 + F2);
  if (std::isfinite(F1) && std::isfinite(F2) && std::isfinite(bound)) {
    if (F2 - F1 > bound) return true;
    if (F1 - F2 > bound) return false;
  }
  double L1 = 0;
  double L2 = 0;
  ExactParts(ring, X, idJ, idI, idLast, L1, L2);
  return L2 > L1;
}

TCrossing FindCrossing(const TLinkedRing& ring, int i, int idI) {
  TCrossing crossing;
  const int idIm1 = ring.Prev(idI);
  const TDPoint a = ring.Point(idIm1);
  const TDPoint b = ring.Point(idI);
  const TTolerances& tol = ring.Tolerances();
  auto meets = [&](int id) { return EdgesMeet(a, b, ring.Point(ring.Prev(id)), ring.Point(id), crossing.X, tol); };
  const TEdgeQuery query = CurrentEdgeStrip(a, b, tol);
  int j = i - 2;
  int idJ = j >= 1 ? ring.Prev(idIm1) : -1;
  for (int tried = 0; j >= 1 && tried < NearEdges; ++tried) {
    if (query.MayHold(ring.Box(idJ)) && meets(idJ)) {
      crossing.j = j;
      crossing.idJ = idJ;
      return crossing;
    }
    idJ = ring.Prev(idJ);
    --j;
  }
  if (j < 1) return crossing;
  idJ = ring.FindLast(1, idJ, query, meets);
  if (idJ >= 1) {
    crossing.j = ring.Position(idJ);
    crossing.idJ = idJ;
  }
  return crossing;
}

void CutKeepingTheRest(TLinkedRing& ring, const TCrossing& c, int idI) {
  ring.Point(c.idJ) = c.X;
  KillFrom(ring, ring.Next(c.idJ), idI);
  ring.Link(c.idJ, idI);
  ring.UpdateEdge(c.idJ);
  ring.UpdateEdge(idI);
}

void CutKeepingTheLoop(TLinkedRing& ring, const TCrossing& c, int idI) {
  ring.Point(idI) = c.X;
  KillFrom(ring, ring.Next(idI), -1);
  ring.Link(idI, -1);
  KillFrom(ring, ring.Next(0), c.idJ);
  ring.Link(0, c.idJ);
  ring.UpdateEdge(idI);
  ring.UpdateEdge(c.idJ);
}

}  // namespace coppervent::offset_detail

#pragma once
// Offsetting a closed outline by a signed distance, vertex by vertex along the
// corner bisectors. Works on the list in place.
#include <cmath>
#include <vector>

#include "geometry/point.h"

namespace coppervent {

// Outward for ASwell > 0, inward (ShrinkPolygon) for ASwell < 0; 0 changes nothing.
void OffsetPolygon(TDPointList& Points, double ASwell, const TTolerances& tol);
// The inward offset by a non-negative distance; may leave any number of points.
void ShrinkPolygon(TDPointList& Points, double distance, const TTolerances& tol);

// Whether `shrunk`, an inward offset of `outline`, is one: every point of it lies
// within the outline (or nearer to it than the Coarse tolerance) and it turns the
// same way. A distance beyond the outline's reach can turn it inside out, the
// corner points passing through to the other side; such an outline is as good
// as vanished. An outline without area has nothing to shrink.
bool ShrunkOutlineStaysInside(const TDPointList& outline, const TDPointList& shrunk, const TTolerances& tol);

// The steps of the offset, one function each. They are plain on purpose: faster
// versions of the side test and the loop removal are checked against these.
namespace offset_detail {

// How many coincident points the neighbour search skips at most.
inline constexpr int NeighbourSearchLimit = 101;
// Above this corner cosine the corner is a needle and moves by the distance alone.
inline constexpr double NeedleCos = 0.999;
// Largest difference of the two edge cosines a bisector direction may show.
inline constexpr double EquiangularLimit = 0.05;
// A reflex corner whose mitre exceeds this many distances gets an arc join.
inline constexpr double ArcJoinRatio = 1.42;
// Halvings of one repair of the inward clean-up.
inline constexpr int RepairHalvings = 13;
// How often the clean-up may pull one point before it gives up on it and deletes it;
// without a limit a point can bounce between two edges for ever.
inline constexpr int MaxPulls = 16;

// A point of a working outline with the input vertex it was made from and how
// often the clean-up has pulled it. Both travel with the point.
struct TRingPoint {
  TDPoint Point;
  int Source = -1;
  int Pulls = 0;
};
using TRing = std::vector<TRingPoint>;

// The nearest vertex before / after P[i] farther than Epsilon from it, wrapping
// around the ring; the last candidate tried when none is.
TDPoint PreviousNeighbour(const TDPointList& P, int i, const TTolerances& tol);
TDPoint NextNeighbour(const TDPointList& P, int i, const TTolerances& tol);

// The distance from p to the segment a-b.
inline double DistanceToEdge(const TDPoint& p, const TDPoint& a, const TDPoint& b) {
  TDPoint closest;
  return p.DistanceToLine(a, b, closest);
}

// from moved by distance along the direction angle.
inline TDPoint Towards(const TDPoint& from, double distance, double angle) {
  return from + TDPoint(std::cos(angle), std::sin(angle)) * distance;
}

// Mitre distance for the corner cosine c and offset distance d0.
double MitreDistance(double c, double d0, const TTolerances& tol);

struct TCorner {
  TDPoint Cur;
  TDPoint U;       // prev - cur
  TDPoint W;       // next - cur
  double d = 0;    // mitre distance
  double a1 = 0;   // direction of U
  double a2 = 0;   // direction of W (aligned to a1 when inward)
  double phi = 0;  // bisector direction chosen
  TDPoint Dir;     // (cos phi, sin phi)
  TDPoint Q;       // cur moved by d along phi
  bool MayLoop = false;  // d reaches past half of an adjacent edge
};

// Corner point of vertex i for the distance d0; Inward aligns the two edge
// directions before halving them.
TCorner CornerPoint(const TDPointList& P, int i, double d0, bool Inward, const TTolerances& tol);

// The length of every edge of P, by the vertex it ends at: lengths[e] is
// (P[e] - P[e - 1]).Length(), with P[n - 1] before P[0].
void MeasureEdges(const TDPointList& P, std::vector<double>& lengths);
// CornerPoint, bit for bit, with the edge lengths of MeasureEdges looked up
// instead of worked out four times over.
TCorner MeasuredCornerPoint(const TDPointList& P, const std::vector<double>& lengths, int i, double d0, bool Inward,
                            const TTolerances& tol);

// The point whose side of the ring tells a corner's inside from its outside:
// the Medium tolerance along the corner's bisector direction.
inline TDPoint SideProbe(const TCorner& corner, const TTolerances& tol) { return corner.Cur + corner.Dir * tol.Medium; }

// The five points of radius d0 around a sharp reflex corner, appended to S.
void AppendArcJoin(TRing& S, const TCorner& corner, double d0, int source);

// The crossing test of the loop removal for the current edge a-b and an earlier
// edge c-d, three tests in this order: the two segments cross (X is the
// crossing), d lies on a-b (X := d), a lies on c-d (X := a).
bool EdgesMeet(const TDPoint& a, const TDPoint& b, const TDPoint& c, const TDPoint& d, TDPoint& X,
               const TTolerances& tol);

// Cuts the self-crossings out of a ring, keeping the longer part at each cut.
// The result never repeats its first point at the end.
void RemoveLoops(TRing& R, const TTolerances& tol);
// The same cuts, skipping the earlier edges whose box cannot meet the current
// edge: still quadratic, but far cheaper per pair on small rings.
void RemoveLoopsBoxed(TRing& R, const TTolerances& tol);

// Pulls the points of a shrunk ring S that came nearer than d0 to the input P
// back to the distance d0, or deletes them. It looks for the first such point
// from the start again after every repair.
void CleanUpShrunkRing(TRing& S, const TDPointList& P, double d0, const TTolerances& tol);
// The same repairs in the same order, but a scan after a repair only looks at
// the points that the repair can have changed: whether a point is too close
// depends on that point alone, so the points the last scan passed stay clear.
// lengths: those of MeasureEdges(P).
void CleanUpShrunkRingIndexed(TRing& S, const TDPointList& P, double d0, const std::vector<double>& lengths,
                              const TTolerances& tol);

// The two ways through the offset (offset_paths.h), each with its own corner,
// side test, loop removal and clean-up: the plain scans, and the indexes
// (offset_side_index.h, offset_loop_index.h). Both give the same points.
// OffsetPolygon takes the indexed path, which on small rings scans too, only
// more cheaply (see SmallSideRing, SmallLoopRing).
class TPlainPath;
class TIndexedPath;

// OffsetPolygon by the given path.
template <class TPath>
void OffsetPolygonBy(TDPointList& Points, double ASwell, const TTolerances& tol);
extern template void OffsetPolygonBy<TPlainPath>(TDPointList& Points, double ASwell, const TTolerances& tol);
extern template void OffsetPolygonBy<TIndexedPath>(TDPointList& Points, double ASwell, const TTolerances& tol);

}  // namespace offset_detail
}  // namespace coppervent

#pragma once
// Filled areas as pieces with holes, and the true offset of a closed outline.
// The outlines of copper pours arrive "fractured": one ring in which every hole
// is joined to the outline by a zero-width cut. Walking such a ring vertex by
// vertex loses the holes; here the ring is read as the area it encloses (by
// the non-zero rule, so the cuts cancel out) and offset as an area, pieces and
// holes kept. The polygon work is Clipper's, on integer coordinates.
#include <optional>
#include <vector>

#include "geometry/offset/offset.h"
#include "geometry/point.h"

namespace coppervent {

// One connected part of an area: its outline and the holes inside it.
struct TAreaPiece {
  TDPointList Outline;
  std::vector<TDPointList> Holes;
};
using TArea = std::vector<TAreaPiece>;

// How much two offsets of the same outline may differ and still count as one,
// and how far an opening may miss its copper: a millionth of a file unit.
inline constexpr double AreaTolerance = 1e-6;

// The area the closed ring encloses, pieces and holes, by the non-zero rule.
// Empty for a ring without area. None when a coordinate is not finite or too
// large to work with.
std::optional<TArea> AreaOfRing(const TDPointList& ring);

// The area of the ring moved out by ASwell (in, for a negative swell), read
// by the non-zero rule. Outward, every edge moves out by the swell; a corner
// is mitred while its mitre point lies at most MitreLimit swells from the
// corner, and a sharper one is squared off by a line across its bisector the
// swell from the corner (its two points then lie at most sqrt(2) swells from
// it). So no point of the result lies farther than MitreLimit swells from the
// ring's area. Inward, mitres at the corners that are not too sharp (up to
// InwardMitreLimit swells) and, at a sharp notch, where the vertex offset puts
// its arc, a straight cut the swell away from the corner.
// Empty when an inward offset leaves nothing. None as for AreaOfRing.
std::optional<TArea> TrueOffset(const TDPointList& ring, double ASwell);

// The same by ClipperOffset itself, which puts a loop at every concave corner
// (true_offset/raw_offset.h): slow where an outline has many of them. The
// tests' reference.
std::optional<TArea> TrueOffsetOfEveryCorner(const TDPointList& ring, double ASwell);

// How far, in swells, an outward mitre may reach from its corner before the
// corner is squared off. The vertex offset's own mitres reach up to about 44.7
// swells (at the needle limit, offset_detail::NeedleCos): a spike that opens
// the mask far from any copper, so an opening keeps the vertex offset only
// where it matches this one (polygon_opening.h).
inline constexpr double MitreLimit = 2;
// Inward, a mitre reaches up to this many swells before the corner joins with
// an arc instead.
inline constexpr double InwardMitreLimit = offset_detail::ArcJoinRatio;

int HoleCount(const TArea& area);

// Whether every point of the area the inner rings enclose lies in that of the
// outer rings or within tolerance of it, both read by the non-zero rule
// (fractured rings, or the several pieces of an opening). None when the
// coordinates are beyond what the area arithmetic takes.
std::optional<bool> RingsWithin(const std::vector<const TDPointList*>& inner, const std::vector<const TDPointList*>& outer,
                 double tolerance);

// Whether a and b have as many pieces and holes and each boundary lies within
// tolerance of the other's (every vertex and every edge's middle).
bool SameArea(const TArea& a, const TArea& b, double tolerance);

// The size of the area: its outlines' less its holes'.
double AreaOf(const TArea& area, const TTolerances& tol);

// The piece as one ring, the way fills arrive: each hole joined to the outline
// by a zero-width cut, out and back along one line.
TDPointList FracturedRing(const TAreaPiece& piece);

}  // namespace coppervent

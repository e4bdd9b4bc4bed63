#include "checks/exposure_pieces.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <optional>

#include "board/nets.h"
#include "board/shapes.h"
#include "geometry/circle.h"

namespace coppervent {

namespace {

// The arc from p0 through p1 to p2, counter-clockwise whichever way the points
// run; a full circle when p0 and p2 meet, none when the points are in a line.
std::optional<TArc> ArcThrough(const TDPoint& p0, const TDPoint& p1, const TDPoint& p2) {
  const double scale = std::max({Norm(p1 - p0), Norm(p2 - p1), Norm(p2 - p0)});
  TArc arc;
  if (Norm(p2 - p0) <= scale * 1e-12 && scale > 0) {
    arc.C = (p0 + p1) * 0.5;
    arc.R = Norm(p1 - p0) * 0.5;
    arc.Start = 0;
    arc.Sweep = TwoPi;
    return arc;
  }
  const std::optional<TDPoint> centre = CircleCentre(p0, p1, p2);
  if (!centre) return std::nullopt;
  arc.C = *centre;
  arc.R = Norm(p0 - arc.C);
  const double a0 = std::atan2(p0.y - arc.C.y, p0.x - arc.C.x);
  const double a1 = std::atan2(p1.y - arc.C.y, p1.x - arc.C.x);
  const double a2 = std::atan2(p2.y - arc.C.y, p2.x - arc.C.x);
  auto turn = [](double a) { return a < 0 ? a + TwoPi : a; };
  const double sweep = turn(std::fmod(a2 - a0, TwoPi));
  if (turn(std::fmod(a1 - a0, TwoPi)) <= sweep) {
    arc.Start = a0;
    arc.Sweep = sweep;
  } else {
    arc.Start = a2;
    arc.Sweep = TwoPi - sweep;
  }
  return arc;
}

double RadiusOf(double width) { return std::isfinite(width) && width > 0 ? width / 2 : 0; }

}  // namespace

void TPieceStore::AddSegment(TPieces& out, uint32_t item, const TLineSegment& segment, double width) {
  const double radius = RadiusOf(width);
  const auto& pts = segment.Points();
  if (segment.Arc() && pts.Count() >= 3)
    AddArc(out, item, pts[0], pts[1], pts[2], radius);
  else if (pts.Count() >= 2)
    AddStraight(out, item, pts[0], pts[1], radius);
}

void TPieceStore::AddShape(TPieces& out, uint32_t item, const TShapeBase& shape) {
  const auto& pts = shape.Points();
  const double radius = RadiusOf(shape.LineWidth());
  switch (shape.ShapeType()) {
    case stLine:
      if (pts.Count() >= 2) AddStraight(out, item, pts[0], pts[1], radius);
      break;
    case stArc:
      if (pts.Count() >= 3) AddArc(out, item, pts[0], pts[1], pts[2], radius);
      break;
    case stPolyline:
      for (int i = 1; i < pts.Count(); ++i) AddStraight(out, item, pts[i - 1], pts[i], radius);
      break;
    case stRectangle:
    case stFillRect:
      if (pts.Count() >= 2) AddRectangle(out, item, pts[0], pts[1], shape.ShapeType() == stFillRect, radius);
      break;
    case stObround:
      for (const auto& part : shape.SplitToShapes(0, FTol)) AddShape(out, item, *part);
      break;
    case stFillObround:
      if (pts.Count() >= 2) AddFilledObround(out, item, pts[0], pts[1]);
      break;
    case stPolygon:
      AddFilled(out, item, std::vector<TDPoint>(pts.begin(), pts.end()), 0);
      break;
    default:
      break;
  }
}

void TPieceStore::AddStraight(TPieces& out, uint32_t item, const TDPoint& a, const TDPoint& b, double radius) {
  if (!IsFinite(a) || !IsFinite(b)) return;
  out.push_back(TPiece{a, b, radius, item, 0, TCore::Straight});
}

// The arc's piece, its arc kept for it; the two straight pieces when the
// points are in a line.
void TPieceStore::AddArc(TPieces& out, uint32_t item, const TDPoint& p0, const TDPoint& p1, const TDPoint& p2,
                         double radius) {
  if (!IsFinite(p0) || !IsFinite(p1) || !IsFinite(p2)) return;
  const std::optional<TArc> found = ArcThrough(p0, p1, p2);
  if (!found) {
    AddStraight(out, item, p0, p1, radius);
    AddStraight(out, item, p1, p2, radius);
    return;
  }
  const TArc& arc = *found;
  if (!std::isfinite(arc.R)) return;
  FArcs.push_back(arc);
  const bool full = arc.Sweep >= TwoPi;
  out.push_back(TPiece{full ? arc.At(0) : arc.At(arc.Start), full ? arc.At(0) : arc.At(arc.Start + arc.Sweep),
                       radius, item, static_cast<uint32_t>(FArcs.size() - 1), TCore::Arc});
}

// The outline's edges, and its inside as a piece of its own.
void TPieceStore::AddFilled(TPieces& out, uint32_t item, std::vector<TDPoint> ring, double radius) {
  if (ring.empty() || !std::all_of(ring.begin(), ring.end(), IsFinite)) return;
  for (size_t i = 0; i < ring.size(); ++i) AddStraight(out, item, ring[i], ring[(i + 1) % ring.size()], radius);
  if (ring.size() < 3) return;
  const TDPoint first = ring.front();
  FFilled.emplace_back(std::move(ring));
  out.push_back(TPiece{first, first, radius, item, static_cast<uint32_t>(FFilled.size() - 1), TCore::Inside});
}

// The box of corners p and q: filled, or its four sides stroked.
void TPieceStore::AddRectangle(TPieces& out, uint32_t item, const TDPoint& p, const TDPoint& q, bool filled,
                               double radius) {
  const double l = std::min(p.x, q.x), r = std::max(p.x, q.x);
  const double b = std::min(p.y, q.y), t = std::max(p.y, q.y);
  std::vector<TDPoint> ring{{l, t}, {r, t}, {r, b}, {l, b}};
  if (filled) {
    AddFilled(out, item, std::move(ring), 0);
  } else {
    for (size_t i = 0; i < 4; ++i) AddStraight(out, item, ring[i], ring[(i + 1) % 4], radius);
  }
}

// The box of corners p and q with its short sides rounded: the straight piece
// along its middle, as wide as the box is short.
void TPieceStore::AddFilledObround(TPieces& out, uint32_t item, const TDPoint& p, const TDPoint& q) {
  const double l = std::min(p.x, q.x), r = std::max(p.x, q.x);
  const double b = std::min(p.y, q.y), t = std::max(p.y, q.y);
  const double cx = (l + r) / 2, cy = (b + t) / 2;
  if (r - l >= t - b) {
    const double half = (t - b) / 2;
    AddStraight(out, item, {l + half, cy}, {r - half, cy}, half);
  } else {
    const double half = (r - l) / 2;
    AddStraight(out, item, {cx, b + half}, {cx, t - half}, half);
  }
}

TPieceBox TPieceStore::BoxOf(const TPiece& piece, double margin) const {
  double l, b, r, t;
  switch (piece.Core) {
    case TCore::Arc: {
      // The ends and the extremes of the circle the arc passes, a little
      // widened for the rounding of the points worked out on it.
      const TArc& arc = FArcs[piece.Extra];
      const bool full = arc.Sweep >= TwoPi;
      l = full || arc.Holds(std::numbers::pi) ? arc.C.x - arc.R : std::min(piece.A.x, piece.B.x);
      r = full || arc.Holds(0) ? arc.C.x + arc.R : std::max(piece.A.x, piece.B.x);
      b = full || arc.Holds(-std::numbers::pi / 2) ? arc.C.y - arc.R : std::min(piece.A.y, piece.B.y);
      t = full || arc.Holds(std::numbers::pi / 2) ? arc.C.y + arc.R : std::max(piece.A.y, piece.B.y);
      const double slack = 1e-9 * (arc.R + std::abs(arc.C.x) + std::abs(arc.C.y));
      l -= slack, r += slack, b -= slack, t += slack;
      break;
    }
    case TCore::Inside: {
      const TFilled& filled = FFilled[piece.Extra];
      l = filled.Min().x, r = filled.Max().x, b = filled.Min().y, t = filled.Max().y;
      break;
    }
    default:
      l = std::min(piece.A.x, piece.B.x), r = std::max(piece.A.x, piece.B.x);
      b = std::min(piece.A.y, piece.B.y), t = std::max(piece.A.y, piece.B.y);
  }
  const double m = piece.Radius + margin;
  return TPieceBox(TPieceCorner(l - m, b - m), TPieceCorner(r + m, t + m));
}

TNear TPieceStore::Distance(const TPiece& s, const TPiece& t) const {
  TNear near;
  if (s.Core == TCore::Inside || t.Core == TCore::Inside) {
    // Only a core end inside the outline is left to find (the outline's edges
    // are pieces of their own), and it is as far in as it lies from the
    // outline: a negative distance, so that an overlap reads as deep as it is.
    auto within = [&](const TFilled& filled, const TPiece& piece) {
      for (const TDPoint& q : {piece.A, piece.B})
        if (filled.Inside(q)) near.Take(-filled.DistanceToOutline(q), q, q);
    };
    if (s.Core == TCore::Inside) within(FFilled[s.Extra], t);
    if (t.Core == TCore::Inside) within(FFilled[t.Extra], s);
    return near;
  }
  if (s.Core == TCore::Straight && t.Core == TCore::Straight) {
    SegmentToSegment(near, s.A, s.B, t.A, t.B);
  } else if (s.Core == TCore::Straight) {
    SegmentToArc(near, s.A, s.B, FArcs[t.Extra], t.A, t.B, true);
  } else if (t.Core == TCore::Straight) {
    SegmentToArc(near, t.A, t.B, FArcs[s.Extra], s.A, s.B, false);
  } else {
    ArcToArc(near, FArcs[s.Extra], s.A, s.B, FArcs[t.Extra], t.A, t.B);
  }
  return near;
}

}  // namespace coppervent

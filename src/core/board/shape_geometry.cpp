// Bounding boxes, the swell tests that rest on them, and the splitting of every
// shape into the shapes of its mask opening.
#include <algorithm>
#include <cmath>
#include <memory>
#include <numbers>
#include <type_traits>
#include <utility>

#include "board/shapes.h"
#include "geometry/polygon_opening.h"
#include "geometry/tolerances.h"

namespace coppervent {

// ---- Bounding boxes of the shapes: their defining points only ----

namespace {

TShapeBoundingBox BoxOfTwo(const TDPointList& pts, int first) {
  const TDPoint& a = pts.Item(first);
  const TDPoint& b = pts.Item(first + 1);
  return TShapeBoundingBox::Create(a.x, a.y, b.x, b.y);
}

TShapeBoundingBox BoxOfAll(const TDPointList& pts) {
  TShapeBoundingBox box = BoxOfTwo(pts, 0);
  for (int i = 2; i < pts.Count(); ++i) box.Merge(BoxOfTwo(pts, i - 1));
  return box;
}

}  // namespace

TShapeBoundingBox TShapeLine::BoundingBox() const { return BoxOfTwo(Points(), 0); }
TShapeBoundingBox TShapeRectangle::BoundingBox() const { return BoxOfTwo(Points(), 0); }
TShapeBoundingBox TShapeFillRect::BoundingBox() const { return BoxOfTwo(Points(), 0); }
TShapeBoundingBox TShapeObround::BoundingBox() const { return BoxOfTwo(Points(), 0); }
TShapeBoundingBox TShapeFillObround::BoundingBox() const { return BoxOfTwo(Points(), 0); }

// The part of the curve bulging beyond the three points is not covered.
TShapeBoundingBox TShapeArc::BoundingBox() const {
  TShapeBoundingBox box = BoxOfTwo(Points(), 0);
  box.Merge(BoxOfTwo(Points(), 1));
  return box;
}

TShapeBoundingBox TShapePolyline::BoundingBox() const { return BoxOfAll(Points()); }
TShapeBoundingBox TShapePolygon::BoundingBox() const { return BoxOfAll(Points()); }

// ---- Swell tests ----

namespace {

// Whether a filled area of this box keeps a positive size after losing the
// swell on every side.
bool BoxTakesSwell(TShapeBoundingBox box, double ASwell) {
  const double m = std::min(box.Width(), box.Height());
  return m > std::abs(2 * ASwell);
}

}  // namespace

bool TShapeFillRect::IsCorrect(double ASwell, const TTolerances&) const { return BoxTakesSwell(BoundingBox(), ASwell); }
bool TShapeFillObround::IsCorrect(double ASwell, const TTolerances&) const {
  return BoxTakesSwell(BoundingBox(), ASwell);
}

// The shrunk outline must still span more than twice the swell both ways. A
// polygon narrower than that can shrink to fewer than two points; its outline
// is gone, so it cannot take the swell. So is an inward offset that has come
// out of the polygon or turned inside out (a small triangle shrunk past its
// middle comes back larger, on the far side), and any of a polygon without area.
// A polygon can take a negative swell while anything of its area is left: a
// pour that loses only some narrow necks keeps its other pieces.
bool TShapePolygon::IsCorrect(double ASwell, const TTolerances& tol) const {
  if (!(ASwell < 0) || std::abs(ASwell) <= tol.Epsilon) return TShapeBase::IsCorrect(ASwell, tol);
  return InwardOffsetLeavesArea(Points(), ASwell);
}

// ---- Splitting ----

namespace {

// Every piece is built on the source's copper layer, takes layer, line width
// and net from the source, then its own line width.
template <class TShape>
void AddPiece(TShapeList& list, const TShapeBase& source, double defaultLineWidth, const TDPointList& points,
              double lineWidth) {
  auto piece = std::make_unique<TShape>(source.CopperLayer(), defaultLineWidth, points);
  piece->Assign(&source, false);
  piece->SetLineWidth(lineWidth);
  list.Add(std::move(piece));
}

template <class TShape>
TShapeList SplitAsItself(const TShapeBase& source, double ASwell) {
  TShapeList list;
  AddPiece<TShape>(list, source, source.DefaultLineWidth(), source.Points(), source.LineWidth() + 2 * ASwell);
  return list;
}

// A filled box moves every side out by the swell (in, when negative); a box
// turned inside out by a large negative swell is written as it stands.
template <class TShape>
TShapeList SplitFilledBox(const TShapeBase& source, double ASwell) {
  TShapeBoundingBox box = source.BoundingBox();
  box.Inflate(ASwell, ASwell);
  TDPointList points;
  points.Add(box.LeftTop());
  points.Add(box.RightBottom());
  TShapeList list;
  AddPiece<TShape>(list, source, source.DefaultLineWidth(), points, -1);
  return list;
}

}  // namespace

TShapePieces TShapeLine::SplitToShapes(double ASwell, const TTolerances&) const {
  return SplitAsItself<TShapeLine>(*this, ASwell);
}

// The new arc works out its centre from the same three points.
TShapePieces TShapeArc::SplitToShapes(double ASwell, const TTolerances&) const {
  return SplitAsItself<TShapeArc>(*this, ASwell);
}

TShapePieces TShapePolyline::SplitToShapes(double ASwell, const TTolerances&) const {
  return SplitAsItself<TShapePolyline>(*this, ASwell);
}

// The rectangle's outline as a closed polyline, clockwise from the top left.
TShapePieces TShapeRectangle::SplitToShapes(double ASwell, const TTolerances&) const {
  const TShapeBoundingBox box = BoundingBox();
  TDPointList points;
  points.Add({box.Left, box.Top});
  points.Add({box.Right, box.Top});
  points.Add({box.Right, box.Bottom});
  points.Add({box.Left, box.Bottom});
  points.Add({box.Left, box.Top});
  TShapeList list;
  AddPiece<TShapePolyline>(list, *this, DefaultLineWidth(), points, LineWidth() + 2 * ASwell);
  return list;
}

// The outline runs clockwise as edge, cap, edge, cap, every cap through its
// outermost point; a square obround is one full circle.
TShapePieces TShapeObround::SplitToShapes(double ASwell, const TTolerances& tol) const {
  const double cx = FCentre.x;
  const double cy = FCentre.y;
  const double W = FWidth;
  const double H = FHeight;
  const double width = LineWidth() + 2 * ASwell;
  TShapeList list;
  TDPointList points;
  auto add = [&](auto tag, std::initializer_list<TDPoint> pts) {
    using TShape = typename decltype(tag)::type;
    points.Clear();
    for (const TDPoint& p : pts) points.Add(p);
    AddPiece<TShape>(list, *this, DefaultLineWidth(), points, width);
  };
  const auto line = std::type_identity<TShapeLine>{};
  const auto arc = std::type_identity<TShapeArc>{};

  if (std::abs(W - H) <= tol.Epsilon) {
    // A full circle: start and end coincide, so the arc has no centre of its own.
    const double r = W * 0.5;
    const double pi = std::numbers::pi;
    const TDPoint A(cx + r * std::cos(0.0), cy + r * std::sin(0.0));
    const TDPoint B(cx + r * std::cos(pi), cy + r * std::sin(pi));
    add(arc, {A, B, A});
  } else if (W > H) {
    const double r = H * 0.5;
    add(line, {{cx - W * 0.5 + r, cy + r}, {cx + W * 0.5 - r, cy + r}});
    add(arc, {{cx + W * 0.5 - r, cy + r}, {cx + W * 0.5, cy}, {cx + W * 0.5 - r, cy - r}});
    add(line, {{cx + W * 0.5 - r, cy - r}, {cx - W * 0.5 + r, cy - r}});
    add(arc, {{cx - W * 0.5 + r, cy - r}, {cx - W * 0.5, cy}, {cx - W * 0.5 + r, cy + r}});
  } else {
    const double r = W * 0.5;
    add(line, {{cx - r, cy - H * 0.5 + r}, {cx - r, cy + H * 0.5 - r}});
    add(arc, {{cx - r, cy + H * 0.5 - r}, {cx, cy + H * 0.5}, {cx + r, cy + H * 0.5 - r}});
    add(line, {{cx + r, cy + H * 0.5 - r}, {cx + r, cy - H * 0.5 + r}});
    add(arc, {{cx + r, cy - H * 0.5 + r}, {cx, cy - H * 0.5}, {cx - r, cy - H * 0.5 + r}});
  }
  return list;
}

TShapePieces TShapeFillRect::SplitToShapes(double ASwell, const TTolerances&) const {
  return SplitFilledBox<TShapeFillRect>(*this, ASwell);
}

TShapePieces TShapeFillObround::SplitToShapes(double ASwell, const TTolerances&) const {
  return SplitFilledBox<TShapeFillObround>(*this, ASwell);
}

// The offset outline; filled shapes carry no line width, default or own.
// One polygon per piece of the opening.
TShapePieces TShapePolygon::SplitToShapes(double ASwell, const TTolerances& tol) const {
  TShapeList list;
  for (const TDPointList& ring : PolygonOpening(Points(), ASwell, tol))
    AddPiece<TShapePolygon>(list, *this, -1, ring, -1);
  return list;
}

}  // namespace coppervent

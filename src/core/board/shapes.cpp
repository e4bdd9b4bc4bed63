// Construction and the common operations of the drawing shapes, and the owning
// list. Boxes, the swell tests of the filled kinds and splitting live in
// shape_geometry.cpp.
#include "board/shapes.h"

#include <cmath>
#include <optional>

#include "board/nets.h"
#include "geometry/circle.h"

namespace coppervent {

const char* ShapeTypeName(int AShapeType) {
  switch (AShapeType) {
    case stLine: return "Line";
    case stArc: return "Arc";
    case stRectangle: return "Rectangle";
    case stFillRect: return "FillRect";
    case stObround: return "Obround";
    case stFillObround: return "FillObround";
    case stPolyline: return "Polyline";
    case stPolygon: return "Polygon";
    default: return "None";
  }
}

TShapeBase::TShapeBase(const std::string& CopperLayer, double ADefaultLineWidth, const TDPointList& APoints)
    : FCopperLayer(CopperLayer), FSide(SideOfCopperLayer(CopperLayer)), FDefaultLineWidth(ADefaultLineWidth) {
  // The caller keeps its list and may refill it at once: we hold a copy.
  FPointList.Assign(APoints);
}

// The net is borrowed: forgetting it is all there is to do.
TShapeBase::~TShapeBase() { FNet = nullptr; }

bool TShapeBase::GetIsFilled() const {
  return FShapeType == stFillRect || FShapeType == stFillObround || FShapeType == stPolygon;
}

std::string TShapeBase::GetNetName() const { return FNet ? FNet->Name() : std::string(); }

void TShapeBase::Assign(const TShapeBase* AShape, bool WithPoints) {
  if (!AShape) return;
  FSide = AShape->FSide;
  FLineWidth = AShape->FLineWidth;
  FNet = AShape->FNet;
  if (WithPoints) FPointList.Assign(AShape->FPointList);
}

// An outlined shape keeps an opening only while its line stays wider than
// Epsilon after losing the swell on both sides.
bool TShapeBase::IsCorrect(double ASwell, const TTolerances& tol) const {
  if (ASwell > 0) return true;
  if (std::fabs(ASwell) <= tol.Epsilon) return true;
  const double w = FLineWidth + 2 * ASwell;
  return w > tol.Epsilon;
}

TShapeBase* TShapeList::Add(std::unique_ptr<TShapeBase> shape) {
  FItems.push_back(std::move(shape));
  return FItems.back().get();
}

TShapeLine::TShapeLine(const std::string& CopperLayer, double ADefaultLineWidth, const TDPointList& APoints)
    : TShapeBase(CopperLayer, ADefaultLineWidth, APoints) {
  FShapeType = stLine;
}

TShapeArc::TShapeArc(const std::string& CopperLayer, double ADefaultLineWidth, const TDPointList& APoints)
    : TShapeBase(CopperLayer, ADefaultLineWidth, APoints) {
  FShapeType = stArc;
  CalculateCenter();
}

// The centre of the circle through the first three points. Collinear points and
// a full circle (start = end) have none.
void TShapeArc::CalculateCenter() {
  FHasCenter = false;
  const TDPointList& pts = Points();
  if (pts.Count() < 3) return;
  const std::optional<TDPoint> centre = CircleCentre(pts[0], pts[1], pts[2]);
  if (!centre) return;
  FCenter = *centre;
  FHasCenter = true;
}

TShapeRectangle::TShapeRectangle(const std::string& CopperLayer, double ADefaultLineWidth,
                                 const TDPointList& APoints)
    : TShapeBase(CopperLayer, ADefaultLineWidth, APoints) {
  FShapeType = stRectangle;
}

TShapeFillRect::TShapeFillRect(const std::string& CopperLayer, double ADefaultLineWidth,
                               const TDPointList& APoints)
    : TShapeBase(CopperLayer, ADefaultLineWidth, APoints) {
  FShapeType = stFillRect;
}

// Width, height and centre of the ordered box of the two corner points.
TShapeObround::TShapeObround(const std::string& CopperLayer, double ADefaultLineWidth,
                             const TDPointList& APoints)
    : TShapeBase(CopperLayer, ADefaultLineWidth, APoints) {
  FShapeType = stObround;
  const TDPointList& pts = Points();
  if (pts.Count() < 2) return;
  const TDPoint& p0 = pts[0];
  const TDPoint& p1 = pts[1];
  FWidth = std::fabs(p1.x - p0.x);
  FHeight = std::fabs(p1.y - p0.y);
  FCentre = TDPoint((p0.x + p1.x) * 0.5, (p0.y + p1.y) * 0.5);
}

TShapeFillObround::TShapeFillObround(const std::string& CopperLayer, double ADefaultLineWidth,
                                     const TDPointList& APoints)
    : TShapeBase(CopperLayer, ADefaultLineWidth, APoints) {
  FShapeType = stFillObround;
}

TShapePolyline::TShapePolyline(const std::string& CopperLayer, double ADefaultLineWidth,
                               const TDPointList& APoints)
    : TShapeBase(CopperLayer, ADefaultLineWidth, APoints) {
  FShapeType = stPolyline;
}

TShapePolygon::TShapePolygon(const std::string& CopperLayer, double ADefaultLineWidth,
                             const TDPointList& APoints)
    : TShapeBase(CopperLayer, ADefaultLineWidth, APoints) {
  FShapeType = stPolygon;
}

}  // namespace coppervent

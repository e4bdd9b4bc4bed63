// Turns every figure (segment, copper shape, mask shape already in the file,
// new opening) into a stroked chain or a filled outline in board units.
#include "presentation/preview_scene.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <optional>
#include <span>

#include "base/number_text.h"
#include "base/texts.h"
#include "board/mask_side.h"
#include "exchange/shape_text.h"
#include "file/xml_nodes.h"
#include "geometry/circle.h"
#include "presentation/rows.h"

namespace coppervent {

namespace {

constexpr double Pi = std::numbers::pi;

// Samples the arc that starts at p0, passes through p1 and ends at p2. The centre and the signed
// sweep are worked out first, then points are laid at equal angles, both ends included, so a full
// circle repeats its first point at the end.
std::vector<TDPoint> ArcPoints(const TDPoint& p0, const TDPoint& p1, const TDPoint& p2) {
  const double chord = std::hypot(p2.x - p0.x, p2.y - p0.y);
  const double span = std::hypot(p1.x - p0.x, p1.y - p0.y);
  TDPoint centre;
  double start = 0;
  double sweep = 0;
  // The test is relative to the distance from p0 to p1, so it works at any board scale. Three
  // equal points also land here (0 <= 0) and give a circle of radius 0.
  if (chord <= span * 1e-9) {
    // Start and end coincide: a full circle through the opposite point.
    centre = {(p0.x + p1.x) / 2, (p0.y + p1.y) / 2};
    start = std::atan2(p0.y - centre.y, p0.x - centre.x);
    sweep = 2 * Pi;
  } else {
    const std::optional<TDPoint> found = CircleCentre(p0, p1, p2);
    if (!found) return {p0, p1, p2};  // on one line
    centre = *found;
    start = std::atan2(p0.y - centre.y, p0.x - centre.x);
    sweep = std::atan2(p2.y - centre.y, p2.x - centre.x) - start;
    // The raw difference of two atan2 angles may have the wrong sign or turn. The side of the
    // chord on which p1 lies gives the direction, and the loops add or take whole turns until the
    // sweep agrees. From 170 to -170 degrees the difference is -340; counter-clockwise it becomes
    // 20, clockwise it stays -340.
    const bool counterClockwise = (p1 - p0).Cross(p2 - p0) > 0;
    if (counterClockwise)
      while (sweep <= 0) sweep += 2 * Pi;
    else
      while (sweep >= 0) sweep -= 2 * Pi;
  }
  const double radius = std::hypot(p0.x - centre.x, p0.y - centre.y);
  // At most 3.75 degrees a step, and no fewer than 8 steps: a half circle gets about 48, a 10
  // degree arc gets 8.
  const int steps = std::max(8, static_cast<int>(std::ceil(std::abs(sweep) / (Pi / 48))));
  std::vector<TDPoint> points;
  for (int i = 0; i <= steps; ++i) {
    const double a = start + sweep * i / steps;
    points.push_back({centre.x + radius * std::cos(a), centre.y + radius * std::sin(a)});
  }
  return points;
}

// The outline of the box of a and b; an obround's short sides are half circles.
std::vector<TDPoint> RoundedBox(const TDPoint& a, const TDPoint& b, bool obround) {
  // The two points may be any pair of opposite corners, in either order.
  const double left = std::min(a.x, b.x), right = std::max(a.x, b.x);
  const double bottom = std::min(a.y, b.y), top = std::max(a.y, b.y);
  // Half the shorter side: a 4 x 2 box gets r = 1, so the corner centres at either end coincide
  // and their two quarters join into a half circle.
  const double r = obround ? std::min(right - left, top - bottom) / 2 : 0;
  // Counter-clockwise from the top right, so that corner c covers the quarter turn starting at c x
  // 90 degrees. Another order would twist the outline.
  const TDPoint corners[4] = {{right - r, top - r}, {left + r, top - r}, {left + r, bottom + r}, {right - r, bottom + r}};
  std::vector<TDPoint> points;
  for (int c = 0; c < 4; ++c) {
    // With r = 0 each corner gives a single point; the max below then keeps the division from
    // being 0 / 0.
    const int steps = r > 0 ? 12 : 0;
    for (int i = 0; i <= steps; ++i) {
      const double angle = Pi / 2 * (c + static_cast<double>(i) / std::max(steps, 1));
      points.push_back({corners[c].x + r * std::cos(angle), corners[c].y + r * std::sin(angle)});
    }
  }
  return points;
}

bool Finite(const TDPoint& p) { return std::isfinite(p.x) && std::isfinite(p.y); }

// The one way into the scene's figures: it shapes the points by type and keeps Extent and Present
// in step with Figures. A type not named here, or one with too few points for its shape, stays an
// open chain through the points given.
void AddFigure(TPreviewScene& scene, TPreviewLayer layer, std::string_view type, std::span<const TDPoint> points,
               double width) {
  // One point that is not finite drops the whole figure, since it would spoil the extent of the
  // entire scene.
  if (points.empty() || !std::all_of(points.begin(), points.end(), Finite)) return;
  TPreviewFigure figure{layer, {points.begin(), points.end()}, width};
  if (type == "Arc" && points.size() >= 3) {
    figure.Points = ArcPoints(points[0], points[1], points[2]);
  } else if ((type == "Rectangle" || type == "Obround" || type == "FillRect" || type == "FillObround") &&
             points.size() >= 2) {
    figure.Points = RoundedBox(points[0], points[1], type.find("Obround") != std::string_view::npos);
    figure.Closed = true;
    figure.Filled = type.starts_with("Fill");
  } else if (type == "Polygon") {
    figure.Filled = true;
    figure.Closed = true;
  }
  // A stroke reaches half its width beyond its points. Filled figures and widths that are not
  // finite or not positive add nothing.
  const double half = !figure.Filled && std::isfinite(figure.Width) && figure.Width > 0 ? figure.Width / 2 : 0;
  for (const TDPoint& p : figure.Points) scene.Extent.Take(p, half);
  // The renderer and the legend skip layers not marked here.
  scene.Present[layer] = true;
  scene.Figures.push_back(std::move(figure));
}

TPreviewLayer CopperLayer(TSolderMaskLayer layer) {
  return layer == smlTop ? plTopCopper : layer == smlBottom ? plBottomCopper : plInnerCopper;
}

void AddCopper(TPreviewScene& scene, const TBoard& board) {
  for (const auto& net : board.NetList.Items())
    for (const auto& trace : net->Traces())
      for (const auto& segment : trace->Segments())
        AddFigure(scene, CopperLayer(segment->Side()), segment->Arc() ? "Arc" : "Line", segment->Points(),
                  segment->Width());
  for (const TCopperShape& copper : board.BoardCopper.Shapes) {
    const TShapeBase& shape = *copper.Shape;
    AddFigure(scene, CopperLayer(shape.Side()), ShapeTypeName(shape.ShapeType()), shape.Points(), shape.LineWidth());
  }
}

// Mask shapes as the writers print them (Shape elements with a Layer, a
// LineWidth when stroked and a Points list), on the layers of one kind of opening.
void AddMaskShapes(TPreviewScene& scene, const std::string& shapes, TPreviewLayer top, TPreviewLayer bottom) {
  // The texts are sibling elements, so they are wrapped in one root to parse as a single fragment.
  const TXmlFragment fragment("<Shapes>" + shapes + "</Shapes>");
  for (TXmlElement shape = fragment.Top().FirstChild().FirstChild(); shape; shape = shape.Next()) {
    std::vector<TDPoint> points;
    for (TXmlElement point = shape.FirstChild("Points").FirstChild(); point; point = point.Next())
      points.push_back({TextToFloat(point.AttributeText("X")), TextToFloat(point.AttributeText("Y"))});
    const std::string layer = shape.AttributeText("Layer");
    // A shape on neither mask side goes to the other openings, except among the replaced ones,
    // where it must stay in a replaced layer to be struck through. The value of top tells the two
    // calls apart.
    const TPreviewLayer kind = layer == MaskLayerName(smlTop)      ? top
                               : layer == MaskLayerName(smlBottom) ? bottom
                               : top == plTopReplaced              ? plTopReplaced
                                                                   : plOtherOpening;
    const TXmlAttribute width = shape.Attribute("LineWidth");
    AddFigure(scene, kind, shape.AttributeText("Type"), points, width ? TextToFloat(width.Value()) : 0);
  }
}

TPreviewLayer OpeningLayer(TSolderMaskLayer side) {
  return side == smlTop ? plTopOpening : side == smlBottom ? plBottomOpening : plOtherOpening;
}

TDPoint Written(const TDPoint& p) { return {AsWritten(p.x), AsWritten(p.y)}; }

// The elements the plan adds, each with the numbers it is written with: a
// run's line (with the points it grew by at its ends), an arc, or a shape's piece.
void AddPlannedOpenings(TPreviewScene& scene, const TOpeningPlan& plan) {
  std::vector<TDPoint> points;
  for (const TPlannedOpening& opening : plan.Openings) {
    // Shapes the file holds come in through AddMaskShapes; adding these too would show them as
    // new.
    if (opening.InFile) continue;
    const TPreviewLayer layer = OpeningLayer(opening.Side);
    points.clear();
    if (const TShapeBase* piece = opening.Piece) {
      for (const TDPoint& p : piece->Points()) points.push_back(Written(p));
      AddFigure(scene, layer, ShapeTypeName(piece->ShapeType()), points,
                piece->IsFilled() ? 0 : AsWritten(piece->LineWidth()));
      continue;
    }
    // An opening without a Piece must have at least one segment. Its line runs from Front, if
    // joined, through the first segment's points to Back, if joined, all at that segment's width.
    const TOpenedSegment& first = opening.Segments[0];
    if (opening.JoinedFront >= 0) points.push_back(Written(opening.Front));
    for (const TDPoint& p : first.Segment->Points()) points.push_back(Written(p));
    if (opening.JoinedBack >= 0) points.push_back(Written(opening.Back));
    const bool run = opening.JoinedFront >= 0 || opening.JoinedBack >= 0;
    AddFigure(scene, layer, opening.IsArc() ? "Arc" : run ? "PolyLine" : "Line", points, AsWritten(first.Width));
  }
}

void AddMarkers(TPreviewScene& scene, const std::vector<TConflict>& conflicts) {
  for (const TConflict& c : conflicts) {
    if (!Finite(c.At) || !Finite(c.OtherAt)) continue;
    const std::string_view kind = c.Kind == TConflictKind::Exposes ? texts::ConflictExposes : texts::ConflictWeb;
    // The ring is centred midway between the two nearest points and its radius is half their
    // distance: (0, 0) and (0.06, 0.08) give centre (0.03, 0.04) and radius 0.05. DrawPreview adds
    // the margin in pixels.
    scene.Markers.push_back(
        {c.Side,
         {(c.At.x + c.OtherAt.x) / 2, (c.At.y + c.OtherAt.y) / 2},
         std::hypot(c.At.x - c.OtherAt.x, c.At.y - c.OtherAt.y) / 2,
         texts::Format(texts::PreviewConflictTitle, {ConflictItemText(c.Item), kind, ConflictItemText(c.Other)})});
    scene.Extent.Take(c.At, 0);
    scene.Extent.Take(c.OtherAt, 0);
  }
}

}  // namespace

void TPreviewExtent::Take(const TDPoint& p, double half) {
  // The first point sets all four edges, so the box does not stretch to the initial values. The
  // comma puts both assignments under the if.
  if (Empty) Left = Right = p.x, Bottom = Top = p.y;
  Empty = false;
  Left = std::min(Left, p.x - half), Right = std::max(Right, p.x + half);
  Bottom = std::min(Bottom, p.y - half), Top = std::max(Top, p.y + half);
}

// Without a plan, nothing counts as removed and no new openings are added; the file's own shapes
// and the conflicts are still shown.
TPreviewScene MakePreviewScene(const TBoard& board, const TBoardDocument& document, double swell,
                               const TOpeningPlan* plan, const std::vector<TConflict>& conflicts) {
  TPreviewScene scene;
  scene.FileName = document.SourceFileName;
  scene.Swell = swell;
  scene.UnitsIndex = board.FileUnits;
  AddCopper(scene, board);
  // Those the plan removes are drawn apart: the board will not have them.
  const std::vector<std::string>& texts = document.MaskShapesInFile.Texts();
  std::vector<bool> removed(texts.size(), false);
  // The plan's numbers index the document's texts unchecked, so the plan must have been made for
  // this same document.
  if (plan)
    for (const uint32_t shape : plan->Removed) removed[shape] = true;
  std::string before, replaced;
  for (size_t i = 0; i < texts.size(); ++i) (removed[i] ? replaced : before) += texts[i];
  AddMaskShapes(scene, before, plTopOpen, plBottomOpen);
  AddMaskShapes(scene, replaced, plTopReplaced, plBottomReplaced);
  if (plan) AddPlannedOpenings(scene, *plan);
  AddMarkers(scene, conflicts);
  return scene;
}

}  // namespace coppervent

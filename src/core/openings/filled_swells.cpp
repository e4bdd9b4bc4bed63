// Filled openings' swells: each filled shape is paired with the file's filled
// mask shapes of its kind and layer lying near it (found through
// the masks sorted by the centre of their box), and the swell is worked out
// from each pair's outlines.
#include "openings/filled_swells.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <span>

#include "base/number_text.h"
#include "base/units.h"

namespace coppervent {

namespace {

// How far an opening's outline may lie from its copper's: far beyond any swell.
constexpr double NearMm = 5;
// How closely, relative to it, an estimate gives the swell: the vertex
// offset's outline and a filled box are written to 15 digits, so far closer
// than this; the true offset's lie on a grid. A swell typed with more digits
// than these show is not found.
constexpr double EstimateTolerance = 1e-6;
constexpr double OutlineTolerance = 1e-4;

struct TBox {
  double Left = 0, Bottom = 0, Right = 0, Top = 0;
  double CentreX() const { return (Left + Right) / 2; }
  double CentreY() const { return (Bottom + Top) / 2; }
  double Width() const { return Right - Left; }
  double Height() const { return Top - Bottom; }
};

TBox BoxOf(std::span<const TDPoint> points) {
  TBox box{points.front().x, points.front().y, points.front().x, points.front().y};
  for (const TDPoint& p : points) {
    box.Left = std::min(box.Left, p.x);
    box.Right = std::max(box.Right, p.x);
    box.Bottom = std::min(box.Bottom, p.y);
    box.Top = std::max(box.Top, p.y);
  }
  return box;
}

// The neighbour of vertex i a step at a time in direction step (+1, -1),
// skipping the points that coincide with it, as the offset finds it.
const TDPoint& Neighbour(std::span<const TDPoint> ring, size_t i, int step, const TTolerances& tol) {
  const size_t n = ring.size();
  size_t k = i;
  for (int steps = 0; steps < 101; ++steps) {
    k = step > 0 ? (k + 1) % n : (k + n - 1) % n;
    if (!Coincide(ring[k], ring[i], tol)) break;
  }
  return ring[k];
}

// The swell that moved vertex i of ring to q: the vertex offset moves a vertex
// along its corner's bisector by the mitre distance, which this undoes.
double VertexSwell(std::span<const TDPoint> ring, size_t i, const TDPoint& q, double area, const TTolerances& tol) {
  const TDPoint& cur = ring[i];
  const TDPoint u = Neighbour(ring, i, -1, tol) - cur;
  const TDPoint w = Neighbour(ring, i, +1, tol) - cur;
  const double c = u.AngleCos(w);
  const double d = (q - cur).Length();
  const double swell = c < 0.999 ? d * std::sqrt((1 - c) / 2 + tol.Epsilon) : d;
  // Inside is to the left of an edge of a counter-clockwise ring.
  const bool inside = w.Cross(q - cur) * area > 0;
  return inside ? -swell : swell;
}

// A mask point's signed distance to the copper's outline (inside: negative).
double OutlineDistance(const TDPointList& copper, const TDPoint& p, const TTolerances& tol) {
  double distance = INFINITY;
  TDPoint closest;
  for (size_t k = 0; k < copper.size(); ++k)
    distance = std::min(distance, p.DistanceToLine(copper[k], copper[(k + 1) % copper.size()], closest));
  return p.IsInPoly(copper, false, tol) ? -distance : distance;
}

// Whether most of the distances are the median's: every edge of an offset
// outline lies at the swell from the outline offset, but for a few of a
// sharp corner's or a narrow neck's.
bool MostAgree(std::vector<double> distances) {
  std::nth_element(distances.begin(), distances.begin() + static_cast<std::ptrdiff_t>(distances.size() / 2),
                   distances.end());
  const double median = distances[distances.size() / 2];
  const auto agree = std::ranges::count_if(
      distances, [&](double d) { return std::abs(d - median) <= 1e-3 * std::abs(median) + 1e-6; });
  return 4 * static_cast<size_t>(agree) >= 3 * distances.size();
}

// The swell at which the outline of an opening lies from the copper's: the
// median over some of its edges of their middles' distance to the copper's
// outline.
// So the true offset is read too, whose points lie on a grid only some 1e-7
// units fine. Nothing when the points lie at no one distance (the outline is
// not an offset of this copper); the first few tell most such apart.
std::optional<double> OutlineSwell(const TDPointList& copper, std::span<const TDPoint> mask, const TTolerances& tol) {
  constexpr size_t Samples = 32, First = 8;
  const size_t step = std::max<size_t>(1, mask.size() / Samples);
  std::vector<double> distances;
  for (size_t i = 0; i < mask.size(); i += step) {
    // An edge's middle: a corner lies farther from the copper's corner than the swell.
    distances.push_back(OutlineDistance(copper, mask[i].MidPoint(mask[(i + 1) % mask.size()]), tol));
    if (distances.size() == First && !MostAgree(distances)) return std::nullopt;
  }
  if (!MostAgree(distances)) return std::nullopt;
  std::nth_element(distances.begin(), distances.begin() + static_cast<std::ptrdiff_t>(distances.size() / 2),
                   distances.end());
  return distances[distances.size() / 2];
}

// A swell estimated, and how closely it gives the swell (relative).
struct TEstimate {
  double Swell = 0;
  double Tolerance = 0;
};

// The swells a filled mask shape lies at over a filled shape of its kind: the
// vertex offset's, where it has as many points, and the outline's distance.
std::vector<TEstimate> EstimateSwells(const TShapeBase& copper, const TFilledMask& mask, const TTolerances& tol) {
  const std::span<const TDPoint> ring(copper.Points().data(), copper.Points().size());
  if (copper.ShapeType() != stPolygon) {
    if (mask.Points.size() != ring.size()) return {};
    // The box moved out on every side by the swell.
    const TBox from = BoxOf(ring), to = BoxOf(mask.Points);
    const double moves[] = {from.Left - to.Left, to.Right - from.Right, from.Bottom - to.Bottom, to.Top - from.Top};
    if (!MostAgree({std::begin(moves), std::end(moves)})) return {};
    return {{(to.Width() - from.Width() + to.Height() - from.Height()) / 4, EstimateTolerance}};
  }
  const std::optional<double> outline = OutlineSwell(copper.Points(), mask.Points, tol);
  if (!outline) return {};
  std::vector<TEstimate> estimates{{*outline, OutlineTolerance}};
  if (mask.Points.size() != ring.size()) return estimates;
  const double area = copper.Points().SignedArea(tol);
  std::vector<double> swells;
  for (size_t i = 0; i < ring.size(); ++i) swells.push_back(VertexSwell(ring, i, mask.Points[i], area, tol));
  std::nth_element(swells.begin(), swells.begin() + static_cast<std::ptrdiff_t>(swells.size() / 2), swells.end());
  estimates.push_back({swells[swells.size() / 2], EstimateTolerance});
  return estimates;
}

// How many significant digits a number's shortest text has.
int DigitsOf(double x) {
  const std::string text = FloatToFileText(x);
  int digits = 0, upToLast = 0;
  for (const char ch : text) {
    if (ch == 'E' || ch == 'e') break;
    if (ch < '0' || ch > '9' || (digits == 0 && ch == '0')) continue;
    ++digits;
    if (ch != '0') upToLast = digits;
  }
  return upToLast;
}

// The swells the estimate may have been typed as: in each unit the simplest
// decimal near it, converted back as a run converts the text typed; those of
// the fewest digits, as a person types a swell.
void AddTyped(TEstimate estimate, int fileUnits, std::vector<double>& swells) {
  if (!std::isfinite(estimate.Swell)) return;
  int fewest = 100;
  std::vector<std::pair<int, double>> typed;
  for (const int unit : {luInch, luMil, luMm}) {
    const double value = ConvertUnits(fileUnits, unit, estimate.Swell);
    if (!std::isfinite(value)) continue;
    const std::string text = FloatToFileText(SimplestWithin(value, std::abs(value) * estimate.Tolerance));
    const int digits = DigitsOf(TextToFloat(text));
    typed.emplace_back(digits, ConvertUnits(unit, fileUnits, TextToFloat(text)));
    fewest = std::min(fewest, digits);
  }
  for (const auto& [digits, swell] : typed)
    if (digits == fewest && std::isfinite(swell)) swells.push_back(swell);
}

}  // namespace

std::vector<double> FilledSwells(const TBoard& board, std::vector<TFilledMask> masks) {
  std::vector<double> swells;
  // A number that is none (a hostile file's) would leave the sort of the masks unordered.
  const auto finite = [](std::span<const TDPoint> points) {
    return std::ranges::all_of(points, [](const TDPoint& p) { return std::isfinite(p.x) && std::isfinite(p.y); });
  };
  std::erase_if(masks, [&](const TFilledMask& mask) { return mask.Points.empty() || !finite(mask.Points); });
  std::vector<std::pair<double, size_t>> byCentre;  // of the masks' boxes, along x
  for (size_t i = 0; i < masks.size(); ++i) byCentre.emplace_back(BoxOf(masks[i].Points).CentreX(), i);
  std::sort(byCentre.begin(), byCentre.end());
  const double near = std::abs(ConvertUnits(luMm, board.FileUnits, NearMm));
  for (int s = 0; s < board.ShapeList.Count(); ++s) {
    const TShapeBase& copper = *board.ShapeList[s];
    const std::span<const TDPoint> points(copper.Points().data(), copper.Points().size());
    if (!copper.IsFilled() || points.empty() || !finite(points) || copper.Side() == smlNone) continue;
    const TBox box = BoxOf(points);
    const std::string_view layer = MaskLayerName(copper.Side());
    const std::string_view type = ShapeTypeName(copper.ShapeType());
    auto it = std::lower_bound(byCentre.begin(), byCentre.end(), std::pair{box.CentreX() - near, size_t{0}});
    for (; it != byCentre.end() && it->first <= box.CentreX() + near; ++it) {
      const TFilledMask& mask = masks[it->second];
      if (mask.Layer != layer || mask.Type != type) continue;
      const TBox over = BoxOf(mask.Points);
      // An opening's box lies out from its copper's on every side, or in on every side.
      const double moves[] = {box.Left - over.Left, over.Right - box.Right, box.Bottom - over.Bottom,
                              over.Top - box.Top};
      if (std::ranges::any_of(moves, [](double m) { return m > 0; }) &&
          std::ranges::any_of(moves, [](double m) { return m < 0; }))
        continue;
      if (std::abs(over.CentreY() - box.CentreY()) > near || std::abs(over.Width() - box.Width()) > 2 * near ||
          std::abs(over.Height() - box.Height()) > 2 * near)
        continue;
      for (const TEstimate& estimate : EstimateSwells(copper, mask, board.Tolerances))
        AddTyped(estimate, board.FileUnits, swells);
    }
  }
  return swells;
}

}  // namespace coppervent

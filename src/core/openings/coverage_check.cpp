#include "openings/coverage_check.h"

#include <cmath>
#include <string>
#include <vector>

#include "base/texts.h"
#include "geometry/area.h"
#include "geometry/within_reach.h"

namespace coppervent {


namespace {

// Fewer than three points, or all on a line.
bool HasArea(const TDPointList& ring) { return ring.size() >= 3 && std::abs(ring.SignedArea(TTolerances{})) > 0; }

bool AllFinite(const std::vector<const TDPointList*>& rings) {
  for (const TDPointList* ring : rings)
    for (const TDPoint& p : *ring)
      if (!std::isfinite(p.x) || !std::isfinite(p.y)) return false;
  return true;
}

}  // namespace

// Each side of the claim is judged on the outlines: the one area's outline on
// the right side of the other, and the other's outline not inside the first
// (a hole that one fills and the other keeps shows only there).
TOpeningFit JudgeOpening(const TShapeBase& shape, const TShapePieces& opening, double swell) {
  if (shape.ShapeType() != stPolygon) return TOpeningFit::Fits;
  const std::vector<const TDPointList*> copperRings{&shape.Points()};
  // A piece without area opens nothing, and copper without area has nothing
  // to cover; numbers that are not finite are never written.
  std::vector<const TDPointList*> openRings;
  for (const auto& piece : opening)
    if (HasArea(piece->Points())) openRings.push_back(&piece->Points());
  if (!HasArea(shape.Points()) || !AllFinite(copperRings) || !AllFinite(openRings)) return TOpeningFit::Fits;
  const TFilledArea copper(copperRings), open(openRings);
  if (swell < 0) {
    const bool within = OutlineWithinReach(open, copper, AreaTolerance, TAreaSide::Inside) &&
                        OutlineWithinReach(copper, open, AreaTolerance, TAreaSide::Outside);
    return within ? TOpeningFit::Fits : TOpeningFit::BeyondCopper;
  }
  if (!OutlineWithinReach(copper, open, AreaTolerance, TAreaSide::Inside) ||
      !OutlineWithinReach(open, copper, AreaTolerance, TAreaSide::Outside))
    return TOpeningFit::MissesCopper;
  return OutlineWithinReach(open, copper, MitreLimit * swell + AreaTolerance, TAreaSide::Inside)
             ? TOpeningFit::Fits
             : TOpeningFit::ReachesTooFar;
}

bool OpeningFitsCopper(const TShapeBase& shape, const TShapePieces& opening, double swell) {
  return JudgeOpening(shape, opening, swell) == TOpeningFit::Fits;
}

namespace {

// Each pour's check is a scan of its own, as long as its offset: they are
// shared out over the cores as the openings were.
std::vector<TOpeningFit> VerdictsOnEveryCore(const TOpeningPlan& plan) {
  std::vector<const TShapeBase*> shapes;
  for (const TShapeOpening& shape : plan.Shapes) shapes.push_back(shape.Copper);
  std::vector<TOpeningFit> fits(shapes.size(), TOpeningFit::Fits);
  ForEachShapeLargestFirst(shapes, [&](size_t k) {
    fits[k] = JudgeOpening(*shapes[k], plan.Shapes[k].Pieces, plan.Swell);
  });
  return fits;
}

std::string_view FaultText(TOpeningFit fit) {
  switch (fit) {
    case TOpeningFit::MissesCopper: return texts::OpeningMissesCopper;
    case TOpeningFit::BeyondCopper: return texts::OpeningBeyondCopper;
    default: return texts::OpeningReachesTooFar;
  }
}

}  // namespace

void CheckOpeningsFitCopper(const TOpeningPlan& plan) {
  const std::vector<TOpeningFit> fits = VerdictsOnEveryCore(plan);
  for (size_t k = 0; k < plan.Shapes.size(); ++k) {
    if (fits[k] == TOpeningFit::Fits) continue;
    const TShapeOpening& opening = plan.Shapes[k];
    const TShapeBase& shape = *opening.Copper;
    const std::string net = shape.Net() ? shape.NetName() : std::string(texts::NoNet);
    throw EInternalCheckFailed(texts::Format(FaultText(fits[k]), {std::to_string(opening.Item.Shape), net}));
  }
}

}  // namespace coppervent

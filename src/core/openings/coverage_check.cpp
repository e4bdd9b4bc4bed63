#include "openings/coverage_check.h"

#include <string>
#include <vector>

#include "base/texts.h"
#include "geometry/area.h"

namespace coppervent {


bool OpeningFitsCopper(const TShapeBase& shape, const TShapePieces& opening, double swell) {
  if (shape.ShapeType() != stPolygon) return true;
  const std::vector<const TDPointList*> copper{&shape.Points()};
  std::vector<const TDPointList*> open;
  for (const auto& piece : opening) open.push_back(&piece->Points());
  // Coordinates beyond the area arithmetic were never offset as areas either:
  // their opening is the vertex offset's, which this check cannot judge.
  return (swell < 0 ? RingsWithin(open, copper, AreaTolerance) : RingsWithin(copper, open, AreaTolerance))
      .value_or(true);
}

namespace {

// Each pour's check is a scan of its own, as long as its offset: they are
// shared out over the cores as the openings were.
std::vector<char> VerdictsOnEveryCore(const TOpeningPlan& plan) {
  std::vector<const TShapeBase*> shapes;
  for (const TShapeOpening& shape : plan.Shapes) shapes.push_back(shape.Copper);
  std::vector<char> fits(shapes.size(), 1);
  ForEachShapeLargestFirst(shapes, [&](size_t k) {
    fits[k] = OpeningFitsCopper(*shapes[k], plan.Shapes[k].Pieces, plan.Swell);
  });
  return fits;
}

}  // namespace

void CheckOpeningsFitCopper(const TOpeningPlan& plan) {
  const std::vector<char> fits = VerdictsOnEveryCore(plan);
  for (size_t k = 0; k < plan.Shapes.size(); ++k) {
    if (fits[k]) continue;
    const TShapeOpening& opening = plan.Shapes[k];
    const TShapeBase& shape = *opening.Copper;
    const std::string net = shape.Net() ? shape.NetName() : std::string(texts::NoNet);
    const std::string_view text = plan.Swell < 0 ? texts::OpeningBeyondCopper : texts::OpeningMissesCopper;
    throw EInternalCheckFailed(texts::Format(text, {std::to_string(opening.Item.Shape), net}));
  }
}

}  // namespace coppervent

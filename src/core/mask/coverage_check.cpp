#include "mask/coverage_check.h"

#include <string>
#include <vector>

#include "base/texts.h"
#include "geometry/area.h"

namespace coppervent {

namespace {

// "Shape #12" counts the element children of Shapes, as the conflicts do.
int ShapeNumber(const TProgramState& state, const TShapeBase& shape) {
  for (const TCopperShape& copper : state.BoardCopper.Shapes)
    if (copper.Listed == &shape) return copper.Index;
  return -1;
}

}  // namespace

bool OpeningFitsCopper(const TShapeBase& shape, const TShapeList& opening, double swell) {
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
std::vector<char> VerdictsOnEveryCore(const std::vector<const TShapeBase*>& shapes, const TShapeOpenings& openings,
                                      double swell) {
  std::vector<char> fits(shapes.size(), 1);
  ForEachShapeLargestFirst(shapes, [&](size_t k) { fits[k] = OpeningFitsCopper(*shapes[k], openings[k], swell); });
  return fits;
}

}  // namespace

void CheckOpeningsFitCopper(const TProgramState& state, const TShapeOpenings& openings) {
  std::vector<const TShapeBase*> shapes;
  for (const auto& shape : state.ShapeList) {
    if (!shape->Enabled()) continue;
    if (shapes.size() >= openings.size()) break;
    shapes.push_back(shape.get());
  }
  const std::vector<char> fits = VerdictsOnEveryCore(shapes, openings, state.MaskSwell);
  for (size_t k = 0; k < shapes.size(); ++k) {
    if (fits[k]) continue;
    const TShapeBase& shape = *shapes[k];
    const std::string net = shape.Net() ? shape.NetName() : std::string(texts::NoNet);
    const std::string_view text = state.MaskSwell < 0 ? texts::OpeningBeyondCopper : texts::OpeningMissesCopper;
    throw EInternalCheckFailed(texts::Format(text, {std::to_string(ShapeNumber(state, shape)), net}));
  }
}

}  // namespace coppervent

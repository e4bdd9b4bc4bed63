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

void CheckOpeningsFitCopper(const TProgramState& state, const TShapeOpenings& openings) {
  size_t next = 0;
  for (const auto& shape : state.ShapeList) {
    if (!shape->Enabled()) continue;
    if (next >= openings.size()) break;
    if (OpeningFitsCopper(*shape, openings[next++], state.MaskSwell)) continue;
    const std::string net = shape->Net() ? shape->NetName() : std::string(texts::NoNet);
    const std::string_view text = state.MaskSwell < 0 ? texts::OpeningBeyondCopper : texts::OpeningMissesCopper;
    throw EInternalCheckFailed(texts::Format(text, {std::to_string(ShapeNumber(state, *shape)), net}));
  }
}

}  // namespace coppervent

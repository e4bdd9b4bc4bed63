#include "mask/coverage_check.h"

#include <optional>
#include <string>

#include "base/texts.h"
#include "geometry/area.h"

namespace coppervent {

namespace {

// The opening's pieces as one area. None when a piece cannot be read as one.
std::optional<TArea> AreaOfPieces(const TShapeList& opening) {
  TArea area;
  for (const auto& piece : opening) {
    std::optional<TArea> part = AreaOfRing(piece->Points());
    if (!part) return std::nullopt;
    area.insert(area.end(), std::make_move_iterator(part->begin()), std::make_move_iterator(part->end()));
  }
  return area;
}

// "Shape #12" counts the element children of Shapes, as the conflicts do.
int ShapeNumber(const TProgramState& state, const TShapeBase& shape) {
  for (const TCopperShape& copper : state.BoardCopper.Shapes)
    if (copper.Listed == &shape) return copper.Index;
  return -1;
}

}  // namespace

bool OpeningFitsCopper(const TShapeBase& shape, const TShapeList& opening, double swell) {
  if (shape.ShapeType() != stPolygon) return true;
  const std::optional<TArea> copper = AreaOfRing(shape.Points());
  const std::optional<TArea> open = AreaOfPieces(opening);
  // Coordinates beyond the area arithmetic were never offset as areas either.
  if (!copper || !open) return true;
  return swell < 0 ? AreaWithin(*open, *copper, AreaTolerance) : AreaWithin(*copper, *open, AreaTolerance);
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

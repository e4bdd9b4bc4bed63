// The scene is cut from the same pieces the check measures (exposure_pieces.h),
// so that the picture shows the copper as the check saw it.
#include "presentation/conflict_scene.h"

#include <algorithm>
#include <cmath>
#include <optional>

#include "base/units.h"

#include "board/nets.h"
#include "board/shapes.h"
#include "checks/exposure_pieces.h"

namespace coppervent {

namespace {

// Sides of the shown box around the conflict, in millimetres at the least.
constexpr double LeastMarginMm = 0.25;
constexpr int ArcSteps = 32;

class TSceneBuilder {
public:
  TSceneBuilder(const TBoard& board, const TOpeningPlan& plan, const TConflict& conflict)
      : FBoard(board), FPlan(plan), FStore(board.Tolerances) {
    FScene.Conflict = conflict;
  }

  TConflictScene Build() {
    const TConflict& c = FScene.Conflict;
    AddItem(c.Item, TSceneRole::ItemCopper, &FItemOpening);
    AddItem(c.Other, TSceneRole::OtherCopper, c.Kind == TConflictKind::Web ? &FOtherOpening : nullptr);
    FrameAround();
    AddCopperAround();
    Stroke(FAround, TSceneRole::Copper);
    Stroke(FCopper, std::nullopt);
    Stroke(FItemOpening, TSceneRole::ItemOpening);
    Stroke(FOtherOpening, TSceneRole::OtherOpening);
    return std::move(FScene);
  }

private:
  const TLineSegment* SegmentOf(const TCopperItem& item) const {
    if (!item.Net || item.Trace < 0 || item.Trace >= static_cast<int>(item.Net->Traces().size())) return nullptr;
    const TNetTrace& trace = *item.Net->Traces()[static_cast<size_t>(item.Trace)];
    if (item.Segment < 0 || item.Segment >= static_cast<int>(trace.Segments().size())) return nullptr;
    return trace.Segments()[static_cast<size_t>(item.Segment)].get();
  }

  const TCopperShape* ShapeOf(const TCopperItem& item) const {
    for (const TCopperShape& copper : FBoard.BoardCopper.Shapes)
      if (copper.Index == item.Shape) return &copper;
    return nullptr;
  }

  // The item's copper, and its opening in the plan into `opening` when it has one.
  void AddItem(const TCopperItem& item, TSceneRole role, TPieces* opening) {
    if (const TLineSegment* segment = SegmentOf(item)) {
      FStore.AddSegment(FCopper, 0, *segment, segment->Width());
      if (opening)
        if (const TOpenedSegment* opened = OpenedSegmentOf(segment))
          FStore.AddSegment(*opening, 0, *segment, opened->Width);
    } else if (const TCopperShape* copper = item.IsShape() ? ShapeOf(item) : nullptr) {
      FStore.AddShape(FCopper, 0, *copper->Shape);
      if (opening)
        if (const TShapeOpening* opened = ShapeOpeningOf(*copper))
          for (const auto& piece : opened->Pieces) FStore.AddShape(*opening, 0, *piece);
    }
    FRoles.resize(FCopper.size(), role);
  }

  const TOpenedSegment* OpenedSegmentOf(const TLineSegment* segment) const {
    for (const TPlannedOpening& planned : FPlan.Openings)
      for (const TOpenedSegment& opened : planned.OpenedSegments())
        if (opened.Segment == segment) return &opened;
    return nullptr;
  }

  const TShapeOpening* ShapeOpeningOf(const TCopperShape& copper) const {
    for (const TShapeOpening& opened : FPlan.Shapes)
      if (opened.Copper == copper.Listed) return &opened;
    return nullptr;
  }

  // Around the two nearest points: as far again as the items reach from them.
  void FrameAround() {
    const TConflict& c = FScene.Conflict;
    double reach = std::abs(c.Gap);
    for (const TPiece& piece : FItemOpening) reach = std::max(reach, piece.Radius);
    for (const TPiece& piece : FOtherOpening) reach = std::max(reach, piece.Radius);
    for (const TPiece& piece : FCopper) reach = std::max(reach, piece.Radius);
    const double least = LeastMarginMm * std::abs(ConvertUnits(luMm, FBoard.FileUnits, 1.0));
    const double margin = std::max(4 * reach, least);
    FScene.Min = {std::min(c.At.x, c.OtherAt.x) - margin, std::min(c.At.y, c.OtherAt.y) - margin};
    FScene.Max = {std::max(c.At.x, c.OtherAt.x) + margin, std::max(c.At.y, c.OtherAt.y) + margin};
  }

  bool Shown(const TPiece& piece) const {
    const TPieceBox box = FStore.BoxOf(piece, 0);
    return box.min_corner().get<0>() <= FScene.Max.x && box.max_corner().get<0>() >= FScene.Min.x &&
           box.min_corner().get<1>() <= FScene.Max.y && box.max_corner().get<1>() >= FScene.Min.y;
  }

  // The rest of the side's copper, as far as it comes into the frame.
  void AddCopperAround() {
    const TSolderMaskLayer side = FScene.Conflict.Side;
    TPieces around;
    for (const auto& net : FBoard.NetList.Items())
      for (const auto& trace : net->Traces())
        for (const auto& segment : trace->Segments())
          if (segment->Side() == side) FStore.AddSegment(around, 0, *segment, segment->Width());
    for (const TCopperShape& copper : FBoard.BoardCopper.Shapes)
      if (copper.Shape->Side() == side) FStore.AddShape(around, 0, *copper.Shape);
    for (const TPiece& piece : around)
      if (Shown(piece)) FAround.push_back(piece);
  }

  // Each piece as a stroke; an outline's edges are drawn by its inside. The
  // pieces of the two items take the role they were added with.
  void Stroke(const TPieces& pieces, std::optional<TSceneRole> role) {
    for (size_t i = 0; i < pieces.size(); ++i) {
      const TPiece& piece = pieces[i];
      TSceneStroke stroke{role ? *role : FRoles[i], {}, 2 * piece.Radius, false};
      if (piece.Core == TCore::Inside) {
        stroke.Path = FStore.FilledOf(piece).Ring();
        stroke.Filled = true;
      } else if (piece.Core == TCore::Arc) {
        const TArc& arc = FStore.ArcOf(piece);
        for (int k = 0; k <= ArcSteps; ++k) stroke.Path.push_back(arc.At(arc.Start + arc.Sweep * k / ArcSteps));
      } else {
        if (!(piece.Radius > 0)) continue;  // an outline's edge
        stroke.Path = {piece.A, piece.B};
      }
      FScene.Strokes.push_back(std::move(stroke));
    }
  }

  const TBoard& FBoard;  // borrowed, as is the plan
  const TOpeningPlan& FPlan;
  TConflictScene FScene;
  TPieceStore FStore;
  TPieces FCopper, FItemOpening, FOtherOpening;  // of the two items
  std::vector<TSceneRole> FRoles;                 // of FCopper's pieces
  TPieces FAround;                                // the rest of the side's copper in the frame
};

}  // namespace

TConflictScene ConflictScene(const TBoard& board, const TOpeningPlan& plan, const TConflict& conflict) {
  return TSceneBuilder(board, plan, conflict).Build();
}

}  // namespace coppervent

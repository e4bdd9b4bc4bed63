#pragma once
// What a preview shows, in board units: every figure of copper and of mask
// openings, and a marker at each conflict. Made once, then drawn by
// DrawPreview (preview.h) into a picture or a window at any scale.
#include <string>
#include <vector>

#include "geometry/point.h"
#include "checks/exposure.h"
#include "board/board.h"
#include "board/mask_side.h"
#include "exchange/board_document.h"
#include "openings/opening_plan.h"

namespace coppervent {

// Drawn in this order: copper from the bottom up, then the openings the file
// holds already, then the new ones over everything but the ones the save removes.
enum TPreviewLayer {
  plBottomCopper,
  plInnerCopper,
  plTopCopper,
  plBottomOpen,
  plTopOpen,
  plBottomOpening,
  plTopOpening,
  plOtherOpening,
  // The openings of an earlier run the save removes: struck through, over the new ones.
  plBottomReplaced,
  plTopReplaced,
  plCount
};

// The side of the board a layer belongs to; inner copper and openings on no
// mask layer belong to neither.
constexpr TSolderMaskLayer PreviewLayerSide(TPreviewLayer layer) {
  switch (layer) {
    case plBottomCopper:
    case plBottomOpen:
    case plBottomOpening:
    case plBottomReplaced: return smlBottom;
    case plTopCopper:
    case plTopOpen:
    case plTopOpening:
    case plTopReplaced: return smlTop;
    case plInnerCopper:
    case plOtherOpening:
    case plCount: return smlNone;
  }
  return smlNone;
}

// What a preview shows: both sides over each other, or one side alone.
enum class TPreviewSides { Both, Top, Bottom };

// Whether what belongs to side is drawn when sides are shown: one side shows
// its own alone, both show everything.
constexpr bool SideShown(TSolderMaskLayer side, TPreviewSides sides) {
  return sides == TPreviewSides::Both || (sides == TPreviewSides::Top ? side == smlTop : side == smlBottom);
}

struct TPreviewFigure {
  TPreviewLayer Layer = plTopCopper;
  std::vector<TDPoint> Points;
  double Width = 0;  // stroke width; 0 or less: drawn one pixel wide. Ignored when filled
  bool Filled = false;
  bool Closed = false;
};

struct TPreviewMarker {
  TSolderMaskLayer Side = smlNone;  // the conflict's
  TDPoint Centre;
  double Radius = 0;  // half the distance between the conflict's two nearest points
  std::string Title;  // the item, the kind, the other item
};

struct TPreviewExtent {
  double Left = 0, Right = 0, Bottom = 0, Top = 0;
  bool Empty = true;
  void Take(const TDPoint& p, double half);
};

struct TPreviewScene {
  std::vector<TPreviewFigure> Figures;
  std::vector<TPreviewMarker> Markers;
  TPreviewExtent Extent;
  bool Present[plCount] = {};
  std::string FileName;
  double Swell = 0;  // file units
  int UnitsIndex = luMm;
};

// The board's copper (every segment and every copper shape), the mask shapes
// the file held when it was read, the elements the plan adds (none without a
// plan), and a marker per conflict; titled with the file and the swell. The
// scene owns copies of all of it.
TPreviewScene MakePreviewScene(const TBoard& board, const TBoardDocument& document, double swell,
                               const TOpeningPlan* plan, const std::vector<TConflict>& conflicts);

}  // namespace coppervent

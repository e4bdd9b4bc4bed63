// The renderer: copper from the bottom up, the openings the file holds, the new
// openings, then the conflicts. An opening is a faint fill and a thin line just
// outside its edge, so that the copper stays visible inside it and a swell of a
// fraction of a pixel still shows as a line apart from the copper's edge.
#include "presentation/preview.h"

#include <algorithm>
#include <cmath>

#include "base/texts.h"

namespace coppervent {

namespace {

struct TLayerStyle {
  std::string_view Colour;
  std::string_view Label;
  bool Opening;
};

constexpr TLayerStyle Styles[plCount] = {
    {"#3f7fd6", texts::PreviewBottomCopper, false},  {"#8a8a8a", texts::PreviewInnerCopper, false},
    {"#e0662b", texts::PreviewTopCopper, false},     {"#4fd98a", texts::PreviewBottomOpen, true},
    {"#b8f56a", texts::PreviewTopOpen, true},        {"#a6f4ff", texts::PreviewBottomOpening, true},
    {"#fff27a", texts::PreviewTopOpening, true},     {"#ff8af0", texts::PreviewOtherOpening, true},
    {"#ff5a5a", texts::PreviewReplaced, true},       {"#ff5a5a", texts::PreviewReplaced, true},
};

constexpr double OpeningFillOpacity = 0.3;
constexpr double OutlinePixels = 1.5;
constexpr double RingLinePixels = 2;

bool Stroked(const TPreviewFigure& figure) { return std::isfinite(figure.Width) && figure.Width > 0; }

void DrawExact(const TPreviewFigure& figure, IPreviewCanvas& canvas) {
  if (figure.Filled)
    canvas.Fill(figure.Points);
  else
    canvas.Stroke(figure.Points, Stroked(figure) ? figure.Width : 0, figure.Closed);
}

// The figure widened by `grow` on every side.
void DrawGrown(const TPreviewFigure& figure, double grow, IPreviewCanvas& canvas) {
  if (figure.Filled) {
    canvas.Fill(figure.Points);
    canvas.Stroke(figure.Points, 2 * grow, true);
  } else {
    canvas.Stroke(figure.Points, (Stroked(figure) ? figure.Width : 0) + 2 * grow, figure.Closed);
  }
}

void DrawCopper(const TPreviewScene& scene, TPreviewLayer layer, IPreviewCanvas& canvas) {
  canvas.BeginLayer(Styles[layer].Colour, 1);
  for (const TPreviewFigure& figure : scene.Figures)
    if (figure.Layer == layer) DrawExact(figure, canvas);
  canvas.EndLayer();
}

// The band just outside the openings' union: each opening grown by the
// outline's width, with the openings themselves cut away again.
void DrawOpenings(const TPreviewScene& scene, TPreviewLayer layer, IPreviewCanvas& canvas, double outline) {
  canvas.BeginLayer(Styles[layer].Colour, OpeningFillOpacity);
  for (const TPreviewFigure& figure : scene.Figures)
    if (figure.Layer == layer) DrawExact(figure, canvas);
  canvas.EndLayer();
  canvas.BeginLayer(Styles[layer].Colour, 1);
  for (const TPreviewFigure& figure : scene.Figures)
    if (figure.Layer == layer) DrawGrown(figure, outline, canvas);
  canvas.BeginCut();
  for (const TPreviewFigure& figure : scene.Figures)
    if (figure.Layer == layer && (figure.Filled || Stroked(figure))) DrawExact(figure, canvas);
  canvas.EndLayer();
}

// What the save takes away, struck through: a line drawn along its middle,
// a closed outline crossed from corner to corner of its box.
void DrawStruckThrough(const TPreviewScene& scene, TPreviewLayer layer, IPreviewCanvas& canvas, double width) {
  canvas.BeginLayer(Styles[layer].Colour, 1);
  for (const TPreviewFigure& figure : scene.Figures) {
    if (figure.Layer != layer) continue;
    if (!figure.Closed) {
      canvas.Stroke(figure.Points, width, false);
      continue;
    }
    TPreviewExtent box;
    for (const TDPoint& p : figure.Points) box.Take(p, 0);
    const TDPoint line[2] = {{box.Left, box.Bottom}, {box.Right, box.Top}};
    canvas.Stroke(line, width, false);
  }
  canvas.EndLayer();
}

bool LayerShown(const TPreviewScene& scene, int layer, TPreviewSides sides) {
  return scene.Present[layer] && SideShown(PreviewLayerSide(static_cast<TPreviewLayer>(layer)), sides);
}

}  // namespace

void DrawPreview(const TPreviewScene& scene, IPreviewCanvas& canvas, double pixelsPerUnit, TPreviewSides sides) {
  const double pixel = 1 / pixelsPerUnit;
  for (int layer = 0; layer < plCount; ++layer) {
    if (!LayerShown(scene, layer, sides)) continue;
    if (Styles[layer].Opening)
      DrawOpenings(scene, static_cast<TPreviewLayer>(layer), canvas, OutlinePixels * pixel);
    else
      DrawCopper(scene, static_cast<TPreviewLayer>(layer), canvas);
    if (layer == plBottomReplaced || layer == plTopReplaced)
      DrawStruckThrough(scene, static_cast<TPreviewLayer>(layer), canvas, OutlinePixels * pixel);
  }
  // A ring a few pixels wider than the gap, so that a conflict shows at any scale.
  for (const TPreviewMarker& marker : scene.Markers)
    if (SideShown(marker.Side, sides))
      canvas.Ring(marker.Centre, marker.Radius + PreviewRingPixels * pixel, RingLinePixels * pixel,
                  PreviewConflictColour, marker.Title);
}

std::vector<TPreviewLegendEntry> PreviewLegend(const TPreviewScene& scene, TPreviewSides sides) {
  std::vector<TPreviewLegendEntry> entries;
  for (int layer = 0; layer < plCount; ++layer) {
    if (!LayerShown(scene, layer, sides)) continue;
    // Both sides' removed openings look alike: one entry for them.
    if (!entries.empty() && entries.back().Label == Styles[layer].Label) continue;
    const bool bottom = layer == plBottomOpen || layer == plBottomOpening;
    const bool top = layer == plTopOpen || layer == plTopOpening;
    const std::string_view under = bottom ? Styles[plBottomCopper].Colour : top ? Styles[plTopCopper].Colour : "";
    entries.push_back({Styles[layer].Label, Styles[layer].Colour, under, Styles[layer].Opening});
  }
  return entries;
}

size_t ShownMarkers(const TPreviewScene& scene, TPreviewSides sides) {
  return static_cast<size_t>(std::count_if(scene.Markers.begin(), scene.Markers.end(),
                                           [&](const TPreviewMarker& m) { return SideShown(m.Side, sides); }));
}

}  // namespace coppervent

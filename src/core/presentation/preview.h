#pragma once
// The one renderer of a preview: it draws a scene (preview_scene.h) into a
// canvas. The SVG picture of the CLI and the preview window are two canvases;
// what is drawn, in which order, style and size, is decided here alone.
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "presentation/preview_scene.h"

namespace coppervent {

// Where a preview is drawn. Every point and length is in board units, y up;
// the canvas maps them to its pixels.
class IPreviewCanvas {
public:
  virtual ~IPreviewCanvas() = default;
  // Starts a layer of one colour: what follows is drawn into it opaque, and the
  // layer is laid over what is below with `opacity`.
  virtual void BeginLayer(std::string_view colour, double opacity) = 0;
  // A chain with round caps and joins; a width of 0 or less is one pixel.
  virtual void Stroke(std::span<const TDPoint> points, double width, bool closed) = 0;
  // A filled outline, holes by the non-zero rule.
  virtual void Fill(std::span<const TDPoint> points) = 0;
  // From here to EndLayer the figures cut away what the layer holds.
  virtual void BeginCut() = 0;
  virtual void EndLayer() = 0;
  // A circle's line, `width` wide; the title names what it marks.
  virtual void Ring(const TDPoint& centre, double radius, double width, std::string_view colour,
                    const std::string& title) = 0;
};

// pixelsPerUnit: the scale the canvas draws at, so that outlines and markers
// keep their size in pixels however far the board is zoomed. sides: the
// layers and conflicts of which sides are drawn.
void DrawPreview(const TPreviewScene& scene, IPreviewCanvas& canvas, double pixelsPerUnit,
                 TPreviewSides sides = TPreviewSides::Both);

struct TPreviewLegendEntry {
  std::string_view Label;
  std::string_view Colour;
  std::string_view Under;  // the copper an opening's swatch lies over, if it has a side
  bool Opening = false;
};

// One entry per layer the scene holds and sides show, in drawing order. The
// conflicts' entry is not among them: PreviewConflictColour with
// texts::PreviewConflicts, and the count of ShownMarkers.
std::vector<TPreviewLegendEntry> PreviewLegend(const TPreviewScene& scene, TPreviewSides sides = TPreviewSides::Both);
size_t ShownMarkers(const TPreviewScene& scene, TPreviewSides sides);
inline constexpr std::string_view PreviewConflictColour = "#ff3030";
// How far, in pixels, a conflict's ring stands off its two nearest points.
inline constexpr double PreviewRingPixels = 7;
inline constexpr std::string_view PreviewBackground = "#10281b";
inline constexpr std::string_view PreviewTextColour = "#e8e8e8";

// The longer side of the board's drawing in an SVG picture, in pixels.
inline constexpr int DefaultPreviewPixels = 900;
inline constexpr int MinPreviewPixels = 100;
inline constexpr int MaxPreviewPixels = 20000;

// An SVG document of the scene, with its title, legend and scale bar.
std::string PreviewSvg(const TPreviewScene& scene, int sizePixels = DefaultPreviewPixels);
}  // namespace coppervent

#pragma once
// The renderer's canvas on screen: each layer is painted into an image of its
// own (a cut erases from it), then laid over the target with the layer's
// opacity, in the renderer's order, and the rings over all of them. A large
// board takes most of a second a layer: the layers are painted each on a
// thread of its own, or one after another in order (the plain way, which the
// threads must match pixel for pixel).
#include <QPainter>
#include <future>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "presentation/preview.h"

namespace coppervent {

class TPainterCanvas final : public IPreviewCanvas {
public:
  enum class TLayers { OnThreads, InTurn };

  // The target and the scene the figures come from are borrowed until Finish.
  TPainterCanvas(QPainter& target, const QTransform& transform, QSize size, qreal pixelRatio,
                 TLayers layers = TLayers::OnThreads);
  ~TPainterCanvas() override;

  void BeginLayer(std::string_view colour, double opacity) override;
  void Stroke(std::span<const TDPoint> points, double width, bool closed) override;
  void Fill(std::span<const TDPoint> points) override;
  void BeginCut() override;
  void EndLayer() override;
  void Ring(const TDPoint& centre, double radius, double width, std::string_view colour,
            const std::string& title) override;
  // Lays the layers over the target, then the rings.
  void Finish();

private:
  struct TFigure {
    std::span<const TDPoint> Points;  // borrowed from the scene
    double Width = 0;
    bool Closed = false;
    bool Filled = false;
    bool Cuts = false;
  };
  struct TLayer {
    QColor Colour;
    double Opacity = 1;
    std::vector<TFigure> Figures;
  };
  struct TRing {
    TDPoint Centre;
    double Radius, Width;
    QColor Colour;
  };
  QImage Paint(const TLayer& layer) const;

  QPainter& FTarget;  // borrowed: the view's painter
  const QTransform FTransform;
  const QSize FSize;
  const qreal FPixelRatio;
  const QRectF FVisible;  // the view's rectangle in board units
  const TLayers FLayers;
  std::vector<TLayer> FOpen;  // the layer being given its figures: one at most
  std::vector<std::future<QImage>> FPainted;  // in the renderer's order
  std::vector<std::pair<double, QImage>> FInTurn;  // painted one after another, with their opacity
  std::vector<double> FOpacities;
  std::vector<TRing> FRings;
};

}  // namespace coppervent

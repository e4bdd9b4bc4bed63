#include "preview_view.h"

#include <QMouseEvent>
#include <QPainter>
#include <QWheelEvent>
#include <algorithm>
#include <cmath>

#include "base/texts.h"
#include "form_look.h"
#include "mask/preview.h"

namespace coppervent {

namespace {

constexpr double FitMargin = 16;
constexpr int LegendHeight = 24;  // the strip along the bottom edge that the board is fitted above
constexpr double WheelStep = 1.25;  // zoom per notch of the wheel

QPolygonF Polygon(std::span<const TDPoint> points) {
  QPolygonF polygon;
  polygon.reserve(static_cast<qsizetype>(points.size()));
  for (const TDPoint& p : points) polygon << QPointF(p.x, p.y);
  return polygon;
}

QColor Colour(std::string_view text) { return QColor(ToQString(text)); }

// The renderer's canvas on screen. Each layer is painted into an image of its
// own (a cut erases from it), then laid over the view with the layer's opacity.
class TPainterCanvas final : public IPreviewCanvas {
public:
  TPainterCanvas(QPainter& target, const QTransform& transform, QSize size, qreal pixelRatio)
      : FTarget(target), FTransform(transform), FSize(size * pixelRatio), FPixelRatio(pixelRatio) {}

  void BeginLayer(std::string_view colour, double opacity) override {
    FLayer = QImage(FSize, QImage::Format_ARGB32_Premultiplied);
    FLayer.setDevicePixelRatio(FPixelRatio);
    FLayer.fill(Qt::transparent);
    FPainter.begin(&FLayer);
    FPainter.setRenderHint(QPainter::Antialiasing);
    FPainter.setTransform(FTransform);
    FColour = Colour(colour);
    FOpacity = opacity;
  }
  void Stroke(std::span<const TDPoint> points, double width, bool closed) override {
    QPen pen(FColour, width > 0 ? width : 1, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    pen.setCosmetic(width <= 0);
    FPainter.setPen(pen);
    FPainter.setBrush(Qt::NoBrush);
    if (closed)
      FPainter.drawPolygon(Polygon(points));
    else
      FPainter.drawPolyline(Polygon(points));
  }
  void Fill(std::span<const TDPoint> points) override {
    FPainter.setPen(Qt::NoPen);
    FPainter.setBrush(FColour);
    FPainter.drawPolygon(Polygon(points), Qt::WindingFill);
  }
  void BeginCut() override { FPainter.setCompositionMode(QPainter::CompositionMode_DestinationOut); }
  void EndLayer() override {
    FPainter.end();
    FTarget.setOpacity(FOpacity);
    FTarget.drawImage(QPointF(0, 0), FLayer);
    FTarget.setOpacity(1);
  }
  void Ring(const TDPoint& centre, double radius, double width, std::string_view colour,
            const std::string&) override {
    FTarget.save();
    FTarget.setTransform(FTransform);
    FTarget.setPen(QPen(Colour(colour), width));
    FTarget.setBrush(Qt::NoBrush);
    FTarget.drawEllipse(QPointF(centre.x, centre.y), radius, radius);
    FTarget.restore();
  }

private:
  QPainter& FTarget;  // borrowed: the view's painter
  const QTransform FTransform;
  const QSize FSize;
  const qreal FPixelRatio;
  QImage FLayer;
  QPainter FPainter;
  QColor FColour;
  double FOpacity = 1;
};

}  // namespace

TPreviewView::TPreviewView(QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("PreviewView"));
  setMinimumSize(200, 150);
  setAutoFillBackground(false);
}

void TPreviewView::SetScene(TPreviewScene scene) {
  FScene = std::move(scene);
  if (!FMoved) Fit();
  update();
}

void TPreviewView::Fit() {
  const TPreviewExtent& e = FScene.Extent;
  if (e.Empty) return;
  const double spanX = std::max(e.Right - e.Left, 1e-9), spanY = std::max(e.Top - e.Bottom, 1e-9);
  const double plotHeight = height() - LegendHeight;
  FScale = std::max(1e-9, std::min((width() - 2 * FitMargin) / spanX, (plotHeight - 2 * FitMargin) / spanY));
  // The board's middle in the middle above the legend; y up.
  FOrigin = QPointF(width() / 2.0 - (e.Left + e.Right) / 2 * FScale, plotHeight / 2 + (e.Bottom + e.Top) / 2 * FScale);
  FMoved = false;
  update();
}

QTransform TPreviewView::BoardToView() const {
  return QTransform(FScale, 0, 0, -FScale, FOrigin.x(), FOrigin.y());
}

void TPreviewView::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.fillRect(rect(), Colour(PreviewBackground));
  painter.setRenderHint(QPainter::Antialiasing);
  TPainterCanvas canvas(painter, BoardToView(), size(), devicePixelRatioF());
  DrawPreview(FScene, canvas, FScale);
  PaintLegend(painter);
}

// The legend along the bottom edge, as in the picture.
void TPreviewView::PaintLegend(QPainter& painter) const {
  int x = 8;
  const int y = height() - LegendHeight + 6;
  painter.setRenderHint(QPainter::Antialiasing, false);
  // A zoomed board reaches under the legend: the strip keeps the legend legible.
  QColor strip = Colour(PreviewBackground);
  strip.setAlphaF(0.85);
  painter.fillRect(0, height() - LegendHeight, width(), LegendHeight, strip);
  const auto label = [&](const QString& text) {
    painter.setPen(Colour(PreviewTextColour));
    painter.drawText(x + 28, y + 11, text);
    x += 36 + painter.fontMetrics().horizontalAdvance(text);
  };
  for (const TPreviewLegendEntry& entry : PreviewLegend(FScene)) {
    const QColor colour = Colour(entry.Colour);
    if (!entry.Under.empty()) painter.fillRect(x + 3, y + 4, 16, 4, Colour(entry.Under));
    QColor fill = colour;
    if (entry.Opening) fill.setAlphaF(0.3);
    painter.setPen(entry.Opening ? QPen(colour, 1.5) : Qt::NoPen);
    painter.setBrush(fill);
    painter.drawRect(x, y, 22, 12);
    label(ToQString(entry.Label));
  }
  if (!FScene.Markers.empty()) {
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(Colour(PreviewConflictColour), 2));
    painter.setBrush(Qt::NoBrush);
    painter.drawEllipse(QPointF(x + 11, y + 6), 6, 6);
    label(ToQString(texts::Format(texts::PreviewConflicts, {std::to_string(FScene.Markers.size())})));
  }
}

void TPreviewView::resizeEvent(QResizeEvent*) {
  if (!FMoved) Fit();
}

void TPreviewView::wheelEvent(QWheelEvent* event) {
  const double factor = std::pow(WheelStep, event->angleDelta().y() / 120.0);
  const QPointF at = event->position();
  // The board point under the cursor stays under it.
  FOrigin = at + (FOrigin - at) * factor;
  FScale *= factor;
  FMoved = true;
  update();
  event->accept();
}

void TPreviewView::mousePressEvent(QMouseEvent* event) {
  if (event->button() == Qt::LeftButton) FDragFrom = event->position();
}

void TPreviewView::mouseMoveEvent(QMouseEvent* event) {
  if (!(event->buttons() & Qt::LeftButton)) return;
  FOrigin += event->position() - FDragFrom;
  FDragFrom = event->position();
  FMoved = true;
  update();
}

void TPreviewView::mouseDoubleClickEvent(QMouseEvent*) { Fit(); }

}  // namespace coppervent

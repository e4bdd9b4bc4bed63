/*
 * Collects the renderer's figures layer by layer, paints each layer into an image and lays the
 * images over the target. Between BeginLayer and EndLayer, figures are only noted; EndLayer hands
 * them to Paint, at once or on a thread. Finish comes last and takes the images in the order the
 * layers ended. Figures point into the scene without copying it, so the scene must not change
 * before then.
 */
#include "preview_canvas.h"

#include <algorithm>

#include "form_look.h"

namespace coppervent {

namespace {

// Strokes narrower than this on screen get bevel joins: a width of 0.1 is 3 pixels at scale 30, so
// bevelled, but 5 at scale 50, so round.
constexpr double ThinPixels = 4;

QPolygonF Polygon(std::span<const TDPoint> points) {
  QPolygonF polygon;
  polygon.reserve(static_cast<qsizetype>(points.size()));
  for (const TDPoint& p : points) polygon << QPointF(p.x, p.y);
  return polygon;
}

// Reads points[0], so callers rule out an empty span first. Points (0,0) and (10,0) with half 1
// give (-1,-1) to (11,1).
QRectF Bounds(std::span<const TDPoint> points, double half) {
  double left = points[0].x, right = left, bottom = points[0].y, top = bottom;
  for (const TDPoint& p : points) {
    left = std::min(left, p.x), right = std::max(right, p.x);
    bottom = std::min(bottom, p.y), top = std::max(top, p.y);
  }
  return QRectF(QPointF(left - half, bottom - half), QPointF(right + half, top + half));
}

QColor Colour(std::string_view text) { return QColor(ToQString(text)); }

}  // namespace

TPainterCanvas::TPainterCanvas(QPainter& target, const QTransform& transform, QSize size, qreal pixelRatio,
                               TLayers layers)
    : FTarget(target),
      FTransform(transform),
      FSize(size * pixelRatio),
      FPixelRatio(pixelRatio),
      // A few pixels more, for the hairlines drawn a pixel wide whatever the scale.
      FVisible(transform.inverted().mapRect(QRectF(QPointF(0, 0), QSizeF(size)).adjusted(-4, -4, 4, 4))),
      FLayers(layers) {}

// Layers still on their threads borrow the scene: they end before the canvas does.
TPainterCanvas::~TPainterCanvas() {
  for (std::future<QImage>& painted : FPainted)
    if (painted.valid()) painted.wait();
}

void TPainterCanvas::BeginLayer(std::string_view colour, double opacity) {
  // Replaces a layer that was never ended, dropping its figures.
  FOpen.assign(1, TLayer{Colour(colour), opacity, {}});
}

// Figures wholly outside the view are passed by: a zoomed view draws a few of many.
void TPainterCanvas::Stroke(std::span<const TDPoint> points, double width, bool closed) {
  // A stroke reaches half its width beyond its points, so a line just outside the view may still
  // show its edge.
  if (FOpen.empty() || points.empty() || !FVisible.intersects(Bounds(points, std::max(width, 0.0) / 2))) return;
  FOpen.back().Figures.push_back({points, width, closed, false, false});
}

void TPainterCanvas::Fill(std::span<const TDPoint> points) {
  if (FOpen.empty() || points.empty() || !FVisible.intersects(Bounds(points, 0))) return;
  FOpen.back().Figures.push_back({points, 0, true, true, false});
}

void TPainterCanvas::BeginCut() {
  // A marker without points: every later figure of this layer erases, as nothing switches back.
  if (!FOpen.empty()) FOpen.back().Figures.push_back({{}, 0, false, false, true});
}

void TPainterCanvas::EndLayer() {
  if (FOpen.empty()) return;
  FOpacities.push_back(FOpen.back().Opacity);
  // The thread gets the layer moved into its closure, so the next BeginLayer cannot disturb it.
  if (FLayers == TLayers::InTurn)
    FInTurn.emplace_back(FOpen.back().Opacity, Paint(FOpen.back()));
  else
    FPainted.push_back(std::async(std::launch::async, [this, layer = std::move(FOpen.back())] { return Paint(layer); }));
  FOpen.clear();
}

// Runs on several threads at once, so it touches only its own image and members that stay
// constant. Opacity is left to Finish, so overlapping figures do not add up.
QImage TPainterCanvas::Paint(const TLayer& layer) const {
  QImage image(FSize, QImage::Format_ARGB32_Premultiplied);
  image.setDevicePixelRatio(FPixelRatio);
  image.fill(Qt::transparent);
  QPainter painter(&image);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setTransform(FTransform);
  for (const TFigure& figure : layer.Figures) {
    if (figure.Cuts) {
      painter.setCompositionMode(QPainter::CompositionMode_DestinationOut);
    } else if (figure.Filled) {
      painter.setPen(Qt::NoPen);
      painter.setBrush(layer.Colour);
      painter.drawPolygon(Polygon(figure.Points), Qt::WindingFill);
    } else {
      // A round join on a line a few pixels wide is a bevel to the eye, at a
      // fraction of its cost: the outlines of large pours have thousands of corners.
      const bool thin = figure.Width * FTransform.m11() < ThinPixels;
      QPen pen(layer.Colour, figure.Width > 0 ? figure.Width : 1, Qt::SolidLine, Qt::RoundCap,
               thin ? Qt::BevelJoin : Qt::RoundJoin);
      // A width of zero or less becomes a pen one pixel wide at any scale.
      pen.setCosmetic(figure.Width <= 0);
      painter.setPen(pen);
      painter.setBrush(Qt::NoBrush);
      if (figure.Closed)
        painter.drawPolygon(Polygon(figure.Points));
      else
        painter.drawPolyline(Polygon(figure.Points));
    }
  }
  return image;
}

void TPainterCanvas::Ring(const TDPoint& centre, double radius, double width, std::string_view colour,
                          const std::string&) {
  FRings.push_back({centre, radius, width, Colour(colour)});
}

void TPainterCanvas::Finish() {
  for (size_t i = 0; i < FOpacities.size(); ++i) {
    // Waits for this layer even if later ones are ready, which keeps the stacking order.
    const QImage image = FLayers == TLayers::InTurn ? FInTurn[i].second : FPainted[i].get();
    FTarget.setOpacity(FOpacities[i]);
    FTarget.drawImage(QPointF(0, 0), image);
  }
  FTarget.setOpacity(1);
  FPainted.clear();
  // The images were already in view pixels; only the rings need the board's transform.
  FTarget.save();
  FTarget.setTransform(FTransform);
  FTarget.setBrush(Qt::NoBrush);
  for (const TRing& ring : FRings) {
    FTarget.setPen(QPen(ring.Colour, ring.Width));
    FTarget.drawEllipse(QPointF(ring.Centre.x, ring.Centre.y), ring.Radius, ring.Radius);
  }
  FTarget.restore();
}

}  // namespace coppervent

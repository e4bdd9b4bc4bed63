#include "preview_view.h"

#include <QMouseEvent>
#include <QPainter>
#include <QToolTip>
#include <QWheelEvent>
#include <algorithm>
#include <cmath>
#include <vector>

#include "base/texts.h"
#include "base/units.h"
#include "form_look.h"
#include "presentation/preview.h"
#include "preview_canvas.h"

namespace coppervent {

namespace {

constexpr double FitMargin = 16;
// The legend's strip along the bottom edge, which the board is fitted above.
constexpr int LegendPadding = 8, LegendRow = 20, LegendSwatchRoom = 28;
constexpr double WheelStep = 1.25;  // zoom per notch of the wheel
constexpr int RestMilliseconds = 120;  // after the last zoom or move, the board is drawn anew
constexpr double ClickPixels = 3;      // a press and release closer than this is a click, not a drag
constexpr double CentredSpanMm = 2;    // the least board around a conflict zoomed in on

QColor Colour(std::string_view text) { return QColor(ToQString(text)); }


// The legend in a strip along the bottom edge, as in the picture.
void PaintLegend(QPainter& painter, const std::vector<TPreviewLegendItem>& items, const QWidget& view,
                 int stripHeight) {
  const int top = view.height() - stripHeight;
  // A zoomed board reaches under the legend: the strip keeps it legible.
  QColor strip = Colour(PreviewBackground);
  strip.setAlphaF(0.85);
  painter.fillRect(0, top, view.width(), stripHeight, strip);
  for (const TPreviewLegendItem& item : items) {
    const int x = item.At.x(), y = top + item.At.y();
    painter.setRenderHint(QPainter::Antialiasing, item.Entry.Colour.empty());
    if (item.Entry.Colour.empty()) {
      painter.setPen(QPen(Colour(PreviewConflictColour), 2));
      painter.setBrush(Qt::NoBrush);
      painter.drawEllipse(QPointF(x + 11, y + 6), 6, 6);
    } else {
      const QColor colour = Colour(item.Entry.Colour);
      if (!item.Entry.Under.empty()) painter.fillRect(x + 3, y + 4, 16, 4, Colour(item.Entry.Under));
      QColor fill = colour;
      if (item.Entry.Opening) fill.setAlphaF(0.3);
      painter.setPen(item.Entry.Opening ? QPen(colour, 1.5) : Qt::NoPen);
      painter.setBrush(fill);
      painter.drawRect(x, y, 22, 12);
    }
    painter.setPen(Colour(PreviewTextColour));
    painter.drawText(x + 28, y + 11, item.Label);
  }
}

// Over the old picture, so that nobody takes it for the new one.
void PaintBusySign(QPainter& painter, const QWidget& view) {
  const QString text = ToQString(texts::PreviewDrawing);
  const QRect box = view.fontMetrics().boundingRect(text).adjusted(-10, -5, 10, 5);
  const QRect at(QPoint((view.width() - box.width()) / 2, LegendPadding), box.size());
  QColor back = Colour(PreviewBackground);
  back.setAlphaF(0.85);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setPen(QPen(Colour(PreviewTextColour), 1));
  painter.setBrush(back);
  painter.drawRoundedRect(at, 4, 4);
  painter.drawText(at, Qt::AlignCenter, text);
}

// The ring shown about that board point, reach more than its gap, if any.
const TPreviewMarker* MarkerNear(const TPreviewScene& scene, TPreviewSides sides, QPointF board, double reach) {
  for (const TPreviewMarker& marker : scene.Markers)
    if (SideShown(marker.Side, sides) &&
        std::hypot(board.x() - marker.Centre.x, board.y() - marker.Centre.y) <= marker.Radius + reach)
      return &marker;
  return nullptr;
}

}  // namespace

TPreviewView::TPreviewView(QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("PreviewView"));
  setMinimumSize(200, 150);
  setAutoFillBackground(false);
  FRenderTimer.setSingleShot(true);
  FRenderTimer.setInterval(RestMilliseconds);
  connect(&FRenderTimer, &QTimer::timeout, this, [this] { SetPictureStale(); });
}

void TPreviewView::SetScene(TPreviewScene scene) {
  FScene = std::move(scene);
  FSceneDue = false;
  if (!FMoved) Fit();
  SetPictureStale();
}

void TPreviewView::SetBusy() {
  FSceneDue = true;
  update();
}

void TPreviewView::SetPictureStale() {
  FPictureStale = true;
  update();
}

bool TPreviewView::Busy() const {
  return FSceneDue || FPictureStale || FPicture.isNull() || FPicture.deviceIndependentSize() != QSizeF(size()) ||
         FPictureScale != FScale || FPictureOrigin != FOrigin;
}

void TPreviewView::SetSides(TPreviewSides sides) {
  if (sides == FSides) return;
  FSides = sides;
  SetPictureStale();
}

void TPreviewView::CentreOn(const TDPoint& centre, double radius) {
  const double least = std::abs(ConvertUnits(luMm, FScene.UnitsIndex, CentredSpanMm));
  const double span = std::max(8 * radius, least);
  int stripHeight = 0;
  LegendLayout(stripHeight);
  const double plotHeight = height() - stripHeight;
  FScale = std::max(1e-9, std::min(width(), static_cast<int>(plotHeight)) / span);
  FOrigin = QPointF(width() / 2.0 - centre.x * FScale, plotHeight / 2 + centre.y * FScale);
  FMoved = true;
  update();
}

TDPoint TPreviewView::Centre() const {
  int stripHeight = 0;
  LegendLayout(stripHeight);
  const QPointF at = BoardToView().inverted().map(QPointF(width() / 2.0, (height() - stripHeight) / 2.0));
  return {at.x(), at.y()};
}

void TPreviewView::Fit() {
  const TPreviewExtent& e = FScene.Extent;
  if (e.Empty) return;
  const double spanX = std::max(e.Right - e.Left, 1e-9), spanY = std::max(e.Top - e.Bottom, 1e-9);
  int stripHeight = 0;
  LegendLayout(stripHeight);
  const double plotHeight = height() - stripHeight;
  FScale = std::max(1e-9, std::min((width() - 2 * FitMargin) / spanX, (plotHeight - 2 * FitMargin) / spanY));
  // The board's middle in the middle above the legend; y up.
  FOrigin = QPointF(width() / 2.0 - (e.Left + e.Right) / 2 * FScale, plotHeight / 2 + (e.Bottom + e.Top) / 2 * FScale);
  FMoved = false;
  update();
}

QTransform TPreviewView::BoardToView() const {
  return QTransform(FScale, 0, 0, -FScale, FOrigin.x(), FOrigin.y());
}

// A large board takes a good part of a second to draw: zooming and moving show
// the last drawing moved and scaled at once, and the board is drawn anew once
// the wheel or the drag rests. Whatever is not the picture of the scene as it
// stands says "Drawing…", and a drawing starts only once that is on screen.
void TPreviewView::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  const bool due = FPictureStale || FPicture.isNull() || FPicture.deviceIndependentSize() != QSizeF(size());
  if (due && !FSceneDue && FSignShown)
    Render();
  else if (due && !FSceneDue)
    QTimer::singleShot(0, this, [this] { update(); });
  painter.fillRect(rect(), Colour(PreviewBackground));
  const bool current = FPictureScale == FScale && FPictureOrigin == FOrigin;
  if (current) {
    painter.drawImage(QPointF(0, 0), FPicture);
  } else if (!FPicture.isNull()) {
    const double factor = FScale / FPictureScale;
    painter.setTransform(QTransform(factor, 0, 0, factor, FOrigin.x() - FPictureOrigin.x() * factor,
                                    FOrigin.y() - FPictureOrigin.y() * factor));
    painter.drawImage(QPointF(0, 0), FPicture);
    painter.resetTransform();
    FRenderTimer.start();
  }
  int stripHeight = 0;
  const std::vector<TPreviewLegendItem> legend = LegendLayout(stripHeight);
  PaintLegend(painter, legend, *this, stripHeight);
  FSignShown = Busy();
  if (FSignShown) PaintBusySign(painter, *this);
}


void TPreviewView::Render() {
  const qreal ratio = devicePixelRatioF();
  FPicture = QImage(size() * ratio, QImage::Format_ARGB32_Premultiplied);
  FPicture.setDevicePixelRatio(ratio);
  FPicture.fill(Colour(PreviewBackground));
  QPainter painter(&FPicture);
  painter.setRenderHint(QPainter::Antialiasing);
  TPainterCanvas canvas(painter, BoardToView(), size(), ratio, FLayers);
  DrawPreview(FScene, canvas, FScale, FSides);
  canvas.Finish();
  FPictureScale = FScale;
  FPictureOrigin = FOrigin;
  FPictureStale = false;
}

std::vector<TPreviewLegendItem> TPreviewView::LegendLayout(int& stripHeight) const {
  std::vector<TPreviewLegendItem> items;
  for (const TPreviewLegendEntry& entry : PreviewLegend(FScene, FSides))
    items.push_back({entry, ToQString(entry.Label), {}});
  if (const size_t shown = ShownMarkers(FScene, FSides); shown > 0) {
    const std::string label = texts::Format(texts::PreviewConflicts, {std::to_string(shown)});
    items.push_back({{}, ToQString(label), {}});
  }
  // Rows as wide as the view, as many as the entries need.
  int x = LegendPadding, row = 0;
  for (TPreviewLegendItem& item : items) {
    const int itemWidth = LegendSwatchRoom + fontMetrics().horizontalAdvance(item.Label);
    if (x > LegendPadding && x + itemWidth > width()) x = LegendPadding, ++row;
    item.At = QPoint(x, LegendPadding + row * LegendRow);
    x += itemWidth + LegendPadding;
  }
  stripHeight = items.empty() ? 0 : 2 * LegendPadding + (row + 1) * LegendRow - 8;
  return items;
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
  if (event->button() == Qt::LeftButton) FDragFrom = FPressAt = event->position();
}

// A click on a conflict's ring zooms in on it.
void TPreviewView::mouseReleaseEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton || (event->position() - FPressAt).manhattanLength() > ClickPixels) return;
  if (const TPreviewMarker* marker = MarkerAt(event->position())) CentreOn(marker->Centre, marker->Radius);
}

const TPreviewMarker* TPreviewView::MarkerAt(QPointF at) const {
  return MarkerNear(FScene, FSides, BoardToView().inverted().map(at), PreviewRingPixels / FScale);
}

void TPreviewView::mouseMoveEvent(QMouseEvent* event) {
  if (!(event->buttons() & Qt::LeftButton)) return;
  FOrigin += event->position() - FDragFrom;
  FDragFrom = event->position();
  FMoved = true;
  update();
}

void TPreviewView::mouseDoubleClickEvent(QMouseEvent*) { Fit(); }

// Over a ring, what it marks: the item, the kind of conflict, the other item.
bool TPreviewView::event(QEvent* event) {
  if (event->type() != QEvent::ToolTip) return QWidget::event(event);
  auto* help = static_cast<QHelpEvent*>(event);
  if (const TPreviewMarker* marker = MarkerAt(QPointF(help->pos()))) {
    QToolTip::showText(help->globalPos(), ToQString(marker->Title), this);
    return true;
  }
  QToolTip::hideText();
  event->ignore();
  return true;
}

}  // namespace coppervent

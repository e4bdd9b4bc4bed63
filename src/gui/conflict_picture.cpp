/*
 * Paints one conflict scene in a widget: a legend strip, the strokes, the marked gap and a scale
 * bar. SetScene stores the scene and resets the view; each paint then measures the legend, fits
 * the scene's box into the room left and builds a TMapping that puts the user's transform on top
 * of that fit. The helpers place everything of the scene through this mapping, while pens, rings
 * and text keep their pixel sizes. Wheel, drag and double-click change FView and ask for a
 * repaint, without touching the scene.
 */
#include "conflict_picture.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPainterPathStroker>
#include <QWheelEvent>
#include <algorithm>
#include <cmath>
#include <vector>

#include "base/number_text.h"
#include "base/texts.h"
#include "base/units.h"
#include "form_look.h"
#include "presentation/rows.h"

namespace coppervent {

namespace {

constexpr int Border = 8;
constexpr int ScaleBarRoom = 20;
constexpr int LegendPadding = 6, LegendRow = 18, LegendSwatchRoom = 26;
constexpr double WheelStep = 1.25;  // zoom per notch of the wheel, as in the preview

const QColor MaskGreen(0x1e, 0x6b, 0x3a);
const QColor BareBoard(0x2f, 0x8f, 0x55);  // under an opening: no mask
const QColor GapColour(0xff, 0x30, 0x30);

QColor FillOf(TSceneRole role) {
  switch (role) {
    case TSceneRole::ItemCopper: return QColor(0xd0, 0x7a, 0x2c);
    case TSceneRole::OtherCopper: return QColor(0x3a, 0x78, 0xc8);
    default: return QColor(0xb8, 0xa8, 0x88);
  }
}

// The line each item's copper is outlined with, above everything: lighter than its fill.
QColor EdgeOf(TSceneRole role) {
  return role == TSceneRole::ItemCopper ? QColor(0xff, 0xc0, 0x80) : QColor(0x9c, 0xd0, 0xff);
}

QColor OpeningLineOf(TSceneRole role) {
  return role == TSceneRole::ItemOpening ? QColor(0xff, 0xe0, 0x60) : QColor(0xc8, 0xe8, 0xff);
}

bool IsOpening(TSceneRole role) { return role == TSceneRole::ItemOpening || role == TSceneRole::OtherOpening; }
// True for the copper of the two conflicting items, not for their openings or the copper around
// them.
bool IsItem(TSceneRole role) { return role == TSceneRole::ItemCopper || role == TSceneRole::OtherCopper; }

// The board's y grows upwards, the widget's downwards; the user's zoom and move on top.
class TMapping {
public:
  // The smaller ratio lets the whole box fit, and the box's centre lands on the area's centre. A
  // 10 by 5 box in a 200 by 160 area gives min(20, 32) = 20 pixels per unit: it fills the width
  // and takes 100 pixels of the height.
  TMapping(const TConflictScene& scene, const QRectF& area, const QTransform& view) : FView(view) {
    const double w = scene.Max.x - scene.Min.x, h = scene.Max.y - scene.Min.y;
    FFit = std::min(area.width() / w, area.height() / h);
    FOrigin = {area.center().x() - (scene.Min.x + w / 2) * FFit, area.center().y() + (scene.Min.y + h / 2) * FFit};
    // m11 alone is the zoom because the view is made of shifts and equal x and y scalings, without
    // rotation.
    Scale = FFit * view.m11();
  }
  QPointF operator()(const TDPoint& p) const {
    return FView.map(QPointF(FOrigin.x() + p.x * FFit, FOrigin.y() - p.y * FFit));
  }
  double Scale = 1;  // pixels per file unit

private:
  QTransform FView;
  double FFit = 1;
  QPointF FOrigin;
};

// Turns a stroke into an area in widget pixels, so that the same path serves for filling and for
// outlining.
QPainterPath PathOf(const TSceneStroke& stroke, const TMapping& map) {
  QPainterPath path;
  for (size_t i = 0; i < stroke.Path.size(); ++i) {
    if (i == 0)
      path.moveTo(map(stroke.Path[i]));
    else
      path.lineTo(map(stroke.Path[i]));
  }
  if (stroke.Filled) path.closeSubpath();
  if (stroke.Filled || stroke.Path.empty()) return path;
  // A stroke's area: its path widened, with round ends.
  QPainterPathStroker stroker;
  // The points are already mapped, so the width must be scaled too. The floor keeps thin traces
  // visible: 0.01 units at 20 pixels per unit would be 0.2 pixels and becomes 0.5.
  stroker.setWidth(std::max(stroke.Width * map.Scale, 0.5));
  stroker.setCapStyle(Qt::RoundCap);
  stroker.setJoinStyle(Qt::RoundJoin);
  // Merges the overlapping parts of the widened path, or the outlines would also run inside the
  // copper.
  return stroker.createStroke(path).simplified();
}

// The openings' bare board first, the copper over it (the opening's own
// above the other item's), then the openings' outlines: what an opening
// uncovers shows in its own colour. Last, the two items' copper outlined over
// everything, the other item on top: a no-net line lying under a trace still
// shows where it runs.
void PaintStrokes(QPainter& painter, const TConflictScene& scene, const TMapping& map) {
  std::vector<QPainterPath> paths;
  paths.reserve(scene.Strokes.size());
  for (const TSceneStroke& stroke : scene.Strokes) paths.push_back(PathOf(stroke, map));
  auto each = [&](auto&& pick, auto&& paint) {
    for (size_t i = 0; i < paths.size(); ++i)
      if (pick(scene.Strokes[i].Role)) paint(scene.Strokes[i].Role, paths[i]);
  };
  painter.setPen(Qt::NoPen);
  painter.setBrush(BareBoard);
  each(IsOpening, [&](TSceneRole, const QPainterPath& path) { painter.drawPath(path); });
  for (const TSceneRole role : {TSceneRole::Copper, TSceneRole::OtherCopper, TSceneRole::ItemCopper})
    each([role](TSceneRole r) { return r == role; }, [&](TSceneRole r, const QPainterPath& path) {
      painter.setBrush(FillOf(r));
      painter.drawPath(path);
    });
  // With a brush still set, the outlines would fill their shapes and cover the copper just drawn.
  painter.setBrush(Qt::NoBrush);
  each(IsOpening, [&](TSceneRole role, const QPainterPath& path) {
    painter.setPen(QPen(OpeningLineOf(role), 1.5, Qt::DashLine));
    painter.drawPath(path);
  });
  for (const TSceneRole role : {TSceneRole::ItemCopper, TSceneRole::OtherCopper})
    each([role](TSceneRole r) { return r == role; }, [&](TSceneRole r, const QPainterPath& path) {
      painter.setPen(QPen(EdgeOf(r), 1.5));
      painter.drawPath(path);
    });
}

// The gap: a line between the nearest points, ringed where they meet, with its length.
void PaintGap(QPainter& painter, const TConflict& c, const TMapping& map, const TShownUnits& units) {
  painter.setPen(QPen(GapColour, 2));
  painter.setBrush(Qt::NoBrush);
  painter.drawLine(map(c.At), map(c.OtherAt));
  // The centres are mapped but the radius is in pixels, so the rings stay visible when the scene
  // is zoomed out.
  for (const TDPoint& p : {c.At, c.OtherAt}) painter.drawEllipse(map(p), 4, 4);
  painter.setPen(Qt::white);
  const QString gap = ToQString(texts::Format(texts::LengthWithUnit, {ShownLength(c.Gap, units, ','), UnitName(units.Shown)}));
  painter.drawText(map(c.OtherAt) + QPointF(8, -8), gap);
}

// 1, 2 or 5 times a power of ten, near a quarter of the width.
double ScaleBarLength(double width) {
  // The longest step that fits into the quarter wins: a width of 100 gives the target 25 and the
  // power 10, so 50 is too long and 20 is returned. The width must be above zero for the
  // logarithm.
  const double target = width / 4;
  const double power = std::pow(10.0, std::floor(std::log10(target)));
  for (const double step : {5.0, 2.0, 1.0})
    if (step * power <= target) return step * power;
  // Reached when rounding in the logarithm or the power puts even one step just above the target.
  return power;
}

// Bottom left, in the shown unit, as long as the scale makes it.
void PaintScaleBar(QPainter& painter, const TMapping& map, const TShownUnits& units, double shownWidth, int bottom) {
  // Shown units per file unit. The width goes from pixels to shown units, a round length is chosen
  // there, and the way back gives the bar's pixels. At 400 pixels, 20 pixels per unit and a factor
  // of 1, the bar is 5 units or 100 pixels long.
  const double toShown = ConvertUnits(units.File, units.Shown, 1.0);
  const double length = ScaleBarLength(shownWidth / map.Scale * toShown);
  const double pixels = length / toShown * map.Scale;
  const QPointF left(Border, bottom - Border - 4);
  painter.setPen(QPen(Qt::white, 2));
  painter.drawLine(left, left + QPointF(pixels, 0));
  painter.drawLine(left + QPointF(0, -4), left + QPointF(0, 4));
  painter.drawLine(left + QPointF(pixels, -4), left + QPointF(pixels, 4));
  const QString label = ToQString(FloatToDisplayText(length)) + ' ' + ToQString(UnitName(units.Shown));
  painter.drawText(left + QPointF(pixels + 6, 4), label);
}

// An entry with Gap set is drawn by that flag alone; PaintSwatch tests it first and does not read
// its Role.
struct TLegendEntry {
  std::string_view Label;
  TSceneRole Role;
  bool Gap = false;
};

// One entry for each kind of stroke the scene holds, then the gap.
std::vector<TLegendEntry> LegendOf(const TConflictScene& scene) {
  std::vector<TLegendEntry> entries;
  auto holds = [&](auto&& pick) {
    return std::any_of(scene.Strokes.begin(), scene.Strokes.end(), [&](const TSceneStroke& s) { return pick(s.Role); });
  };
  if (holds([](TSceneRole r) { return r == TSceneRole::ItemCopper; }))
    entries.push_back({texts::ConflictLegendItem, TSceneRole::ItemCopper});
  if (holds([](TSceneRole r) { return r == TSceneRole::OtherCopper; }))
    entries.push_back({texts::ConflictLegendOther, TSceneRole::OtherCopper});
  if (holds([](TSceneRole r) { return r == TSceneRole::Copper; }))
    entries.push_back({texts::ConflictLegendAround, TSceneRole::Copper});
  if (holds(IsOpening)) entries.push_back({texts::ConflictLegendOpening, TSceneRole::ItemOpening});
  entries.push_back({texts::ConflictLegendGap, TSceneRole::Copper, true});
  return entries;
}

void PaintSwatch(QPainter& painter, const TLegendEntry& entry, QRectF box) {
  if (entry.Gap) {
    painter.setPen(QPen(GapColour, 2));
    painter.drawLine(box.left(), box.center().y(), box.right() - 5, box.center().y());
    painter.setBrush(Qt::NoBrush);
    painter.drawEllipse(QPointF(box.right() - 4, box.center().y()), 3, 3);
  } else if (IsOpening(entry.Role)) {
    painter.setPen(QPen(OpeningLineOf(entry.Role), 1.5, Qt::DashLine));
    painter.setBrush(BareBoard);
    painter.drawRect(box);
  } else {
    painter.setPen(IsItem(entry.Role) ? QPen(EdgeOf(entry.Role), 1.5) : QPen(Qt::NoPen));
    painter.setBrush(FillOf(entry.Role));
    painter.drawRect(box);
  }
}

// Along the top edge, in as many rows as the width needs; returns the strip's height.
int PaintLegend(QPainter& painter, const TConflictScene& scene, int width, bool paint) {
  // Runs twice per paint: with paint false to learn the height before the scene is fitted, then to
  // draw the strip over the scene. Both calls need the same font and width, or the strip would not
  // match the room kept for it.
  const QFontMetrics metrics = painter.fontMetrics();
  int x = LegendPadding, row = 0;
  std::vector<std::pair<TLegendEntry, QPoint>> placed;
  for (const TLegendEntry& entry : LegendOf(scene)) {
    const int entryWidth = LegendSwatchRoom + metrics.horizontalAdvance(ToQString(entry.Label));
    // The first entry of a row stays where it is even if it is wider than the widget; otherwise an
    // empty row would precede it.
    if (x > LegendPadding && x + entryWidth > width) x = LegendPadding, ++row;
    placed.push_back({entry, QPoint(x, LegendPadding + row * LegendRow)});
    x += entryWidth + LegendPadding;
  }
  // One row gives 12 + 18 - 6 = 24 pixels, two give 42.
  const int height = 2 * LegendPadding + (row + 1) * LegendRow - 6;
  if (!paint) return height;
  QColor strip = MaskGreen.darker(160);
  strip.setAlphaF(0.85);
  painter.fillRect(0, 0, width, height, strip);
  for (const auto& [entry, at] : placed) {
    PaintSwatch(painter, entry, QRectF(at.x(), at.y(), 20, 11));
    painter.setPen(Qt::white);
    painter.drawText(at.x() + LegendSwatchRoom, at.y() + 10, ToQString(entry.Label));
  }
  return height;
}

}  // namespace

TConflictPicture::TConflictPicture(QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("PictureConflict"));
  setMinimumSize(200, 160);
  // Qt fills the widget with the palette's Window colour before paintEvent, so the mask's green
  // needs no drawing there.
  setAutoFillBackground(true);
  setToolTip(ToQString(texts::ConflictPictureHint));
  QPalette look = palette();
  look.setColor(QPalette::Window, MaskGreen);
  setPalette(look);
}

void TConflictPicture::SetScene(std::optional<TConflictScene> scene, const TShownUnits& units) {
  FScene = std::move(scene);
  FUnits = units;
  Fit();
}

void TConflictPicture::Fit() {
  // The identity means fitted. The fit itself is worked out anew at each paint, so a resized
  // widget refits the scene and keeps the user's zoom on top.
  FView = QTransform();
  update();
}

void TConflictPicture::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setPen(Qt::white);
  if (!FScene) {
    painter.drawText(rect(), Qt::AlignCenter | Qt::TextWordWrap, ToQString(texts::ConflictPictureEmpty));
    return;
  }
  const int legend = PaintLegend(painter, *FScene, width(), false);
  // Keeps the fitted scene clear of the legend and the scale bar: in a 400 by 300 widget with a
  // legend of 24, the area runs from (8, 32) to (392, 272).
  const QRectF area = QRectF(rect()).adjusted(Border, legend + Border, -Border, -Border - ScaleBarRoom);
  const TMapping map(*FScene, area, FView);
  PaintStrokes(painter, *FScene, map);
  PaintGap(painter, FScene->Conflict, map, FUnits);
  PaintScaleBar(painter, map, FUnits, width(), height());
  PaintLegend(painter, *FScene, width(), true);
}

void TConflictPicture::wheelEvent(QWheelEvent* event) {
  // Qt reports 120 for a usual notch: one notch gives 1.25, one back 0.8, and a half step from a
  // finer wheel about 1.12, so small steps add up to the same zoom.
  const double factor = std::pow(WheelStep, event->angleDelta().y() / 120.0);
  const QPointF at = event->position();
  // The point under the cursor stays under it.
  FView *= QTransform::fromTranslate(-at.x(), -at.y()) * QTransform::fromScale(factor, factor) *
           QTransform::fromTranslate(at.x(), at.y());
  update();
  event->accept();
}

void TConflictPicture::mousePressEvent(QMouseEvent* event) {
  if (event->button() == Qt::LeftButton) FDragFrom = event->position();
}

void TConflictPicture::mouseMoveEvent(QMouseEvent* event) {
  if (!(event->buttons() & Qt::LeftButton)) return;
  // Just the step since the last event is added, so FDragFrom must follow the cursor; otherwise
  // earlier steps would be added again.
  const QPointF by = event->position() - FDragFrom;
  FView *= QTransform::fromTranslate(by.x(), by.y());
  FDragFrom = event->position();
  update();
}

void TConflictPicture::mouseDoubleClickEvent(QMouseEvent*) { Fit(); }

}  // namespace coppervent

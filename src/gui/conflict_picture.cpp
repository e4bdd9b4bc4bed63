/*
 * Keeps one optional scene and paints it anew at each paint event. SetScene stores scene and units
 * and requests a repaint; paintEvent then fits the scene into the widget through TMapping, turns
 * each stroke into a pixel path, and draws openings, copper, gap and scale bar in that order.
 * Geometry stays in file units until it is mapped, while the gap's text and the scale bar's length
 * use the shown unit.
 */
#include "conflict_picture.h"

#include <QPainter>
#include <QPainterPath>
#include <QPainterPathStroker>
#include <algorithm>
#include <cmath>

#include "base/number_text.h"
#include "base/texts.h"
#include "base/units.h"
#include "form_look.h"
#include "presentation/rows.h"

namespace coppervent {

namespace {

constexpr int Border = 8;

QColor FillOf(TSceneRole role) {
  switch (role) {
    case TSceneRole::ItemCopper: return QColor(0xd0, 0x7a, 0x2c);
    case TSceneRole::OtherCopper: return QColor(0x3a, 0x78, 0xc8);
    default: return QColor(0xb8, 0xa8, 0x88);
  }
}

// Asked for openings alone, so any role but ItemOpening gets the other item's colour.
QColor OutlineOf(TSceneRole role) {
  return role == TSceneRole::ItemOpening ? QColor(0x8a, 0x3a, 0x00) : QColor(0x10, 0x40, 0x90);
}

// The board's y grows upwards, the widget's downwards.
class TMapping {
public:
  // The smaller ratio makes both directions fit: a 10 by 5 scene in 400 by 300 pixels gives
  // min(40, 60) = 40. FOrigin is where the file's (0, 0) lands, chosen so that the scene's centre
  // meets the area's centre. Width and height are divisors, so neither may be zero.
  TMapping(const TConflictScene& scene, const QRectF& area) {
    const double w = scene.Max.x - scene.Min.x, h = scene.Max.y - scene.Min.y;
    Scale = std::min(area.width() / w, area.height() / h);
    FOrigin = {area.center().x() - (scene.Min.x + w / 2) * Scale, area.center().y() + (scene.Min.y + h / 2) * Scale};
  }
  QPointF operator()(const TDPoint& p) const { return {FOrigin.x() + p.x * Scale, FOrigin.y() - p.y * Scale}; }
  double Scale = 1;  // pixels per file unit

private:
  QPointF FOrigin;
};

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
  // At least half a pixel, so a thin trace does not vanish at a small scale: 0.1 units at 3 pixels
  // per unit would be 0.3 and becomes 0.5.
  stroker.setWidth(std::max(stroke.Width * map.Scale, 0.5));
  stroker.setCapStyle(Qt::RoundCap);
  stroker.setJoinStyle(Qt::RoundJoin);
  // Merges the overlapping parts at bends, so the dashed pen follows the outer contour and draws
  // no lines inside it.
  return stroker.createStroke(path).simplified();
}

// 1, 2 or 5 times a power of ten, near a quarter of the width.
double ScaleBarLength(double width) {
  // A width of 30 gives a target of 7.5 and a power of 1, so the bar is 5; a width of 10 gives 2.5
  // and a bar of 2. The width must be above zero for the logarithm.
  const double target = width / 4;
  const double power = std::pow(10.0, std::floor(std::log10(target)));
  for (const double step : {5.0, 2.0, 1.0})
    if (step * power <= target) return step * power;
  // Reached when rounding in the logarithm leaves even one times the power above the target.
  return power;
}

}  // namespace

TConflictPicture::TConflictPicture(QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("PictureConflict"));
  // Keeps the drawing area positive after the margins: 200 by 160 leaves 184 by 128.
  setMinimumSize(200, 160);
  setAutoFillBackground(true);
  QPalette look = palette();
  look.setColor(QPalette::Window, QColor(0x1e, 0x6b, 0x3a));  // the mask's green
  setPalette(look);
}

void TConflictPicture::SetScene(std::optional<TConflictScene> scene, const TShownUnits& units) {
  FScene = std::move(scene);
  FUnits = units;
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
  const TConflictScene& scene = *FScene;
  // The extra 16 pixels at the bottom keep a strip free for the scale bar.
  const TMapping map(scene, QRectF(rect()).adjusted(Border, Border, -Border, -Border - 16));
  // The openings' bare board first, the copper over it, then the openings'
  // outlines over everything: what an opening uncovers shows in its own colour.
  auto isOpening = [](const TSceneStroke& s) {
    return s.Role == TSceneRole::ItemOpening || s.Role == TSceneRole::OtherOpening;
  };
  for (const int pass : {0, 1, 2}) {
    for (const TSceneStroke& stroke : scene.Strokes) {
      // Passes 0 and 2 take the openings, pass 1 takes everything else.
      if (isOpening(stroke) != (pass != 1)) continue;
      painter.setPen(pass == 2 ? QPen(OutlineOf(stroke.Role), 1.5, Qt::DashLine) : QPen(Qt::NoPen));
      painter.setBrush(pass == 0 ? QBrush(QColor(0x2f, 0x8f, 0x55)) : pass == 1 ? QBrush(FillOf(stroke.Role)) : QBrush());
      painter.drawPath(PathOf(stroke, map));
    }
  }
  // The gap: a line between the nearest points, ringed where they meet.
  const TConflict& c = scene.Conflict;
  painter.setPen(QPen(QColor(0xff, 0x30, 0x30), 2));
  painter.setBrush(Qt::NoBrush);
  painter.drawLine(map(c.At), map(c.OtherAt));
  // The radius is in pixels, so the rings stay visible at any scale, even where both points
  // coincide and the line has no length.
  for (const TDPoint& p : {c.At, c.OtherAt}) painter.drawEllipse(map(p), 4, 4);
  painter.setPen(Qt::white);
  const QString gap = ToQString(texts::Format(texts::LengthWithUnit, {ShownLength(c.Gap, FUnits, ','), UnitName(FUnits.Shown)}));
  painter.drawText(map(c.OtherAt) + QPointF(8, -8), gap);
  // The scale bar, bottom left, in the shown unit.
  const double toShown = ConvertUnits(FUnits.File, FUnits.Shown, 1.0);
  const double length = ScaleBarLength((scene.Max.x - scene.Min.x) * toShown);
  // Back to file units, then to pixels: with 25.4 shown units per file unit, a bar of 5 is about
  // 0.197 file units, or 79 pixels at a scale of 400.
  const double pixels = length / toShown * map.Scale;
  const QPointF left(Border, height() - Border - 4);
  painter.setPen(QPen(Qt::white, 2));
  painter.drawLine(left, left + QPointF(pixels, 0));
  painter.drawLine(left + QPointF(0, -4), left + QPointF(0, 4));
  painter.drawLine(left + QPointF(pixels, -4), left + QPointF(pixels, 4));
  const QString label = ToQString(FloatToDisplayText(length)) + ' ' + ToQString(UnitName(FUnits.Shown));
  painter.drawText(left + QPointF(pixels + 6, 4), label);
}

}  // namespace coppervent

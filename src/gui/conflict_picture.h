#pragma once
// The picture of one conflict in the conflict dialog: the copper of both items
// and around them, both openings as outlines over it, each item's copper
// outlined above everything so that neither hides the other, the gap marked
// between the two nearest points, with a legend and a scale bar. The wheel
// zooms about the cursor, a drag moves, a double-click fits the scene again.
#include <QTransform>
#include <QWidget>
#include <optional>

#include "presentation/conflict_scene.h"
#include "run/user_interface.h"

namespace coppervent {

class TConflictPicture final : public QWidget {
  Q_OBJECT
public:
  explicit TConflictPicture(QWidget* parent);

  // Draws the scene, fitted, lengths in the units' shown unit; none: a hint to choose.
  void SetScene(std::optional<TConflictScene> scene, const TShownUnits& units);
  // How far the user has zoomed in from the fitted scene: 1 when fitted.
  double Zoom() const { return FView.m11(); }
  void Fit();

protected:
  void paintEvent(QPaintEvent* event) override;
  void wheelEvent(QWheelEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;

private:
  std::optional<TConflictScene> FScene;
  TShownUnits FUnits;
  QTransform FView;  // the user's zoom and move, over the fitted scene
  QPointF FDragFrom;
};

}  // namespace coppervent

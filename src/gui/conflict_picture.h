#pragma once
// The picture of one conflict in the conflict dialog: the copper of both items
// and around them, both openings as outlines over it, the gap marked between
// the two nearest points, scaled to fit, with a scale bar.
#include <QWidget>
#include <optional>

#include "presentation/conflict_scene.h"
#include "run/user_interface.h"

namespace coppervent {

class TConflictPicture final : public QWidget {
  Q_OBJECT
public:
  explicit TConflictPicture(QWidget* parent);

  // Draws the scene, lengths in the units' shown unit; none: a hint to choose.
  void SetScene(std::optional<TConflictScene> scene, const TShownUnits& units);

protected:
  void paintEvent(QPaintEvent* event) override;

private:
  std::optional<TConflictScene> FScene;
  TShownUnits FUnits;
};

}  // namespace coppervent

#pragma once
// The question asked when openings would uncover another net's copper or leave
// too thin a mask web: the totals, the groups (each opens into its
// pairs), a picture of the chosen group's worst conflict, then "Yes" or "No".
// The list opens sorted by kind, exposes first, the worst gap first within each.
#include <QDialog>
#include <functional>

#include "presentation/conflict_scene.h"
#include "run/user_interface.h"

class QLabel;
class QTreeWidget;
class QTreeWidgetItem;

namespace coppervent {

class TConflictPicture;

// The scene of a conflict, from the board the run checked.
using TSceneSource = std::function<TConflictScene(const TConflict&)>;

class TFormConflicts final : public QDialog {
  Q_OBJECT
public:
  TFormConflicts(QWidget* parent, TSceneSource scenes);
  ~TFormConflicts() override;

  // Replaces the list; borrows groups until the next fill or the dialog's end.
  void FillConflictList(const TConflictGroups& groups, const TShownUnits& units);
  // Fills the list and runs the dialog modally; true only for "Yes".
  bool AskToWriteConflicts(const TConflictGroups& groups, const TShownUnits& units);

private:
  void AddPairs(QTreeWidgetItem& groupItem);
  void ShowPicture();

  TSceneSource FScenes;
  const TConflictGroups* FGroups = nullptr;  // borrowed
  TShownUnits FUnits;
  QLabel* FTotals;               // the widgets are owned by this dialog through Qt's parent
  QTreeWidget* FList;
  TConflictPicture* FPicture;
};

}  // namespace coppervent

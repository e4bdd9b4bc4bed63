#pragma once
// The question asked when openings would uncover another net's copper or leave
// too thin a mask web: the totals, the groups (each opens into its
// pairs), a picture of the chosen group's worst conflict, then "Yes" or "No".
// The list opens sorted by kind, exposes first, the worst gap first within each.
#include <QDialog>
#include <functional>

#include "presentation/conflict_scene.h"
#include "run/user_interface.h"

class QHBoxLayout;
class QLabel;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;

namespace coppervent {

class TConflictPicture;

// The scene of a conflict, from the board the run checked.
using TSceneSource = std::function<TConflictScene(const TConflict&)>;
// Takes the preview window to a conflict.
using TShowInPreview = std::function<void(const TConflict&)>;

class TFormConflicts final : public QDialog {
  Q_OBJECT
public:
  // Without showInPreview, there is no "Show in preview".
  TFormConflicts(QWidget* parent, TSceneSource scenes, TShowInPreview showInPreview = {});
  ~TFormConflicts() override;

  // Replaces the list; borrows groups until the next fill or the dialog's end.
  void FillConflictList(const TConflictGroups& groups, const TShownUnits& units);
  // Fills the list and runs the dialog modally; true only for "Yes".
  bool AskToWriteConflicts(const TConflictGroups& groups, const TShownUnits& units);

private:
  void AddPairs(QTreeWidgetItem& groupItem);
  // The chosen pair, or the worst conflict of the chosen group; none chosen: null.
  const TConflict* CurrentConflict() const;
  void ShowPicture();
  void ShowInPreview();
  QHBoxLayout* ShowInPreviewRow();

  TSceneSource FScenes;
  TShowInPreview FShowInPreview;
  const TConflictGroups* FGroups = nullptr;  // borrowed
  TShownUnits FUnits;
  QLabel* FTotals;               // the widgets are owned by this dialog through Qt's parent
  QTreeWidget* FList;
  TConflictPicture* FPicture;
  QPushButton* FButtonShow;
};

}  // namespace coppervent

#pragma once
// The question asked when openings would uncover another net's copper or leave
// too thin a mask web: the conflicts in one grid, then "Yes" or "No".
#include <QDialog>

#include "mask/user_interface.h"

namespace coppervent {

class TTextTableModel;

class TFormConflicts final : public QDialog {
  Q_OBJECT
public:
  explicit TFormConflicts(QWidget* parent);

  // Replaces the grid's rows.
  void FillConflictGrid(const TConflictRows& rows);
  // Fills the grid and runs the dialog modally; true only for "Yes".
  bool AskToWriteConflicts(const TConflictRows& rows);

private:
  TTextTableModel* FConflictsModel;  // owned by this dialog through Qt's parent
};

}  // namespace coppervent

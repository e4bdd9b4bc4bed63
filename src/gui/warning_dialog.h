#pragma once
// The question asked before a negative swell leaves some segments or shapes
// without an opening: both lists, then "Yes" or "No".
#include <QDialog>

class QPushButton;

namespace coppervent {

struct TWarningRows;
class TGridView;
class TTextTableModel;

class TFormWarning final : public QDialog {
  Q_OBJECT
public:
  // Centred on parent whenever it is shown.
  explicit TFormWarning(QWidget* parent);

  // Replaces the rows of both grids; a grid whose list is empty shows blank rows only.
  void FillWarningGrids(const TWarningRows& rows);
  // Fills the grids and runs the dialog modally; true only for "Yes". "No"
  // has the focus and is the default: Enter and Esc answer "No".
  bool AskToContinue(const TWarningRows& rows);

private:
  void FormCreate();

  TTextTableModel* FNetsModel;    // owned by this dialog through Qt's parent
  TTextTableModel* FShapesModel;  // likewise
  TGridView* FGridNets = nullptr;      // likewise
  TGridView* FGridShapes = nullptr;    // likewise
  QPushButton* FButtonNo = nullptr;    // likewise
  bool FSized = false;  // it has a size of its own: from an earlier showing, or kept from an earlier run
};

}  // namespace coppervent

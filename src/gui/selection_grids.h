#pragma once
// The main window's two grids, each in its group box: the nets with anything
// selected and the selected shapes.
class QGroupBox;
class QWidget;

namespace coppervent {

class TGridView;
struct TProgramState;
class TNetsTableModel;
class TShapesTableModel;

class TSelectionGrids {
public:
  // Makes both group boxes on window, which owns them through Qt's parent links.
  explicit TSelectionGrids(QWidget& window);

  TGridView& Nets() const { return *StringGridNets; }
  TGridView& Shapes() const { return *StringGridShapes; }
  QGroupBox& NetsGroup() const { return *GBNets; }
  QGroupBox& ShapesGroup() const { return *GBShapes; }

  // Shows the board state holds, the columns fitted to their contents; the
  // grids borrow from it until Clear.
  void Fill(const TProgramState& state);
  // Lets go of the board: before it is unloaded or freed.
  void Clear();

private:
  QGroupBox* GBNets = nullptr;
  TGridView* StringGridNets = nullptr;
  TNetsTableModel* FNetsModel = nullptr;
  QGroupBox* GBShapes = nullptr;
  TGridView* StringGridShapes = nullptr;
  TShapesTableModel* FShapesModel = nullptr;
};

}  // namespace coppervent

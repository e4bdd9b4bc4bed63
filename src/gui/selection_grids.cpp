/*
 * Builds two fixed group boxes, each holding a table view over its own model. The views are set up
 * once, in the constructor; after that Fill and Clear touch only the models, which pass the
 * board's net and shape lists on to the screen.
 */
#include "selection_grids.h"

#include <QGroupBox>
#include <QTableView>

#include "base/texts.h"
#include "form_look.h"
#include "grid_models.h"
#include "run/program_state.h"

namespace coppervent {

namespace {

// Leaves 8 pixels on either side in a group box 304 wide: 8 + 288 + 8.
constexpr int GridWidth = 288;

}  // namespace

TSelectionGrids::TSelectionGrids(QWidget& window) {
  GBNets = new QGroupBox(&window);
  GBNets->setObjectName(QStringLiteral("GBNets"));
  GBNets->setGeometry(8, 8, 304, 194);
  GBNets->setTitle(ToQString(texts::GroupNets));
  StringGridNets = new QTableView(GBNets);
  StringGridNets->setObjectName(QStringLiteral("StringGridNets"));
  StringGridNets->setGeometry(8, 20, GridWidth, 160);
  // A view does not own its model; the window, as parent, frees it.
  FNetsModel = new TNetsTableModel(&window);
  StringGridNets->setModel(FNetsModel);
  // Three columns of (288 - 5) / 3 = 94 pixels take 282 of the 288.
  SetUpGrid(*StringGridNets, {.ColumnWidth = (GridWidth - 5) / 3, .WholeRowSelection = true, .ColumnSizing = true});
  // One stop of Tab: the arrow keys move inside the grid.
  StringGridNets->setTabKeyNavigation(false);

  GBShapes = new QGroupBox(&window);
  GBShapes->setObjectName(QStringLiteral("GBShapes"));
  GBShapes->setGeometry(8, 320, 304, 174);
  GBShapes->setTitle(ToQString(texts::GroupShapes));
  StringGridShapes = new QTableView(GBShapes);
  StringGridShapes->setObjectName(QStringLiteral("StringGridShapes"));
  StringGridShapes->setGeometry(8, 20, GridWidth, 140);
  FShapesModel = new TShapesTableModel(&window);
  StringGridShapes->setModel(FShapesModel);
  SetUpGrid(*StringGridShapes,
            {.ColumnWidth = (GridWidth - 5) / 3, .WholeRowSelection = false, .ColumnSizing = false});
  StringGridShapes->setTabKeyNavigation(false);
}

// Call it again when the board's lists change, with Clear before the old ones go.
void TSelectionGrids::Fill(const TProgramState& state) {
  FNetsModel->SetNets(state.Board.NetList);
  FShapesModel->SetShapes(state.Board.ShapeList);
}

void TSelectionGrids::Clear() {
  FNetsModel->Clear();
  FShapesModel->Clear();
}

}  // namespace coppervent

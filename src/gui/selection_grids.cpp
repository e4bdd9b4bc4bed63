#include "selection_grids.h"

#include <QGroupBox>
#include <QTableView>
#include <QVBoxLayout>

#include "base/texts.h"
#include "form_look.h"
#include "grid_models.h"
#include "run/program_state.h"

namespace coppervent {

namespace {

// The columns' width before they fit their headings.
constexpr int FirstColumnWidth = 64;

// A group box of the window with its grid filling it.
TGridView* GridInGroup(QGroupBox& group, const char* name, const TGridLook& look) {
  auto* grid = new TGridView(look, &group);
  grid->setObjectName(QString::fromLatin1(name));
  auto* layout = new QVBoxLayout(&group);
  layout->addWidget(grid);
  return grid;
}

}  // namespace

TSelectionGrids::TSelectionGrids(QWidget& window) {
  GBNets = new QGroupBox(ToQString(texts::GroupNets), &window);
  GBNets->setObjectName(QStringLiteral("GBNets"));
  StringGridNets = GridInGroup(*GBNets, "StringGridNets",
                               {.ColumnWidth = FirstColumnWidth, .WholeRowSelection = true, .ColumnSizing = true});
  FNetsModel = new TNetsTableModel(&window);
  StringGridNets->setModel(FNetsModel);
  StringGridNets->FitToContents();
  // One stop of Tab: the arrow keys move inside the grid.
  StringGridNets->setTabKeyNavigation(false);

  GBShapes = new QGroupBox(ToQString(texts::GroupShapes), &window);
  GBShapes->setObjectName(QStringLiteral("GBShapes"));
  StringGridShapes = GridInGroup(*GBShapes, "StringGridShapes",
                                 {.ColumnWidth = FirstColumnWidth, .WholeRowSelection = false, .ColumnSizing = false});
  FShapesModel = new TShapesTableModel(&window);
  StringGridShapes->setModel(FShapesModel);
  StringGridShapes->FitToContents();
  StringGridShapes->setTabKeyNavigation(false);
}

void TSelectionGrids::Fill(const TProgramState& state) {
  FNetsModel->SetNets(state.Board.NetList);
  FShapesModel->SetShapes(state.Board);
  StringGridNets->FitToContents();
  StringGridShapes->FitToContents();
}

void TSelectionGrids::Clear() {
  FNetsModel->Clear();
  FShapesModel->Clear();
}

}  // namespace coppervent

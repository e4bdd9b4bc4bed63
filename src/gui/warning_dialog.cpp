/*
 * Asks whether to go on although some segments and shapes get no opening, and turns the answer
 * into a bool. The constructor builds the fixed layout and leaves the caption and the warning text
 * to FormCreate. AskToContinue converts the rows to Qt strings, puts them in the two models and
 * blocks in the modal loop until a button or the window's frame ends it.
 */
#include "warning_dialog.h"

#include <QLabel>
#include <QPushButton>
#include <QTableView>

#include "base/texts.h"
#include "form_look.h"
#include "grid_models.h"
#include "presentation/rows.h"

namespace coppervent {

namespace {

// N is deduced from the row type, so one conversion serves both lists even if their column counts
// differ. Cell order is kept, and an empty list gives an empty result.
template <size_t N>
std::vector<QStringList> ToRows(const std::vector<std::array<std::string, N>>& rows) {
  std::vector<QStringList> result;
  result.reserve(rows.size());
  for (const auto& row : rows) {
    QStringList cells;
    for (const auto& cell : row) cells << ToQString(cell);
    result.push_back(std::move(cells));
  }
  return result;
}

constexpr int EmptyGridRows = 4;
constexpr int GridWidth = 330;

}  // namespace

// CustomizeWindowHint drops the default title bar hints, so just the ones listed here apply. Both
// models are made before the body runs, because the grids are given them there.
TFormWarning::TFormWarning(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                          Qt::WindowCloseButtonHint),
      FNetsModel(new TTextTableModel(ToQStrings(WarningSegmentColumns), EmptyGridRows, this)),
      FShapesModel(new TTextTableModel(ToQStrings(WarningShapeColumns), EmptyGridRows, this)) {
  setObjectName(QStringLiteral("FormWarning"));
  setModal(true);
  setFont(FormFont());
  setFixedSize(346, 442);

  auto* label1 = new QLabel(this);
  label1->setObjectName(QStringLiteral("Label1"));
  label1->setGeometry(8, 8, GridWidth, 48);
  label1->setWordWrap(true);
  label1->setAlignment(Qt::AlignLeft | Qt::AlignTop);

  auto* gridNets = new QTableView(this);
  gridNets->setObjectName(QStringLiteral("StringGridNets"));
  gridNets->setGeometry(8, 54, GridWidth, 160);
  gridNets->setModel(FNetsModel);
  SetUpGrid(*gridNets, {.ColumnWidth = 64, .WholeRowSelection = true, .ColumnSizing = true});

  auto* gridShapes = new QTableView(this);
  gridShapes->setObjectName(QStringLiteral("StringGridShapes"));
  gridShapes->setGeometry(8, 220, GridWidth, 160);
  gridShapes->setModel(FShapesModel);
  // (330 - 5) / 3 gives 108, so three columns take 324 of the 330 pixels.
  SetUpGrid(*gridShapes, {.ColumnWidth = (GridWidth - 5) / 3, .WholeRowSelection = false, .ColumnSizing = false});

  auto* label2 = new QLabel(ToQString(texts::WarningQuestion), this);
  label2->setObjectName(QStringLiteral("Label2"));
  label2->move(8, 386);
  label2->adjustSize();

  auto* buttonYes = new QPushButton(ToQString(texts::ButtonYes), this);
  buttonYes->setObjectName(QStringLiteral("ButtonYes"));
  buttonYes->setGeometry(182, 408, 75, 25);
  connect(buttonYes, &QPushButton::clicked, this, &QDialog::accept);

  auto* buttonNo = new QPushButton(ToQString(texts::ButtonNo), this);
  buttonNo->setObjectName(QStringLiteral("ButtonNo"));
  // The right edge, 263 + 75 = 338, lines up with that of the grids, 8 + 330.
  buttonNo->setGeometry(263, 408, 75, 25);
  connect(buttonNo, &QPushButton::clicked, this, &QDialog::reject);

  // Must stay after the labels are made: FormCreate looks Label1 up by its object name and
  // dereferences the result unchecked.
  FormCreate();
}

void TFormWarning::FormCreate() {
  setWindowTitle(ToQString(texts::WarningCaption));
  // The text table keeps the Windows line break; a label wants a bare one.
  auto& label1 = *findChild<QLabel*>(QStringLiteral("Label1"));
  label1.setText(ToQString(texts::WarningText).replace("\r\n", "\n"));
  FitLabelText(label1);
}

// Both models are set on each call, even from an empty list, so no rows of an earlier question
// stay behind.
void TFormWarning::FillWarningGrids(const TWarningRows& rows) {
  FNetsModel->SetRows(ToRows(rows.Segments));
  FShapesModel->SetRows(ToRows(rows.Shapes));
}

bool TFormWarning::AskToContinue(const TWarningRows& rows) {
  FillWarningGrids(rows);
  // Closing the dialog any other way than "Yes" declines.
  return exec() == QDialog::Accepted;
}

}  // namespace coppervent

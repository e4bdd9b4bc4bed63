#include "conflict_dialog.h"

#include <iterator>

#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableView>

#include "base/texts.h"
#include "form_look.h"
#include "grid_models.h"
#include "mask/rows.h"

namespace coppervent {

namespace {

constexpr int EmptyGridRows = 4;
constexpr int GridWidth = 660;
// The two items name a net, a trace and a segment ("Net A, trace #0, segment #0"):
// they get the room, the kind and the gap need little.
constexpr int ColumnWidths[] = {185, 185, 60, 70, 140};

}  // namespace

TFormConflicts::TFormConflicts(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                          Qt::WindowCloseButtonHint),
      FConflictsModel(new TTextTableModel(ToQStrings(ConflictColumns), EmptyGridRows, this)) {
  setObjectName(QStringLiteral("FormConflicts"));
  setModal(true);
  setFont(FormFont());
  setFixedSize(GridWidth + 16, 330);
  setWindowTitle(ToQString(texts::ConflictCaption));

  auto* label1 = new QLabel(ToQString(texts::ConflictText), this);
  label1->setObjectName(QStringLiteral("Label1"));
  label1->setGeometry(8, 8, GridWidth, 40);
  label1->setWordWrap(true);
  label1->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  FitLabelText(*label1);

  auto* grid = new QTableView(this);
  grid->setObjectName(QStringLiteral("StringGridConflicts"));
  grid->setGeometry(8, 52, GridWidth, 214);
  grid->setModel(FConflictsModel);
  SetUpGrid(*grid, {.ColumnWidth = 100, .WholeRowSelection = true, .ColumnSizing = true});
  for (int column = 0; column < static_cast<int>(std::size(ColumnWidths)); ++column)
    grid->horizontalHeader()->resizeSection(column, ColumnWidths[column]);

  auto* label2 = new QLabel(ToQString(texts::ConflictQuestion), this);
  label2->setObjectName(QStringLiteral("Label2"));
  label2->move(8, 274);
  label2->adjustSize();

  auto* buttonYes = new QPushButton(ToQString(texts::ButtonYes), this);
  buttonYes->setObjectName(QStringLiteral("ButtonYes"));
  buttonYes->setGeometry(GridWidth + 8 - 156, 296, 75, 25);
  connect(buttonYes, &QPushButton::clicked, this, &QDialog::accept);

  auto* buttonNo = new QPushButton(ToQString(texts::ButtonNo), this);
  buttonNo->setObjectName(QStringLiteral("ButtonNo"));
  buttonNo->setGeometry(GridWidth + 8 - 75, 296, 75, 25);
  connect(buttonNo, &QPushButton::clicked, this, &QDialog::reject);
}

void TFormConflicts::FillConflictGrid(const TConflictRows& rows) {
  std::vector<QStringList> cells;
  cells.reserve(rows.size());
  for (const auto& row : rows) {
    QStringList line;
    for (const std::string& cell : row) line << ToQString(cell);
    cells.push_back(std::move(line));
  }
  FConflictsModel->SetRows(std::move(cells));
}

bool TFormConflicts::AskToWriteConflicts(const TConflictRows& rows) {
  FillConflictGrid(rows);
  // Closing the dialog any other way than "Yes" declines.
  return exec() == QDialog::Accepted;
}

}  // namespace coppervent

#include "warning_dialog.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

#include "base/texts.h"
#include "form_look.h"
#include "grid_models.h"
#include "presentation/rows.h"
#include "window_size.h"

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

template <size_t N>
QStringList ToHeadings(const std::array<std::string, N>& headings) {
  QStringList result;
  for (const std::string& heading : headings) result << ToQString(heading);
  return result;
}

constexpr int EmptyGridRows = 4;
// The columns' width before they fit their headings.
constexpr int FirstColumnWidth = 64;
const QString SizeKey = QStringLiteral("WarningDialog/size");

TGridView* Grid(QWidget& dialog, const char* name, QAbstractItemModel& model, bool wholeRows) {
  auto* grid = new TGridView({.ColumnWidth = FirstColumnWidth, .WholeRowSelection = wholeRows, .ColumnSizing = wholeRows},
                             &dialog);
  grid->setObjectName(QString::fromLatin1(name));
  grid->setModel(&model);
  grid->FitToContents();
  return grid;
}

}  // namespace

TFormWarning::TFormWarning(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                          Qt::WindowMaximizeButtonHint | Qt::WindowCloseButtonHint),
      FNetsModel(new TTextTableModel(ToQStrings(WarningSegmentColumns), EmptyGridRows, this)),
      FShapesModel(new TTextTableModel(ToQStrings(WarningShapeColumns), EmptyGridRows, this)) {
  setObjectName(QStringLiteral("FormWarning"));
  setModal(true);
  setFont(FormFont());
  setSizeGripEnabled(true);

  auto* label1 = new QLabel(this);
  label1->setObjectName(QStringLiteral("Label1"));
  label1->setWordWrap(true);
  label1->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  FGridNets = Grid(*this, "StringGridNets", *FNetsModel, true);
  FGridShapes = Grid(*this, "StringGridShapes", *FShapesModel, false);
  const TQuestionRow buttons = QuestionRow(*this, texts::WarningQuestion);
  FButtonNo = buttons.No;
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(label1);
  layout->addWidget(FGridNets, 1);
  layout->addWidget(FGridShapes, 1);
  layout->addLayout(buttons.Layout);

  FormCreate();
  FSized = RestoreSize(*this, SizeKey);
}

void TFormWarning::FormCreate() {
  setWindowTitle(ToQString(texts::WarningCaption));
  // The text table keeps the Windows line break; a label wants a bare one.
  auto& label1 = *findChild<QLabel*>(QStringLiteral("Label1"));
  label1.setText(ToQString(texts::WarningText).replace("\r\n", "\n"));
}

void TFormWarning::FillWarningGrids(const TWarningRows& rows) {
  FNetsModel->SetRows(ToHeadings(rows.SegmentHeadings), ToRows(rows.Segments));
  FShapesModel->SetRows(ToHeadings(rows.ShapeHeadings), ToRows(rows.Shapes));
  FGridNets->FitToContents();
  FGridShapes->FitToContents();
  // The grids share the height as their hints do: at the size they open at,
  // each is as tall as its hint.
  auto& layout = static_cast<QBoxLayout&>(*this->layout());
  layout.setStretchFactor(FGridNets, FGridNets->sizeHint().height());
  layout.setStretchFactor(FGridShapes, FGridShapes->sizeHint().height());
}

bool TFormWarning::AskToContinue(const TWarningRows& rows) {
  FillWarningGrids(rows);
  // At the size it was left at, grown where that does not show what it lists whole.
  if (!FSized) resize(minimumSizeHint());
  GrowToShowContents(*this);
  FButtonNo->setFocus();
  // Closing the dialog any other way than "Yes" declines.
  const bool yes = exec() == QDialog::Accepted;
  KeepSize(*this, SizeKey);
  FSized = true;
  return yes;
}

}  // namespace coppervent

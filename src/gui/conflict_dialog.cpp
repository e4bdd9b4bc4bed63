#include "conflict_dialog.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QSettings>
#include <QSplitter>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "base/texts.h"
#include "conflict_picture.h"
#include "form_look.h"
#include "presentation/rows.h"

namespace coppervent {

namespace {

const QString SizeKey = QStringLiteral("ConflictDialog/size");

// Where the dialog keeps its size between runs: the user's own settings.
QSettings Remembered() { return QSettings(QStringLiteral("Coppervent"), QStringLiteral("coppervent")); }
constexpr int KindColumn = 0;
constexpr int CountColumn = 4;
constexpr int GapColumn = static_cast<int>(ConflictGapColumn);
constexpr int GroupRole = Qt::UserRole;        // a group's index in the groups
constexpr int PairRole = Qt::UserRole + 1;     // a pair's index in its group
constexpr int SortRole = Qt::UserRole + 2;     // the number a column sorts by

// Sorts the count and the gap as numbers, the kind as exposes before web with
// the worst gap first within each (a designer ranks uncovered copper above a
// thin web), everything else as text.
class TConflictItem final : public QTreeWidgetItem {
public:
  using QTreeWidgetItem::QTreeWidgetItem;
  bool operator<(const QTreeWidgetItem& other) const override {
    const int column = treeWidget() ? treeWidget()->sortColumn() : 0;
    const QVariant a = data(column, SortRole), b = other.data(column, SortRole);
    if (a.isValid() && b.isValid()) {
      if (column == KindColumn && a.toInt() == b.toInt())
        return data(GapColumn, SortRole).toDouble() < other.data(GapColumn, SortRole).toDouble();
      return a.toDouble() < b.toDouble();
    }
    return QTreeWidgetItem::operator<(other);
  }
};

// A row sorted by its kind and its gap.
void SetSortKeys(QTreeWidgetItem& item, TConflictKind kind, double gap) {
  item.setData(KindColumn, SortRole, static_cast<int>(kind));
  item.setData(GapColumn, SortRole, gap);
}

QStringList CellsOf(const TConflictRow& row) {
  QStringList cells;
  for (const std::string& cell : row) cells << ToQString(cell);
  return cells;
}

}  // namespace

TFormConflicts::TFormConflicts(QWidget* parent, TSceneSource scenes, TShowInPreview showInPreview)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint |
                          Qt::WindowMaximizeButtonHint),
      FScenes(std::move(scenes)),
      FShowInPreview(std::move(showInPreview)) {
  setObjectName(QStringLiteral("FormConflicts"));
  // Modal to the main window alone: the preview can be zoomed while it asks.
  setWindowModality(Qt::WindowModal);
  setFont(FormFont());
  setWindowTitle(ToQString(texts::ConflictCaption));
  setSizeGripEnabled(true);

  auto* label1 = new QLabel(ToQString(texts::ConflictText), this);
  label1->setObjectName(QStringLiteral("Label1"));
  label1->setWordWrap(true);
  FTotals = new QLabel(this);
  FTotals->setObjectName(QStringLiteral("LabelTotals"));

  FList = new QTreeWidget(this);
  FList->setObjectName(QStringLiteral("TreeConflicts"));
  FList->setColumnCount(static_cast<int>(ConflictColumns.size()));
  FList->setSortingEnabled(true);
  FList->setUniformRowHeights(true);
  FList->setAlternatingRowColors(true);
  FList->header()->setSectionResizeMode(QHeaderView::Interactive);
  connect(FList, &QTreeWidget::itemExpanded, this, [this](QTreeWidgetItem* item) { AddPairs(*item); });
  connect(FList, &QTreeWidget::currentItemChanged, this, [this] { ShowPicture(); });

  FPicture = new TConflictPicture(this);
  auto* split = new QSplitter(Qt::Horizontal, this);
  split->addWidget(FList);
  split->addWidget(FPicture);
  split->setStretchFactor(0, 3);
  split->setStretchFactor(1, 2);

  const TQuestionRow buttons = QuestionRow(*this, texts::ConflictQuestion);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(label1);
  layout->addWidget(FTotals);
  layout->addWidget(split, 1);
  layout->addLayout(ShowInPreviewRow());
  layout->addLayout(buttons.Layout);

  resize(Remembered().value(SizeKey, QSize(960, 480)).toSize());
}

// "Show in preview" under the list; a double-click on a row does the same, and
// the arrow opens a group.
QHBoxLayout* TFormConflicts::ShowInPreviewRow() {
  FButtonShow = new QPushButton(ToQString(texts::ButtonShowInPreview), this);
  FButtonShow->setObjectName(QStringLiteral("ButtonShowInPreview"));
  FButtonShow->setAutoDefault(false);
  FButtonShow->setVisible(static_cast<bool>(FShowInPreview));
  connect(FButtonShow, &QPushButton::clicked, this, &TFormConflicts::ShowInPreview);
  FList->setExpandsOnDoubleClick(false);
  connect(FList, &QTreeWidget::itemDoubleClicked, this, &TFormConflicts::ShowInPreview);
  auto* row = new QHBoxLayout;
  row->addWidget(FButtonShow);
  row->addStretch(1);
  return row;
}

TFormConflicts::~TFormConflicts() { Remembered().setValue(SizeKey, size()); }

void TFormConflicts::FillConflictList(const TConflictGroups& groups, const TShownUnits& units) {
  FGroups = &groups;
  FUnits = units;
  FList->clear();
  FList->setSortingEnabled(false);
  FList->setHeaderLabels(CellsOf(ConflictHeadings(units)));
  FTotals->setText(ToQString(ConflictTotalsText(groups)));
  QList<QTreeWidgetItem*> items;
  items.reserve(static_cast<qsizetype>(groups.Groups.size()));
  for (size_t g = 0; g < groups.Groups.size(); ++g) {
    const TConflictGroup& group = groups.Groups[g];
    auto* item = new TConflictItem(CellsOf(ConflictGroupRow(group, units, ',')));
    item->setData(0, GroupRole, static_cast<qulonglong>(g));
    item->setData(CountColumn, SortRole, static_cast<double>(group.Count));
    SetSortKeys(*item, group.Kind, group.Worst.Gap);
    // Its pairs are added when it is opened: a dense board has millions.
    if (groups.PairsKept && !group.Pairs.empty())
      item->setChildIndicatorPolicy(QTreeWidgetItem::ShowIndicator);
    items << item;
  }
  FList->addTopLevelItems(items);
  FList->setSortingEnabled(true);
  FList->sortByColumn(KindColumn, Qt::AscendingOrder);
  for (int c = 0; c < FList->columnCount(); ++c) FList->resizeColumnToContents(c);
  if (!items.isEmpty()) FList->setCurrentItem(FList->topLevelItem(0));
  ShowPicture();
}

bool TFormConflicts::AskToWriteConflicts(const TConflictGroups& groups, const TShownUnits& units) {
  FillConflictList(groups, units);
  // Closing the dialog any other way than "Yes" declines.
  const bool yes = exec() == QDialog::Accepted;
  // The caller's groups may go away after the return. With the pointer null, AddPairs returns at
  // once and ShowPicture asks for no scene.
  FGroups = nullptr;
  return yes;
}

void TFormConflicts::AddPairs(QTreeWidgetItem& groupItem) {
  if (!FGroups || groupItem.parent() || groupItem.childCount() > 0) return;
  const TConflictGroup& group = FGroups->Groups[groupItem.data(0, GroupRole).toULongLong()];
  QList<QTreeWidgetItem*> pairs;
  for (size_t p = 0; p < group.Pairs.size(); ++p) {
    auto* item = new TConflictItem(CellsOf(ConflictPairRow(group.Pairs[p], FUnits, ',')));
    item->setData(0, PairRole, static_cast<qulonglong>(p));
    SetSortKeys(*item, group.Kind, group.Pairs[p].Gap);
    pairs << item;
  }
  groupItem.addChildren(pairs);
}

const TConflict* TFormConflicts::CurrentConflict() const {
  const QTreeWidgetItem* item = FList->currentItem();
  if (!FGroups || !item) return nullptr;
  const QTreeWidgetItem* groupItem = item->parent() ? item->parent() : item;
  const TConflictGroup& group = FGroups->Groups[groupItem->data(0, GroupRole).toULongLong()];
  return item->parent() ? &group.Pairs[item->data(0, PairRole).toULongLong()] : &group.Worst;
}

// The worst conflict of the chosen group, or the chosen pair.
void TFormConflicts::ShowPicture() {
  const TConflict* conflict = CurrentConflict();
  FButtonShow->setEnabled(conflict != nullptr);
  if (!conflict || !FScenes) {
    FPicture->SetScene(std::nullopt, FUnits);
    return;
  }
  FPicture->SetScene(FScenes(*conflict), FUnits);
}

void TFormConflicts::ShowInPreview() {
  if (const TConflict* conflict = CurrentConflict(); conflict && FShowInPreview) FShowInPreview(*conflict);
}

}  // namespace coppervent

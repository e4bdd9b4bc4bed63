/*
 * Feeds the grids through three flat, read-only table models: nets with something selected, a
 * board's shapes, and plain rows of text. Each is filled or emptied between beginResetModel and
 * endResetModel, so that attached views drop their old indexes and read everything again. The net
 * and shape models borrow their data and format cells when a view asks for them, while the text
 * model owns its rows.
 */
#include "grid_models.h"

#include <string>

#include "base/texts.h"
#include "board/nets.h"
#include "board/board.h"
#include "board/shapes.h"
#include "form_look.h"
#include "presentation/rows.h"

namespace coppervent {

namespace {

QString CountText(int selected, int all) {
  return ToQString(texts::Format(texts::CountFormat, {std::to_string(selected), std::to_string(all)}));
}

// The shared headerData of the three models; an empty QVariant for other roles, row headings or
// sections out of range leaves the choice to the view.
QVariant HeaderText(const QStringList& headers, int section, Qt::Orientation orientation, int role) {
  if (orientation != Qt::Horizontal || role != Qt::DisplayRole || section < 0 || section >= headers.size())
    return {};
  return headers[section];
}

const QStringList& NetHeaders() {
  static const QStringList headers{ToQString(texts::HeaderNetName), ToQString(texts::HeaderTraces),
                                   ToQString(texts::HeaderSegments)};
  return headers;
}

const QStringList& ShapeHeaders() {
  static const QStringList headers = ToQStrings(SelectedShapeColumns);
  return headers;
}

}  // namespace

// Keeps raw pointers to the nets that have a selected trace or segment, so the list must be
// cleared or refilled before those nets are destroyed. The counts are read afresh in data(), but
// which nets are listed changes only with a new call.
void TNetsTableModel::SetNets(const TNetList& nets) {
  beginResetModel();
  FShown.clear();
  for (const auto& net : nets.Items())
    if (net->SelectedTracesCount() > 0 || net->SelectedSegmentsCount() > 0) FShown.push_back(net.get());
  endResetModel();
}

void TNetsTableModel::Clear() {
  beginResetModel();
  FShown.clear();
  endResetModel();
}

int TNetsTableModel::rowCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : static_cast<int>(FShown.size());
}

// Must agree with the headings in NetHeaders and the cases in data().
int TNetsTableModel::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : 3; }

QVariant TNetsTableModel::data(const QModelIndex& index, int role) const {
  if (role != Qt::DisplayRole || !index.isValid() || index.row() >= rowCount()) return {};
  const TNet& net = *FShown[static_cast<size_t>(index.row())];
  switch (index.column()) {
    case 0: return ToQString(net.Name());
    case 1: return CountText(net.SelectedTracesCount(), static_cast<int>(net.Traces().size()));
    case 2: return CountText(net.SelectedSegmentsCount(), net.SegmentsCount());
    default: return {};
  }
}

QVariant TNetsTableModel::headerData(int section, Qt::Orientation orientation, int role) const {
  return HeaderText(NetHeaders(), section, orientation, role);
}

// Borrows the board and caches one set of numbers. Rows are counted from the live ShapeList while
// data() uses the same row in FNumbers, so after a change to that list this must be called again.
void TShapesTableModel::SetShapes(const TBoard& board) {
  beginResetModel();
  FBoard = &board;
  FNumbers = SelectedShapeNumbers(board);
  endResetModel();
}

void TShapesTableModel::Clear() {
  beginResetModel();
  FBoard = nullptr;
  FNumbers.clear();
  endResetModel();
}

int TShapesTableModel::rowCount(const QModelIndex& parent) const {
  return parent.isValid() || FBoard == nullptr ? 0 : FBoard->ShapeList.Count();
}

int TShapesTableModel::columnCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : static_cast<int>(SelectedShapeColumns.size());
}

QVariant TShapesTableModel::data(const QModelIndex& index, int role) const {
  // Without a board rowCount() is 0, so this test also keeps FBoard from being dereferenced when
  // null.
  if (role != Qt::DisplayRole || !index.isValid() || index.row() >= rowCount()) return {};
  const TShapeBase& shape = *FBoard->ShapeList[index.row()];
  switch (index.column()) {
    case 0: {
      // File and shown unit are the same here, so the labels stay in the board's own unit.
      const TShownUnits units{FBoard->FileUnits, FBoard->FileUnits, &FBoard->BoardCopper};
      return ToQString(ShapeLabel(FNumbers[static_cast<size_t>(index.row())], &shape, units, ','));
    }
    case 1: return QString::fromUtf8(ShapeTypeName(shape.ShapeType()));
    case 2: return ToQString(shape.CopperLayer());
    case 3: return ToQString(shape.NetName());
    default: return {};
  }
}

QVariant TShapesTableModel::headerData(int section, Qt::Orientation orientation, int role) const {
  return HeaderText(ShapeHeaders(), section, orientation, role);
}

TTextTableModel::TTextTableModel(QStringList headers, int emptyRows, QObject* parent)
    : QAbstractTableModel(parent), FHeaders(std::move(headers)), FEmptyRows(emptyRows) {}

void TTextTableModel::SetRows(QStringList headers, std::vector<QStringList> rows) {
  beginResetModel();
  FHeaders = std::move(headers);
  FRows = std::move(rows);
  endResetModel();
}

int TTextTableModel::rowCount(const QModelIndex& parent) const {
  if (parent.isValid()) return 0;
  // With no rows stored, the grid shows FEmptyRows blank lines: with FEmptyRows at 4, no rows show
  // 4 lines and three rows show 3.
  return FRows.empty() ? FEmptyRows : static_cast<int>(FRows.size());
}

int TTextTableModel::columnCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : static_cast<int>(FHeaders.size());
}

QVariant TTextTableModel::data(const QModelIndex& index, int role) const {
  // Tests against FRows and not rowCount(), because the blank lines have no entry behind them. For
  // a row shorter than the headings, value() then gives an empty string instead of reading past
  // its end.
  if (role != Qt::DisplayRole || !index.isValid() || static_cast<size_t>(index.row()) >= FRows.size()) return {};
  return FRows[static_cast<size_t>(index.row())].value(index.column());
}

QVariant TTextTableModel::headerData(int section, Qt::Orientation orientation, int role) const {
  return HeaderText(FHeaders, section, orientation, role);
}

}  // namespace coppervent

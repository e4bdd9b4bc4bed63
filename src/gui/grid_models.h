#pragma once
// The grids are models over the board, not an item per cell: a board with a
// hundred thousand nets must open at once. Each model borrows what it shows;
// the owner clears it before the board goes away.
#include <QAbstractTableModel>
#include <QStringList>
#include <vector>

namespace coppervent {

class TNet;
class TNetList;
class TShapeList;
struct TBoard;

// Name, "selected*/all" traces, "selected*/all" segments for every net with
// anything selected, in list order.
class TNetsTableModel final : public QAbstractTableModel {
public:
  using QAbstractTableModel::QAbstractTableModel;

  void SetNets(const TNetList& nets);
  void Clear();

  int rowCount(const QModelIndex& parent = {}) const override;
  int columnCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role) const override;
  QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

private:
  std::vector<const TNet*> FShown;  // borrowed from the net list
};

// Every selected shape, in list order: named as every list names it (its
// number and place, in the file's unit), its kind, copper layer and net.
class TShapesTableModel final : public QAbstractTableModel {
public:
  using QAbstractTableModel::QAbstractTableModel;

  void SetShapes(const TBoard& board);
  void Clear();

  int rowCount(const QModelIndex& parent = {}) const override;
  int columnCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role) const override;
  QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

private:
  const TBoard* FBoard = nullptr;  // borrowed
  std::vector<int> FNumbers;       // of each shape in ShapeList: its place among the children of Shapes
};

// Rows of ready-made text under fixed headers. An empty grid still shows a few
// blank rows, so the dialog never looks broken when only one of its lists has entries.
class TTextTableModel final : public QAbstractTableModel {
public:
  TTextTableModel(QStringList headers, int emptyRows, QObject* parent = nullptr);

  void SetRows(QStringList headers, std::vector<QStringList> rows);

  int rowCount(const QModelIndex& parent = {}) const override;
  int columnCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role) const override;
  QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

private:
  QStringList FHeaders;
  int FEmptyRows;
  std::vector<QStringList> FRows;
};

}  // namespace coppervent

#include "window_size.h"

#include <QGuiApplication>
#include <QHeaderView>
#include <QScreen>
#include <QScrollBar>
#include <QSettings>
#include <QStyle>
#include <QTableView>
#include <QWidget>
#include <algorithm>

namespace coppervent {

namespace {

// Where the window may lie: its screen's area without the task bars, less
// the frame around it.
QRect AvailableArea(const QWidget& window) {
  const QScreen* screen = window.screen() ? window.screen() : QGuiApplication::primaryScreen();
  if (screen == nullptr) return {};
  const QSize frame = window.isVisible() ? window.frameGeometry().size() - window.size() : QSize(0, 0);
  QRect area = screen->availableGeometry();
  area.setSize(area.size() - frame);
  return area;
}

int ColumnContentWidth(const QTableView& grid, int column) {
  // Public in the item view, protected in the table view.
  const QAbstractItemView& view = grid;
  return std::max(view.sizeHintForColumn(column), grid.horizontalHeader()->sectionSizeHint(column));
}

// The size the grid needs to show every column whole and up to rows rows
// (and room for a few, so that an empty list still looks like one).
QSize GridContentSize(const QTableView& grid, int rows) {
  constexpr int FewestRows = 4;
  const int frame = 2 * grid.frameWidth();
  const int count = grid.model() ? grid.model()->rowCount() : 0;
  int width = frame;
  for (int c = 0; grid.model() && c < grid.model()->columnCount(); ++c) width += ColumnContentWidth(grid, c);
  if (count > rows) width += grid.style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, &grid);
  const int shown = std::clamp(count, FewestRows, std::max(rows, FewestRows));
  const int height = frame + grid.horizontalHeader()->height() + shown * grid.verticalHeader()->defaultSectionSize();
  return {width, height};
}

}  // namespace

QSettings RememberedSettings() { return QSettings(QStringLiteral("Coppervent"), QStringLiteral("coppervent")); }

bool RestoreSize(QWidget& window, const QString& key) {
  const QSize kept = RememberedSettings().value(key).toSize();
  if (!kept.isValid() || kept.isEmpty()) return false;
  const QRect area = AvailableArea(window);
  window.resize(area.isValid() ? kept.boundedTo(area.size()) : kept);
  return true;
}

void KeepSize(const QWidget& window, const QString& key) { RememberedSettings().setValue(key, window.size()); }

void FitColumns(QTableView& grid) {
  QHeaderView& header = *grid.horizontalHeader();
  header.setStretchLastSection(true);
  for (int c = 0; grid.model() && c < grid.model()->columnCount(); ++c)
    header.resizeSection(c, ColumnContentWidth(grid, c));
}

void GrowToShowGrids(QWidget& window, std::initializer_list<const QTableView*> grids, int rows) {
  // The grids' share of the window's size is their own size now: what each
  // lacks is added to the window, side by side the widest, one above the other in full.
  int wider = 0, taller = 0;
  for (const QTableView* grid : grids) {
    const QSize wanted = GridContentSize(*grid, rows);
    wider = std::max(wider, wanted.width() - grid->width());
    taller += std::max(0, wanted.height() - grid->height());
  }
  const QRect area = AvailableArea(window);
  const QSize room = area.isValid() ? area.size().expandedTo(window.size()) : QSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
  const QSize size = (window.size() + QSize(std::max(0, wider), taller)).boundedTo(room);
  if (size == window.size()) return;
  window.resize(size);
  if (!area.isValid() || !window.isVisible()) return;
  QRect placed = window.geometry();
  placed.moveRight(std::min(placed.right(), area.right()));
  placed.moveBottom(std::min(placed.bottom(), area.bottom()));
  placed.moveLeft(std::max(placed.left(), area.left()));
  placed.moveTop(std::max(placed.top(), area.top()));
  window.move(placed.topLeft());
}

}  // namespace coppervent

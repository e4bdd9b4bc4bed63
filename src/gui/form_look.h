#pragma once
// What both windows share in their look: the font and the program's icon.
#include <QFont>
#include <QIcon>
#include <QString>
#include <QStringList>
#include <span>
#include <string_view>

class QTableView;

namespace coppervent {

// The core's texts are UTF-8.
inline QString ToQString(std::string_view text) {
  return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

// A list's column headings (rows.h) for a grid's model.
inline QStringList ToQStrings(std::span<const std::string_view> texts) {
  QStringList list;
  for (std::string_view text : texts) list << ToQString(text);
  return list;
}

// Tahoma 12 px where it is installed, else the system's sans at the same size.
QFont FormFont();
// A copper trace with its mask opening, painted at start so no image file is needed.
QIcon AppIcon();

// A read-only grid in the look of a string grid: a header row, no row headers,
// grid lines, 24-pixel rows and the given default column width.
struct TGridLook {
  int ColumnWidth;
  bool WholeRowSelection;
  bool ColumnSizing;
};
void SetUpGrid(QTableView& grid, const TGridLook& look);

}  // namespace coppervent

#pragma once
// What the windows share in their look: the font, the program's icon and the grids.
#include <QDialog>
#include <QFont>
#include <QHBoxLayout>
#include <QPushButton>
#include <QIcon>
#include <QString>
#include <QStringList>
#include <QTableView>
#include <span>
#include <string_view>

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

// The row that ends a question: its text, then "Yes" (accepts) and "No"
// (rejects). "No" is the default in every question: Enter never writes.
struct TQuestionRow {
  QHBoxLayout* Layout;
  QPushButton* No;
};
TQuestionRow QuestionRow(QDialog& dialog, std::string_view question);

// A read-only grid in the look of a string grid: a header row, no row headers,
// grid lines and 24-pixel rows. Its size hint is what shows its columns whole
// and up to OpeningRows rows, so that a window's layout opens it so.
struct TGridLook {
  int ColumnWidth;  // until the columns are fitted to their contents
  bool WholeRowSelection;
  bool ColumnSizing;
};

class TGridView final : public QTableView {
public:
  // The most rows a grid shows at the size a window opens at.
  static constexpr int OpeningRows = 12;

  TGridView(const TGridLook& look, QWidget* parent);

  // Fits each column to its contents (the heading included; the last one
  // takes what room is left) and tells the layout the grid's new hint.
  void FitToContents();
  QSize sizeHint() const override;

private:
  // The rows shown at the size hint: its own, at least a few and at most OpeningRows.
  int ShownRows() const;
  int ColumnContentWidth(int column) const;
};

}  // namespace coppervent

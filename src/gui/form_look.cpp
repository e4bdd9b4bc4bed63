/*
 * Gives the windows their common look: one font, an icon painted in code, a read-only grid and the
 * row of answers that ends a question. A grid gets its fixed settings when built; FitToContents,
 * called once its model is filled, sizes the columns and makes the layout ask sizeHint again. The
 * font and the icon need Qt's application object to exist first, as the font database and pixmaps
 * depend on it.
 */
#include "form_look.h"

#include <QFontDatabase>
#include <QHeaderView>
#include <QLabel>
#include <QTableView>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QStyle>
#include <algorithm>

#include "base/texts.h"

namespace coppervent {

QFont FormFont() {
  QFont font = QFontDatabase::systemFont(QFontDatabase::GeneralFont);
  if (QFontDatabase::families().contains(QStringLiteral("Tahoma")))
    font.setFamily(QStringLiteral("Tahoma"));
  else
    font.setStyleHint(QFont::SansSerif);
  font.setPixelSize(12);
  return font;
}

namespace {

// Shapes and pen widths are fractions of the size, so each icon size gets the same drawing: at 16
// pixels the opening is 4.8 wide and the copper 2.24.
QPixmap PaintIcon(int size) {
  QPixmap pixmap(size, size);
  pixmap.fill(Qt::transparent);
  QPainter painter(&pixmap);
  painter.setRenderHint(QPainter::Antialiasing);
  const qreal s = size;
  // The board under its green solder mask.
  painter.setPen(Qt::NoPen);
  painter.setBrush(QColor(0x1e, 0x6b, 0x3a));
  painter.drawRoundedRect(QRectF(0, 0, s, s), s * 0.16, s * 0.16);
  // A trace bent once, first as the wider opening in the mask, then the copper in it.
  QPainterPath trace;
  trace.moveTo(s * 0.16, s * 0.78);
  trace.lineTo(s * 0.42, s * 0.52);
  trace.lineTo(s * 0.84, s * 0.52);
  painter.setBrush(Qt::NoBrush);
  painter.setPen(QPen(QColor(0xe9, 0xd8, 0xa6), s * 0.30, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
  painter.drawPath(trace);
  painter.setPen(QPen(QColor(0xc8, 0x6b, 0x2a), s * 0.14, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
  painter.drawPath(trace);
  return pixmap;
}

}  // namespace

QIcon AppIcon() {
  QIcon icon;
  for (int size : {16, 24, 32, 48, 64, 128})
    icon.addPixmap(PaintIcon(size));
  return icon;
}

TGridView::TGridView(const TGridLook& look, QWidget* parent) : QTableView(parent) {
  constexpr int RowHeight = 24;
  setEditTriggers(QAbstractItemView::NoEditTriggers);
  setShowGrid(true);
  setWordWrap(false);
  setSelectionMode(QAbstractItemView::ExtendedSelection);
  setSelectionBehavior(look.WholeRowSelection ? QAbstractItemView::SelectRows : QAbstractItemView::SelectItems);
  setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);

  QHeaderView& rows = *verticalHeader();
  rows.hide();
  rows.setMinimumSectionSize(1);
  rows.setDefaultSectionSize(RowHeight);
  rows.setSectionResizeMode(QHeaderView::Fixed);

  QHeaderView& columns = *horizontalHeader();
  columns.setMinimumSectionSize(8);
  columns.setDefaultSectionSize(look.ColumnWidth);
  // Fixed stops the user from dragging the column borders; FitToContents can still resize the
  // columns.
  columns.setSectionResizeMode(look.ColumnSizing ? QHeaderView::Interactive : QHeaderView::Fixed);
  columns.setStretchLastSection(true);
  columns.setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
  columns.setHighlightSections(false);
  columns.setFixedHeight(RowHeight);
  // However small the window, a grid shows its heading and two rows.
  setMinimumHeight(3 * RowHeight + 2 * frameWidth());
}

int TGridView::ColumnContentWidth(int column) const {
  return std::max(sizeHintForColumn(column), horizontalHeader()->sectionSizeHint(column));
}

void TGridView::FitToContents() {
  for (int c = 0; model() && c < model()->columnCount(); ++c) horizontalHeader()->resizeSection(c, ColumnContentWidth(c));
  updateGeometry();
}

// No model or up to four rows give 4, 7 rows give 7, and 30 give 12.
int TGridView::ShownRows() const {
  constexpr int FewestRows = 4;
  return std::clamp(model() ? model()->rowCount() : 0, FewestRows, OpeningRows);
}

// Adds up the widths of the contents, not the header's present ones, since the last column
// stretches with the window. For 30 rows the height is 24 + 12 * 24 = 312 pixels plus the frame,
// and the width includes a scroll bar because 18 rows stay out of sight.
QSize TGridView::sizeHint() const {
  const int frame = 2 * frameWidth();
  int width = frame;
  for (int c = 0; model() && c < model()->columnCount(); ++c) width += ColumnContentWidth(c);
  if (model() && model()->rowCount() > ShownRows())
    width += style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, this);
  return {width, frame + horizontalHeader()->height() + ShownRows() * verticalHeader()->defaultSectionSize()};
}

TQuestionRow QuestionRow(QDialog& dialog, std::string_view question) {
  auto* label = new QLabel(ToQString(question), &dialog);
  label->setObjectName(QStringLiteral("Label2"));
  auto* yes = new QPushButton(ToQString(texts::ButtonYes), &dialog);
  yes->setObjectName(QStringLiteral("ButtonYes"));
  // In a QDialog, a push button with autoDefault becomes the default while it has the focus; Enter
  // on a focused "Yes" would then accept.
  yes->setAutoDefault(false);
  QObject::connect(yes, &QPushButton::clicked, &dialog, &QDialog::accept);
  auto* no = new QPushButton(ToQString(texts::ButtonNo), &dialog);
  no->setObjectName(QStringLiteral("ButtonNo"));
  no->setDefault(true);
  QObject::connect(no, &QPushButton::clicked, &dialog, &QDialog::reject);
  // The label and buttons belong to the dialog already, but this layout has no parent until the
  // caller adds it to another layout or sets it on a widget.
  auto* row = new QHBoxLayout;
  row->addWidget(label, 1);
  row->addWidget(yes);
  row->addWidget(no);
  return {row, no};
}

}  // namespace coppervent

#pragma once
// What the window tests share: settings of their own, the driver that answers message boxes, the
// warning dialog and the conflict dialog as they come up, a grid's text, a
// window's control by name, a file's bytes, and the window opened on a board (a
// fixture copied with CopyFixture in temp_folder.h).
#include <QAbstractItemModel>
#include <QApplication>
#include <QDir>
#include <QHeaderView>
#include <QFile>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QSettings>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>
#include <algorithm>
#include <deque>
#include <filesystem>
#include <functional>
#include <memory>

#include "conflict_dialog.h"
#include "main_window.h"
#include "temp_folder.h"
#include "warning_dialog.h"

namespace coppervent::testing {

// The sizes the windows keep go to a folder of each test program's own, gone
// when it ends: a test never reads the user's sizes nor leaves its own behind.
inline const bool SettingsKeptApart = [] {
  static QTemporaryDir folder;
  QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, folder.path());
  return true;
}();

// Every row of a grid as its cells' text (blank rows included).
inline QList<QStringList> GridText(const QTableView& grid) {
  const QAbstractItemModel& model = *grid.model();
  QList<QStringList> rows;
  for (int r = 0; r < model.rowCount(); ++r) {
    QStringList cells;
    for (int c = 0; c < model.columnCount(); ++c) cells << model.index(r, c).data().toString();
    rows << cells;
  }
  return rows;
}

// Every top-level row of a tree list as its cells' text, and its headings.
inline QList<QStringList> TreeText(const QTreeWidget& tree) {
  QList<QStringList> rows;
  for (int r = 0; r < tree.topLevelItemCount(); ++r) {
    QStringList cells;
    for (int c = 0; c < tree.columnCount(); ++c) cells << tree.topLevelItem(r)->text(c);
    rows << cells;
  }
  return rows;
}

inline QStringList TreeHeaderText(const QTreeWidget& tree) {
  QStringList headers;
  for (int c = 0; c < tree.columnCount(); ++c) headers << tree.headerItem()->text(c);
  return headers;
}

// Whether every column of the grid is as wide as its widest cell (of those a
// grid measures) and its heading.
inline bool ColumnsShowTheirContents(const QTableView& grid) {
  const QAbstractItemView& view = grid;  // sizeHintForColumn is public here
  for (int c = 0; c < grid.model()->columnCount(); ++c) {
    const int wanted = std::max(view.sizeHintForColumn(c), grid.horizontalHeader()->sectionSizeHint(c));
    if (grid.columnWidth(c) < wanted) return false;
  }
  return true;
}

inline QStringList HeaderText(const QTableView& grid) {
  QStringList headers;
  for (int c = 0; c < grid.model()->columnCount(); ++c)
    headers << grid.model()->headerData(c, Qt::Horizontal, Qt::DisplayRole).toString();
  return headers;
}

// Watches for modal windows while a test runs and keeps what each showed:
// closes every message box, and answers the warning dialog and the conflict
// dialog each with the next answer queued for it ("No" when none is left).
class TModalDriver {
public:
  struct TWarning {
    QList<QStringList> Segments;
    QList<QStringList> Shapes;
  };
  struct TConflicts {
    QString Title;
    QStringList Headers;
    QString Question;
    QString Totals;
    QList<QStringList> Rows;  // one a group
  };

  TModalDriver() {
    QObject::connect(&FTimer, &QTimer::timeout, [this] { Poll(); });
    FTimer.start(5);
  }

  QStringList Messages;
  std::deque<bool> WarningAnswers;   // true: "Yes"
  std::deque<bool> ConflictAnswers;  // likewise
  QList<TWarning> Warnings;
  QList<TConflicts> Conflicts;
  // Run before the answer; one that closes the dialog itself has answered it.
  std::function<void(TFormWarning&)> OnWarning;
  std::function<void(TFormConflicts&)> OnConflicts;

private:
  void Poll() {
    QWidget* modal = QApplication::activeModalWidget();
    if (modal == nullptr || !modal->isVisible()) return;
    if (auto* box = qobject_cast<QMessageBox*>(modal)) {
      // A message shown as markup would hide what the file holds.
      Messages << (box->textFormat() == Qt::PlainText ? box->text() : "(not plain text) " + box->text());
      box->button(QMessageBox::Ok)->click();
    } else if (auto* warning = qobject_cast<TFormWarning*>(modal)) {
      Warnings << TWarning{GridText(*warning->findChild<QTableView*>("StringGridNets")),
                           GridText(*warning->findChild<QTableView*>("StringGridShapes"))};
      if (OnWarning) OnWarning(*warning);
      Answer(*warning, WarningAnswers);
    } else if (auto* dialog = qobject_cast<TFormConflicts*>(modal)) {
      const auto& list = *dialog->findChild<QTreeWidget*>("TreeConflicts");
      Conflicts << TConflicts{dialog->windowTitle(), TreeHeaderText(list), dialog->findChild<QLabel*>("Label2")->text(),
                              dialog->findChild<QLabel*>("LabelTotals")->text(), TreeText(list)};
      if (OnConflicts) OnConflicts(*dialog);
      Answer(*dialog, ConflictAnswers);
    }
  }

  static void Answer(QWidget& dialog, std::deque<bool>& answers) {
    if (!dialog.isVisible()) return;  // answered by the test's own handler, with a key
    const bool yes = !answers.empty() && answers.front();
    if (!answers.empty()) answers.pop_front();
    dialog.findChild<QPushButton*>(yes ? "ButtonYes" : "ButtonNo")->click();
  }

  QTimer FTimer;
};

// The control of that name in the window; the test stops when there is none.
template <typename T>
T& Child(const QWidget& form, const char* name) {
  T* child = form.findChild<T*>(QString::fromLatin1(name));
  if (child == nullptr) qFatal("no control %s", name);
  return *child;
}

inline QByteArray ReadAll(const std::filesystem::path& path) {
  QFile file(QString::fromStdString(path.string()));
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Shows the window and lets it read its file: it then either waits or has closed.
inline std::unique_ptr<TFormMain> OpenWindow(const std::filesystem::path& path) {
  auto form = std::make_unique<TFormMain>(path.string());
  form->show();
  if (!QTest::qWaitFor([&] { return form->Waiting() || !form->isVisible(); }, 10000))
    QTest::qFail("the window neither waited for the user nor closed within 10 s", __FILE__, __LINE__);
  return form;
}

}  // namespace coppervent::testing

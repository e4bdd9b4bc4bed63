#pragma once
// What the window tests share: fixture copies, drivers that answer message
// boxes, the warning dialog and the conflict dialog as they come up, and a grid's text.
#include <QAbstractItemModel>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <deque>
#include <functional>
#include <memory>

#include "conflict_dialog.h"
#include "main_window.h"
#include "warning_dialog.h"

namespace coppervent::testing {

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

inline QStringList HeaderText(const QTableView& grid) {
  QStringList headers;
  for (int c = 0; c < grid.model()->columnCount(); ++c)
    headers << grid.model()->headerData(c, Qt::Horizontal, Qt::DisplayRole).toString();
  return headers;
}

// Watches for modal windows while a test runs: records and closes every message
// box, and answers the warning dialog with the next queued answer.
class ModalDriver {
public:
  struct Warning {
    QList<QStringList> Segments;
    QList<QStringList> Shapes;
  };

  ModalDriver() {
    QObject::connect(&FTimer, &QTimer::timeout, [this] { Poll(); });
    FTimer.start(5);
  }

  QStringList Messages;
  std::deque<bool> Answers;  // true: "Yes"
  QList<Warning> Warnings;
  std::function<void(TFormWarning&)> OnWarning;  // runs before the answer

private:
  void Poll() {
    QWidget* modal = QApplication::activeModalWidget();
    if (modal == nullptr || !modal->isVisible()) return;
    if (auto* box = qobject_cast<QMessageBox*>(modal)) {
      // A message shown as markup would hide what the file holds.
      Messages << (box->textFormat() == Qt::PlainText ? box->text() : "(not plain text) " + box->text());
      box->button(QMessageBox::Ok)->click();
    } else if (auto* warning = qobject_cast<TFormWarning*>(modal)) {
      Warnings << Warning{GridText(*warning->findChild<QTableView*>("StringGridNets")),
                          GridText(*warning->findChild<QTableView*>("StringGridShapes"))};
      if (OnWarning) OnWarning(*warning);
      const bool yes = !Answers.empty() && Answers.front();
      if (!Answers.empty()) Answers.pop_front();
      warning->findChild<QPushButton*>(yes ? "ButtonYes" : "ButtonNo")->click();
    }
  }

  QTimer FTimer;
};

// Answers each conflict dialog with the next queued answer and keeps its rows.
class ConflictDriver {
public:
  ConflictDriver() {
    QObject::connect(&FTimer, &QTimer::timeout, [this] { Poll(); });
    FTimer.start(5);
  }
  std::deque<bool> Answers;
  QList<QList<QStringList>> Shown;
  QStringList Titles, Headers, Questions;
  std::function<void(TFormConflicts&)> OnShown;  // runs before the answer

private:
  void Poll() {
    auto* dialog = qobject_cast<TFormConflicts*>(QApplication::activeModalWidget());
    if (dialog == nullptr || !dialog->isVisible()) return;
    const auto& grid = *dialog->findChild<QTableView*>("StringGridConflicts");
    Shown << GridText(grid);
    Titles << dialog->windowTitle();
    Headers = HeaderText(grid);
    Questions << dialog->findChild<QLabel*>("Label2")->text();
    if (OnShown) OnShown(*dialog);
    const bool yes = !Answers.empty() && Answers.front();
    if (!Answers.empty()) Answers.pop_front();
    dialog->findChild<QPushButton*>(yes ? "ButtonYes" : "ButtonNo")->click();
  }
  QTimer FTimer;
};

inline QByteArray ReadAll(const QString& path) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// A fixture copied into dir, optionally with one text replaced; returns its path.
inline QString CopyFixture(const QTemporaryDir& dir, const QString& source, const QString& from = {},
                           const QString& to = {}) {
  QByteArray content = ReadAll(source);
  if (!from.isEmpty()) content.replace(from.toUtf8(), to.toUtf8());
  const QString path = dir.filePath(QFileInfo(source).fileName());
  QFile file(path);
  if (file.open(QIODevice::WriteOnly)) file.write(content);
  return path;
}

// Shows the window and lets it read its file: it then either waits or has closed.
inline std::unique_ptr<TFormMain> OpenWindow(const QString& path) {
  auto form = std::make_unique<TFormMain>(path.toStdString());
  form->show();
  if (!QTest::qWaitFor([&] { return form->Waiting() || !form->isVisible(); }, 10000))
    QTest::qFail("the window neither waited for the user nor closed within 10 s", __FILE__, __LINE__);
  return form;
}

}  // namespace coppervent::testing

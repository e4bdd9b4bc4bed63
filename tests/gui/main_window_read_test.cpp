// The main window reading a board that takes a second or more: the window goes
// on while the board is read, takes no click meant for the board not yet shown,
// and a close, "Cancel" or Esc stops the read without touching the file.
#include <QElapsedTimer>
#include <QProgressBar>
#include <QTest>
#include <filesystem>
#include <sys/stat.h>

#include "gui_test_support.h"
#include "large_board.h"
#include "run/program_state.h"

using namespace coppervent;
using namespace coppervent::testing;

namespace {

constexpr int LargeBoardNets = 12000;

// What tells a file changed: its bytes, and its times of change on disk.
struct TFileState {
  QByteArray Bytes;
  timespec Modified{};
  timespec Changed{};

  static TFileState Of(const std::filesystem::path& path) {
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0) qFatal("cannot stat %s", path.c_str());
    return {ReadAll(path), info.st_mtim, info.st_ctim};
  }
  bool operator==(const TFileState& other) const {
    return Bytes == other.Bytes && Modified.tv_sec == other.Modified.tv_sec &&
           Modified.tv_nsec == other.Modified.tv_nsec && Changed.tv_sec == other.Changed.tv_sec &&
           Changed.tv_nsec == other.Changed.tv_nsec;
  }
};

}  // namespace

class MainWindowReadTest : public QObject {
  Q_OBJECT

private slots:
  void initTestCase() {
    QApplication::setQuitOnLastWindowClosed(false);
    QVERIFY(FBoards.isValid());
    FLargeBoard = WriteLargeBoard(FBoards.path().toStdString(), LargeBoardNets);
  }

  // The clicks wait in no queue: each meets the disabled button as it is made.
  void clicksDuringALongReadAreNotTaken() {
    QTemporaryDir dir;
    const std::filesystem::path path = CopyFixture(FLargeBoard, dir.path().toStdString());
    const TFileState before = TFileState::Of(path);
    TModalDriver driver;
    auto form = std::make_unique<TFormMain>(path.string());
    form->show();
    auto& ok = *form->findChild<QPushButton*>("BtnOK");
    auto& bar = *form->findChild<QProgressBar*>("ProgressBar");
    QVERIFY(QTest::qWaitFor([&] { return form->Reading(); }, 5000));
    QElapsedTimer reading;
    reading.start();
    int clicks = 0;
    QString shownWhileReading;
    while (form->Reading()) {
      QVERIFY(!ok.isEnabled());
      QTest::mouseClick(&ok, Qt::LeftButton);
      ++clicks;
      if (bar.isVisible()) shownWhileReading = bar.text();
      QTest::qWait(20);
    }
    QVERIFY2(clicks >= 3, qPrintable(QString::number(clicks)));
    // A read that outlasts the bar's half second shows it counting the nets.
    if (reading.elapsed() > 1000)
      QVERIFY2(shownWhileReading.endsWith(" of 12000 nets"), qPrintable(shownWhileReading));

    QVERIFY(QTest::qWaitFor([&] { return form->Waiting() || !form->isVisible(); }, 10000));
    QTest::qWait(100);
    QVERIFY(form->isVisible());
    QVERIFY(form->Waiting());
    QVERIFY(ok.isEnabled());
    QVERIFY(!bar.isVisible());
    QCOMPARE(form->findChild<QTableView*>("StringGridNets")->model()->rowCount(), LargeBoardNets);
    QVERIFY(driver.Messages.isEmpty());
    QVERIFY(driver.Warnings.isEmpty());
    QVERIFY(driver.Conflicts.isEmpty());
    QVERIFY(TFileState::Of(path) == before);
    form->close();
  }

  // Closing the window, "Cancel" and Esc take effect during the read: it
  // stops, the window closes, and the file keeps its bytes and its times.
  void stoppingTheReadLeavesTheFile_data() {
    QTest::addColumn<QString>("how");
    QTest::newRow("close") << "close";
    QTest::newRow("Cancel") << "Cancel";
    QTest::newRow("Esc") << "Esc";
  }

  void stoppingTheReadLeavesTheFile() {
    QFETCH(QString, how);
    QTemporaryDir dir;
    const std::filesystem::path path = CopyFixture(FLargeBoard, dir.path().toStdString());
    const TFileState before = TFileState::Of(path);
    TModalDriver driver;
    auto form = std::make_unique<TFormMain>(path.string());
    form->show();
    // Well into the read: the file is parsed and the nets are being read.
    const TProgress& progress = form->State().Progress;
    QVERIFY(QTest::qWaitFor([&] { return progress.Now().NetsRead > 0; }, 10000));
    QVERIFY(form->Reading());
    auto& cancel = *form->findChild<QPushButton*>("BtnCancel");
    QVERIFY(cancel.isEnabled());
    if (how == "close")
      form->close();
    else if (how == "Esc")
      QTest::keyClick(form.get(), Qt::Key_Escape);
    else
      QTest::mouseClick(&cancel, Qt::LeftButton);
    QVERIFY(!form->isVisible());
    QVERIFY(!form->Reading());
    QVERIFY(!form->Waiting());
    QCOMPARE(form->State().Board.NetList.Count(), 0);
    QTest::qWait(100);
    QVERIFY(driver.Messages.isEmpty());
    QVERIFY(TFileState::Of(path) == before);
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).size(), 1);
  }

private:
  QTemporaryDir FBoards;
  std::filesystem::path FLargeBoard;
};

QTEST_MAIN(MainWindowReadTest)
#include "main_window_read_test.moc"

// The window on a board that holds the openings of an earlier run: the box
// under the swell offers to replace them, and "OK" with it ticked removes them
// in the same save, so that 0.05 mm, then 0.1 mm, then 0.05 mm again gives the
// file of the first run back byte for byte.
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QTest>
#include <filesystem>
#include <functional>

#include "gui_test_support.h"
#include "run/run_flow.h"

using namespace coppervent;
using namespace coppervent::testing;

class ReplaceEarlierTest : public QObject {
  Q_OBJECT

  // One run in a window of its own: the region and the swell chosen, every question answered "Yes".
  static void RunOk(const std::filesystem::path& path, int region, const QString& swell,
                          const std::function<void(QCheckBox&)>& check = {}) {
    TModalDriver driver;
    driver.WarningAnswers = {true};
    driver.ConflictAnswers = {true};
    auto form = OpenWindow(path);
    Child<QComboBox>(*form, "ComboSolderMaskRegion").setCurrentIndex(region);
    Child<QLineEdit>(*form, "EditSolderMaskSwell").setText(swell);
    auto& box = Child<QCheckBox>(*form, "CheckReplaceEarlier");
    if (check) check(box);
    QTest::mouseClick(&Child<QPushButton>(*form, "BtnOK"), Qt::LeftButton);
    if (form->isVisible()) qFatal("the run did not end: %s", qPrintable(driver.Messages.join('\n')));
  }

private slots:
  void initTestCase() { QApplication::setQuitOnLastWindowClosed(false); }

  void aSwellChangedTwiceGivesTheFirstFileBack_data() {
    QTest::addColumn<QString>("board");
    QTest::addColumn<int>("region");
    const QString demo = COPPERVENT_EXAMPLES "/demo-board.xml";
    const QString shared = COPPERVENT_FIXTURES "/boards/buspirate6-rev2b.xml";
    for (int region : {riSelectedSegments, riSelectedTraces, riSelectedNets}) {
      QTest::addRow("demo board, region %d", region) << demo << region;
      QTest::addRow("shared board, region %d", region) << shared << region;
    }
    // Filled openings alone: no line width gives their swell.
    QTest::addRow("a pour and a filled rectangle") << QString(COPPERVENT_FIXTURES "/cli/earlier-pour.xml")
                                                   << int(riSelectedNets);
  }

  void aSwellChangedTwiceGivesTheFirstFileBack() {
    QFETCH(QString, board);
    QFETCH(int, region);
    QTemporaryDir dir;
    const std::filesystem::path path = CopyFixture(board.toStdString(), dir.path().toStdString());
    RunOk(path, region, "0,05", [](QCheckBox& box) { QVERIFY(box.isHidden()); });
    const QByteArray first = ReadAll(path);
    RunOk(path, region, "0,1", [](QCheckBox& box) {
      QVERIFY(!box.isHidden());
      QVERIFY(box.text().startsWith("Replace "));
      QVERIFY(box.text().endsWith(" of an earlier run at 0,05 mm"));
      QVERIFY(box.isChecked());
    });
    RunOk(path, region, "0,05", [](QCheckBox& box) {
      QVERIFY(box.text().endsWith(" of an earlier run at 0,1 mm"));
      QVERIFY(box.isChecked());
    });
    QVERIFY(ReadAll(path) == first);
  }

  // Unticked, the openings of the earlier run stay; at their own swell they
  // are the ones "already open" finds, and the box is not shown.
  void theBoxFollowsTheSwellAndUntickedKeepsTheEarlierOpenings() {
    QTemporaryDir dir;
    const std::filesystem::path path =
        CopyFixture(COPPERVENT_EXAMPLES "/demo-board.xml", dir.path().toStdString());
    RunOk(path, riSelectedNets, "0,05");
    const QByteArray first = ReadAll(path);
    RunOk(path, riSelectedNets, "0,1", [](QCheckBox& box) {
      QCOMPARE(box.text(), QString("Replace 15 openings of an earlier run at 0,05 mm"));
      auto& edit = Child<QLineEdit>(*box.window(), "EditSolderMaskSwell");
      edit.setText("0,05");
      QVERIFY(box.isHidden());
      edit.setText("0,1");
      QVERIFY(!box.isHidden());
      box.setChecked(false);
    });
    const QByteArray stacked = ReadAll(path);
    QVERIFY(stacked.startsWith(first.left(first.lastIndexOf("</Shapes>"))));
    QCOMPARE(stacked.count("<Shape Type="), first.count("<Shape Type=") + 15);
  }
};

QTEST_MAIN(ReplaceEarlierTest)
#include "replace_earlier_test.moc"

// The conflict question in the real window: shown after "OK" when openings
// conflict with other nets; "No" goes back to the window with nothing written,
// "Yes" writes.
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QTest>

#include "gui_test_support.h"
#include "mask/run_flow.h"

using namespace coppervent;
using namespace coppervent::testing;

namespace {

const std::filesystem::path Board = std::filesystem::path(COPPERVENT_FIXTURES) / "exposure" / "conflicts.xml";

}  // namespace

class ConflictDialogTest : public QObject {
  Q_OBJECT

private slots:
  void initTestCase() { QApplication::setQuitOnLastWindowClosed(false); }

  void noGoesBackToTheWindowAndYesWrites() {
    QTemporaryDir dir;
    const std::filesystem::path path = CopyFixture(Board, dir.path().toStdString());
    const QByteArray before = ReadAll(path);
    TModalDriver driver;
    auto form = OpenWindow(path);
    QVERIFY(form->Waiting());
    form->findChild<QComboBox*>("ComboSolderMaskRegion")->setCurrentIndex(riSelectedNets);
    form->findChild<QLineEdit*>("EditSolderMaskSwell")->setText("0,12");
    auto& ok = *form->findChild<QPushButton*>("BtnOK");

    driver.ConflictAnswers = {false};
    QTest::mouseClick(&ok, Qt::LeftButton);
    QCOMPARE(driver.Conflicts.size(), 1);
    QCOMPARE(driver.Conflicts[0].Title, QString("Mask Openings"));
    QCOMPARE(driver.Conflicts[0].Question, QString("Do you want to write the openings anyway?"));
    QCOMPARE(driver.Conflicts[0].Headers, (QStringList{"Item", "Other Item", "Kind", "Gap", "Position"}));
    QCOMPARE(driver.Conflicts[0].Rows[0],
             (QStringList{"Net A, trace #0, segment #0", "Net B, trace #0, segment #0", "web", "0,06", "X 0, Y 0,22"}));
    QVERIFY(form->isVisible());
    QVERIFY(form->Waiting());
    QCOMPARE(ReadAll(path), before);

    driver.ConflictAnswers = {true};
    QTest::mouseClick(&ok, Qt::LeftButton);
    QCOMPARE(driver.Conflicts.size(), 2);
    QVERIFY(!form->isVisible());
    QVERIFY(ReadAll(path).contains("Layer=\"Top Mask\""));
    QVERIFY(driver.Messages.isEmpty());
  }

  void aBoardWithoutConflictsAsksNothing() {
    QTemporaryDir dir;
    TModalDriver driver;
    auto form = OpenWindow(CopyFixture(Board, dir.path().toStdString()));
    form->findChild<QComboBox*>("ComboSolderMaskRegion")->setCurrentIndex(riSelectedNets);
    form->findChild<QLineEdit*>("EditSolderMaskSwell")->setText("0,05");
    QTest::mouseClick(form->findChild<QPushButton*>("BtnOK"), Qt::LeftButton);
    QVERIFY(driver.Conflicts.isEmpty());
    QVERIFY(!form->isVisible());
  }
};

QTEST_MAIN(ConflictDialogTest)
#include "conflict_dialog_test.moc"

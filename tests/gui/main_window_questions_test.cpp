// The two questions of "OK" and how a run without anything new ends: Enter and
// Esc answer "No" in both, and a second "OK" says there is nothing new.
#include <QComboBox>
#include <QDialog>
#include <QLineEdit>
#include <QTest>
#include <filesystem>

#include "gui_test_support.h"
#include "run/run_flow.h"

using namespace coppervent;
using namespace coppervent::testing;

namespace {

const std::filesystem::path Fixtures = std::filesystem::path(COPPERVENT_FIXTURES) / "gui";

}  // namespace

class MainWindowQuestionsTest : public QObject {
  Q_OBJECT

private slots:
  void initTestCase() { QApplication::setQuitOnLastWindowClosed(false); }

  // Neither question writes on Enter, whatever has the focus, nor on Esc:
  // "No" is the default of both.
  void questionsAnswerNoToEnterAndEsc_data() {
    QTest::addColumn<bool>("conflicts");
    QTest::addColumn<int>("key");
    QTest::addColumn<bool>("onYes");  // the key goes to "Yes", focused by Tab
    for (const bool conflicts : {false, true}) {
      const char* question = conflicts ? "conflicts" : "warning";
      QTest::addRow("%s: Enter", question) << conflicts << int(Qt::Key_Return) << false;
      QTest::addRow("%s: keypad Enter", question) << conflicts << int(Qt::Key_Enter) << false;
      QTest::addRow("%s: Enter on Yes", question) << conflicts << int(Qt::Key_Return) << true;
      QTest::addRow("%s: Esc", question) << conflicts << int(Qt::Key_Escape) << false;
    }
  }

  void questionsAnswerNoToEnterAndEsc() {
    QFETCH(bool, conflicts);
    QFETCH(int, key);
    QFETCH(bool, onYes);
    QTemporaryDir dir;
    const std::filesystem::path path =
        conflicts ? CopyFixture(std::filesystem::path(COPPERVENT_FIXTURES) / "exposure/conflicts.xml",
                                dir.path().toStdString())
                  : CopyFixture(Fixtures / "board-mm.xml", dir.path().toStdString());
    const QByteArray before = ReadAll(path);
    TModalDriver driver;
    auto form = OpenWindow(path);
    QVERIFY(form->Waiting());
    Child<QComboBox>(*form, "ComboSolderMaskRegion").setCurrentIndex(conflicts ? riSelectedNets : riSelectedSegments);
    Child<QLineEdit>(*form, "EditSolderMaskSwell").setText(conflicts ? "0,12" : "-0,1");
    QString focused;
    const auto press = [&](QDialog& dialog) {
      if (onYes) Child<QPushButton>(dialog, "ButtonYes").setFocus();
      QWidget* target = dialog.focusWidget() ? dialog.focusWidget() : &dialog;
      focused = target->objectName();
      QTest::keyClick(target, Qt::Key(key));
    };
    driver.OnWarning = press;
    driver.OnConflicts = press;
    QTest::mouseClick(&Child<QPushButton>(*form, "BtnOK"), Qt::LeftButton);
    QCOMPARE(driver.Warnings.size() + driver.Conflicts.size(), 1);
    QCOMPARE(conflicts ? driver.Conflicts.size() : driver.Warnings.size(), 1);
    if (!conflicts && !onYes) QCOMPARE(focused, QString("ButtonNo"));
    QVERIFY(form->isVisible());
    QVERIFY(form->Waiting());
    QCOMPARE(ReadAll(path), before);
    form->close();
  }

  // A second "OK" with the same choices finds every opening in the file: it
  // says so, as the command line does, writes nothing and the window stays.
  void aSecondOkWithNothingNewSaysSo() {
    QTemporaryDir dir;
    const std::filesystem::path path = CopyFixture(Fixtures / "board-mm.xml", dir.path().toStdString());
    TModalDriver driver;
    auto first = OpenWindow(path);
    Child<QLineEdit>(*first, "EditSolderMaskSwell").setText("0,05");
    QTest::mouseClick(&Child<QPushButton>(*first, "BtnOK"), Qt::LeftButton);
    QVERIFY(!first->isVisible());
    const QByteArray written = ReadAll(path);

    auto second = OpenWindow(path);
    Child<QLineEdit>(*second, "EditSolderMaskSwell").setText("0,05");
    QTest::mouseClick(&Child<QPushButton>(*second, "BtnOK"), Qt::LeftButton);
    QCOMPARE(driver.Messages.size(), 1);
    const QString expected = QString("Nothing new to write to %1 (Selected Segments, swell 0,05 mm); ")
                                 .arg(QString::fromStdString(path.string()));
    QVERIFY2(driver.Messages[0].startsWith(expected), qPrintable(driver.Messages[0]));
    QVERIFY2(driver.Messages[0].endsWith(" already open"), qPrintable(driver.Messages[0]));
    QVERIFY(second->isVisible());
    QVERIFY(second->Waiting());
    QCOMPARE(ReadAll(path), written);
    second->close();
  }
};

QTEST_MAIN(MainWindowQuestionsTest)
#include "main_window_questions_test.moc"

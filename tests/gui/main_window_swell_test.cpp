// The real main window's swell field, its unit and the keys, driven by keys and
// clicks on boards copied into a temporary folder: what the field takes, what
// it keeps in the swell, and when "OK" and Enter go ahead.
#include <QComboBox>
#include <QLineEdit>
#include <QTest>
#include <filesystem>

#include "gui_test_support.h"
#include "run/run_flow.h"

using namespace coppervent;
using namespace coppervent::testing;

namespace {

const std::filesystem::path Fixtures = std::filesystem::path(COPPERVENT_FIXTURES) / "gui";

// Types the keys into the edit box; '\b' stands for backspace and '\x01' for
// Ctrl+A (select all).
void Type(QLineEdit& edit, const QString& keys) {
  for (QChar c : keys) {
    if (c == '\b')
      QTest::keyClick(&edit, Qt::Key_Backspace);
    else if (c == '\x01')
      QTest::keyClick(&edit, Qt::Key_A, Qt::ControlModifier);
    else
      QTest::keyClick(&edit, c.toLatin1());
  }
}

// Picks a unit the way the user does, with the arrow keys on the closed list.
void ChooseUnit(QComboBox& combo, int index) {
  while (combo.currentIndex() < index) QTest::keyClick(&combo, Qt::Key_Down);
  while (combo.currentIndex() > index) QTest::keyClick(&combo, Qt::Key_Up);
}

}  // namespace

class MainWindowSwellTest : public QObject {
  Q_OBJECT

private slots:
  void initTestCase() { QApplication::setQuitOnLastWindowClosed(false); }

  void swellFollowsTextAndUnit() {
    QTemporaryDir dir;
    TModalDriver driver;
    {
      auto form = OpenWindow(CopyFixture(Fixtures / "board-mm.xml", dir.path().toStdString()));
      auto& edit = Child<QLineEdit>(*form, "EditSolderMaskSwell");
      edit.selectAll();
      Type(edit, "\b0.05");
      QCOMPARE(edit.text(), QString("0,05"));
      QCOMPARE(form->State().Choices.Swell, 0.05);
      ChooseUnit(Child<QComboBox>(*form, "ComboSolderMaskUnits"), luMil);
      QCOMPARE(edit.text(), QString("1,96850393700787"));
      QCOMPARE(form->State().Choices.Swell, 0.05);
      QCOMPARE(form->State().Choices.SwellUnits, luMil);
      form->close();
    }
    {
      auto form = OpenWindow(
          CopyFixture(Fixtures / "board-mm.xml", dir.path().toStdString(), "Units=\"mm\"", "Units=\"INCH\""));
      QCOMPARE(Child<QComboBox>(*form, "ComboSolderMaskUnits").currentText(), QString("inch"));
      auto& edit = Child<QLineEdit>(*form, "EditSolderMaskSwell");
      ChooseUnit(Child<QComboBox>(*form, "ComboSolderMaskUnits"), luMm);
      edit.selectAll();
      Type(edit, "\b0,1");
      QCOMPARE(form->State().Choices.Swell, 0.1 / 25.4);
      form->close();
    }
    QVERIFY(driver.Messages.isEmpty());
  }

  void choosingTheSameUnitKeepsTheTypedText() {
    QTemporaryDir dir;
    TModalDriver driver;
    auto form = OpenWindow(CopyFixture(Fixtures / "board-mm.xml", dir.path().toStdString()));
    auto& edit = Child<QLineEdit>(*form, "EditSolderMaskSwell");
    auto& units = Child<QComboBox>(*form, "ComboSolderMaskUnits");
    edit.selectAll();
    Type(edit, "\b0.10");
    // The user opens the list and picks "mm" again.
    emit units.activated(luMm);
    QCOMPARE(edit.text(), QString("0,10"));
    QCOMPARE(form->State().Choices.Swell, 0.1);
    form->close();
  }

  void keyFilter_data() {
    QTest::addColumn<QString>("start");
    QTest::addColumn<QString>("keys");
    QTest::addColumn<QString>("text");
    QTest::addColumn<double>("swell");
    QTest::newRow("period becomes comma") << "1" << ".5" << "1,5" << 1.5;
    QTest::newRow("second comma refused") << "0,1" << "," << "0,1" << 0.1;
    QTest::newRow("second period refused") << "0,1" << "." << "0,1" << 0.1;
    QTest::newRow("second minus refused") << "-0,1" << "-" << "-0,1" << -0.1;
    QTest::newRow("letters and blanks refused") << "0,1" << "a Z+e" << "0,1" << 0.1;
    QTest::newRow("trailing minus is no number") << "0,1" << "-" << "0,1-" << 0.1;
    QTest::newRow("backspace edits") << "0,15" << "\b" << "0,1" << 0.1;
    QTest::newRow("cleared box keeps the swell") << "0,05" << "\x01\b" << "" << 0.05;
    QTest::newRow("lone minus keeps the swell") << "0,05" << "\x01\b-" << "-" << 0.05;
    // Deleting digit by digit passes through '0,' and '0', which are numbers.
    QTest::newRow("deleting digits reaches zero") << "0,05" << "\b\b\b\b" << "" << 0.0;
  }

  void keyFilter() {
    QFETCH(QString, start);
    QFETCH(QString, keys);
    QFETCH(QString, text);
    QFETCH(double, swell);
    QTemporaryDir dir;
    TModalDriver driver;
    auto form = OpenWindow(CopyFixture(Fixtures / "board-mm.xml", dir.path().toStdString()));
    auto& edit = Child<QLineEdit>(*form, "EditSolderMaskSwell");
    edit.setFocus();
    edit.setText(start);
    Type(edit, keys);
    QCOMPARE(edit.text(), text);
    QCOMPARE(form->State().Choices.Swell, swell);
    form->close();
  }

  void pastedTextIsOnlyParsed() {
    QTemporaryDir dir;
    TModalDriver driver;
    auto form = OpenWindow(CopyFixture(Fixtures / "board-mm.xml", dir.path().toStdString()));
    auto& edit = Child<QLineEdit>(*form, "EditSolderMaskSwell");
    edit.setText("0,2");
    edit.selectAll();
    edit.insert("1.5e99x--");  // what a paste would put there
    QCOMPARE(form->State().Choices.Swell, 0.2);
    edit.selectAll();
    edit.insert(" 0.3 ");
    QCOMPARE(form->State().Choices.Swell, 0.3);
    form->close();
  }

  // An emptied or garbled swell is no swell: "OK" waits, and never writes an earlier value.
  void okWaitsForASwellThatIsANumber() {
    QTemporaryDir dir;
    const std::filesystem::path path = CopyFixture(Fixtures / "board-mm.xml", dir.path().toStdString());
    const QByteArray before = ReadAll(path);
    TModalDriver driver;
    auto form = OpenWindow(path);
    auto& edit = Child<QLineEdit>(*form, "EditSolderMaskSwell");
    auto& ok = Child<QPushButton>(*form, "BtnOK");
    auto& units = Child<QComboBox>(*form, "ComboSolderMaskUnits");
    for (const QString& keys : {QString("\x01\b"), QString("\x01\b1e-3"), QString("\x01\b-")}) {
      Type(edit, "\x01\b0.05");
      QVERIFY(ok.isEnabled());
      QVERIFY(edit.toolTip().isEmpty());
      Type(edit, keys);
      QVERIFY2(!ok.isEnabled(), qPrintable(edit.text()));
      QVERIFY(!edit.toolTip().isEmpty());
      QTest::mouseClick(&ok, Qt::LeftButton);
      QVERIFY(form->isVisible());
    }
    // Another unit keeps the text as typed: no earlier swell comes back into the field.
    ChooseUnit(units, luMil);
    QCOMPARE(edit.text(), QString("-"));
    QVERIFY(!ok.isEnabled());
    QCOMPARE(ReadAll(path), before);

    ChooseUnit(units, luMm);
    Type(edit, "\x01\b0.05");
    QTest::mouseClick(&ok, Qt::LeftButton);
    QVERIFY(!form->isVisible());
    QVERIFY(driver.Messages.isEmpty());
    QVERIFY(driver.Warnings.isEmpty());
    const QByteArray after = ReadAll(path);
    QVERIFY(after.contains("Type=\"PolyLine\" LineWidth=\"0.3\" Layer=\"Top Mask\""));  // 0.2 + 2 x 0.05
    QVERIFY(after.contains("Type=\"Line\" LineWidth=\"0.4\" Layer=\"Bottom Mask\""));
    QVERIFY(after.contains("Type=\"FillRect\" Layer=\"Top Mask\""));
  }

  // The swell field has the focus at the start; Enter is "OK" only while it holds
  // a number, Esc is "Cancel".
  void keysAtTheWindow_data() {
    QTest::addColumn<QString>("typed");  // into the focused field, over its selected "0"
    QTest::addColumn<int>("key");
    QTest::addColumn<bool>("written");
    QTest::addColumn<bool>("open");  // the window still waits
    QTest::newRow("Space at the start") << "" << int(Qt::Key_Space) << false << true;
    QTest::newRow("Enter with a number") << "0.05" << int(Qt::Key_Return) << true << false;
    QTest::newRow("keypad Enter with a number") << "0.05" << int(Qt::Key_Enter) << true << false;
    QTest::newRow("Enter on an empty field") << "\b" << int(Qt::Key_Return) << false << true;
    QTest::newRow("Enter on a garbled field") << "1e-3" << int(Qt::Key_Return) << false << true;
    QTest::newRow("Esc") << "0.05" << int(Qt::Key_Escape) << false << false;
  }

  void keysAtTheWindow() {
    QFETCH(QString, typed);
    QFETCH(int, key);
    QFETCH(bool, written);
    QFETCH(bool, open);
    QTemporaryDir dir;
    const std::filesystem::path path = CopyFixture(Fixtures / "board-mm.xml", dir.path().toStdString());
    const QByteArray before = ReadAll(path);
    TModalDriver driver;
    auto form = OpenWindow(path);
    auto& edit = Child<QLineEdit>(*form, "EditSolderMaskSwell");
    QCOMPARE(form->focusWidget(), &edit);
    Type(edit, typed);
    QTest::keyClick(form->focusWidget(), Qt::Key(key));
    QCOMPARE(form->isVisible(), open);
    QCOMPARE(ReadAll(path) != before, written);
    if (written) QVERIFY(ReadAll(path).contains("Type=\"PolyLine\" LineWidth=\"0.3\" Layer=\"Top Mask\""));
    QVERIFY(driver.Messages.isEmpty());
    form->close();
  }

  // Tab visits every control once, a grid as one stop; the arrow keys move inside it.
  void tabVisitsEachControlOnce() {
    QTemporaryDir dir;
    TModalDriver driver;
    auto form = OpenWindow(CopyFixture(Fixtures / "board-mm.xml", dir.path().toStdString()));
    QStringList visited;
    for (int i = 0; i < 8; ++i) {
      QTest::keyClick(form->focusWidget(), Qt::Key_Tab);
      visited << form->focusWidget()->objectName();
    }
    QCOMPARE(visited, (QStringList{"ComboSolderMaskUnits", "StringGridShapes", "BtnPreview", "BtnOK", "BtnCancel", "StringGridNets",
                                   "ComboSolderMaskRegion", "EditSolderMaskSwell"}));
    auto& nets = Child<QTableView>(*form, "StringGridNets");
    nets.setFocus();
    nets.setCurrentIndex(nets.model()->index(0, 0));
    QTest::keyClick(&nets, Qt::Key_Down);
    QCOMPARE(nets.currentIndex().row(), 1);
    QCOMPARE(form->focusWidget(), &nets);
    // Enter on a focused "Cancel" is that button, not "OK".
    Child<QPushButton>(*form, "BtnCancel").setFocus();
    QTest::keyClick(form->focusWidget(), Qt::Key_Return);
    QVERIFY(!form->isVisible());
    QCOMPARE(form->State().Board.NetList.Count(), 0);
  }
};

QTEST_MAIN(MainWindowSwellTest)
#include "main_window_swell_test.moc"

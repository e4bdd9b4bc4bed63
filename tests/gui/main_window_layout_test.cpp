// The main window and the warning laid out for any size: every control stays
// reachable however they are sized, and the window keeps the size it was left at.
#include <QComboBox>
#include <QDialog>
#include <QLineEdit>
#include <QScrollBar>
#include <QTest>
#include <filesystem>

#include "gui_test_support.h"
#include "run/run_flow.h"

using namespace coppervent;
using namespace coppervent::testing;

namespace {

const std::filesystem::path Fixtures = std::filesystem::path(COPPERVENT_FIXTURES) / "gui";

// The controls a user works with in a window, by name.
const char* const MainControls[] = {"BtnOK", "BtnCancel", "BtnPreview", "StringGridNets", "StringGridShapes",
                                    "ComboSolderMaskRegion", "EditSolderMaskSwell", "ComboSolderMaskUnits"};
const char* const WarningControls[] = {"StringGridNets", "StringGridShapes", "ButtonYes", "ButtonNo", "Label1",
                                       "Label2"};

// Every named control is shown whole inside the window, at no less than the
// size it needs, and a grid has room for a row under its heading.
template <size_t N>
QString Unreachable(const QWidget& window, const char* const (&names)[N]) {
  for (const char* name : names) {
    const auto& control = Child<QWidget>(window, name);
    const QRect placed(control.mapTo(&window, QPoint(0, 0)), control.size());
    if (!control.isVisible() || !window.rect().contains(placed)) return QString("%1 at %2,%3 %4x%5 in %6x%7")
        .arg(name).arg(placed.x()).arg(placed.y()).arg(placed.width()).arg(placed.height())
        .arg(window.width()).arg(window.height());
    const bool grid = qobject_cast<const QTableView*>(&control) != nullptr;
    const QSize needed = grid ? QSize(40, 2 * 24) : control.minimumSizeHint();
    if (control.width() < needed.width() || control.height() < needed.height())
      return QString("%1 is %2x%3").arg(name).arg(control.width()).arg(control.height());
  }
  return {};
}

}  // namespace

class MainWindowLayoutTest : public QObject {
  Q_OBJECT

private slots:
  void initTestCase() { QApplication::setQuitOnLastWindowClosed(false); }

  // However small or large the user makes them, every control of the window
  // and of the warning stays on screen at a size it can be used at.
  void resizingKeepsEveryControlReachable_data() {
    QTest::addColumn<QSize>("size");
    QTest::newRow("smallest") << QSize(1, 1);
    QTest::newRow("narrow and tall") << QSize(150, 900);
    QTest::newRow("wide and low") << QSize(1200, 200);
    QTest::newRow("large") << QSize(1400, 1000);
  }

  void resizingKeepsEveryControlReachable() {
    QFETCH(QSize, size);
    QTemporaryDir dir;
    const std::filesystem::path path = CopyFixture(Fixtures / "board-mm.xml", dir.path().toStdString());
    TModalDriver driver;
    auto form = OpenWindow(path);
    QVERIFY(form->Waiting());
    form->resize(size);
    QTest::qWait(20);
    QVERIFY2(Unreachable(*form, MainControls).isEmpty(), qPrintable(Unreachable(*form, MainControls)));

    QString warningFault = "not shown";
    driver.OnWarning = [&](TFormWarning& warning) {
      warning.resize(size);
      QCoreApplication::sendPostedEvents();
      warningFault = Unreachable(warning, WarningControls);
    };
    Child<QLineEdit>(*form, "EditSolderMaskSwell").setText("-0,1");
    QTest::mouseClick(&Child<QPushButton>(*form, "BtnOK"), Qt::LeftButton);
    QVERIFY2(warningFault.isEmpty(), qPrintable(warningFault));
    form->close();
  }

  // The window opens at the size it was closed at.
  void theWindowKeepsItsSize() {
    QTemporaryDir dir;
    const std::filesystem::path path = CopyFixture(Fixtures / "board-mm.xml", dir.path().toStdString());
    TModalDriver driver;
    auto form = OpenWindow(path);
    form->resize(517, 603);  // within the test screen's 800 x 800
    const QSize left = form->size();
    form->close();
    auto again = OpenWindow(path);
    QVERIFY(again->Waiting());
    QCOMPARE(again->size(), left);
    again->close();
  }
  // A size kept from a board with short names is where the window starts: on
  // a board whose names it cannot show whole, it grows until they are.
  void aKeptSizeGrowsToShowLongNames() {
    QTemporaryDir dir;
    TModalDriver driver;
    auto small = OpenWindow(CopyFixture(Fixtures / "board-mm.xml", dir.path().toStdString()));
    small->resize(small->minimumSizeHint());
    const QSize kept = small->size();
    small->close();

    const std::string name(60, 'N');
    auto form = OpenWindow(CopyFixture(Fixtures / "board-mm.xml", dir.path().toStdString(), "<Name>GND</Name>",
                                       "<Name>" + name + "</Name>"));
    QVERIFY(form->Waiting());
    QVERIFY(form->width() > kept.width());
    const auto& nets = Child<QTableView>(*form, "StringGridNets");
    QCOMPARE(nets.model()->index(0, 0).data().toString(), QString::fromStdString(name));
    QVERIFY(ColumnsShowTheirContents(nets));
    QCOMPARE(nets.horizontalScrollBar()->maximum(), 0);  // every column in view
    form->close();
  }
};

QTEST_MAIN(MainWindowLayoutTest)
#include "main_window_layout_test.moc"

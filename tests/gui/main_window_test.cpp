// The real main window and warning dialog, driven by keys and clicks on boards
// copied into a temporary folder: what the window shows, its read, and its run
// to the end by "OK", "Cancel" or a close. The swell field and the keys are
// main_window_swell_test.cpp's.
#include <QComboBox>
#include <QGroupBox>
#include <QMouseEvent>
#include <filesystem>
#include <fstream>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QTest>

#include "base/versioninfo.h"
#include "gui_test_support.h"
#include "run/run_flow.h"

using namespace coppervent;
using namespace coppervent::testing;

namespace {

// COPPERVENT_FIXTURES has to be defined by the build as a string literal. The boards under this
// folder are only the source for CopyFixture; each test opens and changes its own copy.
const std::filesystem::path Fixtures = std::filesystem::path(COPPERVENT_FIXTURES) / "gui";

// A click the window has not handled yet: it waits in the event queue.
void PostClick(QPushButton& button) {
  // The press and release need the position twice: in the button's own coordinates and on the
  // screen.
  const QPointF centre = button.rect().center();
  const QPointF global = button.mapToGlobal(centre);
  // postEvent takes ownership of the event and deletes it after delivery, so it must come from new
  // and not from the stack. Nothing is delivered until the event loop runs, and events of equal
  // priority arrive in the order they were posted.
  QCoreApplication::postEvent(
      &button, new QMouseEvent(QEvent::MouseButtonPress, centre, global, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier));
  // The release names the left button as its cause but reports no button still held, as a real
  // mouse does. Without this second event the button would stay pressed and never count as
  // clicked.
  QCoreApplication::postEvent(
      &button, new QMouseEvent(QEvent::MouseButtonRelease, centre, global, Qt::LeftButton, Qt::NoButton, Qt::NoModifier));
}


}  // namespace

// Runs the real window on a board in a temporary folder of its own, so no test depends on what
// another wrote. The driver is declared before the form in each test, so it outlives the form and
// can still record messages and answer the warning while the window closes.
class MainWindowTest : public QObject {
  Q_OBJECT

private slots:
  // The tests close their only window again and again; by default Qt would take that as the end of
  // the application and quit.
  void initTestCase() { QApplication::setQuitOnLastWindowClosed(false); }

  void showsTheSelectionAndWaits() {
    QTemporaryDir dir;
    const std::filesystem::path path = CopyFixture(Fixtures / "board-mm.xml", dir.path().toStdString());
    TModalDriver driver;
    auto form = OpenWindow(path);
    QVERIFY(form->Waiting());
    QVERIFY(driver.Messages.isEmpty());

    // The version is taken from the build, so the expected caption follows a new version without a
    // change here.
    const QString caption = "Velmora Plugin: Coppervent v" + QString::fromStdString(TVersionInfo::BuildVersion());
    QCOMPARE(form->windowTitle(), caption);
    QCOMPARE(QGuiApplication::applicationDisplayName(), caption);
    // A window of fixed size has equal minimum and maximum sizes, so a difference shows that the
    // user can resize it.
    QVERIFY(form->minimumSize() != form->maximumSize());
    QVERIFY(form->windowFlags() & Qt::WindowMaximizeButtonHint);
    QVERIFY(form->windowFlags() & Qt::WindowCloseButtonHint);

    const auto& nets = Child<QTableView>(*form, "StringGridNets");
    QCOMPARE(HeaderText(nets), (QStringList{"Name", "Traces", "Segments"}));
    // IDLE has nothing selected; VCC has one selected segment and no selected trace.
    QCOMPARE(GridText(nets), (QList<QStringList>{{"GND", "1*/1", "2*/2"}, {"VCC", "0*/3", "1*/3"}}));
    QVERIFY(ColumnsShowTheirContents(nets));
    QCOMPARE(nets.verticalHeader()->defaultSectionSize(), 24);
    QCOMPARE(nets.selectionBehavior(), QAbstractItemView::SelectRows);
    // The user may drag the column borders of the nets grid, while those of the shapes grid below
    // are fixed.
    QCOMPARE(nets.horizontalHeader()->sectionResizeMode(0), QHeaderView::Interactive);

    const auto& shapes = Child<QTableView>(*form, "StringGridShapes");
    QCOMPARE(HeaderText(shapes), (QStringList{"Shape", "Type", "Layer", "Net"}));
    // Named as the warning and the conflicts name it: its place among the children of Shapes.
    QCOMPARE(GridText(shapes), (QList<QStringList>{{"Shape #0 at (5,05; 5,05 mm)", "FillRect", "Top", "VCC"}}));
    QVERIFY(ColumnsShowTheirContents(shapes));
    QCOMPARE(shapes.selectionBehavior(), QAbstractItemView::SelectItems);
    QCOMPARE(shapes.horizontalHeader()->sectionResizeMode(0), QHeaderView::Fixed);

    // These are the choices a run would use if the user pressed "OK" at once: selected segments
    // only, the unit mm for this board, and no swell.
    QCOMPARE(Child<QComboBox>(*form, "ComboSolderMaskRegion").currentText(), QString("Selected Segments"));
    QCOMPARE(Child<QComboBox>(*form, "ComboSolderMaskUnits").currentText(), QString("mm"));
    QCOMPARE(Child<QLineEdit>(*form, "EditSolderMaskSwell").text(), QString("0"));
    QCOMPARE(Child<QLabel>(*form, "LabelSolderMaskRegion").text(), QString("Open Mask for:"));
    QCOMPARE(Child<QLabel>(*form, "LabelSolderMaskSwell").text(), QString("Mask Swell:"));
    QCOMPARE(Child<QGroupBox>(*form, "GBSolderMask").title(), QString("Solder Mask"));
    form->close();
  }

  // One selected shape is enough to keep the window open. The same fixture without this
  // replacement is the "nothing selected" row of startupFaultsCloseTheWindow, where the window
  // closes with a message.
  void selectedShapeAloneOpensWithEmptyNetsGrid() {
    QTemporaryDir dir;
    const std::filesystem::path path =
        CopyFixture(Fixtures / "nothing-selected.xml", dir.path().toStdString(), "Type=\"FillRect\" Selected=\"N\"",
                    "Type=\"FillRect\" Selected=\"Y\"");
    TModalDriver driver;
    auto form = OpenWindow(path);
    QVERIFY(form->Waiting());
    QCOMPARE(Child<QTableView>(*form, "StringGridNets").model()->rowCount(), 0);
    QCOMPARE(Child<QTableView>(*form, "StringGridShapes").model()->rowCount(), 1);
    form->close();
  }

  // Qt Test calls this function for the rows and then runs startupFaultsCloseTheWindow once for
  // each. A row with a fixture ignores its argument; a row with neither opens an empty path.
  void startupFaultsCloseTheWindow_data() {
    QTest::addColumn<QString>("fixture");
    QTest::addColumn<QString>("argument");  // used when there is no fixture
    QTest::addColumn<QString>("message");   // empty: any text of the XML parser
    QTest::newRow("no argument") << "" << "" << "No XML or VelmoraXML file fullpath.";
    QTest::newRow("missing file") << "" << "/nonexistent/board.xml" << "File \"/nonexistent/board.xml\" not exists.";
    QTest::newRow("nothing selected") << "nothing-selected.xml" << "" << "No selected nets traces and/or segments or shapes.";
    // The message is compared as a whole, so the tags in the net name must come through as plain
    // characters.
    QTest::newRow("markup in a net name") << "markup-name.xml" << ""
                                          << "Net <b>GND</b>: point #0: no \"Width\" attribute.";
    QTest::newRow("malformed XML") << "malformed.xml" << "" << "";
  }

  void startupFaultsCloseTheWindow() {
    QFETCH(QString, fixture);
    QFETCH(QString, argument);
    QFETCH(QString, message);
    QTemporaryDir dir;
    const std::filesystem::path path = fixture.isEmpty()
                                           ? std::filesystem::path(argument.toStdString())
                                           : CopyFixture(Fixtures / fixture.toStdString(), dir.path().toStdString());
    const QByteArray before = ReadAll(path);
    TModalDriver driver;
    auto form = OpenWindow(path);
    QVERIFY(!form->isVisible());
    QVERIFY(!form->Waiting());
    // Exactly one message is expected: a fault reported twice fails the test just as a silent one
    // does.
    QCOMPARE(driver.Messages.size(), 1);
    if (message.isEmpty())
      QVERIFY(!driver.Messages[0].isEmpty());
    else
      QCOMPARE(driver.Messages[0], message);
    QCOMPARE(ReadAll(path), before);
    // Hidden files are counted too, so a leftover file with a leading dot would show. A fixture
    // row leaves just the copied board; the other rows leave the folder empty.
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).size(), fixture.isEmpty() ? 0 : 1);
  }

  // The host may start us on a board it saved under a name in another encoding.
  void opensAFileWhoseNameIsNotUtf8() {
    QTemporaryDir dir;
    // A lone E9 byte is "é" in Latin-1 but starts a longer sequence in UTF-8, which the period
    // cannot continue. The path stays a std::string throughout, because a trip through QString
    // would replace that byte and name another file.
    const std::string path = dir.path().toStdString() + "/win\xE9.xml";
    std::filesystem::rename(CopyFixture(Fixtures / "board-mm.xml", dir.path().toStdString()), path);
    TModalDriver driver;
    auto form = std::make_unique<TFormMain>(path);
    form->show();
    // The read can end in two ways, with the window waiting or closed by a fault. Waiting for
    // either makes a fault show at once instead of after ten seconds, and the next check prints
    // its message.
    QVERIFY(QTest::qWaitFor([&] { return form->Waiting() || !form->isVisible(); }, 10000));
    QVERIFY2(form->Waiting(), qPrintable(driver.Messages.join('\n')));
    QTest::mouseClick(&Child<QPushButton>(*form, "BtnOK"), Qt::LeftButton);
    QVERIFY(!form->isVisible());
    std::ifstream saved(path, std::ios::binary);
    // The extra parentheses around the first iterator keep this from being parsed as a function
    // declaration.
    const std::string after((std::istreambuf_iterator<char>(saved)), std::istreambuf_iterator<char>());
    QVERIFY(after.find("Layer=\"Top Mask\"") != std::string::npos);
    std::filesystem::remove(path);  // QTemporaryDir cannot name it
  }

  // A click on "OK" that arrives while the board is read is no choice of the
  // user's: it would write with the default region and swell. ("Cancel" works
  // during the read: main_window_read_test.cpp.)
  void clicksDuringTheReadDoNothing() {
    const QString button = "BtnOK";
    QTemporaryDir dir;
    const std::filesystem::path path = CopyFixture(Fixtures / "board-mm.xml", dir.path().toStdString());
    const QByteArray before = ReadAll(path);
    TModalDriver driver;
    // The window is created and shown here step by step, so that the test gets control back before
    // the read has run and can still queue a click.
    auto form = std::make_unique<TFormMain>(path.string());
    form->show();
    // The read is queued by now; the click comes after it in the queue.
    auto& clicked = Child<QPushButton>(*form, button.toLatin1().constData());
    // QTest::mouseClick would deliver the click immediately; a posted one is handled only when the
    // event loop runs in the wait below.
    PostClick(clicked);
    QVERIFY(QTest::qWaitFor([&] { return form->Waiting() || !form->isVisible(); }, 10000));
    // Gives the event loop a little longer, so that a click taken late would still close the
    // window or change the file before the checks.
    QTest::qWait(50);
    QVERIFY(form->isVisible());
    QVERIFY(form->Waiting());
    QVERIFY(clicked.isEnabled());
    QCOMPARE(ReadAll(path), before);
    QVERIFY(driver.Messages.isEmpty());
    QVERIFY(driver.Warnings.isEmpty());
    // Once the window waits, the same click works.
    QTest::mouseClick(&clicked, Qt::LeftButton);
    QVERIFY(!form->isVisible());
  }

  // Runs the warning twice in one window: first answered "No", then "Yes" with a smaller negative
  // swell. The second showing must be built from the new swell, with no rows left from the first.
  void negativeSwellAsksFirst() {
    QTemporaryDir dir;
    const std::filesystem::path path = CopyFixture(Fixtures / "board-mm.xml", dir.path().toStdString());
    const QByteArray before = ReadAll(path);
    TModalDriver driver;
    auto form = OpenWindow(path);
    auto& edit = Child<QLineEdit>(*form, "EditSolderMaskSwell");
    auto& region = Child<QComboBox>(*form, "ComboSolderMaskRegion");
    auto& ok = Child<QPushButton>(*form, "BtnOK");

    // The checks run while the dialog is up. A failing check in this lambda is recorded but
    // returns only from the lambda, so the test itself goes on. The callback stays set for the
    // second showing.
    driver.OnWarning = [](TFormWarning& warning) {
      QCOMPARE(warning.windowTitle(), QString("Warning"));
      QVERIFY(warning.findChild<QLabel*>("Label1")->text().contains(
          "solder mask.\nFor such segments, the solder mask will not be opened."));
      QCOMPARE(warning.findChild<QLabel*>("Label2")->text(), QString("Do you want to continue?"));
      QCOMPARE(HeaderText(*warning.findChild<QTableView*>("StringGridNets")),
               (QStringList{"Net", "Trace", "Segment", "Width (mm)", "Mask (mm)"}));
      QCOMPARE(HeaderText(*warning.findChild<QTableView*>("StringGridShapes")),
               (QStringList{"Shape", "Type", "Copper Layer", "Net"}));
      QVERIFY(ColumnsShowTheirContents(*warning.findChild<QTableView*>("StringGridNets")));
      QVERIFY(ColumnsShowTheirContents(*warning.findChild<QTableView*>("StringGridShapes")));
    };

    // "No": nothing written, every choice kept.
    edit.setText("-0,1");
    driver.WarningAnswers = {false};
    QTest::mouseClick(&ok, Qt::LeftButton);
    QCOMPARE(driver.Warnings.size(), 1);
    // The mask width is the trace width plus twice the swell: 0.2 - 2 x 0.1 = 0, so both GND
    // segments are listed with mask "0". The selected VCC segment gets no row.
    QCOMPARE(driver.Warnings[0].Segments,
             (QList<QStringList>{{"GND", "#0", "#0", "0,2", "0"}, {"GND", "#0", "#1", "0,2", "0"}}));
    QCOMPARE(driver.Warnings[0].Shapes,
             (QList<QStringList>{{"Shape #0 at (5,05; 5,05 mm)", "FillRect", "Top", "VCC"}}));
    QVERIFY(form->isVisible());
    QVERIFY(form->Waiting());
    QCOMPARE(ReadAll(path), before);
    QCOMPARE(edit.text(), QString("-0,1"));
    QCOMPARE(region.currentIndex(), riSelectedSegments);

    // Only the pad is too small now: the segment rows of the first showing are gone.
    edit.setText("-0,06");
    // With -0.06 the GND segments keep a mask of 0.2 - 0.12 = 0.08, so only the shape still needs
    // the question.
    driver.WarningAnswers = {true};
    QTest::mouseClick(&ok, Qt::LeftButton);
    QCOMPARE(driver.Warnings.size(), 2);
    // The segments grid still has four rows of five cells, all of them empty. A text left in any
    // cell fails the comparison.
    QCOMPARE(driver.Warnings[1].Segments, (QList<QStringList>(4, QStringList(5))));
    QCOMPARE(driver.Warnings[1].Shapes,
             (QList<QStringList>{{"Shape #0 at (5,05; 5,05 mm)", "FillRect", "Top", "VCC"}}));
    QVERIFY(!form->isVisible());
    const QByteArray after = ReadAll(path);
    QVERIFY(after.contains("Type=\"PolyLine\" LineWidth=\"0.08\" Layer=\"Top Mask\""));  // 0.2 - 2 x 0.06
    QVERIFY(!after.contains("Type=\"FillRect\" Layer=\"Top Mask\""));  // the pad was left out
    QVERIFY(driver.Messages.isEmpty());
  }

  // The board is read from disk again on "OK", so removing it after the first read makes the run
  // fail. The window must then report once and go on waiting, with the user's choices still open.
  void failedSaveKeepsTheWindow() {
    QTemporaryDir dir;
    const std::filesystem::path path = CopyFixture(Fixtures / "board-mm.xml", dir.path().toStdString());
    TModalDriver driver;
    auto form = OpenWindow(path);
    QVERIFY(std::filesystem::remove(path));  // gone before "OK" reads it again
    QTest::mouseClick(&Child<QPushButton>(*form, "BtnOK"), Qt::LeftButton);
    QCOMPARE(driver.Messages.size(), 1);
    QVERIFY(!driver.Messages[0].isEmpty());
    QVERIFY(form->isVisible());
    QVERIFY(form->Waiting());
    // A failed run may neither create the board anew nor leave another file beside it, hidden ones
    // included.
    QVERIFY(!std::filesystem::exists(path));
    QVERIFY(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).isEmpty());
    form->close();
  }

  void cancelAndCloseWriteNothing_data() {
    QTest::addColumn<bool>("cancel");
    QTest::newRow("Cancel") << true;
    QTest::newRow("close button") << false;
  }

  void cancelAndCloseWriteNothing() {
    QFETCH(bool, cancel);
    QTemporaryDir dir;
    const std::filesystem::path path = CopyFixture(Fixtures / "board-mm.xml", dir.path().toStdString());
    const QByteArray before = ReadAll(path);
    TModalDriver driver;
    auto form = OpenWindow(path);
    // A swell other than the default is entered first, so the window is left with a choice that
    // must be dropped and not written.
    Child<QLineEdit>(*form, "EditSolderMaskSwell").setText("0,1");
    if (cancel)
      QTest::mouseClick(&Child<QPushButton>(*form, "BtnCancel"), Qt::LeftButton);
    else
      form->close();
    QVERIFY(!form->isVisible());
    // The form object outlives its closing here because the test still owns it, so its state can
    // be read. Both lists must be empty by then.
    QCOMPARE(form->State().Board.NetList.Count(), 0);
    QCOMPARE(form->State().Board.ShapeList.Count(), 0);
    QCOMPARE(ReadAll(path), before);
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).size(), 1);
    QVERIFY(driver.Messages.isEmpty());
  }
};

// Supplies main, which creates the application and runs the private slots as tests. The moc file
// has to be included below because the class with Q_OBJECT is declared in a source file and not in
// a header.
QTEST_MAIN(MainWindowTest)
#include "main_window_test.moc"

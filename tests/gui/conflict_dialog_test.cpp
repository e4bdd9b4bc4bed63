// The conflict question in the real window and on its own: shown after "OK"
// when openings conflict with other nets; Enter and "No" go back to the window
// with nothing written, "Yes" writes. The list holds the groups worst first,
// sorts, opens into the pairs; the dialog keeps its size; the picture shows
// the chosen group's worst conflict, both items visible, and zooms.
#include <QComboBox>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QSettings>
#include <QStandardPaths>
#include <QTest>
#include <QTreeWidget>
#include <QWheelEvent>

#include "conflict_picture.h"
#include "gui_test_support.h"
#include "base/units.h"
#include "checks/exposure.h"
#include "run/run_flow.h"
#include "choosing.h"
#include "recording_ui.h"

using namespace coppervent;
using namespace coppervent::testing;

namespace {

// Net A's three segments and net B's one 0.3 apart, net C's pad below A.
const std::filesystem::path Board = std::filesystem::path(COPPERVENT_FIXTURES) / "exposure" / "groups.xml";

// Whether the picture holds a pixel near the colour.
bool Shows(const QImage& image, QColor colour) {
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x) {
      const QColor c = image.pixelColor(x, y);
      if (std::abs(c.red() - colour.red()) + std::abs(c.green() - colour.green()) +
              std::abs(c.blue() - colour.blue()) < 24)
        return true;
    }
  return false;
}

}  // namespace

void ForgetSize() { QSettings(QStringLiteral("Coppervent"), QStringLiteral("coppervent")).remove("ConflictDialog/size"); }

class ConflictDialogTest : public QObject {
  Q_OBJECT

private slots:
  void initTestCase() {
    QApplication::setQuitOnLastWindowClosed(false);
    QStandardPaths::setTestModeEnabled(true);  // the remembered size goes to a test folder
    ForgetSize();
  }
  void cleanupTestCase() { ForgetSize(); }

  void enterAndNoWriteNothingAndYesWrites() {
    QTemporaryDir dir;
    const std::filesystem::path path = CopyFixture(Board, dir.path().toStdString());
    const QByteArray before = ReadAll(path);
    TModalDriver driver;
    auto form = OpenWindow(path);
    QVERIFY(form->Waiting());
    form->findChild<QComboBox*>("ComboSolderMaskRegion")->setCurrentIndex(riSelectedNets);
    form->findChild<QLineEdit*>("EditSolderMaskSwell")->setText("0,35");
    auto& ok = *form->findChild<QPushButton*>("BtnOK");

    bool closedByEnter = false;
    driver.OnConflicts = [&](TFormConflicts& dialog) {
      QTest::keyClick(&dialog, Qt::Key_Return);
      closedByEnter = !dialog.isVisible() && dialog.result() == QDialog::Rejected;
    };
    QTest::mouseClick(&ok, Qt::LeftButton);
    QCOMPARE(driver.Conflicts.size(), 1);
    QVERIFY(closedByEnter);
    QCOMPARE(ReadAll(path), before);
    QVERIFY(form->Waiting());
    const auto& shown = driver.Conflicts[0];
    QCOMPARE(shown.Title, QString("Mask Openings"));
    QCOMPARE(shown.Totals, QString("10 conflicts in 4 groups: 7 exposes, 3 web"));
    QCOMPARE(shown.Headers, (QStringList{"Kind", "Side", "Net", "Other Net", "Conflicts", "Gap (mm)", "Position (mm)",
                                         "Item", "Other Item"}));
    QCOMPARE(shown.Rows.size(), 4);
    QCOMPARE(shown.Rows.back(), (QStringList{"web", "top", "A", "B", "3", "-0,4", "X 0; Y 0,25",
                                         "Net A, trace #0, segment #0", "Net B, trace #0, segment #0"}));

    // In the unit chosen in the window; "No" writes nothing either.
    driver.OnConflicts = nullptr;
    auto& units = *form->findChild<QComboBox*>("ComboSolderMaskUnits");
    while (units.currentIndex() > luMil) QTest::keyClick(&units, Qt::Key_Up);  // as the user picks it
    driver.ConflictAnswers = {false};
    QTest::mouseClick(&ok, Qt::LeftButton);
    QCOMPARE(driver.Conflicts.size(), 2);
    QCOMPARE(driver.Conflicts[1].Headers[5], QString("Gap (mil)"));
    QCOMPARE(driver.Conflicts[1].Rows.back()[5], QString("-15,748"));
    QCOMPARE(ReadAll(path), before);

    driver.ConflictAnswers = {true};
    QTest::mouseClick(&ok, Qt::LeftButton);
    QVERIFY(!form->isVisible());
    QVERIFY(ReadAll(path).contains("Layer=\"Top Mask\""));
    QVERIFY(driver.Messages.isEmpty());
  }

  void theListSortsOpensIntoPairsAndTheDialogKeepsItsSize() {
    TProgramState state;
    TRecordingUi ui;
    QVERIFY(LoadBoard(state, Board.string(), ui));
    state.Choices.Swell = 0.35;
    const TConflictGroups groups =
        FindConflictGroups(state.Board, testing::PlanOf(state, riSelectedNets), 0.1, TConflictPairs::Kept);
    {
      TFormConflicts dialog(nullptr, {});
      QVERIFY(dialog.minimumSize() != dialog.maximumSize());
      dialog.FillConflictList(groups, {});
      auto& list = *dialog.findChild<QTreeWidget*>("TreeConflicts");
      QCOMPARE(list.topLevelItemCount(), 4);
      // At first: exposes before web, the worst gap first within each kind.
      QList<std::pair<QString, double>> order;
      for (int r = 0; r < list.topLevelItemCount(); ++r)
        order << std::pair{list.topLevelItem(r)->text(0), list.topLevelItem(r)->text(5).replace(',', '.').toDouble()};
      QCOMPARE(order.front().first, QString("exposes"));
      QCOMPARE(order.back().first, QString("web"));
      QVERIFY(std::is_sorted(order.begin(), order.end()));
      list.sortByColumn(4, Qt::AscendingOrder);  // by count, as numbers
      QCOMPARE(list.topLevelItem(0)->text(4), QString("1"));
      QCOMPARE(list.topLevelItem(0)->text(3), QString("C"));
      list.sortByColumn(5, Qt::AscendingOrder);  // by gap, the worst first
      QTreeWidgetItem& web = *list.topLevelItem(0);
      QCOMPARE(web.text(0), QString("web"));
      list.expandItem(&web);
      QStringList items;
      for (int c = 0; c < web.childCount(); ++c) items << web.child(c)->text(7);
      items.sort();
      QCOMPARE(items, (QStringList{"Net A, trace #0, segment #0", "Net A, trace #0, segment #1",
                                   "Net A, trace #0, segment #2"}));
      dialog.resize(900, 520);
    }
    TFormConflicts again(nullptr, {});
    QCOMPARE(again.size(), QSize(900, 520));
  }

  // Each item's copper is outlined above everything: net C's pad beside A's
  // trace, and a line without a net that lies over a trace and covers it whole.
  void thePictureShowsBothItemsTheGapAndALegendAndZooms() {
    const std::filesystem::path underneath = std::filesystem::path(COPPERVENT_FIXTURES) / "exposure" / "underneath.xml";
    for (const auto& [board, other] : {std::pair{Board, QString("C")}, std::pair{underneath, QString("(no net)")}}) {
      TProgramState state;
      TRecordingUi ui;
      QVERIFY(LoadBoard(state, board.string(), ui));
      state.Choices.Swell = board == Board ? 0.35 : 0.05;
      const TOpeningPlan plan = testing::PlanOf(state, riSelectedNets);
      const TConflictGroups groups = FindConflictGroups(state.Board, plan, 0.1, TConflictPairs::Kept);
      TFormConflicts dialog(nullptr, [&](const TConflict& c) { return ConflictScene(state.Board, plan, c); });
      dialog.resize(900, 420);
      dialog.FillConflictList(groups, {});
      auto& list = *dialog.findChild<QTreeWidget*>("TreeConflicts");
      for (int r = 0; r < list.topLevelItemCount(); ++r)
        if (list.topLevelItem(r)->text(3) == other) list.setCurrentItem(list.topLevelItem(r));
      dialog.show();
      QVERIFY(QTest::qWaitForWindowExposed(&dialog));
      auto& picture = *dialog.findChild<TConflictPicture*>("PictureConflict");
      const QImage image = picture.grab().toImage();
      if (const QString keep = qEnvironmentVariable("COPPERVENT_PICTURES"); !keep.isEmpty())
        image.save(QDir(keep).filePath(board == Board ? "conflict-picture.png" : "conflict-underneath.png"));
      QVERIFY(Shows(image, QColor(0xd0, 0x7a, 0x2c)));  // the opening's own copper, in the legend at least
      QVERIFY(Shows(image.copy(0, 40, image.width(), image.height() - 40), QColor(0xff, 0xc0, 0x80)));  // its edge
      QVERIFY(Shows(image.copy(0, 40, image.width(), image.height() - 40), QColor(0x9c, 0xd0, 0xff)));  // the other's
      QVERIFY(Shows(image, QColor(0xff, 0x30, 0x30)));  // the gap

      // The wheel zooms, a double-click fits again.
      const QPointF at(picture.width() / 2.0, picture.height() / 2.0);
      QWheelEvent wheel(at, picture.mapToGlobal(at), {}, QPoint(0, 240), Qt::NoButton, Qt::NoModifier,
                        Qt::NoScrollPhase, false);
      QApplication::sendEvent(&picture, &wheel);
      QVERIFY(std::abs(picture.Zoom() - 1.25 * 1.25) < 1e-9);
      QVERIFY(picture.grab().toImage() != image);
      QTest::mouseDClick(&picture, Qt::LeftButton);
      QCOMPARE(picture.Zoom(), 1.0);
      dialog.hide();
    }
  }
};

QTEST_MAIN(ConflictDialogTest)
#include "conflict_dialog_test.moc"

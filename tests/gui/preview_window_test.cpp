// The preview window opened from the main window on the demo board: it follows
// the swell and the region, says it is drawing while it does, draws the board,
// one side or both, zooms and moves, zooms in on a conflict (a click on its
// ring, or the conflict dialog's "Show in preview"), writes nothing, and goes
// on Esc or when the main window closes.
#include <QComboBox>
#include <QLineEdit>
#include <QRegularExpression>
#include <QTreeWidget>
#include <QTest>
#include <QWheelEvent>

#include "gui_test_support.h"
#include "presentation/preview.h"
#include "preview_button.h"
#include "preview_view.h"
#include "preview_window.h"

using namespace coppervent;
using namespace coppervent::testing;

namespace {

// The widths of the new top openings drawn with a stroke, in drawing order.
std::vector<double> TopOpeningWidths(const TPreviewScene& scene) {
  std::vector<double> widths;
  for (const TPreviewFigure& figure : scene.Figures)
    if (figure.Layer == plTopOpening && !figure.Filled) widths.push_back(figure.Width);
  return widths;
}

TFormPreview& OpenPreview(TFormMain& form) {
  const auto before = form.findChild<TFormPreview*>();
  const int updates = before ? before->Updates() : 0;
  QTest::mouseClick(form.findChild<QPushButton*>("BtnPreview"), Qt::LeftButton);
  auto* preview = form.findChild<TFormPreview*>();
  if (preview == nullptr) qFatal("\"Preview\" opened no window");
  if (!QTest::qWaitFor([&] { return preview->Updates() > updates && !preview->View().Busy(); }, 10000))
    qFatal("the preview was not drawn");
  return *preview;
}

// The board point of a conflict row's position column, "X 0; Y 0,25" (mm).
TDPoint PositionOf(const QTreeWidgetItem& row) {
  const QRegularExpressionMatch m = QRegularExpression("X (-?[0-9,]+); Y (-?[0-9,]+)").match(row.text(6));
  if (!m.hasMatch()) qFatal("no position in the row");
  return {m.captured(1).replace(',', '.').toDouble(), m.captured(2).replace(',', '.').toDouble()};
}

double Distance(const TDPoint& a, const TDPoint& b) { return std::hypot(a.x - b.x, a.y - b.y); }

int PixelsLike(const QImage& image, const QColor& colour) {
  int count = 0;
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x) count += image.pixelColor(x, y) == colour;
  return count;
}

}  // namespace

class PreviewWindowTest : public QObject {
  Q_OBJECT

private slots:
  void init() { QApplication::setQuitOnLastWindowClosed(false); }

  void followsTheSwellAndTheRegionAndWritesNothing() {
    QTemporaryDir dir;
    const auto board = CopyFixture(COPPERVENT_EXAMPLES "/demo-board.xml", dir.path().toStdString());
    const QByteArray before = ReadAll(board);
    auto form = OpenWindow(board);
    form->findChild<QComboBox*>("ComboSolderMaskRegion")->setCurrentIndex(riSelectedNets);
    TFormPreview& preview = OpenPreview(*form);
    const std::vector<double> atZero = TopOpeningWidths(preview.View().Scene());
    QVERIFY(!atZero.empty());

    int updates = preview.Updates();
    form->findChild<QLineEdit*>("EditSolderMaskSwell")->setText("0,1");
    QVERIFY(QTest::qWaitFor([&] { return preview.Updates() > updates; }, 5000));
    const std::vector<double> atSwell = TopOpeningWidths(preview.View().Scene());
    QCOMPARE(atSwell.size(), atZero.size());
    for (size_t i = 0; i < atZero.size(); ++i) QVERIFY(std::abs(atSwell[i] - (atZero[i] + 0.2)) < 1e-9);

    updates = preview.Updates();
    form->findChild<QComboBox*>("ComboSolderMaskRegion")->setCurrentIndex(riSelectedSegments);
    QVERIFY(QTest::qWaitFor([&] { return preview.Updates() > updates; }, 5000));
    QVERIFY(TopOpeningWidths(preview.View().Scene()).size() < atZero.size());
    QCOMPARE(ReadAll(board), before);

    // The preview borrows the main window's board: it goes first.
    form->close();
    QVERIFY(!preview.isVisible());
  }

  void showsOneSideOrBothSaysItIsDrawingAndClosesOnEsc() {
    QTemporaryDir dir;
    auto form = OpenWindow(CopyFixture(COPPERVENT_EXAMPLES "/demo-board.xml", dir.path().toStdString()));
    form->findChild<QComboBox*>("ComboSolderMaskRegion")->setCurrentIndex(riSelectedNets);
    TFormPreview& preview = OpenPreview(*form);
    auto& view = const_cast<TPreviewView&>(preview.View());
    QVERIFY(QTest::qWaitForWindowExposed(&preview));
    const QColor top("#e0662b"), bottom("#3f7fd6"), inner("#8a8a8a");
    auto& side = Child<QComboBox>(preview, "ComboPreviewSide");
    struct TCase {
      TPreviewSides Sides;
      bool Top, Bottom, Inner;
    };
    for (const TCase& c : {TCase{TPreviewSides::Top, true, false, false}, TCase{TPreviewSides::Bottom, false, true, false},
                           TCase{TPreviewSides::Both, true, true, true}}) {
      side.setCurrentIndex(static_cast<int>(c.Sides));
      QCOMPARE(view.Sides(), c.Sides);
      QVERIFY(view.Busy());
      QVERIFY(QTest::qWaitFor([&] { return !view.Busy(); }, 5000));
      const QImage picture = view.grab().toImage();
      QCOMPARE(PixelsLike(picture, top) > 100, c.Top);
      QCOMPARE(PixelsLike(picture, bottom) > 20, c.Bottom);
      QCOMPARE(PixelsLike(picture, inner) > 20, c.Inner);
    }

    // A change of the swell: the old picture says at once that a new one is on its way.
    QVERIFY(!view.Busy());
    const QImage before = view.grab().toImage();
    const int updates = preview.Updates();
    form->findChild<QLineEdit*>("EditSolderMaskSwell")->setText("0,1");
    QVERIFY(view.Busy());
    QVERIFY(view.grab().toImage() != before);  // the same board, with the sign over it
    QVERIFY(QTest::qWaitFor([&] { return preview.Updates() > updates && !view.Busy(); }, 5000));

    QTest::keyClick(&preview, Qt::Key_Escape);
    QVERIFY(!preview.isVisible());
    QVERIFY(form->isVisible());
    form->close();
  }

  void drawsTheBoardAndZoomsAboutTheCursor() {
    QTemporaryDir dir;
    auto form = OpenWindow(CopyFixture(COPPERVENT_EXAMPLES "/demo-board.xml", dir.path().toStdString()));
    form->findChild<QComboBox*>("ComboSolderMaskRegion")->setCurrentIndex(riSelectedNets);
    TFormPreview& preview = OpenPreview(*form);
    auto& view = const_cast<TPreviewView&>(preview.View());
    QVERIFY(QTest::qWaitForWindowExposed(&preview));

    const QImage picture = view.grab().toImage();
    QVERIFY(PixelsLike(picture, QColor("#e0662b")) > 100);  // top copper
    QVERIFY(PixelsLike(picture, QColor("#fff27a")) > 100);  // the line around the top openings
    QVERIFY(PixelsLike(picture, QColor("#ff3030")) == 0);   // no conflict at swell 0
    // The layers painted on threads make the picture the plain way makes.
    view.SetLayerPainting(TPainterCanvas::TLayers::InTurn);
    QVERIFY(QTest::qWaitFor([&] { return !view.Busy(); }, 5000));
    QCOMPARE(view.grab().toImage(), picture);
    view.SetLayerPainting(TPainterCanvas::TLayers::OnThreads);

    const double scale = view.Scale();
    const QPointF at(view.width() / 3.0, view.height() / 3.0);
    QWheelEvent wheel(at, view.mapToGlobal(at), {}, QPoint(0, 240), Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase,
                      false);
    QApplication::sendEvent(&view, &wheel);
    QVERIFY(std::abs(view.Scale() - scale * 1.25 * 1.25) < 1e-9 * scale);
    QTest::mouseDClick(&view, Qt::LeftButton);
    QVERIFY(std::abs(view.Scale() - scale) < 1e-9 * scale);
    form->close();
  }

  // The preview works on the main window's board: one worked out while "OK"
  // waits for an answer would change what the run writes.
  void aPreviewDueDuringOkChangesNothingOfTheRun() {
    QTemporaryDir withPreview, without;
    QByteArray written[2];
    for (QTemporaryDir* dir : {&withPreview, &without}) {
      const auto board = CopyFixture(COPPERVENT_EXAMPLES "/demo-board.xml", dir->path().toStdString());
      auto form = OpenWindow(board);
      form->findChild<QComboBox*>("ComboSolderMaskRegion")->setCurrentIndex(riSelectedNets);
      form->findChild<QLineEdit*>("EditSolderMaskSwell")->setText("-0,2");
      TFormPreview* preview = dir == &withPreview ? &OpenPreview(*form) : nullptr;
      TModalDriver driver;
      driver.WarningAnswers = {true};
      bool warned = false;
      driver.OnWarning = [&](TFormWarning&) {
        warned = true;
        if (preview) preview->UpdateNow();  // as its timer would, were it due now
      };
      QTest::mouseClick(form->findChild<QPushButton*>("BtnOK"), Qt::LeftButton);
      QVERIFY(warned);
      QVERIFY(!form->isVisible());
      written[dir == &without] = ReadAll(board);
    }
    QCOMPARE(written[0], written[1]);
  }

  void ringsTheConflicts() {
    QTemporaryDir dir;
    auto form = OpenWindow(CopyFixture(COPPERVENT_FIXTURES "/exposure/conflicts.xml", dir.path().toStdString()));
    form->findChild<QComboBox*>("ComboSolderMaskRegion")->setCurrentIndex(riSelectedNets);
    form->findChild<QLineEdit*>("EditSolderMaskSwell")->setText("0,12");
    TFormPreview& preview = OpenPreview(*form);
    QVERIFY(!preview.View().Scene().Markers.empty());
    const QImage picture = const_cast<TPreviewView&>(preview.View()).grab().toImage();
    // Above the legend, whose entry for the conflicts is a ring too.
    QVERIFY(PixelsLike(picture.copy(0, 0, picture.width(), picture.height() - 40), QColor("#ff3030")) > 20);

    // A click on a ring zooms in on it.
    auto& view = const_cast<TPreviewView&>(preview.View());
    const TPreviewMarker marker = view.Scene().Markers.back();
    const double scale = view.Scale();
    QTest::mouseClick(&view, Qt::LeftButton, {}, view.ViewPointOf(marker.Centre).toPoint());
    QVERIFY(view.Scale() > 4 * scale);
    QVERIFY(Distance(view.Centre(), marker.Centre) < 2 / view.Scale());
    form->close();
  }

  // From the conflict dialog: the preview opens on the run's openings if it was
  // not open, and goes to the chosen conflict, its side alone shown.
  void showInPreviewTakesThePreviewToTheConflict() {
    QTemporaryDir dir;
    auto form = OpenWindow(CopyFixture(COPPERVENT_FIXTURES "/exposure/groups.xml", dir.path().toStdString()));
    form->findChild<QComboBox*>("ComboSolderMaskRegion")->setCurrentIndex(riSelectedNets);
    form->findChild<QLineEdit*>("EditSolderMaskSwell")->setText("0,35");
    TModalDriver driver;
    bool checked = false;
    driver.OnConflicts = [&](TFormConflicts& dialog) {
      auto& list = Child<QTreeWidget>(dialog, "TreeConflicts");
      QVERIFY(list.topLevelItemCount() >= 2);
      list.setCurrentItem(list.topLevelItem(0));
      Child<QPushButton>(dialog, "ButtonShowInPreview").click();
      TFormPreview* preview = form->findChild<TPreviewButton*>("BtnPreview")->Preview();
      QVERIFY(preview && preview->isVisible());
      const TPreviewView& view = preview->View();
      // Ringed as the preview of the choices rings them: each group at its worst.
      QCOMPARE(view.Scene().Markers.size(), static_cast<size_t>(list.topLevelItemCount()));
      QVERIFY(Distance(view.Centre(), PositionOf(*list.topLevelItem(0))) < 0.5);
      QCOMPARE(view.Sides(), TPreviewSides::Top);  // the conflict's side alone
      // With the bottom alone shown, a double-click on a top conflict shows the top.
      Child<QComboBox>(*preview, "ComboPreviewSide").setCurrentIndex(static_cast<int>(TPreviewSides::Bottom));
      QTreeWidgetItem& second = *list.topLevelItem(1);
      list.setCurrentItem(&second);
      const QPoint at = list.visualItemRect(&second).center();
      QTest::mouseClick(list.viewport(), Qt::LeftButton, {}, at);  // as the first click of the two
      QTest::mouseDClick(list.viewport(), Qt::LeftButton, {}, at);
      QCOMPARE(view.Sides(), TPreviewSides::Top);
      QVERIFY(Distance(view.Centre(), PositionOf(second)) < 0.5);
      // While the question waits, the preview still takes the mouse, as the
      // window system hands it over: a click on a ring zooms in.
      auto& shown = const_cast<TPreviewView&>(view);
      shown.Fit();
      const double scale = shown.Scale();
      const QPoint ring = shown.mapTo(preview, shown.ViewPointOf(shown.Scene().Markers[0].Centre).toPoint());
      QTest::mouseClick(preview->windowHandle(), Qt::LeftButton, {}, ring);
      QVERIFY(shown.Scale() > 4 * scale);
      checked = true;
    };
    QTest::mouseClick(form->findChild<QPushButton*>("BtnOK"), Qt::LeftButton);
    QVERIFY(checked);
    form->close();
  }
};

QTEST_MAIN(PreviewWindowTest)
#include "preview_window_test.moc"

// Refreshes the pictures of the windows in docs/ from the real board of the
// fixtures, as users see them on a board of their own:
//   COPPERVENT_SCREENSHOTS=docs build/tests/screenshots
// and at the scales of high-resolution screens, as main-window@1.5x.png, ...:
//   QT_SCALE_FACTOR=1.5 COPPERVENT_SCREENSHOTS=docs build/tests/screenshots
// Without COPPERVENT_SCREENSHOTS it has nothing to do.
#include <QComboBox>
#include <QLineEdit>
#include <QProgressBar>
#include <QTest>

#include "gui_test_support.h"
#include "large_board.h"
#include "preview_view.h"
#include "preview_window.h"

using namespace coppervent;
using namespace coppervent::testing;

// "main-window.png" at scale 1, "main-window@1.5x.png" at 1.5.
QString PictureName(const QString& name) {
  const QString scale = qEnvironmentVariable("QT_SCALE_FACTOR");
  if (scale.isEmpty() || scale.toDouble() == 1.0) return name + ".png";
  return name + "@" + scale + "x.png";
}

class Screenshots : public QObject {
  Q_OBJECT

private slots:
  void capture() {
    const QString folder = qEnvironmentVariable("COPPERVENT_SCREENSHOTS");
    if (folder.isEmpty()) QSKIP("COPPERVENT_SCREENSHOTS names no folder");
    QApplication::setQuitOnLastWindowClosed(false);
    QTemporaryDir dir;
    TModalDriver driver;
    const std::string board = COPPERVENT_FIXTURES "/boards/buspirate6-rev2b.xml";
    auto form = OpenWindow(CopyFixture(board, dir.path().toStdString()));
    QVERIFY(form->Waiting());
    QVERIFY(form->grab().save(QDir(folder).filePath(PictureName("main-window"))));

    form->findChild<QComboBox*>("ComboSolderMaskRegion")->setCurrentIndex(2);
    form->findChild<QLineEdit*>("EditSolderMaskSwell")->setText("-0,2");
    bool saved = false;
    driver.OnWarning = [&](TFormWarning& warning) {
      saved = warning.grab().save(QDir(folder).filePath(PictureName("warning-dialog")));
    };
    driver.WarningAnswers = {false};
    QTest::mouseClick(form->findChild<QPushButton*>("BtnOK"), Qt::LeftButton);
    QVERIFY(saved);
    form->close();

    // The conflict question at a swell of 0.05 mm, where some openings come too
    // close to another net's.
    auto crowded = OpenWindow(CopyFixture(board, dir.path().toStdString()));
    QVERIFY(crowded->Waiting());
    crowded->findChild<QComboBox*>("ComboSolderMaskRegion")->setCurrentIndex(2);
    crowded->findChild<QLineEdit*>("EditSolderMaskSwell")->setText("0,05");
    saved = false;
    driver.OnConflicts = [&](TFormConflicts& dialog) {
      saved = dialog.grab().save(QDir(folder).filePath(PictureName("conflict-dialog")));
    };
    driver.ConflictAnswers = {false};
    QTest::mouseClick(crowded->findChild<QPushButton*>("BtnOK"), Qt::LeftButton);
    QVERIFY(saved);
    crowded->close();

    // The progress bar, while a board that takes a while is read: a board large
    // enough that a fast machine still shows the bar counting its nets.
    auto reading = std::make_unique<TFormMain>(WriteLargeBoard(dir.path().toStdString(), 24000).string());
    reading->show();
    const auto* bar = reading->findChild<QProgressBar*>("ProgressBar");
    QVERIFY(QTest::qWaitFor([&] { return bar->isVisible() && bar->value() > 0; }, 30000));
    QVERIFY(reading->grab().save(QDir(folder).filePath(PictureName("main-window-reading"))));
    reading->close();

    // The preview of the board's nets at a swell of 0.05 mm.
    auto previewed = OpenWindow(CopyFixture(board, dir.path().toStdString()));
    QVERIFY(previewed->Waiting());
    previewed->findChild<QComboBox*>("ComboSolderMaskRegion")->setCurrentIndex(2);
    previewed->findChild<QLineEdit*>("EditSolderMaskSwell")->setText("0,05");
    QTest::mouseClick(previewed->findChild<QPushButton*>("BtnPreview"), Qt::LeftButton);
    TFormPreview* preview = previewed->findChild<TFormPreview*>();
    QVERIFY(preview != nullptr);
    QVERIFY(QTest::qWaitFor([&] { return preview->Updates() > 0 && !preview->View().Busy(); }, 10000));
    QVERIFY(preview->grab().save(QDir(folder).filePath(PictureName("preview-window"))));
    previewed->close();
  }
};

QTEST_MAIN(Screenshots)
#include "screenshots.moc"

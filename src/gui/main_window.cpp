#include "main_window.h"

#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QTableView>
#include <QThread>
#include <QTimer>
#include <QVBoxLayout>

#include "base/texts.h"
#include "base/units.h"
#include "board_read.h"
#include "conflict_dialog.h"
#include "form_look.h"
#include "run/run_flow.h"
#include "run/run_summary.h"
#include "progress_bar.h"
#include "replace_earlier_box.h"
#include "preview_button.h"
#include "run/run_preview.h"
#include "selection_grids.h"
#include "solder_mask_group.h"
#include "warning_dialog.h"
#include "window_size.h"
#include "worker.h"

namespace coppervent {

namespace {

const QString SizeKey = QStringLiteral("MainWindow/size");

}  // namespace

// The flow's way to the user in this window: message boxes over the window and
// the warning dialog.
class TWindowUserInterface final : public IUserInterface {
public:
  // showInPreview takes the preview to a conflict of the run's plan and groups.
  using TShowInPreview = std::function<void(const TConflict&, const TOpeningPlan&, const TConflictGroups&)>;
  TWindowUserInterface(QWidget& window, TFormWarning& formWarning, const TProgramState& state,
                       TShowInPreview showInPreview)
      : FWindow(window), FFormWarning(formWarning), FState(state), FShowInPreview(std::move(showInPreview)) {}

  void ShowMessage(const std::string& text) override {
    OnWindowThread([&] {
      QMessageBox box(QMessageBox::NoIcon, QGuiApplication::applicationDisplayName(), QString::fromStdString(text),
                      QMessageBox::Ok, &FWindow);
      // Messages quote the file (net names, paths): never let them render as markup.
      box.setTextFormat(Qt::PlainText);
      box.exec();
      return true;
    });
  }

  bool AskToContinue(const TWarningRows& rows) override {
    return OnWindowThread([&] { return FFormWarning.AskToContinue(rows); });
  }

  bool AskToWriteConflicts(const TConflictGroups& groups, const TShownUnits& units,
                           const TOpeningPlan& plan) override {
    return OnWindowThread([&] {
      TFormConflicts dialog(
          &FWindow, [this, &plan](const TConflict& c) { return ConflictScene(FState.Board, plan, c); },
          [&](const TConflict& c) { FShowInPreview(c, plan, groups); });
      return dialog.AskToWriteConflicts(groups, units);
    });
  }

private:
  // "OK" runs on a thread of its own; its boxes and dialogs belong to the
  // window's thread, and the run waits for the answer.
  template <class TAsk>
  bool OnWindowThread(TAsk ask) {
    if (QThread::currentThread() == FWindow.thread()) return ask();
    bool answer = false;
    QMetaObject::invokeMethod(&FWindow, [&] { answer = ask(); }, Qt::BlockingQueuedConnection);
    return answer;
  }

  QWidget& FWindow;             // borrowed: the main window
  TFormWarning& FFormWarning;   // borrowed: owned by the main window
  const TProgramState& FState;  // borrowed: the main window's
  TShowInPreview FShowInPreview;
};

TFormMain::TFormMain(std::string firstArgument, QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                          Qt::WindowMaximizeButtonHint | Qt::WindowCloseButtonHint),
      FFirstArgument(std::move(firstArgument)),
      FState(std::make_unique<TProgramState>()),
      FRead(std::make_unique<TBoardRead>()) {
  setObjectName(QStringLiteral("FormMain"));
  setFont(FormFont());
  setWindowIcon(AppIcon());
  CreateControls();
  FormCreate();
  FFormWarning = new TFormWarning(this);
  // While a question waits, the run's state is the window's: the preview shows the run's own scene.
  FUserInterface = std::make_unique<TWindowUserInterface>(
      *this, *FFormWarning, *FState, [this](const TConflict& c, const TOpeningPlan& plan, const TConflictGroups& groups) {
        BtnPreview->ShowConflict(c, [&] { return PreviewOf(*FState, &plan, groups.Worst()); });
      });
  if (!RestoreSize(*this, SizeKey)) resize(sizeHint());
  if (const QScreen* screen = QGuiApplication::primaryScreen())
    move(screen->availableGeometry().center() - rect().center());
}

TFormMain::~TFormMain() {
  StopReading();
  // The models borrow from the state: let go of it before it is freed.
  FGrids->Clear();
}

void TFormMain::CreateControls() {
  BtnOK = new QPushButton(ToQString(texts::ButtonOK), this);
  BtnOK->setObjectName(QStringLiteral("BtnOK"));
  BtnCancel = new QPushButton(ToQString(texts::ButtonCancel), this);
  BtnCancel->setObjectName(QStringLiteral("BtnCancel"));
  // At the left of the button row, and only while a step takes its time.
  FProgressBar = new TFormProgressBar(FState->Progress, this);
  FGrids = std::make_unique<TSelectionGrids>(*this);
  FSolderMask = new TSolderMaskGroup(*FState, this);
  BtnPreview = new TPreviewButton(*FState, *FSolderMask, [this] { return FWaiting; }, this);
  LayOutControls();

  setTabOrder(BtnOK, BtnCancel);
  setTabOrder(BtnCancel, &FGrids->Nets());
  setTabOrder(&FGrids->Nets(), &FSolderMask->Region());
  setTabOrder(&FSolderMask->Region(), &FSolderMask->Swell());
  setTabOrder(&FSolderMask->Swell(), &FSolderMask->Units());
  setTabOrder(&FSolderMask->Units(), &FSolderMask->ReplaceEarlier());
  setTabOrder(&FSolderMask->ReplaceEarlier(), &FGrids->Shapes());
  connect(BtnOK, &QPushButton::clicked, this, &TFormMain::BtnOKClick);
  connect(BtnCancel, &QPushButton::clicked, this, &TFormMain::BtnCancelClick);
  connect(&FSolderMask->Swell(), &QLineEdit::textChanged, this, &TFormMain::ShowSwellState);
  connect(FRead.get(), &TBoardRead::Ended, this, &TFormMain::BoardRead);
  // Until the board is read and the window waits, the choices take no click:
  // one made meanwhile is no choice made on the board shown. "Cancel" stops the read.
  SetChoicesEnabled(false);
}

// The grids share what height the window has; the choices and the buttons keep theirs.
void TFormMain::LayOutControls() {
  auto* buttons = new QHBoxLayout;
  buttons->addWidget(FProgressBar, 1);
  buttons->addStretch();
  buttons->addWidget(BtnPreview);
  buttons->addWidget(BtnOK);
  buttons->addWidget(BtnCancel);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(&FGrids->NetsGroup(), 1);
  layout->addWidget(FSolderMask);
  layout->addWidget(&FGrids->ShapesGroup(), 1);
  layout->addLayout(buttons);
}

void TFormMain::FormCreate() {
  FVersionInfo.GetInfo(QCoreApplication::applicationFilePath().toStdString());
  const QString caption = ToQString(texts::Format(texts::Caption, {FVersionInfo.FileVersion()}));
  setWindowTitle(caption);
  QGuiApplication::setApplicationDisplayName(caption);
}

void TFormMain::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  if (FShowHandled) return;
  FShowHandled = true;
  // Read once the window is on screen: message boxes then have a parent to sit
  // on, and closing from inside the show itself is avoided.
  QTimer::singleShot(0, this, &TFormMain::FormShow);
}

void TFormMain::FormShow() {
  FProgressBar->Begin();
  FRead->Start(*FState, FFirstArgument);
}

// Comes only for a read that ended by itself: a close stops the read first.
void TFormMain::BoardRead(bool boardRead) {
  FProgressBar->End();
  FRead->ShowMessagesThrough(*FUserInterface);
  if (!boardRead) {
    close();
    return;
  }
  // The file's unit, set without running the change handler.
  FSolderMask->Units().setCurrentIndex(FState->Board.FileUnits);
  FGrids->Fill(*FState);
  FSolderMask->ReplaceEarlier().BoardRead();
  // The window opens at the size it was left at, and grows where that does
  // not show this board's names whole. The grids share the height as their
  // hints do: at the size the window opens at, each is as tall as its hint.
  GrowToShowContents(*this);
  auto& layout = static_cast<QBoxLayout&>(*this->layout());
  layout.setStretchFactor(&FGrids->NetsGroup(), FGrids->NetsGroup().sizeHint().height());
  layout.setStretchFactor(&FGrids->ShapesGroup(), FGrids->ShapesGroup().sizeHint().height());
  FWaiting = true;
  SetChoicesEnabled(true);
  // The swell is what the user types first; a Space or an Enter there writes nothing unmeant.
  FSolderMask->Swell().setFocus();
  FSolderMask->Swell().selectAll();
}

bool TFormMain::Reading() const { return FRead->Running(); }

// Stops a read that still runs and waits for it; the file was only ever read.
void TFormMain::StopReading() {
  if (!FRead->Running()) return;
  FRead->Stop();
  FProgressBar->End();
}

void TFormMain::closeEvent(QCloseEvent* event) {
  // "OK" runs to its end: its questions are modal, and a save is never cut short.
  if (FRunningOk) {
    event->ignore();
    return;
  }
  // The read stops at its next net, or once the parse it is in has ended:
  // the window is gone from the screen meanwhile.
  if (Reading()) hide();
  StopReading();
  // Only a size the board was shown at: not one left by a read that failed or was stopped.
  if (FWaiting) KeepSize(*this, SizeKey);
  FormClose();
  event->accept();
}

void TFormMain::FormClose() {
  FWaiting = false;
  BtnPreview->ClosePreview();
  // The grids borrow from the board: they let go of it first.
  FGrids->Clear();
  UnloadBoard(*FState);
}

// The run goes on a thread of its own, so that the window shows its progress;
// its questions come up over the window as before.
void TFormMain::BtnOKClick() {
  // However "OK" is reached, never with a swell that is not a number.
  if (!FWaiting || !FSolderMask->SwellIsNumber()) return;
  QWidget* const focused = focusWidget();
  SetChoicesEnabled(false);
  BtnCancel->setEnabled(false);  // a run is never cut short: its save is all or nothing
  FRunningOk = true;
  FProgressBar->Begin();
  BtnPreview->Hold(true);
  TRunResult result;
  try {
    RunWhileEventsGoOn([&] { result = RunMaskJob(*FState, *FUserInterface); });
  } catch (const std::exception& error) {
    // Whatever the flow did not report itself: shown, and the window stays for another try.
    ShowError(error);
  }
  BtnPreview->Hold(false);
  FProgressBar->End();
  FRunningOk = false;
  BtnCancel->setEnabled(true);
  if (result.Outcome == TRunOutcome::Done && result.Saved) {
    close();
    return;
  }
  // Done with nothing to save: said as the command line says it, and the
  // window stays for other choices.
  if (result.Outcome == TRunOutcome::Done) ShowNothingNew(result);
  SetChoicesEnabled(true);
  if (focused) focused->setFocus();
}

void TFormMain::ShowNothingNew(const TRunResult& result) {
  const TRunChoices& choices = FState->Choices;
  const TSummaryChoices summary{choices.Region, ConvertUnits(FState->Board.FileUnits, choices.SwellUnits, choices.Swell),
                                choices.SwellUnits, FState->Document.SourceFileName, FState->DisplayDecimalSeparator,
                                FState->Board.FileUnits};
  FUserInterface->ShowMessage(Summary(summary, {}, result));
}

void TFormMain::BtnCancelClick() { close(); }

void TFormMain::ShowError(const std::exception& error) { FUserInterface->ShowMessage(error.what()); }

// Enter is "OK" (and does nothing while the swell is no number), Esc is
// "Cancel"; Enter on a focused "Cancel" means that button.
void TFormMain::keyPressEvent(QKeyEvent* event) {
  const int key = event->key();
  if (key == Qt::Key_Return || key == Qt::Key_Enter) {
    QPushButton* button = focusWidget() == BtnCancel ? BtnCancel : BtnOK;
    if (button->isEnabled()) button->click();
  } else if (key == Qt::Key_Escape) {
    if (BtnCancel->isEnabled()) BtnCancel->click();
  } else {
    QWidget::keyPressEvent(event);
  }
}

void TFormMain::SetChoicesEnabled(bool enabled) {
  for (QWidget* control : std::initializer_list<QWidget*>{BtnPreview, &FSolderMask->Region(),
                                                          &FSolderMask->Swell(), &FSolderMask->Units(),
                                                          &FSolderMask->ReplaceEarlier()})
    control->setEnabled(enabled);
  ShowSwellState();
}

// "OK" waits for a swell that is a number.
void TFormMain::ShowSwellState() {
  const bool number = FSolderMask->ShowSwellState();
  BtnOK->setEnabled(FWaiting && FSolderMask->Swell().isEnabled() && number);
}

}  // namespace coppervent

#include "main_window.h"

#include <cmath>

#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QTableView>
#include <QTimer>

#include "base/texts.h"
#include "base/units.h"
#include "conflict_dialog.h"
#include "form_look.h"
#include "grid_models.h"
#include "mask/run_flow.h"
#include "warning_dialog.h"

namespace coppervent {

namespace {

constexpr int GridWidth = 288;

}  // namespace

// The flow's way to the user in this window: message boxes over the window and
// the warning dialog.
class TWindowUserInterface final : public IUserInterface {
public:
  TWindowUserInterface(QWidget& window, TFormWarning& formWarning, const TProgramState& state)
      : FWindow(window), FFormWarning(formWarning), FState(state) {}

  void ShowMessage(const std::string& text) override {
    QMessageBox box(QMessageBox::NoIcon, QGuiApplication::applicationDisplayName(), QString::fromStdString(text),
                    QMessageBox::Ok, &FWindow);
    // Messages quote the file (net names, paths): never let them render as markup.
    box.setTextFormat(Qt::PlainText);
    box.exec();
  }

  bool AskToContinue(const TWarningRows& rows) override { return FFormWarning.AskToContinue(rows); }

  bool AskToWriteConflicts(const TConflictGroups& groups, const TShownUnits& units) override {
    TFormConflicts dialog(&FWindow, [this](const TConflict& c) { return ConflictScene(FState, c); });
    return dialog.AskToWriteConflicts(groups, units);
  }

private:
  QWidget& FWindow;             // borrowed: the main window
  TFormWarning& FFormWarning;   // borrowed: owned by the main window
  const TProgramState& FState;  // borrowed: the main window's
};

TFormMain::TFormMain(std::string firstArgument, QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                          Qt::WindowCloseButtonHint),
      FFirstArgument(std::move(firstArgument)),
      FState(std::make_unique<TProgramState>()) {
  setObjectName(QStringLiteral("FormMain"));
  setFont(FormFont());
  setWindowIcon(AppIcon());
  setFixedSize(320, 534);
  CreateControls();
  FormCreate();
  FFormWarning = new TFormWarning(this);
  FUserInterface = std::make_unique<TWindowUserInterface>(*this, *FFormWarning, *FState);
  if (const QScreen* screen = QGuiApplication::primaryScreen())
    move(screen->availableGeometry().center() - rect().center());
}

TFormMain::~TFormMain() {
  // The models borrow from the state: let go of it before it is freed.
  FNetsModel->Clear();
  FShapesModel->Clear();
}

void TFormMain::CreateControls() {
  BtnOK = new QPushButton(this);
  BtnOK->setObjectName(QStringLiteral("BtnOK"));
  BtnOK->setGeometry(156, 500, 75, 25);
  BtnOK->setText(ToQString(texts::ButtonOK));

  BtnCancel = new QPushButton(this);
  BtnCancel->setObjectName(QStringLiteral("BtnCancel"));
  BtnCancel->setGeometry(237, 500, 75, 25);
  BtnCancel->setText(ToQString(texts::ButtonCancel));

  CreateNetsGroup();
  CreateSolderMaskGroup();
  CreateShapesGroup();

  setTabOrder(BtnOK, BtnCancel);
  setTabOrder(BtnCancel, StringGridNets);
  setTabOrder(StringGridNets, ComboSolderMaskRegion);
  setTabOrder(ComboSolderMaskRegion, EditSolderMaskSwell);
  setTabOrder(EditSolderMaskSwell, ComboSolderMaskUnits);
  setTabOrder(ComboSolderMaskUnits, StringGridShapes);
  BtnOK->setFocus();
  // Until the board is read and the window waits, "OK" and "Cancel" do nothing.
  BtnOK->setEnabled(false);
  BtnCancel->setEnabled(false);

  connect(BtnOK, &QPushButton::clicked, this, &TFormMain::BtnOKClick);
  connect(BtnCancel, &QPushButton::clicked, this, &TFormMain::BtnCancelClick);
  connect(EditSolderMaskSwell, &QLineEdit::textChanged, this, &TFormMain::EditSolderMaskSwellChange);
  // activated, not currentIndexChanged: only the user's choice re-expresses the swell.
  connect(ComboSolderMaskUnits, &QComboBox::activated, this, &TFormMain::ComboSolderMaskUnitsChange);
}

void TFormMain::CreateNetsGroup() {
  GBNets = new QGroupBox(this);
  GBNets->setObjectName(QStringLiteral("GBNets"));
  GBNets->setGeometry(8, 8, 304, 194);
  StringGridNets = new QTableView(GBNets);
  StringGridNets->setObjectName(QStringLiteral("StringGridNets"));
  StringGridNets->setGeometry(8, 20, GridWidth, 160);
  FNetsModel = new TNetsTableModel(this);
  StringGridNets->setModel(FNetsModel);
  SetUpGrid(*StringGridNets, {.ColumnWidth = (GridWidth - 5) / 3, .WholeRowSelection = true, .ColumnSizing = true});
}

void TFormMain::CreateSolderMaskGroup() {
  GBSolderMask = new QGroupBox(this);
  GBSolderMask->setObjectName(QStringLiteral("GBSolderMask"));
  GBSolderMask->setGeometry(8, 208, 304, 86);
  LabelSolderMaskRegion = new QLabel(GBSolderMask);
  LabelSolderMaskRegion->setObjectName(QStringLiteral("LabelSolderMaskRegion"));
  LabelSolderMaskRegion->move(8, 24);
  LabelSolderMaskSwell = new QLabel(GBSolderMask);
  LabelSolderMaskSwell->setObjectName(QStringLiteral("LabelSolderMaskSwell"));
  LabelSolderMaskSwell->move(8, 54);

  ComboSolderMaskRegion = new QComboBox(GBSolderMask);
  ComboSolderMaskRegion->setObjectName(QStringLiteral("ComboSolderMaskRegion"));
  ComboSolderMaskRegion->setGeometry(152, 20, 145, 22);
  ComboSolderMaskRegion->addItems(
      {ToQString(texts::RegionSegments), ToQString(texts::RegionTraces), ToQString(texts::RegionNets)});
  ComboSolderMaskRegion->setCurrentIndex(riSelectedSegments);

  EditSolderMaskSwell = new QLineEdit(GBSolderMask);
  EditSolderMaskSwell->setObjectName(QStringLiteral("EditSolderMaskSwell"));
  EditSolderMaskSwell->setGeometry(152, 50, 88, 22);
  EditSolderMaskSwell->installEventFilter(this);

  ComboSolderMaskUnits = new QComboBox(GBSolderMask);
  ComboSolderMaskUnits->setObjectName(QStringLiteral("ComboSolderMaskUnits"));
  ComboSolderMaskUnits->setGeometry(246, 50, 50, 22);
  for (int unit : {uiInch, uiMil, uiMm}) ComboSolderMaskUnits->addItem(ToQString(UnitName(unit)));
}

void TFormMain::CreateShapesGroup() {
  GBShapes = new QGroupBox(this);
  GBShapes->setObjectName(QStringLiteral("GBShapes"));
  GBShapes->setGeometry(8, 300, 304, 194);
  StringGridShapes = new QTableView(GBShapes);
  StringGridShapes->setObjectName(QStringLiteral("StringGridShapes"));
  StringGridShapes->setGeometry(8, 20, GridWidth, 160);
  FShapesModel = new TShapesTableModel(this);
  StringGridShapes->setModel(FShapesModel);
  SetUpGrid(*StringGridShapes,
            {.ColumnWidth = (GridWidth - 5) / 3, .WholeRowSelection = false, .ColumnSizing = false});
}

void TFormMain::FormCreate() {
  TProgramState& state = *FState;
  GBNets->setTitle(ToQString(texts::GroupNets));
  GBSolderMask->setTitle(ToQString(texts::GroupSolderMask));
  LabelSolderMaskRegion->setText(ToQString(texts::LabelRegion) + ':');
  LabelSolderMaskRegion->adjustSize();
  LabelSolderMaskSwell->setText(ToQString(texts::LabelSwell) + ':');
  LabelSolderMaskSwell->adjustSize();

  state.FileUnitsIndex = uiMm;
  state.SwellUnitsIndex = uiMm;
  ComboSolderMaskUnits->setCurrentIndex(uiMm);

  state.SwellEditLock = true;
  EditSolderMaskSwell->setText(QStringLiteral("0"));
  state.MaskSwell = 0;
  state.SwellEditLock = false;

  GBShapes->setTitle(ToQString(texts::GroupShapes));

  state.VersionInfo.GetInfo(QCoreApplication::applicationFilePath().toStdString());
  const QString caption = ToQString(texts::Format(texts::Caption, {state.VersionInfo.FileVersion()}));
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
  try {
    if (!LoadBoard(*FState, FFirstArgument, *FUserInterface)) {
      close();
      return;
    }
    // The file's unit, set without running the change handler.
    ComboSolderMaskUnits->setCurrentIndex(FState->FileUnitsIndex);
    FillGrids();
    // A click that came while the board was read waits in the queue: it meets
    // the disabled buttons now, and is not taken for a choice made on the board shown.
    QCoreApplication::processEvents();
    if (!isVisible()) return;  // closed meanwhile
    BtnOK->setEnabled(true);
    BtnCancel->setEnabled(true);
    BtnOK->setFocus();
    FWaiting = true;
  } catch (const std::exception& error) {
    ShowError(error);
    close();
  }
}

void TFormMain::FillGrids() {
  FNetsModel->SetNets(FState->NetList);
  FShapesModel->SetShapes(FState->ShapeList);
}

void TFormMain::closeEvent(QCloseEvent* event) {
  FormClose();
  event->accept();
}

void TFormMain::FormClose() {
  FWaiting = false;
  // The grids borrow from the board: they let go of it first.
  FNetsModel->Clear();
  FShapesModel->Clear();
  UnloadBoard(*FState);
}

void TFormMain::BtnOKClick() {
  try {
    const TOkResult result = RunOk(*FState, ComboSolderMaskRegion->currentIndex(), *FUserInterface);
    if (result.Outcome == TOkOutcome::Written) close();
  } catch (const std::exception& error) {
    // Whatever the flow did not report itself: shown, and the window stays for another try.
    ShowError(error);
  }
}

void TFormMain::BtnCancelClick() { close(); }

void TFormMain::ShowError(const std::exception& error) { FUserInterface->ShowMessage(error.what()); }

bool TFormMain::eventFilter(QObject* watched, QEvent* event) {
  if (watched == EditSolderMaskSwell && event->type() == QEvent::KeyPress)
    return EditSolderMaskSwellKeyPress(static_cast<QKeyEvent&>(*event));
  return QWidget::eventFilter(watched, event);
}

// Returns true when the key was handled here and must not reach the edit box.
// Keys without a printable character (backspace, delete, arrows) and shortcuts
// such as select all, copy and paste pass untouched: they edit, they do not type.
// (Ctrl with Alt is AltGr on some keyboards, which does type.)
bool TFormMain::EditSolderMaskSwellKeyPress(QKeyEvent& event) {
  const Qt::KeyboardModifiers modifiers = event.modifiers();
  if ((modifiers & (Qt::ControlModifier | Qt::MetaModifier)) && !(modifiers & Qt::AltModifier)) return false;
  const QString typed = event.text();
  if (typed.isEmpty()) return false;
  for (QChar c : typed)
    if (!c.isPrint()) return false;

  QString current = EditSolderMaskSwell->text();
  QString accepted;
  for (QChar c : typed) {
    if (c == '.') c = ',';
    const bool allowed = c.isDigit() && c.unicode() < 128 ? true
                         : c == ','                       ? !current.contains(',')
                         : c == '-'                       ? !current.contains('-')
                                                          : false;
    if (!allowed) continue;
    accepted += c;
    current += c;
  }
  if (accepted == typed) return false;  // nothing changed: let the edit box type it itself
  if (!accepted.isEmpty()) EditSolderMaskSwell->insert(accepted);
  return true;
}

void TFormMain::EditSolderMaskSwellChange() {
  TProgramState& state = *FState;
  if (state.SwellEditLock) return;
  const double value = TextToFloat(EditSolderMaskSwell->text().toStdString(), state.XmlFormatSettings);
  // An empty box, a lone '-' or a misplaced one is no number: the last swell stays.
  if (!std::isnan(value)) state.MaskSwell = ConvertUnits(state.SwellUnitsIndex, state.FileUnitsIndex, value);
}

void TFormMain::ComboSolderMaskUnitsChange(int index) {
  TProgramState& state = *FState;
  // Picking the unit already chosen changes nothing: the typed text stays as typed.
  if (index == state.SwellUnitsIndex) return;
  state.SwellUnitsIndex = index;
  // The stored swell is shown anew in the chosen unit; the typed text is not converted.
  state.SwellEditLock = true;
  EditSolderMaskSwell->setText(
      QString::fromStdString(FloatToDisplayText(ConvertUnits(state.FileUnitsIndex, state.SwellUnitsIndex, state.MaskSwell))));
  state.SwellEditLock = false;
}

}  // namespace coppervent

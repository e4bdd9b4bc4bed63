#include "solder_mask_group.h"

#include <cmath>

#include <QComboBox>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPalette>

#include "base/number_text.h"
#include "base/texts.h"
#include "base/units.h"
#include "form_look.h"
#include "replace_earlier_box.h"
#include "run/program_state.h"

namespace coppervent {

TSolderMaskGroup::TSolderMaskGroup(TProgramState& state, QWidget* parent) : QGroupBox(parent), FState(state) {
  setObjectName(QStringLiteral("GBSolderMask"));
  setTitle(ToQString(texts::GroupSolderMask));
  LabelSolderMaskRegion = new QLabel(ToQString(texts::LabelRegion) + ':', this);
  LabelSolderMaskRegion->setObjectName(QStringLiteral("LabelSolderMaskRegion"));
  LabelSolderMaskSwell = new QLabel(ToQString(texts::LabelSwell) + ':', this);
  LabelSolderMaskSwell->setObjectName(QStringLiteral("LabelSolderMaskSwell"));

  ComboSolderMaskRegion = new QComboBox(this);
  ComboSolderMaskRegion->setObjectName(QStringLiteral("ComboSolderMaskRegion"));
  ComboSolderMaskRegion->addItems(
      {ToQString(texts::RegionSegments), ToQString(texts::RegionTraces), ToQString(texts::RegionNets)});
  ComboSolderMaskRegion->setCurrentIndex(riSelectedSegments);

  EditSolderMaskSwell = new QLineEdit(this);
  EditSolderMaskSwell->setObjectName(QStringLiteral("EditSolderMaskSwell"));
  EditSolderMaskSwell->installEventFilter(this);

  ComboSolderMaskUnits = new QComboBox(this);
  ComboSolderMaskUnits->setObjectName(QStringLiteral("ComboSolderMaskUnits"));
  for (int unit : {luInch, luMil, luMm}) ComboSolderMaskUnits->addItem(ToQString(UnitName(unit)));

  // A row a choice: its label, then its controls; the region's list spans the
  // swell and its unit.
  auto* layout = new QGridLayout(this);
  layout->addWidget(LabelSolderMaskRegion, 0, 0);
  layout->addWidget(ComboSolderMaskRegion, 0, 1, 1, 2);
  layout->addWidget(LabelSolderMaskSwell, 1, 0);
  layout->addWidget(EditSolderMaskSwell, 1, 1);
  layout->addWidget(ComboSolderMaskUnits, 1, 2);
  layout->setColumnStretch(1, 1);
  // A row of its own under the swell, filled only when the file holds openings of an earlier run.
  CheckReplaceEarlier = new TReplaceEarlierBox(state, this);
  layout->addWidget(CheckReplaceEarlier, 2, 0, 1, 3);

  // Connected first: whoever else follows the choices sees them already kept.
  connect(EditSolderMaskSwell, &QLineEdit::textChanged, this, &TSolderMaskGroup::SwellChange);
  connect(ComboSolderMaskRegion, &QComboBox::currentIndexChanged, this,
          [this](int index) { FState.Choices.Region = static_cast<TRegion>(index); });
  // activated, not currentIndexChanged: only the user's choice re-expresses the swell.
  connect(ComboSolderMaskUnits, &QComboBox::activated, this, &TSolderMaskGroup::UnitsChange);
  connect(EditSolderMaskSwell, &QLineEdit::textChanged, CheckReplaceEarlier, &TReplaceEarlierBox::ChoicesChange);
  connect(ComboSolderMaskRegion, &QComboBox::currentIndexChanged, CheckReplaceEarlier,
          &TReplaceEarlierBox::ChoicesChange);
  connect(ComboSolderMaskUnits, &QComboBox::activated, CheckReplaceEarlier, &TReplaceEarlierBox::ChoicesChange);

  state.Board.FileUnits = luMm;
  state.Choices.Region = riSelectedSegments;
  state.Choices.SwellUnits = luMm;
  ComboSolderMaskUnits->setCurrentIndex(luMm);
  FSwellEditLock = true;
  EditSolderMaskSwell->setText(QStringLiteral("0"));
  state.Choices.Swell = 0;
  FSwellEditLock = false;
}

bool TSolderMaskGroup::SwellIsNumber() const {
  return !std::isnan(TextToFloat(EditSolderMaskSwell->text().toStdString(), FileNumbers));
}

// A text that is not a number is marked, and "OK" waits until it is one.
bool TSolderMaskGroup::ShowSwellState() {
  const bool number = SwellIsNumber();
  QPalette palette = this->palette();
  if (!number) palette.setColor(QPalette::Base, QColor(255, 214, 214));
  EditSolderMaskSwell->setPalette(palette);
  EditSolderMaskSwell->setToolTip(number ? QString() : ToQString(texts::SwellNotANumber));
  return number;
}

bool TSolderMaskGroup::eventFilter(QObject* watched, QEvent* event) {
  if (watched == EditSolderMaskSwell && event->type() == QEvent::KeyPress)
    return SwellKeyPress(static_cast<QKeyEvent&>(*event));
  return QGroupBox::eventFilter(watched, event);
}

// Returns true when the key was handled here and must not reach the edit box.
// Keys without a printable character (backspace, delete, arrows) and shortcuts
// such as select all, copy and paste pass untouched: they edit, they do not type.
// (Ctrl with Alt is AltGr on some keyboards, which does type.)
bool TSolderMaskGroup::SwellKeyPress(QKeyEvent& event) {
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

void TSolderMaskGroup::SwellChange() {
  if (FSwellEditLock) return;
  const double value = TextToFloat(EditSolderMaskSwell->text().toStdString(), FileNumbers);
  // An empty box, a lone '-' or a misplaced one is no number: "OK" waits for one.
  if (!std::isnan(value))
    FState.Choices.Swell = ConvertUnits(FState.Choices.SwellUnits, FState.Board.FileUnits, value);
}

void TSolderMaskGroup::UnitsChange(int index) {
  TProgramState& state = FState;
  // Picking the unit already chosen changes nothing: the typed text stays as typed.
  if (index == state.Choices.SwellUnits) return;
  state.Choices.SwellUnits = static_cast<TLengthUnit>(index);
  // A text that is no number stays as typed, marked: it is never replaced by an earlier swell.
  if (!SwellIsNumber()) return;
  // The stored swell is shown anew in the chosen unit; the typed text is not converted.
  FSwellEditLock = true;
  EditSolderMaskSwell->setText(QString::fromStdString(
      FloatToDisplayText(ConvertUnits(state.Board.FileUnits, state.Choices.SwellUnits, state.Choices.Swell))));
  FSwellEditLock = false;
}

}  // namespace coppervent

#pragma once
// The main window's "Solder Mask" group: what to open the mask for, the swell
// and its unit. The swell box takes only what can make a number, and the
// swell typed is kept in the program state in the file's unit.
#include <QGroupBox>

class QComboBox;
class QEvent;
class QKeyEvent;
class QLabel;
class QLineEdit;

namespace coppervent {

struct TProgramState;
class TReplaceEarlierBox;

class TSolderMaskGroup final : public QGroupBox {
  Q_OBJECT
public:
  // state is borrowed: it holds the swell and its unit for the whole run.
  TSolderMaskGroup(TProgramState& state, QWidget* parent);

  QComboBox& Region() const { return *ComboSolderMaskRegion; }
  QLineEdit& Swell() const { return *EditSolderMaskSwell; }
  QComboBox& Units() const { return *ComboSolderMaskUnits; }
  TReplaceEarlierBox& ReplaceEarlier() const { return *CheckReplaceEarlier; }

  bool SwellIsNumber() const;
  // Marks a swell that is not a number; returns whether it is one.
  bool ShowSwellState();

protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

private:
  bool SwellKeyPress(QKeyEvent& event);
  void SwellChange();
  void UnitsChange(int index);

  TProgramState& FState;
  bool FSwellEditLock = false;  // the swell box is set by the group, not typed
  // Owned by this group through Qt's parent links.
  QLabel* LabelSolderMaskRegion = nullptr;
  QLabel* LabelSolderMaskSwell = nullptr;
  QComboBox* ComboSolderMaskRegion = nullptr;
  QLineEdit* EditSolderMaskSwell = nullptr;
  QComboBox* ComboSolderMaskUnits = nullptr;
  TReplaceEarlierBox* CheckReplaceEarlier = nullptr;
};

}  // namespace coppervent

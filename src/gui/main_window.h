#pragma once
// The plug-in's main window: shows what was selected in the host, collects the
// region, the swell and its unit, and hands "OK" to the core. It holds the
// program state for the whole run and no business logic of its own.
#include <QWidget>
#include <memory>
#include <string>

#include "base/versioninfo.h"

class QKeyEvent;
class QPushButton;

namespace coppervent {

struct TProgramState;
struct TRunResult;
class TBoardRead;
class TFormProgressBar;
class TFormWarning;
class TPreviewButton;
class TSelectionGrids;
class TSolderMaskGroup;
class TWindowUserInterface;

class TFormMain final : public QWidget {
  Q_OBJECT
public:
  // firstArgument: the exchange file's path as the host passed it (may be empty).
  explicit TFormMain(std::string firstArgument, QWidget* parent = nullptr);
  ~TFormMain() override;

  // The state the window works on; empty again once the window has closed.
  const TProgramState& State() const { return *FState; }
  // True from the filled grids until the window closes.
  bool Waiting() const { return FWaiting; }
  // True while the board is read, on a thread of its own.
  bool Reading() const;
  TFormWarning& FormWarning() const { return *FFormWarning; }

protected:
  void showEvent(QShowEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;

private:
  void CreateControls();
  void LayOutControls();
  void FormCreate();
  void FormShow();
  void BoardRead(bool boardRead);
  void StopReading();
  void FormClose();
  void SetChoicesEnabled(bool enabled);
  void ShowSwellState();
  void BtnOKClick();
  void ShowNothingNew(const TRunResult& result);
  void BtnCancelClick();
  void ShowError(const std::exception& error);

  std::string FFirstArgument;
  std::unique_ptr<TProgramState> FState;
  std::unique_ptr<TWindowUserInterface> FUserInterface;
  bool FShowHandled = false;
  bool FWaiting = false;
  TVersionInfo FVersionInfo;
  std::unique_ptr<TBoardRead> FRead;  // after FState: a read borrows it
  bool FRunningOk = false;  // "OK" runs: the window waits for it before it closes

  // Widgets are owned by this window through Qt's parent links.
  QPushButton* BtnOK = nullptr;
  QPushButton* BtnCancel = nullptr;
  std::unique_ptr<TSelectionGrids> FGrids;
  TSolderMaskGroup* FSolderMask = nullptr;
  TFormWarning* FFormWarning = nullptr;
  TFormProgressBar* FProgressBar = nullptr;
  TPreviewButton* BtnPreview = nullptr;
};

}  // namespace coppervent

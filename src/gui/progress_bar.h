#pragma once
// The bar in the main window's button row that shows a long step of the run:
// the megabytes being parsed, the nets read, then "Checking" and "Writing".
// It reads the run's progress on a timer of its own and appears only once a
// step has taken longer than half a second, so short runs never flash it.
#include <QElapsedTimer>
#include <QProgressBar>
#include <QTimer>

namespace coppervent {

class TProgress;

class TFormProgressBar final : public QProgressBar {
  Q_OBJECT
public:
  // progress is borrowed and must outlive the bar.
  TFormProgressBar(const TProgress& progress, QWidget* parent);

  // From a step's start until End: shown after the delay, while a step runs.
  void Begin();
  void End();

private:
  void Update();

  const TProgress& FProgress;
  QTimer FTimer;
  QElapsedTimer FSince;
};

}  // namespace coppervent

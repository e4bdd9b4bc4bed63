#include "progress_bar.h"

#include "base/progress.h"
#include "base/texts.h"
#include "form_look.h"

namespace coppervent {

namespace {

constexpr int DelayMs = 500;
constexpr int TickMs = 100;

}  // namespace

TFormProgressBar::TFormProgressBar(const TProgress& progress, QWidget* parent)
    : QProgressBar(parent), FProgress(progress) {
  setObjectName(QStringLiteral("ProgressBar"));
  setTextVisible(true);
  setAlignment(Qt::AlignCenter);
  // Its place in the button row is kept while it is hidden, wide enough for
  // the longest of its texts, so that nothing moves when it shows.
  QSizePolicy policy = sizePolicy();
  policy.setRetainSizeWhenHidden(true);
  setSizePolicy(policy);
  setMinimumWidth(fontMetrics().horizontalAdvance(
                      ToQString(texts::Format(texts::ProgressNets, {"000000", "000000"}))) + 16);
  hide();
  FTimer.setInterval(TickMs);
  connect(&FTimer, &QTimer::timeout, this, &TFormProgressBar::Update);
}

void TFormProgressBar::Begin() {
  FSince.start();
  FTimer.start();
}

void TFormProgressBar::End() {
  FTimer.stop();
  hide();
}

void TFormProgressBar::Update() {
  const TProgressSnapshot now = FProgress.Now();
  const QString text = ToQString(ProgressText(now));
  if (text.isEmpty() || FSince.elapsed() < DelayMs) {
    hide();
    return;
  }
  const bool counting = now.Step == TProgressStep::Reading && now.Parsed && now.Nets > 0;
  // Without a count the bar stays empty and says what runs. (A bar that runs to
  // and fro would say it too, but the styles draw no text on one.)
  setRange(0, 1000);
  setValue(counting ? static_cast<int>(1000 * now.NetsRead / now.Nets) : 0);
  setFormat(text);
  setToolTip(text);
  show();
}

}  // namespace coppervent

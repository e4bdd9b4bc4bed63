// What the preview window's first full picture of a board costs, against the
// CLI's --preview of the same board and choices (offscreen, no display needed):
//
//   QT_QPA_PLATFORM=offscreen bench_preview BOARD.xml SWELL_MM [RUNS]
//
// The CLI runs as a child, with and without --preview, in turn (the best of
// RUNS each); its --preview costs the difference. The window is timed in
// this process once the board is read: the dry run of the choices with its
// scene, then the first drawing of the scene in a 900 x 700 window.
#include <QApplication>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QPushButton>
#include <cstdio>
#include <filesystem>
#include <string>

#include "base/allocator.h"
#include "child_run.h"
#include "main_window.h"
#include "preview_button.h"
#include "preview_view.h"
#include "preview_window.h"

namespace {

double Seconds(const QElapsedTimer& clock) { return static_cast<double>(clock.nsecsElapsed()) / 1e9; }

// The CLI's best times without and with --preview; false when a run failed.
bool TimeCli(const std::string& board, const std::string& swell, int runs, double& plain, double& preview) {
  const std::string svg = (std::filesystem::temp_directory_path() / "bench_preview.svg").string();
  const std::vector<std::string> base = {COPPERVENT_CLI, "--dry-run", "--yes", "--quiet", "--swell", swell, "--units", "mm"};
  std::vector<std::string> without = base, with = base;
  without.push_back(board);
  with.insert(with.end(), {"--preview", svg, board});
  const auto best = coppervent::bench::BestOfAlternating(runs, without, "without --preview", with, "with --preview");
  std::filesystem::remove(svg);
  if (!best) return false;
  plain = best->First.Seconds;
  preview = best->Second.Seconds;
  return true;
}

}  // namespace

int main(int argc, char* argv[]) {
  coppervent::PrepareAllocatorForLargeBoards();  // as the window's own main does
  QApplication app(argc, argv);
  if (argc < 3) {
    std::fprintf(stderr, "usage: bench_preview BOARD.xml SWELL_MM [RUNS]\n");
    return 1;
  }
  const std::string board = argv[1], swell = argv[2];
  const int runs = argc > 3 ? std::max(1, std::atoi(argv[3])) : 3;
  double cliPlain = 0, cliPreview = 0;
  if (!TimeCli(board, swell, runs, cliPlain, cliPreview)) return 1;

  coppervent::TFormMain formMain(board);
  formMain.show();
  while (!formMain.Waiting()) {
    if (!formMain.isVisible()) {
      std::fprintf(stderr, "the window closed without waiting (the board could not be read)\n");
      return 1;
    }
    QApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
  }
  formMain.findChild<QLineEdit*>("EditSolderMaskSwell")->setText(QString::fromStdString(swell).replace('.', ','));
  auto* button = formMain.findChild<coppervent::TPreviewButton*>("BtnPreview");
  button->click();
  coppervent::TFormPreview& preview = *button->Preview();
  preview.resize(900, 700);
  QApplication::processEvents();
  auto& view = const_cast<coppervent::TPreviewView&>(preview.View());
  QElapsedTimer clock;
  clock.start();
  preview.UpdateNow();  // as its timer would, once the choices rest
  const double worked = Seconds(clock);
  view.repaint();
  const double drawn = Seconds(clock);
  if (view.Busy()) {
    std::fprintf(stderr, "the preview was not drawn\n");
    return 1;
  }
  std::printf("cli: %.3f s without --preview, %.3f s with (--preview: %.3f s)\n", cliPlain, cliPreview,
              cliPreview - cliPlain);
  std::printf("window: first full picture %.3f s (worked out %.3f s, drawn %.3f s), %zu figures\n", drawn, worked,
              drawn - worked, view.Scene().Figures.size());
  formMain.close();
  return 0;
}

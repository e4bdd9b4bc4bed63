// How long the window takes from its start to waiting for the user, with the
// board read and both grids filled (offscreen, no display needed):
//
//   QT_QPA_PLATFORM=offscreen bench_window BOARD.xml
//
// Prints the time to the waiting window and the peak memory of the process.
#include <sys/resource.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QTimer>
#include <cstdio>

#include "base/allocator.h"
#include "main_window.h"
#include "run/run_flow.h"

int main(int argc, char* argv[]) {
  QElapsedTimer clock;
  clock.start();
  coppervent::PrepareAllocatorForLargeBoards();  // as the window's own main does
  QApplication app(argc, argv);
  if (argc != 2) {
    std::fprintf(stderr, "usage: bench_window BOARD.xml\n");
    return 1;
  }
  coppervent::TFormMain formMain(argv[1]);
  formMain.show();
  // Reading starts just after the window is shown; look again every few
  // milliseconds, until it waits or has closed. Quitting closes the window,
  // which empties it, so everything is taken down while it waits.
  bool waited = false;
  double seconds = 0;
  int nets = 0;
  int shapes = 0;
  QTimer probe;
  QObject::connect(&probe, &QTimer::timeout, [&] {
    if (!formMain.Waiting()) return;
    waited = true;
    seconds = static_cast<double>(clock.nsecsElapsed()) / 1e9;
    nets = formMain.State().Board.NetList.Count();
    shapes = formMain.State().Board.ShapeList.Count();
    QApplication::quit();
  });
  // Not at every turn of the event loop: the board is read on another thread,
  // and a probe that never sleeps would take a core from it.
  probe.start(5);
  QObject::connect(&app, &QApplication::lastWindowClosed, &app, &QApplication::quit);
  QApplication::exec();
  if (!waited) {
    std::fprintf(stderr, "the window closed without waiting (the board could not be read)\n");
    return 1;
  }
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  std::printf("window waiting after %.3f s, %d nets and %d shapes in the grids, peak %.1f MB\n", seconds, nets, shapes,
              usage.ru_maxrss / 1024.0);
  return 0;
}

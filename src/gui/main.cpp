// coppervent FILE: the window the host starts with the exchange file's path.
#include <QApplication>
#include <string>

#include "allocator.h"
#include "form_look.h"
#include "main_window.h"

int main(int argc, char* argv[]) {
  coppervent::PrepareAllocatorForLargeBoards();
  // The path's bytes as the host gave them: a name that is not valid UTF-8 would
  // not survive a round trip through QString. Taken before QApplication removes
  // the options it knows from argv.
  std::string firstArgument = argc > 1 ? argv[1] : "";
  QApplication app(argc, argv);
  QApplication::setWindowIcon(coppervent::AppIcon());
  coppervent::TFormMain formMain(std::move(firstArgument));
  formMain.show();
  QApplication::exec();
  // The host learns the result from the file alone.
  return 0;
}

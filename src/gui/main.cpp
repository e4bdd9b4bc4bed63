// coppervent FILE: the window the host starts with the exchange file's path.
#include <QApplication>
#include <cstring>
#include <iostream>
#include <string>

#include "base/allocator.h"
#include "base/texts.h"
#include "base/versioninfo.h"
#include "form_look.h"
#include "main_window.h"

namespace {

// --help: the usage line, the purpose both programs share, then this.
const char* const HelpUsage = "Usage: coppervent FILE\n";
const char* const HelpAfterPurpose =
    ": a window lists the selected nets and shapes and asks what to\n"
    "open the mask for and by how much; \"OK\" saves the mask shapes into FILE.\n"
    "Velmora starts it with the full path of the file it has just written.\n"
    "\n"
    "Options:\n"
    "  -h, --help     show this help\n"
    "  -V, --version  show the version\n"
    "\n"
    "The exit status is always 0: the host learns of the result from FILE, which\n"
    "only a successful save changes. For scripts, see coppervent-cli(1).\n";

// Answered before the window system is touched, so that they work without a
// display (the manual page is made from them at build time).
bool AnsweredOnTheConsole(int argc, char* argv[]) {
  if (argc != 2) return false;
  if (std::strcmp(argv[1], "--help") == 0 || std::strcmp(argv[1], "-h") == 0) {
    std::cout << HelpUsage << coppervent::texts::ProgramPurpose << HelpAfterPurpose;
    return true;
  }
  if (std::strcmp(argv[1], "--version") == 0 || std::strcmp(argv[1], "-V") == 0) {
    std::cout << "coppervent " << coppervent::TVersionInfo::BuildVersion() << '\n';
    return true;
  }
  return false;
}

}  // namespace

int main(int argc, char* argv[]) {
  if (AnsweredOnTheConsole(argc, argv)) return 0;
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

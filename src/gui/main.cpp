// coppervent FILE: the window the host starts with the exchange file's path.
#include <QApplication>
#include <QStringList>

#include "allocator.h"
#include "form_look.h"
#include "main_window.h"

int main(int argc, char* argv[]) {
  coppervent::PrepareAllocatorForLargeBoards();
  QApplication app(argc, argv);
  QApplication::setWindowIcon(coppervent::AppIcon());
  const QStringList arguments = QCoreApplication::arguments();
  coppervent::TFormMain formMain(arguments.size() > 1 ? arguments[1].toStdString() : std::string());
  formMain.show();
  QApplication::exec();
  // The host learns the result from the file alone.
  return 0;
}

// Quorvane: keeps the deployment list of a Delphi project file in step with
// the project's data folder.
#include <QApplication>

#include "QuorvaneWindow.h"

int main(int argc, char* argv[]) {
  // Qt takes its own options from the command line; the tool reads none.
  QApplication application(argc, argv);
  quorvane::TForm1 window;
  window.show();
  return application.exec();
}

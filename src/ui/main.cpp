// Quorvane: keeps the deployment list of a Delphi project file in step with
// the project's data folder.
#include <QApplication>

#include "QuorvaneWindow.h"

int main(int argc, char* argv[]) {
  // Qt takes its own options from the command line; a project file named
  // there is opened instead of the remembered one (quorvane App.dproj).
  QApplication application(argc, argv);
  quorvane::TForm1 window(quorvane::desktopSeams(), nullptr, QCoreApplication::arguments());
  window.show();
  return application.exec();
}

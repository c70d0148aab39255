// Зорвадин: carts, stones and the fewest trips.  Opens the one window and
// runs until the user closes it.
#include <QApplication>

#include "logic/random_source.h"
#include "window/main_window.h"
#include "window/startup_preparation.h"
#include "window/translation.h"

int main(int argc, char* argv[]) {
  zorvadin::StartupPreparation preparation;
  QApplication app(argc, argv);
  // The id of the program's desktop entry, so that the desktop shows the
  // window under the program's own name and icon.
  QGuiApplication::setDesktopFileName(QStringLiteral(ZORVADIN_APP_ID));
  zorvadin::installBulgarianTranslation();
  preparation.applicationReady();

  zorvadin::ClockRandom random;
  zorvadin::MainWindow window(random);
  window.open();
  return QApplication::exec();
}

// Зорвадин: carts, stones and the fewest trips.  Opens the one window and
// runs until the user closes it.
#include <QApplication>

#if defined(ZORVADIN_FONTCONFIG_WARMUP)
#include <fontconfig/fontconfig.h>

#include <thread>
#endif

#include "logic/random_source.h"
#include "window/main_window.h"

int main(int argc, char* argv[]) {
#if defined(ZORVADIN_FONTCONFIG_WARMUP)
  // Reading fontconfig's configuration and font caches is the largest single
  // piece of the first frame.  It runs on another core while Qt connects to
  // the display, and is finished before the window asks for its font; on one
  // core it costs what it would have cost anyway.
  std::thread fonts([] { FcInit(); });
#endif
  QApplication app(argc, argv);
  // The id of the program's desktop entry, so that the desktop shows the
  // window under the program's own name and icon.
  QGuiApplication::setDesktopFileName(QStringLiteral(ZORVADIN_APP_ID));
  zorvadin::installBulgarianTranslation();
#if defined(ZORVADIN_FONTCONFIG_WARMUP)
  fonts.join();
#endif

  zorvadin::ClockRandom random;
  zorvadin::MainWindow window(random);
  window.open();
  return QApplication::exec();
}

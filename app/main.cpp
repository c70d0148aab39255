// Зорвадин: carts, stones and the fewest trips.  Opens the one window and
// runs until the user closes it.
#include <QApplication>

#if defined(ZORVADIN_FONTCONFIG_WARMUP)
#include <fontconfig/fontconfig.h>

#include <latch>
#include <thread>
#endif

#include "logic/random_source.h"
#include "window/main_window.h"

int main(int argc, char* argv[]) {
#if defined(ZORVADIN_FONTCONFIG_WARMUP)
  // Reading fontconfig's configuration and font caches is the largest single
  // piece of the first frame.  It runs on another core while Qt connects to
  // the display; once the application object exists, the same thread fills
  // Qt's font database for the window's fonts while the window is built.
  std::latch fontconfigRead(1);
  std::latch applicationMade(1);
  std::thread fonts([&] {
    FcInit();
    fontconfigRead.count_down();
    applicationMade.wait();
    zorvadin::WindowPreparation::warmFonts();
  });
#endif
  QApplication app(argc, argv);
  // The id of the program's desktop entry, so that the desktop shows the
  // window under the program's own name and icon.
  QGuiApplication::setDesktopFileName(QStringLiteral(ZORVADIN_APP_ID));
  zorvadin::installBulgarianTranslation();
#if defined(ZORVADIN_FONTCONFIG_WARMUP)
  // The photographs are decoded on threads of their own from here on.
  const zorvadin::WindowPreparation prepared(false);
  applicationMade.count_down();
  // Qt's first font would read fontconfig's configuration a second time.
  fontconfigRead.wait();
#else
  const zorvadin::WindowPreparation prepared;
#endif

  zorvadin::ClockRandom random;
  zorvadin::MainWindow window(random);
  window.open();
  const int status = QApplication::exec();
#if defined(ZORVADIN_FONTCONFIG_WARMUP)
  fonts.join();
#endif
  return status;
}

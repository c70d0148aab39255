// The start-up work beside the GUI thread: fontconfig, Qt's font database,
// the photographs and the icon's large drawings, each ready before the window
// needs it.
#include "window/startup_preparation.h"

#include <QCoreApplication>
#include <QFont>
#include <QFontMetricsF>
#include <QGuiApplication>

#if defined(ZORVADIN_FONTCONFIG_WARMUP)
#include <fontconfig/fontconfig.h>
#endif
#if defined(__GLIBC__)
#include <malloc.h>
#endif

#include "window/layout.h"
#include "window/photo_box.h"
#include "window/resources.h"
#include "window/window_icon.h"

namespace zorvadin {

StartupPreparation::StartupPreparation() {
#if defined(__GLIBC__)
  // glibc grows a heap by 128 KiB more than asked for each time it must
  // grow; at start-up, with a heap for each of the threads here, that
  // padding is 0.2 MiB of the peak memory, and growing by what is asked for
  // costs no measurable time.
  mallopt(M_TOP_PAD, 0);
#endif
#if defined(ZORVADIN_FONTCONFIG_WARMUP)
  // Reading fontconfig's configuration and font caches is the largest single
  // piece of the first frame.  It runs on another core while Qt connects to
  // the display; once the application object exists, the same thread fills
  // Qt's font database for the window's fonts while the window is built.
  fonts_ = std::thread([this] {
    FcInit();
    fontconfigRead_.count_down();
    applicationMade_.wait();
    if (applicationReady_) {
      warmFonts();
      prepareIcon_();
    }
  });
#endif
}

StartupPreparation::~StartupPreparation() {
  QObject::disconnect(atQuit_);
  finish();
}

void StartupPreparation::applicationReady() {
  registerWindowResources();
  preparePhotographs();
  prepareIcon_ = hamburgerIconPreparation();
  applicationReady_ = true;
#if defined(ZORVADIN_FONTCONFIG_WARMUP)
  applicationMade_.count_down();
  // Qt's first font would read fontconfig's configuration a second time.
  fontconfigRead_.wait();
#else
  fonts_ = std::thread([this] {
    warmFonts();
    prepareIcon_();
  });
#endif
  // The font thread uses Qt's font database, which lives as long as the
  // application object: it is waited for as soon as the event loop ends.
  atQuit_ = QObject::connect(qApp, &QCoreApplication::aboutToQuit, qApp, [this] { finish(); });
}

void StartupPreparation::finish() {
  if (fonts_.joinable()) {
    if (!applicationReady_) {
      applicationMade_.count_down();  // the thread ends without the font database
    }
    fonts_.join();
  }
  dropPreparedPhotographs();
  dropPreparedHamburgerIcon();
}

void StartupPreparation::warmFonts() {
  // Fonts made here, not shared with the GUI thread's: a font caches its
  // engine in itself.  The application's font is only measured (a new text
  // box lays out its empty document in it); the window's shows Latin and
  // Cyrillic letters.
  QFont windowFont = layout::windowFont();
  QFont applicationFont = QGuiApplication::font();
  applicationFont.setPointSizeF(applicationFont.pointSizeF());  // a copy of its own
  static_cast<void>(QFontMetricsF(applicationFont).height());
  static_cast<void>(QFontMetricsF(windowFont).horizontalAdvance(QStringLiteral("Aa Яя")));
}

}  // namespace zorvadin

// The start-up work beside the GUI thread: the icon's large drawings, and
// the photographs the build did not decode, each ready before the window
// needs it.
#include "window/startup_preparation.h"

#include <QCoreApplication>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

#include "window/photo_box.h"
#include "window/resources.h"
#include "window/window_icon.h"

namespace zorvadin {

StartupPreparation::StartupPreparation() {
#if defined(__GLIBC__)
  // glibc grows a heap by 128 KiB more than asked for each time it must
  // grow; at start-up, with a heap for each thread, that padding is 0.2 MiB
  // of the peak memory, and growing by what is asked for costs no
  // measurable time.
  mallopt(M_TOP_PAD, 0);
#endif
}

StartupPreparation::~StartupPreparation() {
  QObject::disconnect(atQuit_);
  finish();
}

void StartupPreparation::applicationReady() {
  if (icon_.joinable()) {
    return;
  }
  registerWindowResources();
  preparePhotographs();
  icon_ = std::thread(hamburgerIconPreparation());
  // The thread reads the application's resources: it is waited for as soon
  // as the event loop ends.
  atQuit_ = QObject::connect(qApp, &QCoreApplication::aboutToQuit, qApp, [this] { finish(); });
}

void StartupPreparation::finish() {
  if (icon_.joinable()) {
    icon_.join();
  }
  dropPreparedPhotographs();
  dropPreparedHamburgerIcon();
}

}  // namespace zorvadin

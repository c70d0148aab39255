// What runs beside the GUI thread before the window's first frame.
#pragma once

#include <QMetaObject>
#include <functional>
#include <latch>
#include <thread>

namespace zorvadin {

// Work the window's first frame needs that can run on other threads while
// the GUI thread goes on: reading fontconfig's configuration and caches
// (where fontconfig is Qt's font source) while Qt connects to the display,
// then Qt's font database (the font list and the fallbacks of the window's
// and the application's font) and the icon's large drawings, and decoding
// the two photographs.
//
// Where the C library is glibc, it also keeps the heaps from growing by more
// than they are asked to.
//
// Create one before the application object and call applicationReady() once
// the application object exists, before the window is made; the window
// takes the photographs from it, and the font database is shared.  A window
// made without one does the same work itself.  The threads are waited for
// when the event loop ends, or at the latest by the destructor.
class StartupPreparation {
 public:
  StartupPreparation();
  ~StartupPreparation();

  StartupPreparation(const StartupPreparation&) = delete;
  StartupPreparation& operator=(const StartupPreparation&) = delete;

  // Starts the photographs, the font database and the icon, and returns once Qt's
  // first font will not read fontconfig's configuration a second time.
  void applicationReady();

 private:
  // Fills Qt's font database for the window's fonts.  Safe on any thread
  // once the application object exists.
  static void warmFonts();
  // Waits for the threads and drops what the window did not take.
  void finish();

  // Run on the font thread after the fonts.
  std::function<void()> prepareIcon_;
  std::thread fonts_;
  std::latch fontconfigRead_{1};
  std::latch applicationMade_{1};
  bool applicationReady_ = false;
  QMetaObject::Connection atQuit_;
};

}  // namespace zorvadin

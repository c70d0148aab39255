// What runs beside the GUI thread before the window's first frame.
#pragma once

#include <thread>

namespace zorvadin {

// Work the window's first frame needs that can run on other threads while
// the GUI thread builds the window: Qt's font database (the font list and
// the fallbacks of the window's and the application's font) on one thread,
// and each photograph decoded on one of its own.  Create one once the
// application object exists, before the window; the window takes the
// photographs from it, and the font database is shared.  A window made
// without one does the same work itself.  The destructor waits for the
// threads; destroy it before the application object.
class StartupPreparation {
 public:
  StartupPreparation();
  ~StartupPreparation();

  StartupPreparation(const StartupPreparation&) = delete;
  StartupPreparation& operator=(const StartupPreparation&) = delete;

 private:
  // Fills Qt's font database for the window's fonts.  Safe on any thread
  // once the application object exists.
  static void warmFonts();

  std::thread fonts_;
};

}  // namespace zorvadin

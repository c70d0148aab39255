// What runs beside the GUI thread before the window's first frame.
#pragma once

#include <QMetaObject>
#include <thread>

namespace zorvadin {

// Work the window's first frame needs that can run on another thread while
// the GUI thread builds the window: decoding the icon's large drawings, and
// the photographs where the build decoded none for the screen.
//
// Where the C library is glibc, it also keeps the heaps from growing by more
// than they are asked to.
//
// Create one before the application object and call applicationReady() once
// the application object exists, before the window is made; the window
// takes the icon's drawings and the photographs from it.  A window made
// without one does the same work itself.  The thread is waited for when the
// event loop ends, or at the latest by the destructor.
//
// Qt's fonts are left to the GUI thread: fontconfig and Qt's font database
// read on another thread slowed the GUI thread's own start-up by as much as
// they saved it, and fonts loaded there are loaded a second time for the GUI
// thread, whose font cache is its own.
class StartupPreparation {
 public:
  StartupPreparation();
  ~StartupPreparation();

  StartupPreparation(const StartupPreparation&) = delete;
  StartupPreparation& operator=(const StartupPreparation&) = delete;

  // Starts the photographs and the icon.
  void applicationReady();

 private:
  // Waits for the thread and drops what the window did not take.
  void finish();

  std::thread icon_;
  QMetaObject::Connection atQuit_;
};

}  // namespace zorvadin

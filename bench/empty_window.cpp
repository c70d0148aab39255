// The first floor for start-up: an empty Qt Widgets window of the program's
// size and colour, with a title of the same length, shown centred.  It draws
// no text, so it never starts fontconfig or Qt's font database.
#include <QApplication>
#include <QWidget>

#include "bench/floor_window.h"

int main(int argc, char* argv[]) {
  QApplication app(argc, argv);
  QWidget window;
  showFloorWindow(window);
  return QApplication::exec();
}

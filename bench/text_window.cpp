// The second floor for start-up, the honest one: the empty window with one
// label, a line of Cyrillic text in the window's font (Times New Roman,
// 12 pt).  Any Qt window that shows text pays what this one pays beyond the
// empty window: fontconfig, Qt's font database, a font engine, shaping.
// The label stands in a layout, as in any ordinary window, so its size is
// measured in its font before the window is mapped; the program, too, has
// its fonts loaded by then.
#include <QApplication>
#include <QFont>
#include <QLabel>
#include <QVBoxLayout>
#include <QWidget>

#include "bench/floor_window.h"

int main(int argc, char* argv[]) {
  QApplication app(argc, argv);
  QWidget window;
  window.setFont(QFont(QStringLiteral("Times New Roman"), 12));
  auto* layout = new QVBoxLayout(&window);
  layout->addWidget(new QLabel(QStringLiteral("Прозорец с един ред текст"), &window), 0,
                    Qt::AlignTop);
  showFloorWindow(window);
  return QApplication::exec();
}

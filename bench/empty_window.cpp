// The floor for start-up: an empty Qt Widgets window of the program's size and
// colour, with a title of the same length, shown centred.  Nothing else.
#include <QApplication>
#include <QPalette>
#include <QScreen>
#include <QWidget>

int main(int argc, char* argv[]) {
  QApplication app(argc, argv);
  QWidget window;
  // As many characters as the program's own caption.
  window.setWindowTitle(QStringLiteral("https://emptywindow.test  Празнина"));
  window.setFixedSize(615, 464);
  QPalette palette = window.palette();
  palette.setColor(QPalette::Window, QColor(192, 192, 255));
  window.setPalette(palette);
  window.setAutoFillBackground(true);
  if (const QScreen* screen = QGuiApplication::primaryScreen()) {
    QRect placed(QPoint(0, 0), window.size());
    placed.moveCenter(screen->availableGeometry().center());
    window.move(placed.topLeft());
  }
  window.show();
  return QApplication::exec();
}

// The floors for start-up share one window: of the program's size and
// colour, with a title of the same length (or the program's own), shown
// centred.
#pragma once

#include <QApplication>
#include <QPalette>
#include <QScreen>
#include <QWidget>

// The title by default has as many characters as the program's own caption.
inline void showFloorWindow(
    QWidget& window, const QString& title = QStringLiteral("https://emptywindow.test  Празнина")) {
  window.setWindowTitle(title);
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
}

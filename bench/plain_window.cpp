// The third floor for start-up: the program's window as plain Qt draws it,
// with nothing of the program's own.  The same sixteen controls at the same
// rectangles with their captions, the task statement in the log, 50 rows in
// the pile, the two pictures as images of the photographs' pixel sizes filled
// with one colour, and a 32-pixel icon; no style sheet, no tool tips, no
// translation, no threads of its own.  What the program needs beyond this
// window is what its own code costs.
#include <QApplication>
#include <QColor>
#include <QFont>
#include <QIcon>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRect>
#include <QString>
#include <QWidget>

#include "bench/floor_window.h"
#include "window/task_statement.h"

namespace {

QPixmap filled(int width, int height, QColor colour) {
  QPixmap pixmap(width, height);
  pixmap.fill(colour);
  return pixmap;
}

template <typename Widget>
Widget* place(Widget* widget, QRect rect) {
  widget->setGeometry(rect);
  return widget;
}

QLabel* picture(QWidget* window, QRect rect, int width, int height) {
  auto* label = place(new QLabel(window), rect);
  label->setFrameStyle(QFrame::WinPanel | QFrame::Sunken);
  label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  label->setPixmap(filled(width, height, QColor(128, 128, 128)));
  return label;
}

}  // namespace

int main(int argc, char* argv[]) {
  QApplication app(argc, argv);
  QWidget window;
  window.setFont(QFont(QStringLiteral("Times New Roman"), 12));
  window.setWindowIcon(QIcon(filled(32, 32, QColor(200, 120, 40))));

  // In the program's order, so that they overlap as the program's do.
  place(new QLabel(&window), {0, 0, 17, 17});
  picture(&window, {8, 8, 401, 241}, 400, 300);
  picture(&window, {424, 8, 185, 169}, 181, 168);
  auto* log = place(new QPlainTextEdit(&window), {8, 328, 601, 129});
  log->setReadOnly(true);
  log->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  QString statement = QString::fromUtf8(zorvadin::kTaskStatement.data(),
                                        static_cast<qsizetype>(zorvadin::kTaskStatement.size()));
  statement.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  log->setPlainText(statement);
  auto* pile = place(new QListWidget(&window), {424, 200, 65, 99});
  for (int row = 0; row < 50; ++row) {
    pile->addItem(QString::number(10 + (row * 137) % 291));
  }
  place(new QListWidget(&window), {536, 200, 73, 99});
  place(new QPushButton(QStringLiteral("Нов обем"), &window), {320, 280, 81, 25});
  place(new QPushButton(QStringLiteral("Товари"), &window), {208, 256, 81, 25});
  place(new QPushButton(QStringLiteral("Разтовари"), &window), {208, 280, 81, 25});
  place(new QPushButton(QStringLiteral("Нов курс"), &window), {208, 304, 81, 25});
  place(new QPushButton(QStringLiteral("Минимален"), &window), {8, 256, 105, 25});
  place(new QPushButton(QStringLiteral("Пореден курс"), &window), {8, 288, 105, 25});
  place(new QLineEdit(&window), {112, 288, 73, 27});
  place(new QLineEdit(QStringLiteral("500"), &window), {112, 256, 73, 27});
  place(new QLabel(QStringLiteral("Кариера"), &window), {424, 184, 65, 17});
  place(new QLabel(QStringLiteral("Транспорт"), &window), {536, 184, 73, 17});
  showFloorWindow(window);
  return QApplication::exec();
}

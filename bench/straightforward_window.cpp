// The fourth floor for start-up: the window as a competent developer would
// write it first in plain Qt, everything on the GUI thread and nothing tuned.
// The program's 615 x 464 window with its colour, font and caption; the
// sixteen controls at the program's rectangles with their captions, the task
// statement in the log and 50 rows in the pile; each button's and label's
// colour set by a style sheet of its own; the tool tips; Qt's own Bulgarian
// texts, qtbase_bg from Qt's translations folder through a QTranslator; the
// two photographs decoded from the program's JPEG files and the icon from its
// PNG.  No threads, no prepared fonts, no icon sizes beyond the one PNG.
#include <QApplication>
#include <QDir>
#include <QIcon>
#include <QLabel>
#include <QLibraryInfo>
#include <QLineEdit>
#include <QListWidget>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QString>
#include <QTranslator>
#include <QWidget>

#include "bench/floor_window.h"
#include "logic/form_state.h"
#include "window/layout.h"
#include "window/task_statement.h"

namespace {

using zorvadin::layout::Control;
using zorvadin::layout::Kind;
using zorvadin::layout::qstring;

QString colourSheet(const Control& c) {
  if (!c.background) {
    return {};
  }
  return QStringLiteral("background-color: rgb(%1, %2, %3);")
      .arg(c.background->red)
      .arg(c.background->green)
      .arg(c.background->blue);
}

QWidget* makeControl(const Control& c, QWidget* window) {
  switch (c.kind) {
    case Kind::Picture: {
      auto* picture = new QLabel(window);
      picture->setFrameStyle(QFrame::WinPanel | QFrame::Sunken);
      picture->setAlignment(Qt::AlignLeft | Qt::AlignTop);
      picture->setPixmap(QPixmap(qstring(c.caption)));
      return picture;
    }
    case Kind::MultiLineText: {
      auto* log = new QPlainTextEdit(window);
      log->setReadOnly(true);
      log->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
      QString statement = qstring(zorvadin::kTaskStatement);
      statement.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
      log->setPlainText(statement);
      return log;
    }
    case Kind::LineText: {
      // Text1(2) is the capacity box, which starts at 500.
      auto* line = new QLineEdit(c.index == 2 ? QStringLiteral("500") : QString(), window);
      line->setAlignment(Qt::AlignCenter);
      return line;
    }
    case Kind::List: {
      auto* list = new QListWidget(window);
      if (c.index == 0) {
        for (int row = 0; row < 50; ++row) {
          list->addItem(QString::number(10 + (row * 137) % 291));
        }
      }
      return list;
    }
    case Kind::Button:
      return new QPushButton(qstring(c.caption), window);
    case Kind::Label: {
      auto* label = new QLabel(qstring(c.caption), window);
      label->setAlignment(Qt::AlignCenter);
      return label;
    }
  }
  return nullptr;
}

// Qt's translations folder; beside the program where Qt was deployed with it
// (the Windows program), else where Qt is installed.
void installQtTranslation(QTranslator& translator) {
  const QString beside = QApplication::applicationDirPath() + QStringLiteral("/translations");
  if (!translator.load(QStringLiteral("qtbase_bg"),
                       QLibraryInfo::path(QLibraryInfo::TranslationsPath)) &&
      !translator.load(QStringLiteral("qtbase_bg"), beside)) {
    qWarning("qtbase_bg.qm is neither in Qt's translations folder nor in %s",
             qPrintable(QDir::toNativeSeparators(beside)));
    return;
  }
  QApplication::installTranslator(&translator);
}

}  // namespace

int main(int argc, char* argv[]) {
  QApplication app(argc, argv);
  QTranslator translator;
  installQtTranslation(translator);

  QWidget window;
  window.setFont(zorvadin::layout::windowFont());
  window.setWindowIcon(QIcon(QStringLiteral(":/zorvadin/hamburger.png")));
  for (const Control& c : zorvadin::layout::kControls) {
    QWidget* control = makeControl(c, &window);
    control->setGeometry(zorvadin::layout::pixels(c.rect));
    if (c.kind == Kind::Button || c.kind == Kind::Label) {
      control->setStyleSheet(colourSheet(c));
    }
    if (!c.toolTip.empty()) {
      control->setToolTip(qstring(c.toolTip));
    }
  }
  showFloorWindow(window, qstring(zorvadin::kWindowCaption));
  return QApplication::exec();
}

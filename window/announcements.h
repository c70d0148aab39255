// What a screen reader is told after a button press: the press's result,
// said where the pupil's focus is, without the pupil moving to the control
// that shows it.
#pragma once

#include <QAccessible>
#include <QGuiApplication>
#include <QObject>
#include <QString>
#include <string>

#include "logic/form_state.h"

class QWidget;

namespace zorvadin {

// The parts of the model a press may change that a pupil wants to hear.
struct HeardModel {
  Rows pile;
  std::string log;
  std::string load;
};

[[nodiscard]] HeardModel heardModel(const MainForm& form);

// What to say after button `button` turned `before` into `after`, or an
// empty text when the press changed none of it:
//   "Нов обем", "Пореден курс": the pile's name and its rows;
//   "Товари", "Разтовари": the load box's name and the new load;
//   "Нов курс": the line added to the log;
//   "Минимален": the log's lines up to its first empty line (the summary).
[[nodiscard]] QString announcement(int button, const HeardModel& before, const HeardModel& after);

// A notification of the window, unseen, that a screen reader speaks each time
// it shows (on Windows, each time its value changes to the text): it carries
// the latest announcement as its accessible name.  It is
// not one of the window's controls (the window's accessible children are the
// layout table's controls alone); the screen reader meets it only through
// its event.
class Announcer final : public QObject {
 public:
  // How an accessibility event leaves the program: Qt's own
  // QAccessible::updateAccessibility, or a test's recorder.
  using Send = void (*)(QAccessibleEvent* event);

  // `platform` is the name of Qt's platform the window runs on, which
  // decides the events that carry an announcement to its screen readers.
  explicit Announcer(QWidget& window, const QString& platform = QGuiApplication::platformName(),
                     Send send = &QAccessible::updateAccessibility);

  // Says `text` (nothing for an empty text).
  void say(const QString& text);

  [[nodiscard]] const QString& lastSaid() const { return text_; }
  [[nodiscard]] QWidget& window() const { return window_; }

 private:
  QWidget& window_;
  bool raisesNotifications_;
  Send send_;
  QString text_;
};

}  // namespace zorvadin

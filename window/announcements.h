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
#include "logic/press_outcome.h"

class QWidget;

namespace zorvadin {

// What to say after button `button` turned the model from `before` into
// `after`: one sentence of the press's outcome (logic/press_outcome.h), or,
// after "Минимален", the report's summary and the plan's trips.
[[nodiscard]] QString announcement(int button, const BeforePress& before, const MainForm& after);

// Load against capacity, stones in the pile and on the cart, trips so far.
[[nodiscard]] QString stateSaid(const MainForm& form);

// Once, for the first key typed into the locked capacity box: why it is
// locked and what opens it; empty while it is open.
[[nodiscard]] QString capacityLockSaid(const MainForm& form);

// For a key typed into the full capacity box: how long it may be.
[[nodiscard]] QString capacityFullSaid(int maxLength);

// For a key that stands for a button which is off now.
[[nodiscard]] QString buttonOffSaid(int button);

// The task statement line by line (not as the log's screen rows), then the
// keys a pupil who cannot see the window has.
[[nodiscard]] QString statementSaid();

// The keys, in a sentence: the window's accessible description.
[[nodiscard]] QString keysSaid();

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

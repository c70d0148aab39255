// What a screen reader is told after a button press: the press's result,
// said where the pupil's focus is, without the pupil moving to the control
// that shows it.
#pragma once

#include <QAccessible>
#include <QGuiApplication>
#include <QObject>
#include <QString>
#include <QStringList>
#include <string>
#include <string_view>

#include "logic/form_state.h"
#include "logic/press_outcome.h"

class QWidget;

namespace zorvadin {

// Every announcement is one text, said by speech and shown in braille alike:
// its key fact first, in words and numbers, with commas and full stops and
// none of the marks a screen reader would call by name (colons, semicolons,
// quotation marks, brackets, slashes, a hyphen).

// What to say after button `button` turned the model from `before` into
// `after`: the press's outcome (logic/press_outcome.h), the load against
// the capacity or the trip and whether it was full first; after
// "Минимален" the report's figures and the plan's trips.
[[nodiscard]] QString announcement(int button, const BeforePress& before, const MainForm& after);

// Load against capacity, stones in the pile and on the cart, trips so far.
[[nodiscard]] QString stateSaid(const MainForm& form);

// Once, for the first key typed into the locked capacity box: why it is
// locked, what opens it and what that drops; empty while it is open.
[[nodiscard]] QString capacityLockSaid(const MainForm& form);

// For a key typed into the full capacity box: how long it may be.
[[nodiscard]] QString capacityFullSaid(int maxLength);

// For a key that stands for button `button`, which is off now: why, from the
// model's state, and what turns it on.  Empty while the button is on.
[[nodiscard]] QString buttonOffSaid(const MainForm& form, int button);

// For a row of a list that typing its first digits chose.
[[nodiscard]] QString stoneChosenSaid(std::string_view stone);

// The task statement as it is said: its paragraphs (the log's lines, a
// sentence broken across two lines joined), its symbols in words.
[[nodiscard]] QStringList statementParagraphs();

// What F1 says, one item a press: the question with the keys that page on,
// the statement's paragraphs, then that it has ended.
[[nodiscard]] QStringList statementSaid();

// The keys, in a sentence: the window's accessible description, and F2's
// before any announcement.
[[nodiscard]] QString keysSaid();

// A notification of the window, unseen, that a screen reader speaks and shows
// in braille each time it shows (on Windows, each time its value changes to
// the text): it has no name, and carries the latest announcement as the name
// of its one child, a label; it stands in an unseen status bar of the
// window.  Neither is one of the window's controls (the window's accessible
// children are the layout table's controls alone); the screen reader meets
// them only through the notification's event.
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

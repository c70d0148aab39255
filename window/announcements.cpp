// The announcements after a button press, and the notification that carries
// them to a screen reader.
#include "window/announcements.h"

#include <QAccessible>
#include <QAccessibleObject>
#include <QStringList>
#include <QWidget>
#include <string_view>

#include "window/layout.h"
#include "window/task_statement.h"

namespace zorvadin {

namespace {

// What a screen reader calls a control of the layout table.
QString controlName(layout::Kind kind, int index) {
  // Kind and index are compared together because an index alone repeats across the table: List 0,
  // Button 0 and Label 0 are three different controls. No match gives an empty name.
  for (const layout::Control& c : layout::kControls) {
    if (c.kind == kind && c.index == index) {
      return layout::qstring(layout::accessibleName(c));
    }
  }
  return {};
}

QStringList logLines(std::string_view text) {
  QStringList lines = layout::qstring(text).split(QStringLiteral("\r\n"));
  // Splitting "a\r\nb\r\n" gives "a", "b" and an empty piece, which is dropped here. Only that one
  // piece goes, so blank lines inside the text stay and still end the summary in logSummary. An
  // empty text comes out as no lines at all.
  if (!lines.isEmpty() && lines.back().isEmpty()) {
    lines.removeLast();  // after the last line break
  }
  return lines;
}

// The summary at the top of the log: its lines up to the first empty one.
QString logSummary(const std::string& log) {
  QStringList said;
  for (const QString& line : logLines(log)) {
    // The test comes before the trimming, so a line holding only spaces does not end the summary.
    if (line.isEmpty()) {
      break;
    }
    said.append(line.trimmed());
  }
  return said.join(QStringLiteral(" "));
}

QString buttonName(int button) { return controlName(layout::Kind::Button, button); }

// A name in Bulgarian quotation marks.
QString quoted(const QString& name) { return u'„' + name + u'“'; }

QString n(const std::string& number) { return layout::qstring(number); }

// A count with its noun: "1 камък", "47 камъка".
QString counted(int count, const char* one, const char* many) {
  // Only a count of exactly 1 takes the singular; 0 and 21 take the other form, as in "0 камъка".
  return QString::number(count) + u' ' + QString::fromUtf8(count == 1 ? one : many);
}
QString stones(int count) { return counted(count, "камък", "камъка"); }
QString trips(int count) { return counted(count, "курс", "курса"); }

// "от тях 3 пълни", "от тях 1 пълен".
QString ofThemFull(int full) { return QStringLiteral("от тях ") + counted(full, "пълен", "пълни"); }

// "товар 150 от 500, свободни 350" or "товар 550 от 500, с 50 повече".
QString loadAgainstCapacity(const std::string& load, const std::string& capacity,
                            const std::string& room, const std::string& excess) {
  // An empty load is said as 0. The numbers are texts from the logic and are put in as they stand,
  // with no arithmetic here.
  QString said = QStringLiteral("товар %1 от %2, ")
                     .arg(load.empty() ? QStringLiteral("0") : n(load), n(capacity));
  // The order of the tests decides the ending: an excess wins over whatever room holds, then a
  // room of exactly "0" means full. A load of 500 against 500 with room "0" and no excess gives
  // "товар 500 от 500, каруцата е пълна".
  if (!excess.empty()) {
    return said + QStringLiteral("с %1 повече").arg(n(excess));
  }
  if (room == "0") {
    return said + QStringLiteral("каруцата е пълна");
  }
  return said + QStringLiteral("свободни %1").arg(n(room));
}

QString pileFactsSaid(const PileFacts& pile) {
  QString said =
      controlName(layout::Kind::List, kPile) + QStringLiteral(": ") + stones(pile.stones);
  // An empty pile has no lightest, heaviest or first stone to name, so the sentence stops after
  // the count.
  if (pile.stones == 0) {
    return said + u'.';
  }
  return said + QStringLiteral(", общо %1, от %2 до %3; първият е %4.")
                    .arg(n(pile.total), n(pile.lightest), n(pile.heaviest), n(pile.first));
}

QString tripSaid(const PressOutcome& o) {
  // There is no full stop, because the callers go on after a semicolon with the stones left or the
  // totals of the run.
  return QStringLiteral("Курс %1: %2 от %3, %4")
      .arg(QString::number(o.trip), n(o.load), n(o.capacity),
           o.full ? QStringLiteral("пълен") : QStringLiteral("не е пълен"));
}

// The notification's accessible side: a name and a role, no children.
class AnnouncerAccessible final : public QAccessibleObject {
 public:
  explicit AnnouncerAccessible(Announcer& announcer)
      : QAccessibleObject(&announcer), announcer_(announcer) {}

  QAccessibleInterface* parent() const override {
    return QAccessible::queryAccessibleInterface(&announcer_.window());
  }
  QAccessibleInterface* child(int /*index*/) const override { return nullptr; }
  int childCount() const override { return 0; }
  int indexOfChild(const QAccessibleInterface* /*child*/) const override { return -1; }
  // The name is read from the announcer at the moment it is asked for, so the new text must be
  // stored before the event that makes a screen reader ask.
  QString text(QAccessible::Text t) const override {
    return t == QAccessible::Name ? announcer_.lastSaid() : QString();
  }
  QAccessible::Role role() const override { return QAccessible::Notification; }
  QAccessible::State state() const override { return {}; }
  QRect rect() const override { return {}; }

 private:
  Announcer& announcer_;
};

}  // namespace

QString announcement(int button, const BeforePress& before, const MainForm& after) {
  const PressOutcome o = OutcomeOfPress(button, before, after);
  // The outcome is worked out from both states, so `before` must be taken ahead of the press and
  // `after` read once it is done. A kind with no case here ends in the empty text below, which
  // Announcer::say ignores.
  switch (o.kind) {
    case Outcome::Unchanged:
      return QStringLiteral("Нищо не се промени.");
    case Outcome::NoStoneChosen:
      // The list named is the one the press would have taken a stone from: the pile for loading,
      // the cart otherwise.
      return QStringLiteral("Не е избран камък в %1.")
          .arg(controlName(layout::Kind::List, button == kLoadStone ? kPile : kCart));
    case Outcome::PileDealt:
      // Only the button that starts manual loading gets the opening words; the pile's facts follow
      // in both cases.
      return (button == kStartManual ? QStringLiteral("Ръчно товарене. ") : QString()) +
             pileFactsSaid(o.pile);
    case Outcome::Loaded:
      return QStringLiteral("Натоварен %1: %2.")
          .arg(n(o.stone), loadAgainstCapacity(o.load, o.capacity, o.room, o.excess));
    case Outcome::Overloaded:
      return QStringLiteral("Натоварен %1: %2, разтоварете камък.")
          .arg(n(o.stone), loadAgainstCapacity(o.load, o.capacity, o.room, o.excess));
    case Outcome::Unloaded:
      return QStringLiteral("Разтоварен %1, върнат в края на кариерата: %2.")
          .arg(n(o.stone), loadAgainstCapacity(o.load, o.capacity, o.room, o.excess));
    case Outcome::TripSent:
      return QStringLiteral("%1; остават %2.").arg(tripSaid(o), stones(o.stonesLeft));
    case Outcome::EmptyTripSent:
      return QStringLiteral("Каруцата е празна: курсът не пренесе нищо.");
    case Outcome::RunFinished:
      // The minimum may be absent, and is then said as unknown instead of as a number.
      return QStringLiteral("%1; кариерата е празна: %2, %3, а минимумът е %4.")
          .arg(tripSaid(o), trips(o.run.trips), ofThemFull(o.run.fullTrips),
               o.minimum ? QString::number(*o.minimum) : QStringLiteral("неизвестен"));
    case Outcome::Report: {
      // The summary is taken from the log as the press left it. The plan's sentence starts with a
      // blank because it is joined straight onto the summary, and it is left out when the plan has
      // no trips.
      QString said = logSummary(after.Text1[kLog].text());
      if (o.planTrips > 0) {
        said += QStringLiteral(" При последователно натоварване: %1, %2.")
                    .arg(trips(o.planTrips), ofThemFull(o.planFullTrips));
      }
      return said;
    }
  }
  return {};
}

QString stateSaid(const MainForm& form) {
  const RunState s = StateOfRun(form);
  const QString pile = controlName(layout::Kind::List, kPile);
  // Outside a manual run only the capacity and the pile are told, with no load, cart or trips.
  if (!s.manual) {
    return QStringLiteral("Товароносимост %1; в %2 %3; ръчното товарене не е започнало.")
        .arg(n(s.capacity), pile, stones(s.stonesInPile));
  }
  QString said = loadAgainstCapacity(s.load, s.capacity, s.room, s.excess);
  // loadAgainstCapacity starts in lower case to fit inside other sentences, but here it opens one.
  // Its text always begins with a fixed word, so there is a first character to change.
  said[0] = said[0].toUpper();
  return said + QStringLiteral("; в %1 %2, в %3 %4; изпратени %5, %6.")
                    .arg(pile, stones(s.stonesInPile), controlName(layout::Kind::List, kCart),
                         QString::number(s.stonesOnCart), trips(s.run.trips),
                         ofThemFull(s.run.fullTrips));
}

QString capacityLockSaid(const MainForm& form) {
  // Both locked cases end with this same clause, which names the button by its caption in the
  // layout table.
  const QString opens = QStringLiteral("; %1 я отключва.").arg(quoted(buttonName(kNewPile)));
  switch (CapacityLockOf(form)) {
    case CapacityLock::Open:
      return {};
    case CapacityLock::AfterReport:
      return QStringLiteral("Товароносимостта е заключена след %1")
                 .arg(quoted(buttonName(kReportMinimum))) +
             opens;
    case CapacityLock::ManualRun:
      return QStringLiteral("Товароносимостта е заключена по време на ръчното товарене") + opens;
  }
  return {};
}

QString capacityFullSaid(int maxLength) {
  return QStringLiteral("Товароносимостта е най-много %1 знака.").arg(maxLength);
}

QString buttonOffSaid(int button) {
  return QStringLiteral("Бутонът %1 сега не действа.").arg(quoted(buttonName(button)));
}

QString statementSaid() {
  QStringList lines = logLines(kTaskStatement);
  for (QString& line : lines) {
    line = line.trimmed();
  }
  // Trimming first turns lines of spaces into empty ones, so they are removed too; an empty
  // QString compares equal to a null one. The keys are added afterwards and so come last.
  lines.removeAll(QString());
  lines.append(keysSaid());
  // Each line ends its own sentence, so a blank joins them and the
  // announcement stays one line of text.
  return lines.join(u' ');
}

QString keysSaid() {
  return QStringLiteral(
             "Клавиши: F1 условието, F2 повтаря последното съобщение, F3 състоянието, Enter на "
             "камък в %1 "
             "го товари, а в %2 го разтоварва, Ctrl+Enter изпраща курса.")
      .arg(controlName(layout::Kind::List, kPile), controlName(layout::Kind::List, kCart));
}

// Qt's UI Automation provider does nothing with a showing object; a value
// change that carries text it raises as a UI Automation notification, which
// Narrator and NVDA speak.  Qt's AT-SPI bridge has no use for such a value
// change, and Orca speaks the notification as it shows.
Announcer::Announcer(QWidget& window, const QString& platform, Send send)
    : QObject(&window),
      window_(window),
      raisesNotifications_(platform == QLatin1String("windows")),
      send_(send) {
  // Qt takes ownership of the interface. Registering it here lets say() find it by querying for
  // this object.
  QAccessible::registerAccessibleInterface(new AnnouncerAccessible(*this));
}

void Announcer::say(const QString& text) {
  if (text.isEmpty()) {
    return;
  }
  // Stored before any event is sent, since the interface answers with it as its name, and kept
  // even if no interface is found. An empty text has already returned, so it never erases the last
  // announcement.
  text_ = text;
  QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(this);
  if (accessible == nullptr) {
    return;
  }
  QAccessibleEvent shown(accessible, QAccessible::ObjectShow);
  // The event lives on the stack, so the send function must be finished with it when it returns.
  send_(&shown);
  if (raisesNotifications_) {
    QAccessibleValueChangeEvent told(accessible, text);
    send_(&told);
  }
}

}  // namespace zorvadin

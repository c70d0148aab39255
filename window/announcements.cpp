// The announcements after a button press, and the notification that carries
// them to a screen reader.
#include "window/announcements.h"

#include <QAccessible>
#include <QAccessibleObject>
#include <QRegularExpression>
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

QString buttonName(int button) { return controlName(layout::Kind::Button, button); }
QString pileName() { return controlName(layout::Kind::List, kPile); }
QString cartName() { return controlName(layout::Kind::List, kCart); }

// A number as it is said: a minus sign in words, since a screen reader
// would call the hyphen by its name.
QString n(const std::string& number) {
  if (number.empty()) {
    return QStringLiteral("0");
  }
  if (number.front() == '-') {
    return QStringLiteral("минус ") + layout::qstring(std::string_view(number).substr(1));
  }
  return layout::qstring(number);
}

// A count with its noun: "1 камък", "47 камъка".
QString counted(int count, const char* one, const char* many) {
  // Only a count of exactly 1 takes the singular; 0 and 21 take the other form, as in "0 камъка".
  return QString::number(count) + u' ' + QString::fromUtf8(count == 1 ? one : many);
}
QString stones(int count) { return counted(count, "камък", "камъка"); }
QString trips(int count) { return counted(count, "курс", "курса"); }

// "от тях 3 пълни", "от тях 1 пълен".
QString ofThemFull(int full) { return QStringLiteral("от тях ") + counted(full, "пълен", "пълни"); }

// The key fact of a press on the cart: "Товар 150 от 500, свободни 350" or
// "Товар 550 от 500, с 50 повече".
QString loadAgainstCapacity(const std::string& load, const std::string& capacity,
                            const std::string& room, const std::string& excess) {
  QString said = QStringLiteral("Товар %1 от %2, ").arg(n(load), n(capacity));
  if (!excess.empty()) {
    return said + QStringLiteral("с %1 повече").arg(n(excess));
  }
  if (room == "0") {
    return said + QStringLiteral("каруцата е пълна");
  }
  return said + QStringLiteral("свободни %1").arg(n(room));
}

QString pileFactsSaid(const PileFacts& pile) {
  QString said = QStringLiteral("В %1 %2").arg(pileName(), stones(pile.stones));
  if (pile.stones == 0) {
    return said + u'.';
  }
  return said + QStringLiteral(", общо %1, от %2 до %3, първият е %4.")
                    .arg(n(pile.total), n(pile.lightest), n(pile.heaviest), n(pile.first));
}

// The trip first, and whether it was full: "Курс 3 пълен, 500 от 500."
QString tripSaid(const PressOutcome& o) {
  return QStringLiteral("Курс %1 %2, %3 от %4.")
      .arg(QString::number(o.trip), o.full ? QStringLiteral("пълен") : QStringLiteral("не е пълен"),
           n(o.load), n(o.capacity));
}

// What a manual run had when it was dropped, or is dropped if "Нов обем" is
// pressed now: "изпратените 2 курса и 3 камъка с товар 250 в Транспорт".
QString runSaid(const TripTally& run, int stonesOnCart, const std::string& load) {
  QString said = QStringLiteral("изпратените %1").arg(trips(run.trips));
  if (stonesOnCart > 0) {
    said += QStringLiteral(" и %1 с товар %2 в %3").arg(stones(stonesOnCart), n(load), cartName());
  }
  return said;
}

// The report's figures, each its own sentence, the minimum first.
QString reportSaid(const ReportFacts& report) {
  QString said;
  if (report.minimum) {
    said = QStringLiteral("Минимумът е %1. ").arg(trips(*report.minimum));
  } else {
    said = QStringLiteral("Няма минимум, товароносимостта трябва да е цяло число, поне 1. ");
  }
  said += QStringLiteral("Общото тегло на камъните е %1, товарът за курс е %2.")
              .arg(n(report.total), n(report.capacity));
  if (report.minimum) {
    said += QStringLiteral(" Напълно натоварени каруци %1, последният курс пренася %2.")
                .arg(QString::number(report.fullCarts), n(report.lastTrip));
  }
  return said;
}

// The announcement's text: a label, the notification's one child.  Orca
// shows a notification's labels on a braille display, never its name, and
// speaks them after the notification's own name, which is therefore empty.
class AnnouncementTextAccessible final : public QAccessibleInterface {
 public:
  AnnouncementTextAccessible(const Announcer& announcer, QAccessibleInterface& notification)
      : announcer_(announcer), notification_(notification) {}

  bool isValid() const override { return true; }
  QObject* object() const override { return nullptr; }
  QAccessibleInterface* parent() const override { return &notification_; }
  QAccessibleInterface* child(int /*index*/) const override { return nullptr; }
  int childCount() const override { return 0; }
  int indexOfChild(const QAccessibleInterface* /*child*/) const override { return -1; }
  QAccessibleInterface* childAt(int /*x*/, int /*y*/) const override { return nullptr; }
  QString text(QAccessible::Text t) const override {
    return t == QAccessible::Name ? announcer_.lastSaid() : QString();
  }
  void setText(QAccessible::Text /*t*/, const QString& /*text*/) override {}
  QRect rect() const override { return {}; }
  QAccessible::Role role() const override { return QAccessible::StaticText; }
  QAccessible::State state() const override { return {}; }

 private:
  const Announcer& announcer_;
  QAccessibleInterface& notification_;
};

// The notification: no name, no place on screen, its text in its one label
// once there is one.  Its parent is an unseen status bar of the window, so
// that Orca speaks the text without the notification's role name.
class AnnouncerAccessible final : public QAccessibleObject {
 public:
  AnnouncerAccessible(Announcer& announcer, QObject& bar)
      : QAccessibleObject(&announcer), announcer_(announcer), bar_(bar) {
    text_ = new AnnouncementTextAccessible(announcer, *this);
    textId_ = QAccessible::registerAccessibleInterface(text_);
  }
  ~AnnouncerAccessible() override { QAccessible::deleteAccessibleInterface(textId_); }
  AnnouncerAccessible(const AnnouncerAccessible&) = delete;
  AnnouncerAccessible& operator=(const AnnouncerAccessible&) = delete;

  QAccessibleInterface* parent() const override {
    return QAccessible::queryAccessibleInterface(&bar_);
  }
  QAccessibleInterface* child(int index) const override {
    return index == 0 && childCount() == 1 ? text_ : nullptr;
  }
  int childCount() const override { return announcer_.lastSaid().isEmpty() ? 0 : 1; }
  int indexOfChild(const QAccessibleInterface* child) const override {
    return child != nullptr && child == this->child(0) ? 0 : -1;
  }
  QString text(QAccessible::Text /*t*/) const override { return {}; }
  QAccessible::Role role() const override { return QAccessible::Notification; }
  QAccessible::State state() const override { return {}; }
  QRect rect() const override { return {}; }

 private:
  Announcer& announcer_;
  QObject& bar_;
  AnnouncementTextAccessible* text_;
  QAccessible::Id textId_;
};

// The unseen status bar that holds the notification, a child of the window
// that is not among the window's controls.
class AnnouncerBarAccessible final : public QAccessibleObject {
 public:
  AnnouncerBarAccessible(QObject& bar, Announcer& announcer)
      : QAccessibleObject(&bar), announcer_(announcer) {}

  QAccessibleInterface* parent() const override {
    return QAccessible::queryAccessibleInterface(&announcer_.window());
  }
  QAccessibleInterface* child(int index) const override {
    return index == 0 ? QAccessible::queryAccessibleInterface(&announcer_) : nullptr;
  }
  int childCount() const override { return 1; }
  int indexOfChild(const QAccessibleInterface* child) const override {
    return child != nullptr && child == this->child(0) ? 0 : -1;
  }
  QString text(QAccessible::Text /*t*/) const override { return {}; }
  QAccessible::Role role() const override { return QAccessible::StatusBar; }
  QAccessible::State state() const override { return {}; }
  QRect rect() const override { return {}; }

 private:
  Announcer& announcer_;
};

}  // namespace

QString announcement(int button, const BeforePress& before, const MainForm& after) {
  const PressOutcome o = OutcomeOfPress(button, before, after);
  switch (o.kind) {
    case Outcome::Unchanged:
      return QStringLiteral("Нищо не се промени.");
    case Outcome::NoStoneChosen:
      return QStringLiteral("Не е избран камък в %1, изберете го със стрелка.")
          .arg(button == kLoadStone ? pileName() : cartName());
    case Outcome::PileDealt: {
      QString said = (button == kStartManual ? QStringLiteral("Ръчно товарене. ") : QString()) +
                     pileFactsSaid(o.pile);
      if (o.dropped) {
        said += QStringLiteral(" Ръчното товарене спря, отпаднаха %1.")
                    .arg(runSaid(o.dropped->run, o.dropped->stonesOnCart, o.dropped->load));
      }
      return said;
    }
    case Outcome::Loaded:
      return QStringLiteral("%1. Натоварен %2.")
          .arg(loadAgainstCapacity(o.load, o.capacity, o.room, o.excess), n(o.stone));
    case Outcome::Overloaded:
      return QStringLiteral("%1. Натоварен %2, разтоварете камък.")
          .arg(loadAgainstCapacity(o.load, o.capacity, o.room, o.excess), n(o.stone));
    case Outcome::Unloaded:
      return QStringLiteral("%1. Разтоварен %2, върнат в края на %3.")
          .arg(loadAgainstCapacity(o.load, o.capacity, o.room, o.excess), n(o.stone), pileName());
    case Outcome::TripSent:
      return QStringLiteral("%1 Остават %2.").arg(tripSaid(o), stones(o.stonesLeft));
    case Outcome::EmptyTripSent:
      return QStringLiteral("Каруцата е празна, курсът не пренесе нищо.");
    case Outcome::RunFinished:
      return QStringLiteral("%1 Кариерата е празна. Изпратени %2, %3. Минимумът е %4.")
          .arg(tripSaid(o), trips(o.run.trips), ofThemFull(o.run.fullTrips),
               o.minimum ? QString::number(*o.minimum) : QStringLiteral("неизвестен"));
    case Outcome::Report: {
      QString said = reportSaid(o.report);
      if (o.planTrips > 0) {
        said += QStringLiteral(" При последователно натоварване %1, %2.")
                    .arg(trips(o.planTrips), ofThemFull(o.planFullTrips));
      }
      return said;
    }
  }
  return {};
}

QString stateSaid(const MainForm& form) {
  const RunState s = StateOfRun(form);
  if (!s.manual) {
    return QStringLiteral("Товароносимост %1. В %2 %3. Ръчното товарене не е започнало.")
        .arg(n(s.capacity), pileName(), stones(s.stonesInPile));
  }
  return loadAgainstCapacity(s.load, s.capacity, s.room, s.excess) +
         QStringLiteral(". В %1 %2, в %3 %4. Изпратени %5, %6.")
             .arg(pileName(), stones(s.stonesInPile), cartName(), QString::number(s.stonesOnCart),
                  trips(s.run.trips), ofThemFull(s.run.fullTrips));
}

QString capacityLockSaid(const MainForm& form) {
  const QString opens = QStringLiteral("Бутонът %1 я отключва").arg(buttonName(kNewPile));
  switch (CapacityLockOf(form)) {
    case CapacityLock::Open:
      return {};
    case CapacityLock::AfterReport:
      return QStringLiteral("Товароносимостта е заключена след %1. %2 с нова кариера.")
          .arg(buttonName(kReportMinimum), opens);
    case CapacityLock::ManualRun: {
      const RunState s = StateOfRun(form);
      return QStringLiteral(
                 "Товароносимостта е заключена по време на ръчното товарене. %1 и отхвърля %2.")
          .arg(opens, runSaid(s.run, s.stonesOnCart, s.load));
    }
  }
  return {};
}

QString capacityFullSaid(int maxLength) {
  return QStringLiteral("Товароносимостта е до %1 знака.").arg(maxLength);
}

QString buttonOffSaid(const MainForm& form, int button) {
  const QString off = QStringLiteral("%1 не действа, ").arg(buttonName(button));
  switch (WhyButtonOff(form, button)) {
    case ButtonOff::On:
      return {};
    case ButtonOff::BeforeManual:
      return off + QStringLiteral("първо натиснете %1.").arg(buttonName(kStartManual));
    case ButtonOff::Overloaded:
      return off + QStringLiteral("каруцата е претоварена, разтоварете камък.");
    case ButtonOff::ReportWritten:
      return off +
             QStringLiteral("отчетът е в дневника, %1 започва отначало.").arg(buttonName(kNewPile));
    case ButtonOff::ManualRun:
      return off + QStringLiteral("тече ръчно товарене.");
  }
  return {};
}

QString stoneChosenSaid(std::string_view stone) {
  return QStringLiteral("Избран %1.").arg(n(std::string(stone)));
}

QStringList statementParagraphs() {
  // What a screen reader would call by name, in the statement's own words:
  // an interval as "от 10 до 300", quotation marks and brackets left out,
  // a dash and a colon read as the pause of a comma.
  static const QRegularExpression interval(QStringLiteral(R"(\[(\d+)\.\.(\d+)\])"));
  static const QRegularExpression spaces(QStringLiteral(R"(\s+)"));
  static const QRegularExpression hyphenInWord(QStringLiteral(R"((?<=\w)-(?=\w))"),
                                               QRegularExpression::UseUnicodePropertiesOption);
  QStringList paragraphs;
  QString paragraph;
  for (const QString& line : logLines(kTaskStatement)) {
    QString said = line;
    said.replace(interval, QStringLiteral("от \\1 до \\2"));
    said.replace(QStringLiteral(" - "), QStringLiteral(", "));
    said.replace(QStringLiteral(" ("), QStringLiteral(", "));
    said.remove(u')');
    said.replace(u':', u',');
    said.remove(u'"');
    // A compound word's hyphen ("по-малка") would be named; the word is
    // said the same without it.
    said.replace(hyphenInWord, QStringLiteral(" "));
    said = said.replace(spaces, QStringLiteral(" ")).trimmed();
    if (said.isEmpty()) {
      continue;
    }
    paragraph += (paragraph.isEmpty() ? QString() : QStringLiteral(" ")) + said;
    // A line broken inside its sentence goes on in the next one.
    if (said.endsWith(u'.') || said.endsWith(u'?') || said.endsWith(u'!')) {
      paragraphs.append(paragraph);
      paragraph.clear();
    }
  }
  if (!paragraph.isEmpty()) {
    paragraphs.append(paragraph);
  }
  return paragraphs;
}

QStringList statementSaid() {
  QStringList pages = statementParagraphs();
  // The question first; the statement then leads up to it again.
  QStringList said{pages.back() +
                   QStringLiteral(" F1 чете условието нататък, Shift+F1 се връща назад.")};
  said += pages;
  said.append(QStringLiteral("Край на условието, F1 започва отначало с въпроса."));
  return said;
}

QString keysSaid() {
  return QStringLiteral(
             "Клавиши F1 условието, F2 повтаря, F3 състоянието, Tab минава през списъците, "
             "бутоните и товароносимостта, Space натиска бутон, Enter в %1 товари, в %2 "
             "разтоварва, Ctrl+Enter изпраща курса.")
      .arg(pileName(), cartName());
}

// Qt's UI Automation provider does nothing with a showing object; a value
// change that carries text it raises as a UI Automation notification, which
// Narrator and NVDA speak.  Qt's AT-SPI bridge has no use for such a value
// change, and Orca speaks the notification's label as it shows, and shows
// it on a braille display.
Announcer::Announcer(QWidget& window, const QString& platform, Send send)
    : QObject(&window),
      window_(window),
      raisesNotifications_(platform == QLatin1String("windows")),
      send_(send) {
  auto* bar = new QObject(this);
  QAccessible::registerAccessibleInterface(new AnnouncerBarAccessible(*bar, *this));
  QAccessible::registerAccessibleInterface(new AnnouncerAccessible(*this, *bar));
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

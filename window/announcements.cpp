// The announcements after a button press, and the notification that carries
// them to a screen reader.
#include "window/announcements.h"

#include <QAccessible>
#include <QAccessibleObject>
#include <QStringList>
#include <QWidget>
#include <string_view>

#include "window/layout.h"

namespace zorvadin {

namespace {

// What a screen reader calls a control of the layout table.
QString controlName(layout::Kind kind, int index) {
  for (const layout::Control& c : layout::kControls) {
    if (c.kind == kind && c.index == index) {
      return layout::qstring(layout::accessibleName(c));
    }
  }
  return {};
}

QStringList logLines(std::string_view text) {
  QStringList lines = layout::qstring(text).split(QStringLiteral("\r\n"));
  if (!lines.isEmpty() && lines.back().isEmpty()) {
    lines.removeLast();  // after the last line break
  }
  return lines;
}

QString pileSaid(const Rows& pile) {
  QStringList rows;
  rows.reserve(static_cast<qsizetype>(pile.size()));
  for (const std::string& row : pile) {
    rows.append(layout::qstring(row));
  }
  return controlName(layout::Kind::List, kPile) + QStringLiteral(": ") +
         rows.join(QStringLiteral(", "));
}

QString loadSaid(const std::string& load) {
  return controlName(layout::Kind::LineText, kLoad) + QStringLiteral(": ") + layout::qstring(load);
}

// The lines a press added below the log's text.
QString addedToLog(const std::string& before, const std::string& after) {
  if (after.size() <= before.size() || after.compare(0, before.size(), before) != 0) {
    return {};
  }
  QStringList said = logLines(std::string_view(after).substr(before.size()));
  for (QString& line : said) {
    line = line.trimmed();
  }
  said.removeAll(QString());
  return said.join(QStringLiteral(" "));
}

// The summary at the top of the log: its lines up to the first empty one.
QString logSummary(const std::string& log) {
  QStringList said;
  for (const QString& line : logLines(log)) {
    if (line.isEmpty()) {
      break;
    }
    said.append(line.trimmed());
  }
  return said.join(QStringLiteral(" "));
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

HeardModel heardModel(const MainForm& form) {
  return {form.List1[kPile].rows(), form.Text1[kLog].text(), form.Text1[kLoad].text()};
}

QString announcement(int button, const HeardModel& before, const HeardModel& after) {
  if (before.pile == after.pile && before.log == after.log && before.load == after.load) {
    return {};
  }
  switch (button) {
    case kNewPile:
    case kStartManual:
      return pileSaid(after.pile);
    case kLoadStone:
    case kUnloadStone:
      return loadSaid(after.load);
    case kCommitTrip:
      return addedToLog(before.log, after.log);
    case kReportMinimum:
      return logSummary(after.log);
    default:
      return {};
  }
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
  QAccessible::registerAccessibleInterface(new AnnouncerAccessible(*this));
}

void Announcer::say(const QString& text) {
  if (text.isEmpty()) {
    return;
  }
  text_ = text;
  QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(this);
  if (accessible == nullptr) {
    return;
  }
  QAccessibleEvent shown(accessible, QAccessible::ObjectShow);
  send_(&shown);
  if (raisesNotifications_) {
    QAccessibleValueChangeEvent told(accessible, text);
    send_(&told);
  }
}

}  // namespace zorvadin

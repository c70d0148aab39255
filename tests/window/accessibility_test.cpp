// The window for every pupil on every screen: what a screen reader hears of
// each control, the whole exercise by keyboard alone with the focus always
// on an enabled control and always visible, and captions, rows and pictures
// whole and sharp at any scale factor.
#include <QAccessible>
#include <QApplication>
#include <QFontMetrics>
#include <QIcon>
#include <QImage>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QStyle>
#include <QTest>
#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <optional>
#include <thread>

#include "fixed_random.h"
#include "logic/form_state.h"
#include "window/announcements.h"
#include "window/layout.h"
#include "window/main_window.h"
#include "window/startup_preparation.h"
#include "window/task_statement.h"
#include "window/window_icon.h"

using zorvadin::MainWindow;
namespace layout = zorvadin::layout;

namespace {

QString q(std::string_view text) { return layout::qstring(text); }

// One key as the test writes it: "Tab", "Backtab", "Enter", "KeypadEnter",
// "Return", "Space", "Down", "Up", "Home", "End", "Ctrl+A", "Ctrl+Enter",
// "F1" to "F3", "Shift+F1", a count after a star ("Tab*3"), a key held
// down with the number of its auto-repeats after a tilde ("Enter~2"), or
// "type:" and the characters to type.
struct Key {
  Qt::Key key = Qt::Key_unknown;
  Qt::KeyboardModifiers modifiers;
  int times = 1;
  int repeats = 0;
  QString typed;
};

std::optional<Key> parseKey(const QString& token) {
  Key key;
  if (token.startsWith(QLatin1String("type:"))) {
    key.typed = token.mid(5);
    return key;
  }
  const QStringList held = token.split(u'~');
  if (held.size() == 2) {
    key.repeats = held.back().toInt();
    if (key.repeats < 1) {
      return std::nullopt;
    }
  }
  const QStringList parts = held.front().split(u'*');
  const QString name = parts.front();
  if (parts.size() == 2) {
    key.times = parts.back().toInt();
  }
  static const QList<std::pair<QString, std::pair<Qt::Key, Qt::KeyboardModifiers>>> names{
      {"Tab", {Qt::Key_Tab, Qt::NoModifier}},
      {"Backtab", {Qt::Key_Backtab, Qt::ShiftModifier}},
      {"Enter", {Qt::Key_Enter, Qt::NoModifier}},
      {"KeypadEnter", {Qt::Key_Enter, Qt::KeypadModifier}},
      {"Return", {Qt::Key_Return, Qt::NoModifier}},
      {"Space", {Qt::Key_Space, Qt::NoModifier}},
      {"Down", {Qt::Key_Down, Qt::NoModifier}},
      {"Up", {Qt::Key_Up, Qt::NoModifier}},
      {"Ctrl+A", {Qt::Key_A, Qt::ControlModifier}},
      {"Ctrl+Enter", {Qt::Key_Return, Qt::ControlModifier}},
      {"Home", {Qt::Key_Home, Qt::NoModifier}},
      {"End", {Qt::Key_End, Qt::NoModifier}},
      {"F1", {Qt::Key_F1, Qt::NoModifier}},
      {"Shift+F1", {Qt::Key_F1, Qt::ShiftModifier}},
      {"F2", {Qt::Key_F2, Qt::NoModifier}},
      {"F3", {Qt::Key_F3, Qt::NoModifier}},
  };
  for (const auto& [known, value] : names) {
    if (known == name && key.times > 0) {
      key.key = value.first;
      key.modifiers = value.second;
      return key;
    }
  }
  return std::nullopt;
}

// How far apart two colours are: the largest difference of one channel.
int distance(QColor a, QColor b);

// The ink of a caption: for each row of device pixels inside a border of
// `border` pixels, how many pixels differ from the face's colour (taken from
// just inside the border), leading and trailing empty rows left out.  At a
// fractional scale a border's inner edge may fall inside a device pixel,
// which is left out too.
QList<int> inkRows(const QImage& image, int border) {
  const int inset =
      border == 0 ? 0 : static_cast<int>(std::ceil(border * image.devicePixelRatio())) + 1;
  const QColor face = image.pixelColor(inset, inset);
  QList<int> rows;
  for (int y = inset; y < image.height() - inset; ++y) {
    int ink = 0;
    for (int x = inset; x < image.width() - inset; ++x) {
      if (distance(image.pixelColor(x, y), face) >= 64) {
        ++ink;
      }
    }
    rows << ink;
  }
  while (!rows.isEmpty() && rows.front() == 0) {
    rows.removeFirst();
  }
  while (!rows.isEmpty() && rows.back() == 0) {
    rows.removeLast();
  }
  return rows;
}

// How far apart two colours are: the largest difference of one channel.
int distance(QColor a, QColor b) {
  return std::max({std::abs(a.red() - b.red()), std::abs(a.green() - b.green()),
                   std::abs(a.blue() - b.blue())});
}

// True when `text` holds every one of `parts`, in that order.
bool holdsInOrder(const QString& text, const QStringList& parts) {
  qsizetype at = 0;
  for (const QString& part : parts) {
    at = text.indexOf(part, at);
    if (at < 0) {
      return false;
    }
    at += part.size();
  }
  return true;
}

// The marks a screen reader at its default punctuation level (Orca's "most")
// names aloud, of those a text might hold: every one but the full stop,
// comma, question and exclamation marks, and the plus of a key's name
// ("Ctrl+Enter"), which Orca says as a key is called.
QString namedMarks(const QString& text) {
  static const QString marks = QStringLiteral(":;\"'„“”‘’‚«»()[]{}<>/\\|_~`–—-#$%&*=@^…");
  QString found;
  for (const QChar c : text) {
    if (marks.contains(c)) {
      found += c;
    }
  }
  return found;
}

}  // namespace

class AccessibilityTest : public QObject {
  Q_OBJECT

 private:
  zorvadin::testing::FixedRandom random_;
  std::unique_ptr<MainWindow> window_;

  QWidget* control(const QString& name) const {
    return window_->findChild<QWidget*>(name, Qt::FindDirectChildrenOnly);
  }
  QListWidget* list(int index) const {
    return qobject_cast<QListWidget*>(control(QStringLiteral("List1_%1").arg(index)));
  }
  QString focusName() const {
    const QWidget* focus = QApplication::focusWidget();
    return focus == nullptr ? QStringLiteral("(none)") : focus->objectName();
  }

  // The window's notification for a screen reader, which carries what the
  // last press made.
  // The accessibility events an announcer sent, each as its type and, for a
  // value change, the value; and the object each was sent on.
  static QStringList& recorded() {
    static QStringList events;
    return events;
  }
  static QList<const QObject*>& recordedObjects() {
    static QList<const QObject*> objects;
    return objects;
  }
  static void record(QAccessibleEvent* event) {
    QString said = QString::number(int(event->type()));
    if (event->type() == QAccessible::ValueChanged) {
      said += u' ' + static_cast<QAccessibleValueChangeEvent*>(event)->value().toString();
    }
    recorded().append(said);
    recordedObjects().append(event->object());
  }

  QAccessibleInterface* notification() const {
    for (QObject* child : window_->children()) {
      QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(child);
      if (iface != nullptr && iface->role() == QAccessible::Notification) {
        return iface;
      }
    }
    return nullptr;
  }
  // What the notification carries: the name of its one child, a label,
  // which Orca speaks and shows in braille; the notification itself has no
  // name.  Anything else is told in the text, which then matches no
  // announcement.
  static QString announced(QAccessibleInterface* notification) {
    if (notification == nullptr) {
      return QStringLiteral("(no notification)");
    }
    if (!notification->text(QAccessible::Name).isEmpty()) {
      return QStringLiteral("(a notification named %1)").arg(notification->text(QAccessible::Name));
    }
    QAccessibleInterface* label = notification->child(0);
    if (notification->childCount() != 1 || label == nullptr ||
        label->role() != QAccessible::StaticText || label->parent() != notification) {
      return QStringLiteral("(a notification with %1 children)").arg(notification->childCount());
    }
    return label->text(QAccessible::Name);
  }
  QString announced() const { return announced(notification()); }
  QString widgetName(const QString& objectName) const {
    QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(control(objectName));
    return iface == nullptr ? QString() : iface->text(QAccessible::Name);
  }

  void openActive() {
    window_->open();
    QVERIFY(QTest::qWaitForWindowActive(window_.get()));
  }

  // Presses the keys, each on whatever control has the focus, and checks
  // after each that the focus rests on an enabled control of the window and
  // that the lists' selections reached the model.
  void press(const QStringList& tokens) {
    for (const QString& token : tokens) {
      const std::optional<Key> key = parseKey(token);
      QVERIFY2(key.has_value(), qPrintable(token));
      for (int i = 0; i < key->times; ++i) {
        QWidget* focus = QApplication::focusWidget();
        QVERIFY2(focus != nullptr, qPrintable(token));
        if (key->repeats > 0) {
          // Held down: the press, then the key's auto-repeats, as the
          // platform sends them, each to the widget with the focus then.
          QTest::keyPress(focus, key->key, key->modifiers);
          for (int repeat = 0; repeat < key->repeats; ++repeat) {
            QKeyEvent again(QEvent::KeyPress, key->key, key->modifiers, QString(), true);
            QApplication::sendEvent(QApplication::focusWidget(), &again);
          }
          QTest::keyRelease(QApplication::focusWidget(), key->key, key->modifiers);
        } else if (key->typed.isEmpty()) {
          QTest::keyClick(focus, key->key, key->modifiers);
        } else {
          QTest::keyClicks(focus, key->typed);
        }
        verifyFocusAndSelection(token);
        if (QTest::currentTestFailed()) {
          return;
        }
      }
    }
  }

  void verifyFocusAndSelection(const QString& after) const {
    const QWidget* focus = QApplication::focusWidget();
    QVERIFY2(focus != nullptr, qPrintable(after));
    QVERIFY2(focus->parentWidget() == window_.get(), qPrintable(after + u' ' + focusName()));
    QVERIFY2(focus->isEnabled(), qPrintable(after + u' ' + focusName()));
    for (const int index : {zorvadin::kPile, zorvadin::kCart}) {
      const QListWidget* rows = list(index);
      const QList<QListWidgetItem*> chosen = rows->selectedItems();
      const std::optional<int> shown =
          chosen.isEmpty() ? std::nullopt : std::optional<int>(rows->row(chosen.front()));
      QCOMPARE(shown, window_->form().List1.at(static_cast<std::size_t>(index)).selected());
    }
  }

  QString enabledFlags() const {
    QString flags;
    for (const zorvadin::CommandButton& button : window_->form().Command1) {
      flags += button.enabled() ? u'1' : u'0';
    }
    return flags;
  }

 private Q_SLOTS:
  void init() {
    random_ = zorvadin::testing::FixedRandom();
    window_ = std::make_unique<MainWindow>(random_);
  }
  void cleanup() { window_.reset(); }

  void namesAndDescriptions_data() {
    QTest::addColumn<QString>("control");
    QTest::addColumn<int>("role");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("description");
    QTest::addColumn<bool>("focusable");
    QTest::newRow("quarry picture")
        << "Picture1_0" << int(QAccessible::Graphic) << "Снимка на открита каменна кариера"
        << "" << false;
    QTest::newRow("businesswoman picture") << "Picture1_1" << int(QAccessible::Graphic)
                                           << "Снимка на млада бизнес дама, която чете от таблет"
                                           << "" << false;
    QTest::newRow("log") << "Text1_0" << int(QAccessible::EditableText)
                         << "Условие и дневник на курсовете"
                         << "" << true;
    QTest::newRow("pile list") << "List1_0" << int(QAccessible::List) << "Кариера"
                               << "Камъни за товарене" << true;
    QTest::newRow("cart list") << "List1_1" << int(QAccessible::List) << "Транспорт"
                               << "Маса за текущия курс" << true;
    QTest::newRow("button Нов обем") << "Command1_0" << int(QAccessible::PushButton) << "Нов обем"
                                     << "Изчиства информацията и въвежда нови тегла" << true;
    QTest::newRow("button Товари") << "Command1_1" << int(QAccessible::PushButton) << "Товари"
                                   << "какво да се натовари" << true;
    QTest::newRow("button Разтовари") << "Command1_2" << int(QAccessible::PushButton) << "Разтовари"
                                      << "Какво да се разтовари" << true;
    QTest::newRow("button Нов курс") << "Command1_3" << int(QAccessible::PushButton) << "Нов курс"
                                     << "Натоварената маса се пренася" << true;
    QTest::newRow("button Минимален") << "Command1_4" << int(QAccessible::PushButton) << "Минимален"
                                      << "Извежда минималния брой курсове" << true;
    QTest::newRow("button Пореден курс")
        << "Command1_5" << int(QAccessible::PushButton) << "Пореден курс"
        << "Обработва товар по заявка на потребителя" << true;
    QTest::newRow("load box") << "Text1_1" << int(QAccessible::EditableText)
                              << "Текущ товар на каруцата"
                              << "Натоварено тегло за текущия курс" << true;
    QTest::newRow("capacity box") << "Text1_2" << int(QAccessible::EditableText)
                                  << "Товароносимост на каруцата"
                                  << "Максимален товар" << true;
    QTest::newRow("label Кариера") << "Label1_0" << int(QAccessible::StaticText) << "Кариера"
                                   << "" << false;
    QTest::newRow("label Транспорт") << "Label1_1" << int(QAccessible::StaticText) << "Транспорт"
                                     << "" << false;
    QTest::newRow("hidden corner label")
        << "Label1_2" << int(QAccessible::StaticText) << "Скрит надпис"
        << "Великденско яйце" << false;
  }
  void namesAndDescriptions() {
    QFETCH(QString, control);
    QFETCH(int, role);
    QFETCH(QString, name);
    QFETCH(QString, description);
    QFETCH(bool, focusable);
    openActive();
    QWidget* widget = this->control(control);
    QVERIFY(widget != nullptr);
    QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(widget);
    QVERIFY(iface != nullptr && iface->isValid());
    QCOMPARE(int(iface->role()), role);
    QCOMPARE(iface->text(QAccessible::Name), name);
    QCOMPARE(iface->text(QAccessible::Description), description);
    // The description is the tool tip, written once in the layout table.
    QCOMPARE(iface->text(QAccessible::Description), widget->toolTip());
    QCOMPARE(bool(iface->state().focusable), focusable);
    // A screen reader reaches it from the window.
    QAccessibleInterface* window = QAccessible::queryAccessibleInterface(window_.get());
    QCOMPARE(iface->parent(), window);
    QVERIFY(window->indexOfChild(iface) >= 0);
    // The window is called by the program's name; its caption on screen
    // starts with the web address.
    QCOMPARE(window->text(QAccessible::Name), q(layout::kWindowAccessibleName));
  }

  // After the last key's press, the notification says what the press came
  // to, in one sentence: the pile in brief, the stone and the load against
  // the capacity, the trip with its number, whether full and the stones
  // left; after the report its figures and the plan's trips.  A press that
  // changes nothing says so.  The first pile is 10, 13, ... 157 (4175 in
  // all), the second 160, ... 289, 12, ... 27.
  void pressesAreAnnounced_data() {
    QTest::addColumn<QStringList>("keys");
    QTest::addColumn<QString>("said");
    QTest::newRow("the report")
        << QStringList{"Tab*4", "Enter"}
        << "Минимумът е 9 курса. Общото тегло на камъните е 4175, товарът за курс е 500. Напълно "
           "натоварени каруци 8, последният курс пренася 175. При последователно натоварване 10 "
           "курса, от тях 0 пълни.";
    QTest::newRow("the report after a new pile")
        << QStringList{"Tab*3", "Return", "Tab", "Enter"}
        << "Минимумът е 20 курса. Общото тегло на камъните е 9995, товарът за курс е 500. Напълно "
           "натоварени каруци 19, последният курс пренася 495. При последователно натоварване 28 "
           "курса, от тях 0 пълни.";
    // For 23, 10 and 13 fill the plan's first trip; every later stone is a
    // trip of its own.  4175 is 181 full carts of 23 and 12.
    QTest::newRow("the report with a full trip in its plan")
        << QStringList{"Backtab", "Ctrl+A", "type:23", "Tab*5", "Enter"}
        << "Минимумът е 182 курса. Общото тегло на камъните е 4175, товарът за курс е 23. Напълно "
           "натоварени каруци 181, последният курс пренася 12. При последователно натоварване 49 "
           "курса, от тях 1 пълен.";
    QTest::newRow("the report with a capacity it cannot use")
        << QStringList{"Backtab", "Ctrl+A", "type:0", "Tab*5", "Enter"}
        << "Няма минимум, товароносимостта трябва да е цяло число, поне 1. Общото тегло на "
           "камъните е 4175, товарът за курс е 0.";
    QTest::newRow("manual trips started")
        << QStringList{"Tab*5", "Space"}
        << "Ръчно товарене. В Кариера 50 камъка, общо 4175, от 10 до 157, първият е 10.";
    QTest::newRow("a new pile") << QStringList{"Tab*3", "Return"}
                                << "В Кариера 50 камъка, общо 9995, от 12 до 289, първият е 160.";
    // "Нов обем" during the manual run says what it dropped.
    QTest::newRow("a new pile during the manual run")
        << QStringList{"Tab*5", "Enter", "Down",  "Enter", "Ctrl+Enter", "Down",
                       "Enter", "Down",  "Enter", "Tab*2", "Return"}
        << "В Кариера 50 камъка, общо 9995, от 12 до 289, първият е 160. Ръчното товарене спря, "
           "отпаднаха изпратените 1 курс и 2 камъка с товар 29 в Транспорт.";
    QTest::newRow("a stone loaded") << QStringList{"Tab*5", "Enter", "Space", "Tab*3", "Enter"}
                                    << "Товар 10 от 500, свободни 490. Натоварен 10.";
    QTest::newRow("a stone loaded above the capacity")
        << QStringList{"Backtab", "Ctrl+A", "type:20",   "Tab*6", "Enter", "Space",
                       "Tab*3",   "Enter",  "Backtab*3", "Down",  "Tab*3", "Enter"}
        << "Товар 23 от 20, с 3 повече. Натоварен 13, разтоварете камък.";
    QTest::newRow("a stone that fills the cart exactly")
        << QStringList{"Backtab", "Ctrl+A", "type:23", "Tab*6", "Enter",
                       "Down",    "Enter",  "Down",    "Enter"}
        << "Товар 23 от 23, каруцата е пълна. Натоварен 13.";
    QTest::newRow("a stone loaded with a capacity below zero")
        << QStringList{"Backtab", "Ctrl+A", "type:-5", "Tab*6", "Enter", "Down", "Enter"}
        << "Товар 10 от минус 5, с 15 повече. Натоварен 10, разтоварете камък.";
    QTest::newRow("a stone unloaded")
        << QStringList{"Tab*5",     "Enter", "Space", "Tab*3", "Space",
                       "Backtab*2", "Space", "Tab*3", "Enter"}
        << "Товар 0 от 500, свободни 500. Разтоварен 10, върнат в края на Кариера.";
    QTest::newRow("a trip sent off")
        << QStringList{"Tab*5", "Enter", "Space", "Tab*3", "Space", "Tab*2", "Enter"}
        << "Курс 1 не е пълен, 10 от 500. Остават 49 камъка.";
    QTest::newRow("a full trip sent off")
        << QStringList{"Backtab", "Ctrl+A", "type:23", "Tab*6", "Enter",
                       "Down",    "Enter",  "Down",    "Enter", "Ctrl+Enter"}
        << "Курс 1 пълен, 23 от 23. Остават 48 камъка.";
    QStringList eachStoneATrip{"Tab*5", "Enter"};
    for (int stone = 0; stone < 50; ++stone) {
      eachStoneATrip << "Down"
                     << "Enter"
                     << "Ctrl+Enter";
    }
    QTest::newRow("the last stone sent off")
        << eachStoneATrip
        << "Курс 50 не е пълен, 157 от 500. Кариерата е празна. Изпратени 50 курса, от тях 0 "
           "пълни. Минимумът е 9.";
    QTest::newRow("an empty cart sent off") << QStringList{"Tab*5", "Enter", "Tab*5", "Enter"}
                                            << "Каруцата е празна, курсът не пренесе нищо.";
    QTest::newRow("nothing chosen to load")
        << QStringList{"Tab*5", "Enter", "Tab*3", "Enter"}
        << "Не е избран камък в Кариера, изберете го със стрелка.";
  }
  void pressesAreAnnounced() {
    QFETCH(QStringList, keys);
    QFETCH(QString, said);
    openActive();
    press(keys);
    if (QTest::currentTestFailed()) {
      return;
    }
    QAccessibleInterface* notification = this->notification();
    QVERIFY(notification != nullptr);
    QCOMPARE(announced(notification), said);
    // The notification stands in a status bar of the window, which is none
    // of the window's controls.
    QAccessibleInterface* window = QAccessible::queryAccessibleInterface(window_.get());
    QAccessibleInterface* bar = notification->parent();
    QVERIFY(bar != nullptr);
    QCOMPARE(bar->role(), QAccessible::StatusBar);
    QCOMPARE(bar->parent(), window);
    QCOMPARE(bar->childCount(), 1);
    QCOMPARE(bar->child(0), notification);
    QCOMPARE(window->childCount(), static_cast<int>(layout::kControls.size()));
  }

  // The keys that need no sight, each where the focus stands after the
  // keys before it: what the notification says after the last key, and the
  // pile and cart the model holds then.  Enter and Ctrl+Enter in the lists
  // do what a click on Товари, Разтовари or Нов курс does, and only while
  // that button is enabled.  "statement": the task statement's lines, not
  // its screen rows, and the keys.
  void speechKeys_data() {
    QTest::addColumn<QStringList>("keys");
    QTest::addColumn<QString>("said");
    QTest::addColumn<int>("pileRows");
    QTest::addColumn<QString>("cart");
    const QStringList manual{"Tab*5", "Enter"};  // on the pile, manual trips on
    QTest::newRow("F1 at start-up: the question") << QStringList{"F1"} << "statement 0" << 50 << "";
    QTest::newRow("F1 after the report replaced the statement")
        << QStringList{"Tab*4", "Enter", "F1"} << "statement 0" << 50 << "";
    QTest::newRow("F1 again goes on") << QStringList{"F1*3"} << "statement 2" << 50 << "";
    QTest::newRow("Shift+F1 goes back")
        << QStringList{"F1*3", "Shift+F1"} << "statement 1" << 50 << "";
    QTest::newRow("Shift+F1 stays at the question")
        << QStringList{"F1", "Shift+F1*2"} << "statement 0" << 50 << "";
    QTest::newRow("F1 says the item a key cut short again")
        << QStringList{"F1*2", "Tab", "F1"} << "statement 1" << 50 << "";
    const auto items = static_cast<int>(zorvadin::statementSaid().size());
    QTest::newRow("F1 on the last item")
        << QStringList{QStringLiteral("F1*%1").arg(items)} << "statement end" << 50 << "";
    QTest::newRow("F1 goes round after the last item")
        << QStringList{QStringLiteral("F1*%1").arg(items + 1)} << "statement 0" << 50 << "";
    QTest::newRow("F2 before any announcement says the keys")
        << QStringList{"F2"} << zorvadin::keysSaid() << 50 << "";
    QTest::newRow("F2 repeats the last announcement")
        << QStringList{"Tab*3", "Return", "Tab", "F3", "Backtab", "Return", "F2"}
        << "В Кариера 50 камъка, общо 5175, от 30 до 177, първият е 30." << 50 << "";
    QTest::newRow("F3 before the manual run")
        << QStringList{"F3"}
        << "Товароносимост 500. В Кариера 50 камъка. Ръчното товарене не е започнало." << 50 << "";
    QTest::newRow("F3 during the manual run")
        << manual + QStringList{"Down", "Enter", "Ctrl+Enter", "Down", "Enter", "F3"}
        << "Товар 13 от 500, свободни 487. В Кариера 48 камъка, в Транспорт 1. Изпратени 1 курс, "
           "от тях 0 пълни."
        << 48 << "13";
    QTest::newRow("Enter loads the chosen stone")
        << manual + QStringList{"Down*2", "Enter"} << "Товар 13 от 500, свободни 487. Натоварен 13."
        << 49 << "13";
    QTest::newRow("Enter on the cart unloads the chosen stone")
        << manual + QStringList{"Down", "Enter", "Down", "Enter", "Tab", "Up", "Enter"}
        << "Товар 13 от 500, свободни 487. Разтоварен 10, върнат в края на Кариера." << 49 << "13";
    QTest::newRow("Ctrl+Enter sends the trip off")
        << manual + QStringList{"Down", "Enter", "Ctrl+Enter"}
        << "Курс 1 не е пълен, 10 от 500. Остават 49 камъка." << 49 << "";
    QTest::newRow("Enter held in the pile loads once")
        << manual + QStringList{"Down", "Enter~2"} << "Товар 10 от 500, свободни 490. Натоварен 10."
        << 49 << "10";
    QTest::newRow("Ctrl+Enter held sends one trip off")
        << manual + QStringList{"Down", "Enter", "Ctrl+Enter~2"}
        << "Курс 1 не е пълен, 10 от 500. Остават 49 камъка." << 49 << "";
    // The whole pile by keys for a capacity of 318, each trip sent off when
    // the next stone would not fit: of its 15 trips the 1st and the 7th
    // are full (10 + ... + 43, 103 + 106 + 109), the last carries 311, and
    // 4175 needs 14.
    QStringList wholeRun = QStringList{"Backtab", "Ctrl+A", "type:318", "Tab"} + manual;
    for (int k = 0, load = 0; k < 50; ++k) {
      const int stone = 10 + 3 * k;
      if (load + stone > 318) {
        wholeRun << "Ctrl+Enter";
        load = 0;
      }
      wholeRun << "Down"
               << "Enter";
      load += stone;
    }
    QTest::newRow("the last trip sent off")
        << wholeRun + QStringList{"Ctrl+Enter"}
        << "Курс 15 не е пълен, 311 от 318. Кариерата е празна. Изпратени 15 курса, от тях 2 "
           "пълни. Минимумът е 14."
        << 0 << "";
    QTest::newRow("typing the first digits of a stone chooses it")
        << manual + QStringList{"type:15"} << "Избран 151." << 50 << "";
    // A key for a button that is off says why, and what turns it on.
    QTest::newRow("Enter with Товари off")
        << QStringList{"Tab", "Down", "Enter"} << "Товари не действа, първо натиснете Пореден курс."
        << 50 << "";
    QTest::newRow("Ctrl+Enter with Нов курс off")
        << QStringList{"Tab", "Down", "Ctrl+Enter"}
        << "Нов курс не действа, първо натиснете Пореден курс." << 50 << "";
    QTest::newRow("Enter on the cart with Разтовари off")
        << QStringList{"Tab*2", "Down", "Enter"}
        << "Разтовари не действа, първо натиснете Пореден курс." << 50 << "";
    QTest::newRow("Enter with the cart too heavy")
        << QStringList{"Backtab", "Ctrl+A", "type:20", "Tab*6", "Enter", "Down",
                       "Enter",   "Down",   "Enter",   "Down",  "Enter"}
        << "Товари не действа, каруцата е претоварена, разтоварете камък." << 48 << "10,13";
    QTest::newRow("Ctrl+Enter with the cart too heavy")
        << QStringList{"Backtab", "Ctrl+A", "type:20", "Tab*6", "Enter",
                       "Down",    "Enter",  "Down",    "Enter", "Ctrl+Enter"}
        << "Нов курс не действа, каруцата е претоварена, разтоварете камък." << 48 << "10,13";
    QTest::newRow("typing into the capacity locked by the report")
        << QStringList{"Tab*4", "Enter", "Backtab", "type:1"}
        << "Товароносимостта е заключена след Минимален. Бутонът Нов обем я отключва с нова "
           "кариера."
        << 50 << "";
    QTest::newRow("the lock is told once")
        << QStringList{"Tab*4", "Enter", "Backtab", "type:1", "F3", "type:2"}
        << "Товароносимост 500. В Кариера 50 камъка. Ръчното товарене не е започнало." << 50 << "";
    QTest::newRow("the lock is told again once it has been opened and locked again")
        << QStringList{"Tab*4",  "Enter", "Backtab", "type:1", "Tab*4",
                       "Return", "Tab",   "Enter",   "Backtab", "type:2"}
        << "Товароносимостта е заключена след Минимален. Бутонът Нов обем я отключва с нова "
           "кариера."
        << 50 << "";
    QTest::newRow("typing into the capacity locked by the manual run")
        << manual +
               QStringList{"Down", "Enter", "Ctrl+Enter", "Down", "Enter", "Backtab*2", "type:1"}
        << "Товароносимостта е заключена по време на ръчното товарене. Бутонът Нов обем я "
           "отключва и отхвърля изпратените 1 курс и 1 камък с товар 13 в Транспорт."
        << 48 << "13";
    QTest::newRow("typing past the capacity's length")
        << QStringList{"Backtab", "type:9999"} << "Товароносимостта е до 3 знака." << 50 << "";
  }
  void speechKeys() {
    QFETCH(QStringList, keys);
    QFETCH(QString, said);
    QFETCH(int, pileRows);
    QFETCH(QString, cart);
    openActive();
    press(keys);
    if (QTest::currentTestFailed()) {
      return;
    }
    const QString heard = announced();
    if (said.startsWith(QLatin1String("statement "))) {
      // The items of F1, by their place: "end" is the last.
      const QStringList items = zorvadin::statementSaid();
      const QString at = said.mid(10);
      QCOMPARE(heard, at == QLatin1String("end") ? items.back() : items.at(at.toInt()));
    } else {
      QCOMPARE(heard, said);
    }
    const zorvadin::MainForm& form = window_->form();
    QCOMPARE(form.List1[zorvadin::kPile].count(), pileRows);
    QStringList cartRows;
    for (const std::string& row : form.List1[zorvadin::kCart].rows()) {
      cartRows << q(row);
    }
    QCOMPARE(cartRows.join(u','), cart);
  }

  // No announcement holds a mark a screen reader would name: every outcome
  // of a press, every key that needs no sight, each item of F1, the keys.
  void outcomesNameNoMarks_data() { pressesAreAnnounced_data(); }
  void outcomesNameNoMarks() {
    QFETCH(QStringList, keys);
    openActive();
    press(keys);
    const QString heard = announced();
    QVERIFY(!heard.isEmpty());
    QVERIFY2(namedMarks(heard).isEmpty(), qPrintable(namedMarks(heard) + u' ' + heard));
  }
  void keysNameNoMarks_data() { speechKeys_data(); }
  void keysNameNoMarks() { outcomesNameNoMarks(); }
  void statementNamesNoMarks() {
    const QStringList items = zorvadin::statementSaid() << zorvadin::keysSaid();
    for (const QString& item : items) {
      QVERIFY2(namedMarks(item).isEmpty(), qPrintable(namedMarks(item) + u' ' + item));
    }
    // The interval is said in words.
    QVERIFY(items.join(u' ').contains(QStringLiteral("от интервала от 10 до 300")));
  }

  // The spoken statement is the statement's own words, in their order: a
  // paragraph for each of its lines (a sentence broken across two lines is
  // one), the interval "[10..300]" said "от 10 до 300", the question first
  // and last.
  void statementIsSaidInItsOwnWords() {
    static const QRegularExpression word(QStringLiteral(R"(\w+)"),
                                         QRegularExpression::UseUnicodePropertiesOption);
    const auto words = [](const QString& text) {
      QStringList found;
      for (auto match = word.globalMatch(text); match.hasNext();) {
        found << match.next().captured();
      }
      return found;
    };
    QStringList written = words(q(zorvadin::kTaskStatement));
    const qsizetype interval = written.indexOf(QStringLiteral("10"));
    QVERIFY(interval > 0 && written.at(interval + 1) == QLatin1String("300"));
    written.insert(interval + 1, QStringLiteral("до"));
    written.insert(interval, QStringLiteral("от"));
    const QStringList paragraphs = zorvadin::statementParagraphs();
    QCOMPARE(words(paragraphs.join(u' ')), written);
    QCOMPARE(paragraphs.size(), 22);
    const QStringList items = zorvadin::statementSaid();
    QVERIFY(items.front().startsWith(paragraphs.back()));
    QCOMPARE(items.mid(1, paragraphs.size()), paragraphs);
  }

  // After a press takes a stone out of a list the pupil keeps the place:
  // no other row becomes current in its stead (a screen reader would name
  // it, though Enter would not act on it), and the next arrow key moves on
  // from the row the pupil was on.  Every row that becomes current in the
  // focused list is the chosen one.  The pile is 10, 13, 16, 19, ...
  void listsKeepThePlace_data() {
    QTest::addColumn<QStringList>("keys");
    QTest::addColumn<int>("list");
    QTest::addColumn<int>("selected");
    QTest::addColumn<QString>("stone");
    const QStringList manual{"Tab*5", "Enter"};
    const QStringList threeLoaded = manual + QStringList{"Down", "Enter", "Down", "Enter",
                                                         "Down", "Enter", "Tab"};  // 10, 13, 16
    QTest::newRow("Enter loads the third stone")
        << manual + QStringList{"Down*3", "Enter"} << 0 << -1 << "";
    QTest::newRow("Down after it")
        << manual + QStringList{"Down*3", "Enter", "Down"} << 0 << 2 << "19";
    QTest::newRow("Up after it") << manual + QStringList{"Down*3", "Enter", "Up"} << 0 << 1 << "13";
    QTest::newRow("Space after it")
        << manual + QStringList{"Down*3", "Enter", "Space"} << 0 << 2 << "19";
    QTest::newRow("Enter unloads in the cart")
        << threeLoaded + QStringList{"Up", "Enter"} << 1 << -1 << "";
    QTest::newRow("Down after the unload")
        << threeLoaded + QStringList{"Up", "Enter", "Down"} << 1 << 1 << "16";
    QTest::newRow("Up after the unload")
        << threeLoaded + QStringList{"Up", "Enter", "Up"} << 1 << 0 << "10";
    QTest::newRow("the last row unloaded")
        << threeLoaded + QStringList{"Enter", "Down"} << 1 << 1 << "13";
  }
  void listsKeepThePlace() {
    QFETCH(QStringList, keys);
    QFETCH(int, list);
    QFETCH(int, selected);
    QFETCH(QString, stone);
    openActive();
    press(keys.mid(0, keys.size() - 1));
    QListWidget* rows = this->list(list);
    QCOMPARE(QApplication::focusWidget(), rows);
    // The selection model's own signal: the list's are blocked while the
    // window shows the model.
    QSignalSpy current(rows->selectionModel(), &QItemSelectionModel::currentChanged);
    press({keys.back()});
    if (QTest::currentTestFailed()) {
      return;
    }
    const zorvadin::ListBox& box = window_->form().List1.at(static_cast<std::size_t>(list));
    QCOMPARE(box.selected().value_or(-1), selected);
    QCOMPARE(rows->currentRow(), selected);
    if (selected >= 0) {
      QCOMPARE(q(box.row(selected)), stone);
    }
    for (const QList<QVariant>& change : current) {
      const int row = change.at(0).toModelIndex().row();
      QVERIFY2(
          row < 0 || row == selected,
          qPrintable(
              QStringLiteral("row %1 became current, row %2 is chosen").arg(row).arg(selected)));
    }
  }

  // The keys are told by the window itself, as its description.
  void keysAreTheWindowsDescription() {
    QAccessibleInterface* window = QAccessible::queryAccessibleInterface(window_.get());
    const QString description = window->text(QAccessible::Description);
    QVERIFY2(holdsInOrder(description, {"F1", "F2", "F3", "Enter", "Ctrl+Enter"}),
             qPrintable(description));
  }

  // In a list with no row chosen, the first arrow key chooses the row the
  // focus stands on, the top one at first, and with one stone left every
  // arrow key chooses it, so that it is heard.  The last row is left by
  // loading each top stone and sending it off; the pupil then leaves the
  // list and comes back to it.
  void listsChooseTheRowTheFocusIsOn_data() {
    QTest::addColumn<QStringList>("keys");
    QTest::addColumn<int>("pileSelected");
    QTest::addColumn<QString>("pileFirst");
    const QStringList manual{"Tab*5", "Enter"};
    QStringList toLast = manual;
    for (int stone = 0; stone < 49; ++stone) {
      toLast << "Down"
             << "Enter"
             << "Ctrl+Enter";
    }
    QTest::newRow("the first Down on a new pile") << manual + QStringList{"Down"} << 0 << "10";
    QTest::newRow("Down after a stone has gone")
        << manual + QStringList{"Down", "Enter", "Down"} << 0 << "13";
    QTest::newRow("the second Down") << manual + QStringList{"Down*2"} << 1 << "10";
    QTest::newRow("End") << manual + QStringList{"End"} << 49 << "10";
    QTest::newRow("Down on the last stone")
        << toLast + QStringList{"Tab", "Backtab", "Down"} << 0 << "157";
    QTest::newRow("Up on the last stone")
        << toLast + QStringList{"Tab", "Backtab", "Up"} << 0 << "157";
    QTest::newRow("Home on the last stone")
        << toLast + QStringList{"Tab", "Backtab", "Home"} << 0 << "157";
  }
  void listsChooseTheRowTheFocusIsOn() {
    QFETCH(QStringList, keys);
    QFETCH(int, pileSelected);
    QFETCH(QString, pileFirst);
    openActive();
    press(keys.mid(0, keys.size() - 1));
    // Qt tells a screen reader of the row that becomes the current one (a
    // focus event of the row); a row chosen while it stays current is not
    // spoken.
    QSignalSpy current(list(zorvadin::kPile), &QListWidget::currentRowChanged);
    press({keys.back()});
    if (QTest::currentTestFailed()) {
      return;
    }
    const zorvadin::ListBox& pile = window_->form().List1[zorvadin::kPile];
    QCOMPARE(pile.selected().value_or(-1), pileSelected);
    QCOMPARE(q(pile.row(0)), pileFirst);
    QCOMPARE(focusName(), QStringLiteral("List1_0"));
    QVERIFY2(!current.isEmpty() && current.back().at(0).toInt() == pileSelected,
             qPrintable(QStringLiteral("%1 changes of the current row").arg(current.size())));
  }

  // The announcement leaves as the events each platform's bridge passes on
  // to its screen readers: a showing notification for AT-SPI (Orca), and on
  // Windows also a value change carrying the text, which UI Automation
  // raises as a notification (Narrator, NVDA), both on the notification.
  // Nothing for an empty text.
  void announcementEventsFitThePlatform_data() {
    QTest::addColumn<QString>("platform");
    QTest::addColumn<QStringList>("events");
    const QString shown = QString::number(int(QAccessible::ObjectShow));
    const QString valueChanged = QString::number(int(QAccessible::ValueChanged));
    QTest::newRow("Linux") << "xcb" << QStringList{shown};
    QTest::newRow("Windows") << "windows" << QStringList{shown, valueChanged + " Кариера: 10"};
  }
  void announcementEventsFitThePlatform() {
    QFETCH(QString, platform);
    QFETCH(QStringList, events);
    QWidget window;
    auto* announcer = new zorvadin::Announcer(window, platform, &AccessibilityTest::record);
    recorded().clear();
    recordedObjects().clear();
    announcer->say(QString());
    QCOMPARE(recorded(), QStringList());
    // Before the first announcement the notification holds no label.
    QCOMPARE(QAccessible::queryAccessibleInterface(announcer)->childCount(), 0);
    announcer->say(QStringLiteral("Кариера: 10"));
    QCOMPARE(recorded(), events);
    QCOMPARE(announced(QAccessible::queryAccessibleInterface(announcer)),
             QStringLiteral("Кариера: 10"));
    // Each on the notification itself: a screen reader reads the text from
    // the object an event names, and the window's name is its caption.
    QCOMPARE(recordedObjects(), QList<const QObject*>(events.size(), announcer));
  }

  void listsAreLabelled_data() {
    QTest::addColumn<int>("index");
    QTest::addColumn<int>("rows");
    QTest::addColumn<QString>("firstRow");
    QTest::newRow("pile under Кариера") << int(zorvadin::kPile) << 49 << "10";
    QTest::newRow("cart under Транспорт") << int(zorvadin::kCart) << 1 << "16";
  }
  void listsAreLabelled() {
    QFETCH(int, index);
    QFETCH(int, rows);
    QFETCH(QString, firstRow);
    openActive();
    // A stone in the cart: Пореден курс, the third stone, Товари.
    press({"Tab*5", "Enter", "Down*3", "Tab*3", "Enter"});
    QWidget* label = control(QStringLiteral("Label1_%1").arg(index));
    QListWidget* rowsList = list(index);
    // The label stands right over its list.
    QCOMPARE(label->x(), rowsList->x());
    QCOMPARE(label->width(), rowsList->width());
    QVERIFY(label->geometry().bottom() < rowsList->geometry().center().y());
    QVERIFY(label->geometry().bottom() + 1 >= rowsList->y());
    // The label says whom it labels.
    QAccessibleInterface* labelFace = QAccessible::queryAccessibleInterface(label);
    QAccessibleInterface* listFace = QAccessible::queryAccessibleInterface(rowsList);
    bool labels = false;
    for (const auto& [other, relation] : labelFace->relations(QAccessible::Labelled)) {
      labels = labels || other == listFace;
    }
    QVERIFY(labels);
    // The rows are read one by one, as the list shows them.
    QCOMPARE(listFace->childCount(), rows);
    QCOMPARE(listFace->child(0)->text(QAccessible::Name), firstRow);
  }

  void tabOrder_data() {
    QTest::addColumn<QStringList>("setup");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QStringList>("focus");
    // The pictures and labels take no focus, nor do the disabled buttons.
    QTest::newRow("Tab at start-up")
        << QStringList{} << "Tab"
        << QStringList{"List1_0",    "List1_1", "Command1_0", "Command1_4",
                       "Command1_5", "Text1_1", "Text1_2",    "Text1_0"};
    QTest::newRow("Shift+Tab at start-up")
        << QStringList{} << "Backtab"
        << QStringList{"Text1_2",    "Text1_1", "Command1_5", "Command1_4",
                       "Command1_0", "List1_1", "List1_0",    "Text1_0"};
    // "Пореден курс" switches itself off and hands the focus to the pile.
    QTest::newRow("Tab while loading by hand")
        << QStringList{"Tab*5", "Enter"} << "Tab"
        << QStringList{"List1_1", "Command1_0", "Command1_1", "Command1_2", "Command1_3",
                       "Text1_1", "Text1_2",    "Text1_0",    "List1_0"};
    QTest::newRow("Shift+Tab while loading by hand")
        << QStringList{"Tab*5", "Enter"} << "Backtab"
        << QStringList{"Text1_0",    "Text1_2",    "Text1_1", "Command1_3", "Command1_2",
                       "Command1_1", "Command1_0", "List1_1", "List1_0"};
  }
  void tabOrder() {
    QFETCH(QStringList, setup);
    QFETCH(QString, key);
    QFETCH(QStringList, focus);
    openActive();
    // The window opens with the focus on the first control that takes it.
    QCOMPARE(focusName(), QStringLiteral("Text1_0"));
    press(setup);
    QStringList visited;
    for (int i = 0; i < focus.size(); ++i) {
      press({key});
      visited << focusName();
    }
    QCOMPARE(visited, focus);
  }

  void keyboardOnly_data() {
    QTest::addColumn<QStringList>("keys");
    QTest::addColumn<QString>("log");
    QTest::addColumn<bool>("wholeLog");
    QTest::addColumn<QString>("pileLast");
    QTest::addColumn<int>("pileSelected");
    QTest::addColumn<QStringList>("cart");
    QTest::addColumn<QString>("load");
    QTest::addColumn<QString>("enabled");
    QTest::addColumn<QString>("focus");

    const QString report =
        "За определяне на минимален брой курсове: \nОбщо тегло на камъните: 4175\n"
        "Максимален товар за всеки курс: 500\n";
    // Минимален switches itself off; the focus goes to the log, where the
    // report is.
    QTest::newRow("the report by Enter")
        << QStringList{"Tab*4", "Enter"} << report << false << "157" << -1 << QStringList{} << ""
        << "100001"
        << "Text1_0";
    QTest::newRow("the report by Return")
        << QStringList{"Tab*4", "Return"} << report << false << "157" << -1 << QStringList{} << ""
        << "100001"
        << "Text1_0";
    QTest::newRow("the report by the keypad's Enter")
        << QStringList{"Tab*4", "KeypadEnter"} << report << false << "157" << -1 << QStringList{}
        << ""
        << "100001"
        << "Text1_0";
    QTest::newRow("the report by Space")
        << QStringList{"Tab*4", "Space"} << report << false << "157" << -1 << QStringList{} << ""
        << "100001"
        << "Text1_0";
    QTest::newRow("arrow keys choose the pile's rows")
        << QStringList{"Tab", "Down*3", "Up"} << "Постановка на задачата" << false << "157" << 1
        << QStringList{} << ""
        << "100011"
        << "List1_0";
    // Пореден курс switches itself off; the focus goes to the pile.
    // Space chooses the row the focus stands on, an arrow key the next one;
    // after a stone has left the pile no row is current, and the first
    // arrow key chooses the first row.
    QTest::newRow("a whole manual trip")
        << QStringList{"Tab*5",  "Enter", "Space",  "Tab*3", "Space", "Backtab*3",
                       "Down*2", "Tab*3", "Return", "Tab*2", "Enter"}
        << "Курс: 10 + 16 = 26\n"
        << true << "157" << -1 << QStringList{} << ""
        << "111100"
        << "Command1_3";
    QTest::newRow("a stone back from the cart")
        << QStringList{"Tab*5",     "Enter", "Space", "Tab*3", "Space",
                       "Backtab*2", "Space", "Tab*3", "Enter"}
        << "" << true << "10" << -1 << QStringList{} << "0"
        << "111100"
        << "Command1_2";
    // Товари switches itself off over the capacity; the focus moves on to
    // Разтовари.
    QTest::newRow("an overloaded cart")
        << QStringList{"Backtab", "Ctrl+A", "type:20",   "Tab*6", "Enter", "Space",
                       "Tab*3",   "Enter",  "Backtab*3", "Down",  "Tab*3", "Enter"}
        << "" << true << "157" << -1 << QStringList{"10", "13"} << "23"
        << "101000"
        << "Command1_2";
    QTest::newRow("Пореден курс hands the focus to the pile")
        << QStringList{"Tab*5", "Space"} << "" << true << "157" << -1 << QStringList{} << ""
        << "111100"
        << "List1_0";
    QTest::newRow("Нов обем after a loaded stone")
        << QStringList{"Tab*5", "Enter", "Space", "Tab*3", "Enter", "Backtab", "Enter"} << ""
        << true << "27" << -1 << QStringList{} << "10"
        << "100011"
        << "Command1_0";
  }
  void keyboardOnly() {
    QFETCH(QStringList, keys);
    QFETCH(QString, log);
    QFETCH(bool, wholeLog);
    QFETCH(QString, pileLast);
    QFETCH(int, pileSelected);
    QFETCH(QStringList, cart);
    QFETCH(QString, load);
    QFETCH(QString, enabled);
    QFETCH(QString, focus);
    openActive();
    press(keys);
    if (QTest::currentTestFailed()) {
      return;
    }
    const zorvadin::MainForm& form = window_->form();
    const QString shownLog =
        qobject_cast<QPlainTextEdit*>(control(QStringLiteral("Text1_0")))->toPlainText();
    if (wholeLog) {
      QCOMPARE(shownLog, log);
    } else {
      QVERIFY2(shownLog.startsWith(log), qPrintable(shownLog.left(200)));
    }
    const zorvadin::ListBox& pile = form.List1[zorvadin::kPile];
    QCOMPARE(q(pile.row(pile.count() - 1)), pileLast);
    QCOMPARE(pile.selected().value_or(-1), pileSelected);
    QStringList cartRows;
    for (const std::string& row : form.List1[zorvadin::kCart].rows()) {
      cartRows << q(row);
    }
    QCOMPARE(cartRows, cart);
    QCOMPARE(q(form.Text1[zorvadin::kLoad].text()), load);
    QCOMPARE(enabledFlags(), enabled);
    QCOMPARE(focusName(), focus);
  }

  void focusIsVisible_data() {
    QTest::addColumn<QStringList>("setup");
    QTest::addColumn<QString>("control");
    const QStringList manual{"Tab*5", "Enter"};
    for (const char* name : {"Text1_0", "List1_0", "List1_1", "Command1_0", "Command1_4",
                             "Command1_5", "Text1_1", "Text1_2"}) {
      QTest::newRow(name) << QStringList{} << name;
    }
    for (const char* name : {"Command1_1", "Command1_2", "Command1_3"}) {
      QTest::newRow(name) << manual << name;
    }
  }
  void focusIsVisible() {
    QFETCH(QStringList, setup);
    QFETCH(QString, control);
    openActive();
    press(setup);
    QWidget* widget = this->control(control);
    QVERIFY(widget != nullptr && widget->isEnabled());
    // Away from the control, then onto it by Tab.
    QWidget* before = widget->previousInFocusChain();
    while (!(before->isEnabled() && (before->focusPolicy() & Qt::TabFocus))) {
      before = before->previousInFocusChain();
    }
    before->setFocus(Qt::OtherFocusReason);
    const QImage away = widget->grab().toImage();
    press({"Tab"});
    QCOMPARE(focusName(), control);
    const QImage onto = widget->grab().toImage();
    QCOMPARE(onto.size(), away.size());
    // The focus shows as a line around the control: on a ring three pixels
    // wide along its edge, as many pixels change clearly as a line one
    // device pixel wide all round would take, but for its corners.
    const int ring = qRound(3 * onto.devicePixelRatio());
    const int line = 2 * (onto.width() + onto.height());
    int changed = 0;
    for (int y = 0; y < onto.height(); ++y) {
      for (int x = 0; x < onto.width(); ++x) {
        if (x >= ring && y >= ring && x < onto.width() - ring && y < onto.height() - ring) {
          continue;
        }
        if (distance(onto.pixelColor(x, y), away.pixelColor(x, y)) >= 96) {
          ++changed;
        }
      }
    }
    QVERIFY2(changed * 10 >= line * 8,
             qPrintable(QStringLiteral("%1 of %2").arg(changed).arg(line)));
  }

  // Whatever the scale factor, every caption stands whole inside its
  // control, every weight a list can hold fits its row, and the text boxes
  // show their longest numbers.  Measured in the window's own font and in
  // pixels, where the layout is the same at every scale.
  void textsFit_data() {
    QTest::addColumn<QString>("control");
    QTest::addColumn<QString>("text");
    for (const layout::Control& c : layout::kControls) {
      if ((c.kind == layout::Kind::Button || c.kind == layout::Kind::Label) && !c.caption.empty()) {
        QTest::addRow("caption %s", std::string(c.caption).c_str())
            << layout::objectName(c) << q(c.caption);
      }
    }
    // Weights run from 10 to 289; the widest of them stands for all.
    QTest::newRow("pile rows") << "List1_0" << QString();
    QTest::newRow("cart rows") << "List1_1" << QString();
    // A load may pass the capacity by one stone: up to 999 + 289.
    QTest::newRow("load box") << "Text1_1"
                              << "1288";
    QTest::newRow("capacity box") << "Text1_2"
                                  << "999";
  }
  void textsFit() {
    QFETCH(QString, control);
    QFETCH(QString, text);
    openActive();
    QWidget* widget = this->control(control);
    QVERIFY(widget != nullptr);
    const QFontMetricsF metrics(widget->font(), widget);
    if (auto* rows = qobject_cast<QListWidget*>(widget)) {
      QString widest;
      for (int weight = 10; weight <= 289; ++weight) {
        const QString row = QString::number(weight);
        if (metrics.horizontalAdvance(row) > metrics.horizontalAdvance(widest)) {
          widest = row;
        }
      }
      rows->addItem(widest);
      const QRect row = rows->visualItemRect(rows->item(rows->count() - 1));
      QVERIFY2(metrics.horizontalAdvance(widest) <= row.width(), qPrintable(widest));
      QVERIFY(row.right() < rows->viewport()->width());
      QVERIFY(metrics.height() <= row.height());
      return;
    }
    if (auto* line = qobject_cast<QLineEdit*>(widget)) {
      // Qt leaves two pixels between the frame and the text on each side.
      const int frame = line->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, line);
      QVERIFY2(metrics.horizontalAdvance(text) <= line->width() - 2 * (frame + 2),
               qPrintable(QString::number(metrics.horizontalAdvance(text))));
      QVERIFY(metrics.height() <= line->height() - 2 * frame);
      return;
    }
    // A caption centred in the control: its ink, row by row, is the same as
    // in the control grown by 20 pixels each way, where it has room to spare;
    // the letters below the line ("р", "п") included.  The border of a
    // button is left out.
    if (auto* button = qobject_cast<QPushButton*>(widget)) {
      QCOMPARE(button->text(), text);
    } else {
      QCOMPARE(qobject_cast<QLabel*>(widget)->text(), text);
    }
    const int border = qobject_cast<QPushButton*>(widget) != nullptr ? 2 : 0;
    const QList<int> shown = inkRows(widget->grab().toImage(), border);
    const QRect placed = widget->geometry();
    widget->setGeometry(placed.adjusted(-20, -20, 20, 20));
    const QList<int> roomy = inkRows(widget->grab().toImage(), border);
    widget->setGeometry(placed);
    QVERIFY(!roomy.isEmpty());
    QCOMPARE(shown, roomy);
  }

  // The window's icon has a drawing for each size a title bar or task bar
  // asks for at scale factors 1, 1.5 and 2, so none is stretched.
  void iconIsSharp_data() {
    QTest::addColumn<int>("size");
    QTest::addColumn<qreal>("ratio");
    QTest::newRow("32 at scale 1") << 32 << 1.0;
    QTest::newRow("32 at scale 1.5") << 32 << 1.5;
    QTest::newRow("32 at scale 2") << 32 << 2.0;
    QTest::newRow("64 at scale 2") << 64 << 2.0;
    QTest::newRow("128 at scale 2") << 128 << 2.0;
  }
  void iconIsSharp() {
    QFETCH(int, size);
    QFETCH(qreal, ratio);
    // The large sizes come once the first frame is on the screen.
    openActive();
    QTRY_VERIFY(window_->windowIcon().availableSizes().size() > 1);
    const QIcon icon = window_->windowIcon();
    const int pixels = qRound(size * ratio);
    QVERIFY(icon.availableSizes().contains(QSize(pixels, pixels)));
    const QPixmap shown = icon.pixmap(QSize(size, size), ratio);
    QCOMPARE(shown.size(), QSize(pixels, pixels));
    QCOMPARE(shown.devicePixelRatio(), ratio);
    // Drawn at that size, not scaled from another one: the drawing is that
    // size's own file.
    QImage drawn = shown.toImage().convertToFormat(QImage::Format_ARGB32);
    drawn.setDevicePixelRatio(1.0);
    const QString file = pixels == 32
                             ? QStringLiteral(":/zorvadin/hamburger.png")
                             : QStringLiteral(":/zorvadin/icons/hamburger-%1.png").arg(pixels);
    const QImage own(file);
    QVERIFY2(!own.isNull(), qPrintable(file));
    QCOMPARE(drawn, QPixmap::fromImage(own).toImage().convertToFormat(QImage::Format_ARGB32));
  }

  // Where the icon's large drawings were decoded on another thread before the
  // window is shown, the window has every size from the moment it is shown,
  // before its first frame; where that work was dropped unrun, the large
  // sizes come after the first frame, as without it.  Either way each size is
  // its own file's drawing.  The program's start-up preparation, made before
  // the window as main() makes it, is the first of these.
  void iconSizesWhenShown_data() {
    QTest::addColumn<QString>("prepared");
    QTest::addColumn<QList<QSize>>("beforeFirstFrame");
    const QList<QSize> every{{32, 32}, {48, 48}, {64, 64}, {128, 128}, {256, 256}};
    QTest::newRow("by the start-up preparation") << "start-up" << every;
    QTest::newRow("decoded on another thread") << "thread" << every;
    QTest::newRow("dropped unrun") << "dropped" << QList<QSize>{{32, 32}};
  }
  void iconSizesWhenShown() {
    QFETCH(QString, prepared);
    QFETCH(QList<QSize>, beforeFirstFrame);
    std::optional<zorvadin::StartupPreparation> startup;
    if (prepared == QLatin1String("start-up")) {
      window_.reset();
      startup.emplace();
      startup->applicationReady();
      window_ = std::make_unique<MainWindow>(random_);
    } else {
      std::function<void()> preparation = zorvadin::hamburgerIconPreparation();
      if (prepared == QLatin1String("thread")) {
        std::thread(preparation).join();
      }
    }  // unrun, the work is dropped here
    window_->open();
    // Shown, the window is mapped with the small icon alone; the large sizes
    // follow from the event loop's first round, ahead of the first frame.
    QCOMPARE(window_->windowIcon().availableSizes(), QList<QSize>{QSize(32, 32)});
    QCoreApplication::sendPostedEvents();
    QCOMPARE(window_->windowIcon().availableSizes(), beforeFirstFrame);
    QTRY_COMPARE(window_->windowIcon().availableSizes().size(), 5);
    zorvadin::dropPreparedHamburgerIcon();
    const QIcon icon = window_->windowIcon();
    for (const QSize size : icon.availableSizes()) {
      const QString file =
          size.width() == 32
              ? QStringLiteral(":/zorvadin/hamburger.png")
              : QStringLiteral(":/zorvadin/icons/hamburger-%1.png").arg(size.width());
      QCOMPARE(icon.pixmap(size, 1.0).toImage(), QPixmap::fromImage(QImage(file)).toImage());
    }
  }

  // The window's icon answers every size, scale and mode as Qt's own icon of
  // the five drawings does, the first time a size is asked for and again.
  void iconAnswersAsQtsOwn_data() {
    QTest::addColumn<QSize>("asked");
    QTest::addColumn<qreal>("ratio");
    QTest::addColumn<int>("mode");
    QTest::newRow("16, from 32") << QSize(16, 16) << 1.0 << int(QIcon::Normal);
    QTest::newRow("32") << QSize(32, 32) << 1.0 << int(QIcon::Normal);
    QTest::newRow("40, from 48") << QSize(40, 40) << 1.0 << int(QIcon::Normal);
    QTest::newRow("24 by 96, from 48") << QSize(24, 96) << 1.0 << int(QIcon::Normal);
    QTest::newRow("256") << QSize(256, 256) << 1.0 << int(QIcon::Normal);
    QTest::newRow("512, the largest") << QSize(512, 512) << 1.0 << int(QIcon::Normal);
    QTest::newRow("32 at scale 1.5") << QSize(32, 32) << 1.5 << int(QIcon::Normal);
    QTest::newRow("64 at scale 2") << QSize(64, 64) << 2.0 << int(QIcon::Normal);
    QTest::newRow("32 disabled") << QSize(32, 32) << 1.0 << int(QIcon::Disabled);
    QTest::newRow("128 selected") << QSize(128, 128) << 1.0 << int(QIcon::Selected);
  }
  void iconAnswersAsQtsOwn() {
    QFETCH(QSize, asked);
    QFETCH(qreal, ratio);
    QFETCH(int, mode);
    openActive();
    QTRY_COMPARE(window_->windowIcon().availableSizes().size(), 5);
    QIcon own;
    own.addPixmap(QPixmap::fromImage(QImage(QStringLiteral(":/zorvadin/hamburger.png"))));
    for (const int side : {48, 64, 128, 256}) {
      own.addPixmap(QPixmap::fromImage(
          QImage(QStringLiteral(":/zorvadin/icons/hamburger-%1.png").arg(side))));
    }
    const QIcon icon = window_->windowIcon();
    const auto iconMode = static_cast<QIcon::Mode>(mode);
    QCOMPARE(icon.availableSizes(), own.availableSizes());
    QCOMPARE(icon.actualSize(asked, iconMode), own.actualSize(asked, iconMode));
    const QPixmap expected = own.pixmap(asked, ratio, iconMode);
    for (const char* time : {"first", "again"}) {
      const QPixmap answered = icon.pixmap(asked, ratio, iconMode);
      QVERIFY2(answered.size() == expected.size(), time);
      QVERIFY2(answered.devicePixelRatio() == expected.devicePixelRatio(), time);
      QVERIFY2(answered.toImage() == expected.toImage(), time);
    }
  }
};

int main(int argc, char* argv[]) {
  QApplication app(argc, argv);
  AccessibilityTest test;
  return QTest::qExec(&test, argc, argv);
}

#include "accessibility_test.moc"

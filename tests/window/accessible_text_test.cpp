// What a screen reader reads of the text boxes: every boundary at every
// offset of the capacity box, the load box and the log, with the texts they
// hold in a lesson.  Each answer comes back, is the text between its
// offsets, and the items of one kind join to the whole text; the attribute
// run is the whole text; and everything else the boxes tell a screen reader
// is what Qt's own interfaces tell of the same boxes.
#include "window/accessible_text.h"

#include <QAccessible>
#include <QApplication>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextLayout>
#include <array>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <memory>
#include <mutex>
#include <thread>
#include <utility>
#include <vector>

#include "fixed_random.h"
#include "logic/form_state.h"
#include "window/main_window.h"

using zorvadin::MainWindow;
using Boundary = QAccessible::TextBoundaryType;

namespace {

// Every kind of item a screen reader asks for, with its name for messages.
const std::pair<Boundary, const char*> kBoundaries[] = {
    {QAccessible::CharBoundary, "character"},      {QAccessible::WordBoundary, "word"},
    {QAccessible::SentenceBoundary, "sentence"},   {QAccessible::LineBoundary, "line"},
    {QAccessible::ParagraphBoundary, "paragraph"}, {QAccessible::NoBoundary, "whole text"},
};

// Ends the test run, failed, when one call has not come back within its time:
// a call that loops for good would otherwise hang the run instead of failing
// it.  The time is far above any call's (sanitizer builds included).
class Watchdog {
 public:
  Watchdog()
      : thread_([this] {
          std::unique_lock lock(mutex_);
          while (!stop_) {
            if (armed_ && std::chrono::steady_clock::now() > deadline_) {
              qFatal("Did not return within %d s: %s", int(kBound.count()),
                     call_.toUtf8().constData());
            }
            wake_.wait_for(lock, std::chrono::milliseconds(50));
          }
        }) {}
  ~Watchdog() {
    {
      const std::lock_guard lock(mutex_);
      stop_ = true;
    }
    wake_.notify_all();
    thread_.join();
  }
  Watchdog(const Watchdog&) = delete;
  Watchdog& operator=(const Watchdog&) = delete;

  // Runs `call`, described by `what`, under the watch.
  template <typename Call>
  auto operator()(const QString& what, Call call) {
    {
      const std::lock_guard lock(mutex_);
      call_ = what;
      deadline_ = std::chrono::steady_clock::now() + kBound;
      armed_ = true;
    }
    auto result = call();
    const std::lock_guard lock(mutex_);
    armed_ = false;
    return result;
  }

 private:
  static constexpr std::chrono::seconds kBound{5};
  std::mutex mutex_;
  std::condition_variable wake_;
  bool stop_ = false;
  bool armed_ = false;
  std::chrono::steady_clock::time_point deadline_;
  QString call_;
  std::thread thread_;
};

struct Item {
  QString text;
  int start = -1;
  int end = -1;
};

enum class Side { Before, At, After };

}  // namespace

class AccessibleTextTest : public QObject {
  Q_OBJECT

 private:
  zorvadin::testing::FixedRandom random_;
  std::unique_ptr<MainWindow> window_;
  Watchdog watchdog_;

  template <typename Widget>
  Widget* control(const char* name) const {
    return window_->findChild<Widget*>(QLatin1String(name), Qt::FindDirectChildrenOnly);
  }
  void click(int button) const {
    auto* pressed =
        control<QPushButton>(QStringLiteral("Command1_%1").arg(button).toLatin1().constData());
    QVERIFY(pressed != nullptr && pressed->isEnabled());
    pressed->click();
  }

  // The item of `type` before, at or after `offset`, asked under the watch.
  Item ask(QAccessibleTextInterface* text, Side side, int offset, Boundary type, const char* kind,
           const QString& box) {
    static const char* const sides[] = {"before", "at", "after"};
    Item item;
    const QString what = QStringLiteral("%1: the %2 %3 offset %4")
                             .arg(box, QLatin1String(kind), QLatin1String(sides[int(side)]))
                             .arg(offset);
    item.text = watchdog_(what, [&] {
      switch (side) {
        case Side::Before:
          return text->textBeforeOffset(offset, type, &item.start, &item.end);
        case Side::At:
          return text->textAtOffset(offset, type, &item.start, &item.end);
        case Side::After:
          break;
      }
      return text->textAfterOffset(offset, type, &item.start, &item.end);
    });
    return item;
  }

  // Every boundary at every offset of `widget`'s interface, which holds
  // `whole`: see the file's head.
  void checkEveryOffset(QWidget* widget, const QString& whole) {
    QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(widget);
    QVERIFY(iface != nullptr);
    QAccessibleTextInterface* text = iface->textInterface();
    QVERIFY(text != nullptr);
    const QString box =
        widget->objectName() + QStringLiteral(" holding \"%1\"").arg(whole.left(20));
    const int length =
        watchdog_(box + QStringLiteral(": the length"), [&] { return text->characterCount(); });
    QCOMPARE(length, whole.size());
    QCOMPARE(watchdog_(box + QStringLiteral(": the text"), [&] { return text->text(0, length); }),
             whole);
    const bool lineBreakLast = whole.endsWith(u'\n');

    // Every answer first, so that a call that never comes back is found
    // before any answer is judged.
    std::vector<std::vector<std::array<Item, 3>>> answers;
    for (const auto& [type, kind] : kBoundaries) {
      auto& ofType = answers.emplace_back();
      for (int offset = 0; offset <= length; ++offset) {
        ofType.push_back({ask(text, Side::Before, offset, type, kind, box),
                          ask(text, Side::At, offset, type, kind, box),
                          ask(text, Side::After, offset, type, kind, box)});
      }
    }
    for (std::size_t k = 0; k < std::size(kBoundaries); ++k) {
      const auto& [type, kind] = kBoundaries[k];
      const QString where = box + QStringLiteral(", ") + QLatin1String(kind);
      QString joined;
      int joinedTo = 0;
      for (int offset = 0; offset <= length; ++offset) {
        const QString at = where + QStringLiteral(" at %1").arg(offset);
        const auto& [before, item, after] = answers[k][static_cast<std::size_t>(offset)];
        for (const Item& each : {item, before, after}) {
          QVERIFY2(0 <= each.start && each.start <= each.end && each.end <= length, qPrintable(at));
          QVERIFY2(each.text == whole.mid(each.start, each.end - each.start), qPrintable(at));
        }
        const bool emptyAtEnd =
            length == 0 ||
            (offset == length && (type == QAccessible::CharBoundary ||
                                  (lineBreakLast && (type == QAccessible::LineBoundary ||
                                                     type == QAccessible::ParagraphBoundary))));
        if (emptyAtEnd) {
          // No character stands at the end, nor a line after a last line break.
          QVERIFY2(item.start == length && item.end == length, qPrintable(at));
          QVERIFY2(after.start == length && after.end == length, qPrintable(at));
          QVERIFY2(before.end == length || length == 0, qPrintable(at));
          continue;
        }
        // The item at an offset holds it; at the end, it is the last item.
        QVERIFY2(item.start <= offset && (offset < item.end || offset == length), qPrintable(at));
        QVERIFY2(offset < length || item.end == length, qPrintable(at));
        if (type != QAccessible::NoBoundary) {
          QVERIFY2(!item.text.left(item.text.size() - 1).contains(u'\n'), qPrintable(at));
        }
        // Before and after it, its neighbours, or nothing at the ends.
        QVERIFY2(before.end == item.start && (before.start < before.end || item.start == 0),
                 qPrintable(at));
        QVERIFY2(after.start == item.end && (after.start < after.end || item.end == length),
                 qPrintable(at));
        if (offset == item.start) {
          QVERIFY2(item.start == joinedTo, qPrintable(at));
          joined += item.text;
          joinedTo = item.end;
        }
      }
      QVERIFY2(joined == whole,
               qPrintable(where + QStringLiteral(": the items joined: ") + joined));
      // -1 is the length, -2 the caret; offsets outside the text are errors.
      for (const auto& [offset, same] :
           {std::pair{-1, length}, std::pair{-2, text->cursorPosition()}}) {
        const Item asked = ask(text, Side::At, offset, type, kind, box);
        const Item meant = ask(text, Side::At, same, type, kind, box);
        QVERIFY2(asked.start == meant.start && asked.end == meant.end, qPrintable(where));
      }
      for (const int outside : {length + 1, -3}) {
        const Item none = ask(text, Side::At, outside, type, kind, box);
        QVERIFY2(none.text.isEmpty() && none.start == -1 && none.end == -1, qPrintable(where));
      }
    }
    // One attribute run, the whole text, wherever it is asked for.
    for (int offset = 0; offset <= length; ++offset) {
      int start = -1;
      int end = -1;
      watchdog_(box + QStringLiteral(": the attributes at %1").arg(offset),
                [&] { return text->attributes(offset, &start, &end); });
      QVERIFY2(start == 0 && end == length, qPrintable(box + QStringLiteral(" at %1").arg(offset)));
    }
  }

 private Q_SLOTS:
  void init() {
    random_ = zorvadin::testing::FixedRandom();
    window_ = std::make_unique<MainWindow>(random_);
    window_->open();
    QVERIFY(QTest::qWaitForWindowExposed(window_.get()));
  }
  void cleanup() { window_.reset(); }

  void lineBoxesEveryOffset_data() {
    QTest::addColumn<QString>("box");
    QTest::addColumn<QString>("text");
    for (const char* box : {"Text1_2", "Text1_1"}) {
      for (const char* text : {"", "5", "500", "750", "0", "-5", "141", "abc", "1,5", "-"}) {
        QTest::addRow("%s %s", box, text) << QString::fromLatin1(box) << QString::fromUtf8(text);
      }
    }
  }
  void lineBoxesEveryOffset() {
    QFETCH(QString, box);
    QFETCH(QString, text);
    auto* line = control<QLineEdit>(box.toLatin1().constData());
    QVERIFY(line != nullptr);
    line->setText(text);
    line->setCursorPosition(static_cast<int>(text.size()) / 2);
    checkEveryOffset(line, text);
  }

  // The log after "Минимален" (the report and the plan), and after 50 trips
  // of one stone each by hand.
  void logEveryOffset() {
    auto* log = control<QPlainTextEdit>("Text1_0");
    QVERIFY(log != nullptr);
    checkEveryOffset(log, log->toPlainText());  // the task statement
    // Its lines are the lines the log shows, wrapped as on screen: what a
    // screen reader says on Up and Down is the line the caret moved to.  (A
    // paragraph the log has not laid out yet, out of sight, is one line.)
    QStringList shown;
    int wrapped = 0;
    for (QTextBlock block = log->document()->firstBlock(); block.isValid(); block = block.next()) {
      const QTextLayout* layout = block.layout();
      const QString lineBreak = block.next().isValid() ? QStringLiteral("\n") : QString();
      wrapped += layout->lineCount() > 1 ? 1 : 0;
      if (layout->lineCount() == 0) {
        shown.append(block.text() + lineBreak);
      }
      for (int i = 0; i < layout->lineCount(); ++i) {
        const QTextLine line = layout->lineAt(i);
        shown.append(block.text().mid(line.textStart(), line.textLength()) +
                     (i + 1 == layout->lineCount() ? lineBreak : QString()));
      }
    }
    shown.removeAll(QString());  // the empty line after a last line break
    QVERIFY2(wrapped > 0, "the statement's paragraphs wrap");
    QAccessibleTextInterface* text = QAccessible::queryAccessibleInterface(log)->textInterface();
    QStringList read;
    for (int offset = 0; offset < text->characterCount();) {
      const Item line =
          ask(text, Side::At, offset, QAccessible::LineBoundary, "line", log->objectName());
      read.append(line.text);
      QVERIFY(line.end > offset);
      offset = line.end;
    }
    QCOMPARE(read, shown);
    click(zorvadin::kReportMinimum);
    QVERIFY(log->toPlainText().contains(QStringLiteral("Общо тегло")));
    checkEveryOffset(log, log->toPlainText());

    click(zorvadin::kStartManual);
    auto* pile = control<QListWidget>("List1_0");
    for (int trip = 0; trip < 50; ++trip) {
      pile->setCurrentRow(0);
      click(zorvadin::kLoadStone);
      click(zorvadin::kCommitTrip);
    }
    QCOMPARE(log->toPlainText().count(QStringLiteral("Курс: ")), 50);
    log->moveCursor(QTextCursor::End);
    checkEveryOffset(log, log->toPlainText());
  }

  // The words a screen reader steps through: a number with its sign is one
  // word, and each word keeps the spaces and signs after it.
  void words_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("words");
    QTest::newRow("-5") << "-5" << QStringList{"-5"};
    QTest::newRow("500") << "500" << QStringList{"500"};
    QTest::newRow("abc") << "abc" << QStringList{"abc"};
    QTest::newRow("1,5") << "1,5" << QStringList{"1,5"};
    QTest::newRow("a trip") << "Курс: 13 + 16 = 29\n"
                            << QStringList{"Курс: ", "13 + ", "16 = ", "29\n"};
    QTest::newRow("signs") << "10-5, -7 и +3" << QStringList{"10-", "5, ", "-7 ", "и ", "+3"};
    QTest::newRow("lines") << "пълен.\nКурс 2" << QStringList{"пълен.\n", "Курс ", "2"};
  }
  void words() {
    QFETCH(QString, text);
    QFETCH(QStringList, words);
    auto* log = control<QPlainTextEdit>("Text1_0");
    log->setPlainText(text);
    QAccessibleTextInterface* iface = QAccessible::queryAccessibleInterface(log)->textInterface();
    QStringList said;
    for (int offset = 0; offset < text.size();) {
      const Item word =
          ask(iface, Side::At, offset, QAccessible::WordBoundary, "word", log->objectName());
      said.append(word.text);
      QVERIFY(word.end > offset);
      offset = word.end;
    }
    QCOMPARE(said, words);
  }

  // Name, role, states, value, actions, the caret and the selection: as
  // Qt's own interface has them, for a box of each kind beside one that Qt
  // alone answers for.
  void restAsQtHasIt_data() {
    QTest::addColumn<QString>("kind");
    QTest::addColumn<bool>("readOnly");
    for (const char* kind : {"line", "log"}) {
      QTest::addRow("%s, editable", kind) << QString::fromLatin1(kind) << false;
      QTest::addRow("%s, read-only", kind) << QString::fromLatin1(kind) << true;
    }
  }
  void restAsQtHasIt() {
    QFETCH(QString, kind);
    QFETCH(bool, readOnly);
    const auto make = [&] {
      std::unique_ptr<QWidget> widget;
      if (kind == QLatin1String("line")) {
        auto* line = new QLineEdit(QStringLiteral("141"));
        line->setReadOnly(readOnly);
        line->setSelection(1, 1);
        widget.reset(line);
      } else {
        auto* log = new QPlainTextEdit(QStringLiteral("Курс: 13 + 16 = 29\nКурс: 19 = 19\n"));
        log->setReadOnly(readOnly);
        QTextCursor cursor = log->textCursor();
        cursor.setPosition(3);
        cursor.setPosition(7, QTextCursor::KeepAnchor);
        log->setTextCursor(cursor);
        widget.reset(log);
      }
      widget->setAccessibleName(QStringLiteral("Товар"));
      widget->setAccessibleDescription(QStringLiteral("Товарът на каруцата"));
      widget->resize(300, 60);
      return widget;
    };
    const std::unique_ptr<QWidget> ours = make();
    QAccessible::removeFactory(&zorvadin::accessibleTextFactory);
    const std::unique_ptr<QWidget> qts = make();
    QAccessibleInterface* theirs = QAccessible::queryAccessibleInterface(qts.get());
    zorvadin::installAccessibleText();
    QAccessibleInterface* mine = QAccessible::queryAccessibleInterface(ours.get());
    QVERIFY(mine != nullptr && theirs != nullptr && mine != theirs);

    QCOMPARE(mine->role(), theirs->role());
    const QAccessible::State a = mine->state();
    const QAccessible::State b = theirs->state();
    QCOMPARE(std::memcmp(&a, &b, sizeof a), 0);
    for (const QAccessible::Text type :
         {QAccessible::Name, QAccessible::Description, QAccessible::Value, QAccessible::Help,
          QAccessible::Accelerator}) {
      QCOMPARE(mine->text(type), theirs->text(type));
    }
    QCOMPARE(mine->childCount(), theirs->childCount());
    for (const QAccessible::InterfaceType type :
         {QAccessible::TextInterface, QAccessible::EditableTextInterface,
          QAccessible::ValueInterface, QAccessible::ActionInterface, QAccessible::TableInterface}) {
      QCOMPARE(mine->interface_cast(type) != nullptr, theirs->interface_cast(type) != nullptr);
    }
    QCOMPARE(mine->actionInterface()->actionNames(), theirs->actionInterface()->actionNames());
    QAccessibleTextInterface* myText = mine->textInterface();
    QAccessibleTextInterface* theirText = theirs->textInterface();
    QCOMPARE(myText->characterCount(), theirText->characterCount());
    QCOMPARE(myText->text(0, myText->characterCount()),
             theirText->text(0, theirText->characterCount()));
    QCOMPARE(myText->cursorPosition(), theirText->cursorPosition());
    QCOMPARE(myText->selectionCount(), theirText->selectionCount());
    int myStart = 0;
    int myEnd = 0;
    int theirStart = 0;
    int theirEnd = 0;
    myText->selection(0, &myStart, &myEnd);
    theirText->selection(0, &theirStart, &theirEnd);
    QCOMPARE(std::pair(myStart, myEnd), std::pair(theirStart, theirEnd));
    // Editing through the interface: Qt's edits a read-only text edit too;
    // a read-only box here is the program's alone.
    const QString first = myText->text(0, 1);
    mine->editableTextInterface()->insertText(0, QStringLiteral("9"));
    QCOMPARE(myText->text(0, 1), readOnly ? first : QStringLiteral("9"));
  }
};

int main(int argc, char* argv[]) {
  QApplication app(argc, argv);
  AccessibleTextTest test;
  return QTest::qExec(&test, argc, argv);
}

#include "accessible_text_test.moc"

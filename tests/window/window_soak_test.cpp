// A day in the classroom: the real window kept open through a long run of
// what pupils do with it, driven by the mouse and the keyboard the way they
// drive it.  After every event the model must be what that event makes of it
// (the checks of the logic's random sequences: every stone in one place, the
// load box, the buttons and the lock); every 100 events the widgets must show
// the model exactly; the window's child objects must be as many as the last
// time it was in the same mode; the log must keep no undo history; and after
// a warm-up the process's resident memory must stay flat.
//
// ZORVADIN_WINDOW_EVENTS sets how many events run (10 000 unless told),
// ZORVADIN_WINDOW_SEED the seed of the piles and of the pupil's choices.
#include <QApplication>
#include <QElapsedTimer>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QTextDocument>
#include <QTimer>
#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <optional>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "pupil_events.h"
#include "logic/form_state.h"
#include "window/layout.h"
#include "window/main_window.h"

// AddressSanitizer keeps freed memory in quarantine and records the stack of
// every allocation, so under it the resident memory grows whatever the
// window does; there LeakSanitizer looks for leaks when the test ends.
#if defined(__SANITIZE_ADDRESS__)
#define ZORVADIN_ADDRESS_SANITIZER 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define ZORVADIN_ADDRESS_SANITIZER 1
#endif
#endif

namespace {

using zorvadin::MainForm;
using zorvadin::MainWindow;
using zorvadin::testing::Action;
using zorvadin::testing::Event;

// The widgets are compared with the model after this many events.
constexpr std::uint64_t kViewEvery = 100;
// Events before the resident memory is first measured: a tenth of the run,
// at most this many.
constexpr std::uint64_t kLongestWarmUp = 10000;
// After the warm-up the resident memory may grow by less than this over each
// span of the following events, at most this long.
constexpr double kMemoryGrowthMiB = 1.0;
constexpr std::uint64_t kLongestSpan = 90000;

QString q(std::string_view text) { return zorvadin::layout::qstring(text); }

// What the window shows of a model text: CR LF as one line break.
QString displayed(std::string_view modelText) {
  return q(modelText).replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
}

std::string str(const QString& text) { return text.toStdString(); }

// The process's resident memory in MiB, where the system tells it.
std::optional<double> residentMiB() {
  std::ifstream status("/proc/self/status");
  std::string key;
  while (status >> key) {
    if (key == "VmRSS:") {
      double kilobytes = 0;
      return status >> kilobytes ? std::optional<double>(kilobytes / 1024.0) : std::nullopt;
    }
    status.ignore(1 << 16, '\n');
  }
  return std::nullopt;
}

// The resident memory at the end of the warm-up, after every span of events
// from there and at the end, and the first span over which it grew by the
// limit or more.
class MemoryWatch {
 public:
  MemoryWatch(std::uint64_t events, std::uint64_t seed)
      : warmUp_(std::min(kLongestWarmUp, events / 10)),
        span_(std::max<std::uint64_t>(1, std::min(kLongestSpan, events - warmUp_))),
        seed_(seed) {}

  // After `done` events; `last` after the last one.
  void after(std::uint64_t done, bool last) {
    if (done < warmUp_ || (!last && (done - warmUp_) % span_ != 0)) {
      return;
    }
    const std::optional<double> now = residentMiB();
    if (!now) {
      known_ = false;
      return;
    }
    if (!start) {
      start = now;
    } else if (const double growth = *now - *end; growth >= kMemoryGrowthMiB && problem.empty()) {
      problem = "the resident memory grew from " + str(QString::number(*end, 'f', 2)) + " to " +
                str(QString::number(*now, 'f', 2)) + " MiB over events " + std::to_string(from_) +
                " to " + std::to_string(done) + ", seed " + std::to_string(seed_);
    }
    end = now;
    from_ = done;
  }

  [[nodiscard]] bool known() const { return known_ && start && end; }
  [[nodiscard]] std::uint64_t warmUp() const { return warmUp_; }
  [[nodiscard]] std::uint64_t span() const { return span_; }

  std::optional<double> start;  // at the end of the warm-up
  std::optional<double> end;    // at the last measurement
  std::string problem;

 private:
  std::uint64_t warmUp_;
  std::uint64_t span_;
  std::uint64_t seed_;
  std::uint64_t from_ = 0;
  bool known_ = true;
};

// The buttons' enabled flags and the capacity lock, as the mode tables give
// them: the program's mode.
std::string modeOf(const MainForm& form) {
  std::string mode;
  for (const zorvadin::CommandButton& button : form.Command1) {
    mode += button.enabled() ? '1' : '0';
  }
  return mode + (form.Text1[zorvadin::kCapacity].locked() ? " locked" : " unlocked");
}

// The window's controls, found by their object names.
struct Controls {
  explicit Controls(MainWindow& window) {
    const auto find = [&window](const char* array, std::size_t index) {
      return window.findChild<QWidget*>(
          QStringLiteral("%1_%2").arg(QLatin1String(array)).arg(index));
    };
    for (std::size_t i = 0; i < buttons.size(); ++i) {
      buttons[i] = qobject_cast<QPushButton*>(find("Command1", i));
    }
    for (std::size_t i = 0; i < lists.size(); ++i) {
      lists[i] = qobject_cast<QListWidget*>(find("List1", i));
    }
    for (std::size_t i = 0; i < labels.size(); ++i) {
      labels[i] = qobject_cast<QLabel*>(find("Label1", i));
    }
    log = qobject_cast<QPlainTextEdit*>(find("Text1", zorvadin::kLog));
    load = qobject_cast<QLineEdit*>(find("Text1", zorvadin::kLoad));
    capacity = qobject_cast<QLineEdit*>(find("Text1", zorvadin::kCapacity));
    quarry = find("Picture1", 0);
  }
  [[nodiscard]] bool complete() const {
    const auto all = [](const auto& widgets) {
      return std::all_of(widgets.begin(), widgets.end(),
                         [](const auto* w) { return w != nullptr; });
    };
    return all(buttons) && all(lists) && all(labels) && log != nullptr && load != nullptr &&
           capacity != nullptr && quarry != nullptr;
  }

  std::array<QPushButton*, 6> buttons{};
  std::array<QListWidget*, 2> lists{};
  std::array<QLabel*, 3> labels{};
  QPlainTextEdit* log = nullptr;
  QLineEdit* load = nullptr;
  QLineEdit* capacity = nullptr;
  QWidget* quarry = nullptr;  // covers the hidden label but for a strip
};

// The row the list shows selected; -1 for none.
int selectedRow(const QListWidget* list) {
  const QList<QListWidgetItem*> chosen = list->selectedItems();
  return chosen.isEmpty() ? -1 : list->row(chosen.front());
}

// Where the widgets differ from the model; the empty text where they show it
// exactly: rows, selections, texts, enabled flags and the lock.
std::string viewMismatch(const Controls& c, const MainForm& form) {
  for (const int index : {zorvadin::kPile, zorvadin::kCart}) {
    const zorvadin::ListBox& box = form.List1.at(static_cast<std::size_t>(index));
    const QListWidget* list = c.lists.at(static_cast<std::size_t>(index));
    const std::string name = index == zorvadin::kPile ? "the pile" : "the cart";
    if (list->count() != box.count()) {
      return name + " shows " + std::to_string(list->count()) + " rows, the model has " +
             std::to_string(box.count());
    }
    for (int row = 0; row < box.count(); ++row) {
      if (list->item(row)->text() != q(box.row(row))) {
        return name + " shows " + str(list->item(row)->text()) + " in row " + std::to_string(row) +
               ", the model " + std::string(box.row(row));
      }
    }
    const int shown = selectedRow(list);
    if (shown != box.selected().value_or(-1) || list->selectedItems().size() > 1) {
      return name + " shows row " + std::to_string(shown) + " selected, the model row " +
             std::to_string(box.selected().value_or(-1));
    }
  }
  if (c.log->toPlainText() != displayed(form.Text1[zorvadin::kLog].text())) {
    return "the log does not show the model's log";
  }
  if (c.load->text() != q(form.Text1[zorvadin::kLoad].text()) ||
      c.capacity->text() != q(form.Text1[zorvadin::kCapacity].text())) {
    return "the load and capacity boxes show " + zorvadin::testing::Shown(str(c.load->text())) +
           " and " + zorvadin::testing::Shown(str(c.capacity->text())) + ", the model " +
           zorvadin::testing::Shown(form.Text1[zorvadin::kLoad].text()) + " and " +
           zorvadin::testing::Shown(form.Text1[zorvadin::kCapacity].text());
  }
  if (!c.log->isReadOnly() || !c.load->isReadOnly() ||
      c.capacity->isReadOnly() != form.Text1[zorvadin::kCapacity].locked()) {
    return "a text box takes typing it must refuse, or refuses typing it must take";
  }
  for (std::size_t i = 0; i < c.buttons.size(); ++i) {
    if (c.buttons[i]->isEnabled() != form.Command1[i].enabled()) {
      return "button " + std::to_string(i) + " is shown " +
             (c.buttons[i]->isEnabled() ? "enabled" : "disabled") + " against the model";
    }
  }
  return {};
}

// The hands on the mouse and the keyboard: carries an event out through the
// widgets, each time in one of the ways a pupil does it.
class Pupil {
 public:
  Pupil(MainWindow& window, const Controls& controls, std::uint64_t seed)
      : window_(&window), c_(&controls), manner_(seed ^ 0xD1B54A32D192ED03ULL) {
    // The hidden label's message box is modal: this closes it, with OK or
    // Cancel, once it is open.
    closer_.setInterval(0);
    QObject::connect(&closer_, &QTimer::timeout, [this] {
      auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
      if (box == nullptr) {
        return;
      }
      QString text = box->text();
      text.replace(QStringLiteral("\n"), QStringLiteral("\r\n"));
      boxes.push_back({str(box->windowTitle()), str(text)});
      QAbstractButton* close = box->button(pick(2) == 0 ? QMessageBox::Ok : QMessageBox::Cancel);
      if (close == nullptr) {
        trouble_ = "the message box has no OK or no Cancel button";
        box->reject();
        return;
      }
      QTest::mouseClick(close, Qt::LeftButton);
    });
  }

  // The message boxes the hidden label opened, as the model's texts.
  std::vector<zorvadin::MessageBoxRequest> boxes;

  // What a keyboard can type of the model's typing: no tab, line feed or
  // carriage return, which the pupil's keys give to other controls.
  static std::string keyboardText(const std::string& text) {
    std::string typed;
    std::copy_if(text.begin(), text.end(), std::back_inserter(typed),
                 [](char ch) { return static_cast<unsigned char>(ch) >= 0x20; });
    return typed;
  }

  void perform(const Event& e) {
    switch (e.action) {
      case Action::kClick:
        QTest::mouseClick(c_->buttons.at(static_cast<std::size_t>(e.index)), Qt::LeftButton);
        break;
      case Action::kChoosePileRow:
        chooseRow(c_->lists[zorvadin::kPile], e.index);
        break;
      case Action::kChooseCartRow:
        chooseRow(c_->lists[zorvadin::kCart], e.index);
        break;
      case Action::kType:
        type(q(e.text));
        break;
      case Action::kClickLabel:
        clickLabel(e.index);
        break;
    }
  }

  // What kept the pupil from doing what the event says; empty when nothing.
  [[nodiscard]] std::string trouble() { return std::exchange(trouble_, {}); }

 private:
  int pick(int n) {
    return static_cast<int>(std::uniform_int_distribution<int>(0, n - 1)(manner_));
  }

  // By a click on the row, scrolled into view first, or by the arrow keys
  // from the selected row, or from the first or the last row (Home, End).
  // The keys go on until the row shows selected, not only the cursor.
  void chooseRow(QListWidget* list, int row) {
    if (row >= list->count()) {
      trouble_ = "the list shows no row " + std::to_string(row);
      return;
    }
    if (pick(2) == 0) {
      list->scrollToItem(list->item(row));
      const QRect rect = list->visualItemRect(list->item(row));
      QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, rect.center());
      return;
    }
    // Tabbed into with no row selected, a list puts its cursor on the first
    // row without selecting it: the pupil sees only the cursor's frame
    // there, and Space selects that row.  With no cursor either, any move
    // key selects the first row.
    list->setFocus(Qt::TabFocusReason);
    if (selectedRow(list) < 0) {
      QTest::keyClick(list, list->currentRow() < 0 ? Qt::Key_Home : Qt::Key_Space);
    }
    const int last = list->count() - 1;
    const int fromSelected = std::abs(row - selectedRow(list));
    if (row < fromSelected && pick(2) == 0) {
      QTest::keyClick(list, Qt::Key_Home);
    } else if (last - row < fromSelected && pick(2) == 0) {
      QTest::keyClick(list, Qt::Key_End);
    }
    while (selectedRow(list) != row) {
      const int before = selectedRow(list);
      QTest::keyClick(list, before < row ? Qt::Key_Down : Qt::Key_Up);
      if (selectedRow(list) == before) {
        trouble_ = "the keys do not move the list's selection from row " + std::to_string(before);
        return;
      }
    }
  }

  // A click into the box, then the old text removed (all selected and
  // overtyped, or cut away from the end or from the start), then the new
  // text typed key by key; the box takes no more than its limit.
  void type(const QString& text) {
    QLineEdit* box = c_->capacity;
    QTest::mouseClick(box, Qt::LeftButton, {},
                      QPoint(2 + pick(std::max(1, box->width() - 4)), box->height() / 2));
    switch (pick(4)) {
      case 0:
        QTest::keyClick(box, Qt::Key_A, Qt::ControlModifier);
        if (text.isEmpty()) {
          QTest::keyClick(box, Qt::Key_Backspace);
        }
        break;
      case 1:
        QTest::keyClick(box, Qt::Key_End);
        for (qsizetype n = box->text().size(); n > 0; --n) {
          QTest::keyClick(box, Qt::Key_Backspace);
        }
        break;
      case 2:
        QTest::keyClick(box, Qt::Key_Home);
        QTest::keyClick(box, Qt::Key_End, Qt::ShiftModifier);
        QTest::keyClick(box, Qt::Key_Delete);
        break;
      default:
        QTest::keyClick(box, Qt::Key_Home);
        for (qsizetype n = box->text().size(); n > 0; --n) {
          QTest::keyClick(box, Qt::Key_Delete);
        }
        break;
    }
    for (const QChar ch : text) {
      const bool letter = ch.isLetter();
      const auto key = static_cast<Qt::Key>(letter ? ch.toUpper().unicode() : ch.unicode());
      QTest::sendKeyEvent(QTest::Click, box, key, QString(ch),
                          ch.isUpper() ? Qt::ShiftModifier : Qt::NoModifier);
    }
  }

  // A click where the label shows: the hidden label only along the strip
  // the quarry picture leaves of it.  Whatever lies on top there receives it.
  void clickLabel(int index) {
    const QLabel* label = c_->labels.at(static_cast<std::size_t>(index));
    QPoint at = label->geometry().center();
    if (index == zorvadin::kHiddenLabel) {
      const int side = label->width();
      const QPoint quarry = c_->quarry->pos();
      at = pick(2) == 0 ? QPoint(pick(side), pick(std::max(1, quarry.y())))
                        : QPoint(pick(std::max(1, quarry.x())), pick(side));
    }
    QWidget* target = window_->childAt(at);
    if (target == nullptr) {
      trouble_ = "nothing of the window lies at the label";
      return;
    }
    closer_.start();
    QTest::mouseClick(target, Qt::LeftButton, {}, target->mapFrom(window_, at));
    closer_.stop();
    // Windows gives the window its activation back when the message box
    // closes; the offscreen platform leaves no window active, so there the
    // pupil brings it back, as a click on it would.
    if (!window_->isActiveWindow()) {
      window_->activateWindow();
      if (!QTest::qWaitForWindowActive(window_)) {
        trouble_ = "the window is not active again after the message box";
      }
    }
  }

  MainWindow* window_;
  const Controls* c_;
  std::mt19937_64 manner_;
  QTimer closer_;
  std::string trouble_;
};

}  // namespace

class WindowSoakTest : public QObject {
  Q_OBJECT

  // What one soak found, for the test functions to judge.
  struct Outcome {
    bool ran = false;
    std::uint64_t asked = 0;
    std::uint64_t done = 0;
    std::uint64_t seed = 0;
    std::string problem;        // the model or the view went wrong; the soak stopped
    std::string objectProblem;  // the first mode met with other child objects
    std::string undoProblem;    // the first event after which the log could be undone
    std::size_t modes = 0;      // modes whose child objects were compared
    std::optional<MemoryWatch> memory;
  };
  Outcome outcome_;

  // How to see the same failure again: the seed and the step.
  std::string where(std::uint64_t event, const Event& e) const {
    return "seed " + std::to_string(outcome_.seed) + ", event " + std::to_string(event) + " (" +
           zorvadin::testing::Describe(e) +
           "); to run up to it again: ZORVADIN_WINDOW_SEED=" + std::to_string(outcome_.seed) +
           " ZORVADIN_WINDOW_EVENTS=" + std::to_string(event + 1) + " zorvadin_window_soak_tests";
  }

  // Lets the window repaint and finish what it deferred, as between two
  // actions of a pupil.
  static void settle() {
    QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }

  // The offscreen platform says for every message box that it cannot pass
  // on size hints; that is the platform's, not the window's, and it would
  // bury the test's own messages.  Everything else goes on to Qt Test.
  static inline QtMessageHandler testLog_ = nullptr;
  static void dropSizeHintNotes(QtMsgType type, const QMessageLogContext& context,
                                const QString& message) {
    if (type != QtWarningMsg ||
        message != QLatin1String("This plugin does not support propagateSizeHints()")) {
      testLog_(type, context, message);
    }
  }

  void soak() {
    Outcome& o = outcome_;
    o.ran = true;
    const std::optional<std::uint64_t> events =
        zorvadin::testing::NumberFromEnvironment("ZORVADIN_WINDOW_EVENTS", 10000);
    const std::optional<std::uint64_t> seed =
        zorvadin::testing::NumberFromEnvironment("ZORVADIN_WINDOW_SEED", 1);
    if (!events || !seed) {
      o.problem = "ZORVADIN_WINDOW_EVENTS and ZORVADIN_WINDOW_SEED take decimal digits only";
      return;
    }
    o.asked = *events;
    o.seed = *seed;
    MemoryWatch& memory = o.memory.emplace(o.asked, o.seed);

    zorvadin::testing::SeededRandom piles(o.seed);
    MainWindow window(piles);
    window.open();
    if (!QTest::qWaitForWindowExposed(&window)) {
      o.problem = "the window did not show";
      return;
    }
    // Active, as the window a pupil works in is: only there does the focus
    // move into its controls, as it does for the pupil's Tab key and clicks.
    window.activateWindow();
    if (!QTest::qWaitForWindowActive(&window)) {
      o.problem = "the window did not become active";
      return;
    }
    settle();
    const Controls controls(window);
    if (!controls.complete()) {
      o.problem = "a control is missing under its object name";
      return;
    }
    Pupil pupil(window, controls, o.seed);
    zorvadin::testing::SequenceChecker checker(window.form(), pupil.boxes);
    if (!checker.startProblem().empty()) {
      o.problem = "after start-up: " + checker.startProblem();
      return;
    }
    std::mt19937_64 choices(o.seed ^ 0x9E3779B97F4A7C15ULL);
    const auto pick = [&choices](int n) {
      return static_cast<int>(std::uniform_int_distribution<std::uint64_t>(
          0, static_cast<std::uint64_t>(n) - 1)(choices));
    };
    std::map<std::string, qsizetype> objectsByMode;
    std::vector<Event> recent;  // the events since the view was last compared
    recent.reserve(kViewEvery);
    QElapsedTimer clock;
    clock.start();
    memory.after(0, o.asked == 0);

    for (std::uint64_t i = 0; i < o.asked; ++i) {
      Event e = zorvadin::testing::DrawEvent(window.form(), pick);
      if (e.action == Action::kType) {
        e.text = Pupil::keyboardText(e.text);
      }
      recent.push_back(e);
      // Only the boxes of this event: the checker wants no more, and a list
      // of all of them would grow all day.
      pupil.boxes.clear();
      std::string problem = checker.Step(window.form(), e, [&] {
        pupil.perform(e);
        settle();
      });
      if (problem.empty()) {
        problem = pupil.trouble();
      }
      if (problem.empty() && (i + 1) % kViewEvery == 0) {
        problem = viewMismatch(controls, window.form());
      }
      if (!problem.empty()) {
        o.problem = problem + "\nat " + where(i, e) + "\nthe events since the view was compared:\n";
        for (std::size_t k = 0; k < recent.size(); ++k) {
          o.problem += "  " + std::to_string(i + 1 + k - recent.size()) + ": " +
                       zorvadin::testing::Describe(recent[k]) + "\n";
        }
        break;
      }
      if ((i + 1) % kViewEvery == 0) {
        recent.clear();
      }
      o.done = i + 1;

      if (o.done > memory.warmUp()) {
        const std::string mode = modeOf(window.form());
        // A text document makes its root frame, one of its children, only
        // when asked for it after its text was replaced; asked here, it is
        // always there.
        static_cast<void>(controls.log->document()->rootFrame());
        const qsizetype objects = window.findChildren<QObject*>().size();
        const auto [known, first] = objectsByMode.try_emplace(mode, objects);
        if (!first && known->second != objects && o.objectProblem.empty()) {
          o.objectProblem = "mode " + mode + ": " + std::to_string(objects) + " child objects, " +
                            std::to_string(known->second) +
                            " when the window was first in it after the warm-up; at " + where(i, e);
        }
      }
      if (controls.log->document()->availableUndoSteps() != 0 && o.undoProblem.empty()) {
        o.undoProblem = "the log keeps " +
                        std::to_string(controls.log->document()->availableUndoSteps()) +
                        " undo steps; at " + where(i, e);
      }
      memory.after(o.done, o.done == o.asked);
    }
    o.modes = objectsByMode.size();
    const auto mib = [](const std::optional<double>& m) {
      return m ? str(QString::number(*m, 'f', 2)) + " MiB" : std::string("unknown");
    };
    // On the standard output, where no limit of Qt Test's messages hides it.
    std::printf(
        "window soak: %llu of %llu events, seed %llu, %.1f s; resident memory %s after "
        "the warm-up of %llu events, %s at the end, measured every %llu events\n",
        static_cast<unsigned long long>(o.done), static_cast<unsigned long long>(o.asked),
        static_cast<unsigned long long>(o.seed), static_cast<double>(clock.elapsed()) / 1000.0,
        mib(memory.start).c_str(), static_cast<unsigned long long>(memory.warmUp()),
        mib(memory.end).c_str(), static_cast<unsigned long long>(memory.span()));
    std::fflush(stdout);
  }

  // Runs the soak once, for whichever test function comes first; each
  // judges its own part of what it found.
  const Outcome& soakOnce() {
    if (!outcome_.ran) {
      soak();
    }
    return outcome_;
  }

  // The judgements below need the soak to have run to its end.
  static bool ranToTheEnd(const Outcome& o) { return o.problem.empty() && o.done == o.asked; }

 private Q_SLOTS:
  void initTestCase() { testLog_ = qInstallMessageHandler(dropSizeHintNotes); }
  void cleanupTestCase() { qInstallMessageHandler(testLog_); }

  void everyEventDoesWhatThePupilMeant() {
    const Outcome& o = soakOnce();
    QVERIFY2(o.problem.empty(), o.problem.c_str());
    QVERIFY2(o.done > 0, "the soak ran no event");
    QCOMPARE(o.done, o.asked);
  }

  void childObjectsAreTheSameInTheSameMode() {
    const Outcome& o = soakOnce();
    if (!ranToTheEnd(o)) {
      QFAIL("the soak stopped early; see everyEventDoesWhatThePupilMeant");
    }
    QVERIFY2(o.objectProblem.empty(), o.objectProblem.c_str());
    QVERIFY2(o.modes > 0, "no mode was met after the warm-up");
  }

  void logKeepsNoUndoHistory() {
    const Outcome& o = soakOnce();
    if (!ranToTheEnd(o)) {
      QFAIL("the soak stopped early; see everyEventDoesWhatThePupilMeant");
    }
    QVERIFY2(o.undoProblem.empty(), o.undoProblem.c_str());
  }

  void residentMemoryStaysFlat() {
    const Outcome& o = soakOnce();
    if (!ranToTheEnd(o)) {
      QFAIL("the soak stopped early; see everyEventDoesWhatThePupilMeant");
    }
#ifdef ZORVADIN_ADDRESS_SANITIZER
    QSKIP("AddressSanitizer's quarantine grows the resident memory; LeakSanitizer checks here");
#endif
    if (!o.memory || !o.memory->known()) {
      QSKIP("this system tells no resident memory (/proc/self/status); the other checks ran");
    }
    QVERIFY2(o.memory->problem.empty(), o.memory->problem.c_str());
  }
};

int main(int argc, char* argv[]) {
  QApplication app(argc, argv);
  zorvadin::installBulgarianTranslation();
  WindowSoakTest test;
  return QTest::qExec(&test, argc, argv);
}

#include "window_soak_test.moc"

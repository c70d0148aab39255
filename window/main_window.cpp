// The window: its controls, built from the layout table, and their binding
// to the model; after every handler it shows what the model holds.
#include "window/main_window.h"

#include <QAccessible>
#include <QEvent>
#include <QFont>
#include <QGuiApplication>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QKeySequence>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QLocale>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QShortcut>
#include <QSignalBlocker>
#include <QStringList>
#include <QTextCursor>
#include <QTimer>
#include <QWindow>
#include <algorithm>
#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

#include "logic/handlers.h"
#include "window/accessible_list.h"
#include "window/accessible_text.h"
#include "window/announcements.h"
#include "window/layout.h"
#include "window/photo_box.h"
#include "window/resources.h"
#include "window/style_sheet.h"
#include "window/task_statement.h"
#include "window/window_icon.h"

namespace zorvadin {

namespace {

using layout::Kind;

// The model writes CR LF; a text edit or message box would show the CR as a
// stray character, so the view gets plain line feeds.
QString displayedText(std::string_view text) {
  QString shown = layout::qstring(text);
  shown.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  return shown;
}

// A list of stones.  It tells a screen reader of its current and chosen rows
// only while it has the focus: a row chosen in the other list (the cart's
// last stone, chosen as "Товари" puts it there) would otherwise draw the
// screen reader's attention away from the list the pupil is in, and have it
// name that row before the press's announcement.  A row that typing chose is
// told by `searched`, the window's announcement, alone.
class StoneList final : public QListWidget {
 public:
  using QListWidget::QListWidget;

  std::function<void(int row)> searched;

  void keyboardSearch(const QString& search) override {
    quiet_ = true;
    QListWidget::keyboardSearch(search);
    quiet_ = false;
    if (searched && currentRow() >= 0 && !selectedItems().isEmpty()) {
      searched(currentRow());
    }
  }

 protected:
  // A chosen row is the one Enter acts on: it is named as the list takes the
  // focus.  Orca names the list alone, and a focus event of the row that
  // reaches it before it has said the list takes the list's place; so the
  // row's is told a moment later, after the list.  UI Automation names the
  // current row with the list itself.
  void focusInEvent(QFocusEvent* event) override {
    QListWidget::focusInEvent(event);
    if (!QAccessible::isActive() || QGuiApplication::platformName() == QLatin1String("windows")) {
      return;
    }
    QTimer::singleShot(kRowNamedAfterMs, this, [this] {
      if (hasFocus() && currentItem() != nullptr && currentItem()->isSelected()) {
        QAccessibleEvent named(this, QAccessible::Focus);
        named.setChild(currentRow());
        QAccessible::updateAccessibility(&named);
      }
    });
  }

  void currentChanged(const QModelIndex& current, const QModelIndex& previous) override {
    if (hasFocus() && !quiet_) {
      QListWidget::currentChanged(current, previous);
    } else {
      QAbstractItemView::currentChanged(current, previous);  // the same, untold
    }
  }
  void selectionChanged(const QItemSelection& selected, const QItemSelection& deselected) override {
    if (hasFocus() && !quiet_) {
      QListWidget::selectionChanged(selected, deselected);
    } else {
      QAbstractItemView::selectionChanged(selected, deselected);
    }
  }

 private:
  // How long after the list's focus its chosen row is named.
  static constexpr int kRowNamedAfterMs = 300;

  bool quiet_ = false;
};

// A paragraph of the statement said by a screen reader takes about this
// long a word: espeak-ng's Bulgarian voice at 175 words a minute takes 410
// to 440 ms (measured on the statement's paragraphs).  A key before then
// has cut it.
constexpr qint64 kSpokenWordMs = 450;

}  // namespace

MainWindow::MainWindow(RandomSource& random, QWidget* parent)
    : QWidget(parent), form_(random, *this, std::string(kTaskStatement)) {
  installAccessibleText();  // before any text box is asked for its interface
  installAccessibleLists();  // and before either list is
  registerWindowResources();
  setObjectName(QStringLiteral("MainForm"));
  setWindowTitle(layout::qstring(kWindowCaption));
  setAccessibleName(layout::qstring(layout::kWindowAccessibleName));
  giveHamburgerIcon(*this);
  setFixedSize(layout::pixels(layout::kClientSize));
  // Fixed single border: a close and a minimise box, no maximise box.
  setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                 Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint |
                 Qt::MSWindowsFixedSizeDialogHint);
  setFont(layout::windowFont());
  setStyleSheet(windowStyleSheet());

  form_.decimalSeparator = QLocale::system().decimalPoint().toStdString();

  createControls();
  announcer_ = new Announcer(*this);
  showModel();  // the controls' initial values: the task statement, "500"
  connectControls();
  connectSpeechKeys();

  Form_Load(form_);
  showModel();
}

MainWindow::~MainWindow() = default;

void MainWindow::createControls() {
  std::vector<std::pair<int, QWidget*>> tabOrder;
  for (const layout::Control& c : layout::kControls) {
    QWidget* widget = nullptr;
    switch (c.kind) {
      case Kind::Picture: {
        widget = new PhotoBox(layout::qstring(c.caption), this);
        break;
      }
      case Kind::MultiLineText: {
        auto* log = new QPlainTextEdit(this);
        log->setReadOnly(true);
        log->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
        log->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
        log->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        log->setLineWrapMode(QPlainTextEdit::WidgetWidth);
        // Tab goes on to the next control, never into the text.
        log->setTabChangesFocus(true);
        // Nobody can undo in a read-only log, so it keeps no undo steps: the
        // trip lines added to it would otherwise pile up there all day.
        log->setUndoRedoEnabled(false);
        log_ = log;
        widget = log;
        break;
      }
      case Kind::LineText: {
        auto* line = new QLineEdit(this);
        line->setAlignment(Qt::AlignCenter);
        const TextBox& box = form_.Text1.at(static_cast<std::size_t>(c.index));
        if (box.maxLength() != 0) {
          line->setMaxLength(static_cast<int>(box.maxLength()));
        }
        // Qt reports a line edit's first caret position as a move, the first
        // time the box takes the focus, just before the focus itself: a
        // screen reader then takes the caret for the focus and, the box
        // being empty, says nothing of it.  Placed once now, the caret stays
        // where it is when the focus comes.
        line->setCursorPosition(0);
        lines_.at(static_cast<std::size_t>(c.index)) = line;
        widget = line;
        break;
      }
      case Kind::List: {
        auto* list = new StoneList(this);
        list->setSelectionMode(QAbstractItemView::SingleSelection);
        list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        list->setUniformItemSizes(true);
        list->searched = [this, list](int row) {
          announcer_->say(stoneChosenSaid(list->item(row)->text().toStdString()));
        };
        lists_.at(static_cast<std::size_t>(c.index)) = list;
        widget = list;
        break;
      }
      case Kind::Button: {
        auto* button = new QPushButton(layout::qstring(c.caption), this);
        // Space presses the focused button by itself; Enter and Return are
        // taken by the event filter, which leaves the face as it is (an
        // auto-default button would draw a default frame under some styles).
        button->setAutoDefault(false);
        button->installEventFilter(this);
        buttons_.at(static_cast<std::size_t>(c.index)) = button;
        widget = button;
        break;
      }
      case Kind::Label: {
        auto* label = new QLabel(layout::qstring(c.caption), this);
        // Centred across; down the label, the line of text is a little taller
        // than the label, so it stands on the label's bottom edge, where the
        // letters below the line ("р", "п") still show whole.
        label->setAlignment(Qt::AlignHCenter | Qt::AlignBottom);
        label->installEventFilter(this);
        labels_.at(static_cast<std::size_t>(c.index)) = label;
        widget = label;
        break;
      }
    }
    widget->setObjectName(layout::objectName(c));
    widget->setGeometry(layout::pixels(c.rect));
    if (!c.toolTip.empty()) {
      widget->setToolTip(layout::qstring(c.toolTip));
    }
    // What a screen reader says: the name, then the tool tip.
    widget->setAccessibleName(layout::qstring(layout::accessibleName(c)));
    widget->setAccessibleDescription(layout::qstring(c.toolTip));
    tabOrder.emplace_back(c.tabIndex, widget);
  }
  // Each list is labelled by the label standing over it.
  for (std::size_t i = 0; i < lists_.size(); ++i) {
    labels_.at(i)->setBuddy(lists_[i]);
  }
  std::sort(tabOrder.begin(), tabOrder.end(),
            [](const auto& a, const auto& b) { return a.first < b.first; });
  for (std::size_t i = 1; i < tabOrder.size(); ++i) {
    QWidget::setTabOrder(tabOrder[i - 1].second, tabOrder[i].second);
  }
}

void MainWindow::connectControls() {
  for (std::size_t i = 0; i < buttons_.size(); ++i) {
    connect(buttons_[i], &QPushButton::clicked, this, [this, i] {
      const BeforePress before = TakeBeforePress(form_);
      Command1_Click(form_, static_cast<std::int16_t>(i));
      // The outcome is told before the window shows it, so that a screen
      // reader says it before whatever the window's changes bring (a new
      // focus, rows of the lists).
      announcer_->say(announcement(static_cast<int>(i), before, form_));
      // A button that its own press turns off would hand the focus on to
      // the next control in the tab order (the read-only load box); it goes
      // where the pupil works next: the pile after "Пореден курс", the log
      // with the report after "Минимален".
      if (buttons_[i]->hasFocus() && !form_.Command1[i].enabled()) {
        if (i == kStartManual) {
          lists_[kPile]->setFocus(Qt::OtherFocusReason);
        } else if (i == kReportMinimum) {
          log_->setFocus(Qt::OtherFocusReason);
        }
      }
      showModel();
      if (!form_.Text1[kCapacity].locked()) {
        lockTold_ = false;
      }
    });
  }
  for (std::size_t i = 0; i < lists_.size(); ++i) {
    QListWidget* list = lists_[i];
    connect(list, &QListWidget::itemSelectionChanged, this, [this, i, list] {
      ListBox& box = form_.List1[i];
      const QList<QListWidgetItem*> chosen = list->selectedItems();
      if (chosen.isEmpty()) {
        box.clearSelection();
      } else {
        box.select(list->row(chosen.front()));
      }
    });
  }
  connect(lines_[kCapacity], &QLineEdit::textEdited, this, [this](const QString& text) {
    form_.Text1[kCapacity].type(text.toStdString());
    showModel();
  });
}

bool MainWindow::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::KeyPress && statementSince_.isValid() && !statementCut_) {
    // A key other than F1 while the statement's item is still being said
    // cuts it; a modifier key alone does not.
    const auto* key = static_cast<QKeyEvent*>(event);
    const bool modifier = key->key() == Qt::Key_Shift || key->key() == Qt::Key_Control ||
                          key->key() == Qt::Key_Alt || key->key() == Qt::Key_Meta;
    if (key->key() != Qt::Key_F1 && !modifier && statementSince_.elapsed() < statementLasts_) {
      statementCut_ = true;
    }
  }
  if (event->type() == QEvent::MouseButtonRelease) {
    const auto* mouse = static_cast<QMouseEvent*>(event);
    for (std::size_t i = 0; i < labels_.size(); ++i) {
      if (watched == labels_[i] && mouse->button() == Qt::LeftButton &&
          labels_[i]->rect().contains(mouse->position().toPoint())) {
        Label1_Click(form_, static_cast<std::int16_t>(i));
        showModel();
        return true;
      }
    }
  }
  if (event->type() == QEvent::KeyPress && speechKey(watched, *static_cast<QKeyEvent*>(event))) {
    return true;
  }
  // Enter and Return press the focused button, as Space does.
  if (event->type() == QEvent::KeyPress) {
    const auto* key = static_cast<QKeyEvent*>(event);
    const bool enter = key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
    const Qt::KeyboardModifiers modifiers = key->modifiers() & ~Qt::KeypadModifier;
    if (enter && modifiers == Qt::NoModifier) {
      for (QPushButton* button : buttons_) {
        if (watched == button) {
          if (button->isEnabled() && !key->isAutoRepeat()) {
            button->click();
          }
          return true;
        }
      }
    }
  }
  return QWidget::eventFilter(watched, event);
}

// Keys for a pupil who cannot see the window, none of them shown: F1 the
// task statement, F2 the last announcement again, F3 the state of the run.
// Each is said where the focus is; none moves it.  Orca, NVDA and Narrator
// take these F keys only together with their own modifier key.
void MainWindow::connectSpeechKeys() {
  setAccessibleDescription(keysSaid());
  const auto speak = [this](QKeyCombination key, auto said) {
    auto* shortcut = new QShortcut(QKeySequence(key), this);
    shortcut->setContext(Qt::WindowShortcut);
    shortcut->setAutoRepeat(false);
    connect(shortcut, &QShortcut::activated, this, [this, said] { announcer_->say(said()); });
  };
  const auto page = [this](QKeyCombination key, int step) {
    auto* shortcut = new QShortcut(QKeySequence(key), this);
    shortcut->setContext(Qt::WindowShortcut);
    shortcut->setAutoRepeat(false);
    connect(shortcut, &QShortcut::activated, this, [this, step] { sayStatement(step); });
  };
  page(Qt::Key_F1, 1);
  page(Qt::SHIFT | Qt::Key_F1, -1);
  // Before any announcement, F2 says the keys.
  speak(Qt::Key_F2,
        [this] { return announcer_->lastSaid().isEmpty() ? keysSaid() : announcer_->lastSaid(); });
  speak(Qt::Key_F3, [this] { return stateSaid(form_); });
  for (QListWidget* list : lists_) {
    list->installEventFilter(this);
  }
  lines_[kCapacity]->installEventFilter(this);
  // Only for the keys that cut the statement short.
  log_->installEventFilter(this);
  lines_[kLoad]->installEventFilter(this);
}

// F1 goes on to the next item of the statement, Shift+F1 back to the one
// before; an item that another key cut short is said again by F1, so that F1
// goes on where the speech stopped.  After the last item F1 starts again.
void MainWindow::sayStatement(int step) {
  const QStringList items = statementSaid();
  if (statementAt_ < 0) {
    statementAt_ = 0;
  } else if (step < 0) {
    statementAt_ = std::max(statementAt_ - 1, 0);
  } else if (!statementCut_) {
    statementAt_ = (statementAt_ + 1) % static_cast<int>(items.size());
  }
  const QString& said = items.at(statementAt_);
  statementCut_ = false;
  statementLasts_ = (said.count(u' ') + 1) * kSpokenWordMs;
  statementSince_.start();
  announcer_->say(said);
}

// Clicks button `button` where a click on it would land: only while it is
// enabled; otherwise says that it is off.
void MainWindow::clickIfEnabled(int button) {
  QPushButton* face = buttons_.at(static_cast<std::size_t>(button));
  if (face->isEnabled()) {
    face->click();
  } else {
    announcer_->say(buttonOffSaid(form_, button));
  }
}

// The keys of the lists and of the capacity box that a pupil who cannot see
// needs; true for a key taken here.
//   In a list with no row chosen, the first arrow, Home, End, page key or
//   Space chooses the row the focus stands on (the top one at first, or the
//   pupil's place after a press took a stone away) rather than moving past
//   it, and with one row left it chooses that row: it is heard.
//   Enter on the pile presses "Товари", on the cart "Разтовари"; Ctrl+Enter
//   on either presses "Нов курс".
//   Typing into the locked capacity box says once why it is locked; typing
//   past its length says how long it may be.
bool MainWindow::speechKey(QObject* watched, const QKeyEvent& key) {
  const Qt::KeyboardModifiers modifiers = key.modifiers() & ~Qt::KeypadModifier;
  const bool enter = key.key() == Qt::Key_Return || key.key() == Qt::Key_Enter;
  for (const int index : {kPile, kCart}) {
    QListWidget* list = lists_.at(static_cast<std::size_t>(index));
    if (watched != list) {
      continue;
    }
    if (enter && !key.isAutoRepeat() &&
        (modifiers == Qt::NoModifier || modifiers == Qt::ControlModifier)) {
      clickIfEnabled(modifiers == Qt::ControlModifier ? kCommitTrip
                     : index == kPile                 ? kLoadStone
                                                      : kUnloadStone);
      return true;
    }
    const bool moves = key.key() == Qt::Key_Down || key.key() == Qt::Key_Up ||
                       key.key() == Qt::Key_Home || key.key() == Qt::Key_End ||
                       key.key() == Qt::Key_PageDown || key.key() == Qt::Key_PageUp ||
                       key.key() == Qt::Key_Space;
    if (moves && modifiers == Qt::NoModifier && list->count() > 0 &&
        list->selectedItems().isEmpty()) {
      // With no row current, the arrow moves from the pupil's place: Down
      // to the stone that took the place of the one a press took away, Up
      // to the one above it.
      const int place = place_.at(static_cast<std::size_t>(index));
      const bool up = key.key() == Qt::Key_Up || key.key() == Qt::Key_PageUp;
      const int current = list->currentRow() >= 0 ? list->currentRow()
                          : place < 0             ? 0
                                      : std::clamp(up ? place - 1 : place, 0, list->count() - 1);
      // The current row is let go first, so that the chosen one becomes the
      // current row anew: that is what a screen reader speaks.
      list->selectionModel()->setCurrentIndex(QModelIndex(), QItemSelectionModel::NoUpdate);
      list->setCurrentRow(key.key() == Qt::Key_Home  ? 0
                          : key.key() == Qt::Key_End ? list->count() - 1
                                                     : current);
      return true;
    }
    return false;
  }
  QLineEdit* capacity = lines_[kCapacity];
  if (watched != capacity || key.text().isEmpty() || !key.text().front().isPrint() ||
      (modifiers & ~Qt::ShiftModifier) != Qt::NoModifier) {
    return false;
  }
  if (form_.Text1[kCapacity].locked()) {
    if (!lockTold_) {
      lockTold_ = true;
      announcer_->say(capacityLockSaid(form_));
    }
    return false;
  }
  if (!capacity->hasSelectedText() && capacity->text().size() >= capacity->maxLength()) {
    announcer_->say(capacityFullSaid(capacity->maxLength()));
  }
  return false;
}

void MainWindow::showModel() {
  showList(kPile);
  showList(kCart);
  showLog();
  for (const TextIndex index : {kLoad, kCapacity}) {
    const TextBox& box = form_.Text1[index];
    QLineEdit* line = lines_[index];
    const QString text = layout::qstring(box.text());
    if (line->text() != text) {
      const QSignalBlocker blocker(line);
      line->setText(text);
    }
    // Only the capacity box is ever typed into, and only while unlocked.
    line->setReadOnly(index != kCapacity || box.locked());
  }
  for (std::size_t i = 0; i < buttons_.size(); ++i) {
    buttons_[i]->setEnabled(form_.Command1[i].enabled());
  }
}

// Replaces only the rows between the unchanged beginning and end of the list,
// so that a stone moved out of the middle of the pile keeps the list where
// the user scrolled it.
void MainWindow::showList(int index) {
  const ListBox& box = form_.List1.at(static_cast<std::size_t>(index));
  QListWidget* list = lists_.at(static_cast<std::size_t>(index));
  Rows& shown = shownRows_.at(static_cast<std::size_t>(index));
  const Rows& rows = box.rows();
  const QSignalBlocker blocker(list);

  if (shown != rows) {
    const std::size_t common = std::min(shown.size(), rows.size());
    std::size_t head = 0;
    while (head < common && shown[head] == rows[head]) {
      ++head;
    }
    std::size_t tail = 0;
    while (tail < common - head && shown[shown.size() - 1 - tail] == rows[rows.size() - 1 - tail]) {
      ++tail;
    }
    const int current = list->currentRow();
    if (current >= static_cast<int>(head) && current < static_cast<int>(shown.size() - tail)) {
      // The current row goes.  No other row becomes current in its stead,
      // which a screen reader would name though Enter would not act on it;
      // the pupil's place stays where it was, for the next arrow key.
      place_.at(static_cast<std::size_t>(index)) = current;
      list->selectionModel()->setCurrentIndex(QModelIndex(), QItemSelectionModel::NoUpdate);
    }
    if (head == 0 && tail == 0) {
      place_.at(static_cast<std::size_t>(index)) = -1;
      list->clear();
    } else {
      for (std::size_t row = shown.size() - tail; row > head; --row) {
        delete list->takeItem(static_cast<int>(row - 1));
      }
    }
    QStringList added;
    added.reserve(static_cast<qsizetype>(rows.size() - tail - head));
    for (std::size_t row = head; row < rows.size() - tail; ++row) {
      added.append(layout::qstring(rows[row]));
    }
    list->insertItems(static_cast<int>(head), added);
    shown = rows;
  }

  const int selected = box.selected().value_or(-1);
  const QList<QListWidgetItem*> chosen = list->selectedItems();
  const int shownSelected = chosen.isEmpty() ? -1 : list->row(chosen.front());
  if (selected != shownSelected || list->currentRow() != selected) {
    list->setCurrentRow(selected);
  }
}

void MainWindow::showLog() {
  const std::string& text = form_.Text1[kLog].text();
  if (text == shownLog_) {
    return;
  }
  // Only what was added is inserted, unless the text shown so far ends in a
  // CR: that may be the first half of a CR LF the new text completes, and
  // inserting the rest alone would leave the CR showing on its own.
  const bool appended = text.size() > shownLog_.size() && !shownLog_.empty() &&
                        text.compare(0, shownLog_.size(), shownLog_) == 0 &&
                        shownLog_.back() != '\r';
  if (appended) {
    // Lines added below keep the view where the pupil scrolled it, except
    // that a view standing at the end follows the end, so that the trip just
    // sent off shows.
    QScrollBar* bar = log_->verticalScrollBar();
    const bool followsEnd = bar->value() == bar->maximum();
    QTextCursor end(log_->document());
    end.movePosition(QTextCursor::End);
    end.insertText(displayedText(std::string_view(text).substr(shownLog_.size())));
    if (followsEnd) {
      bar->setValue(bar->maximum());
    }
  } else {
    log_->setPlainText(displayedText(text));
  }
  shownLog_ = text;
}

void MainWindow::showOkCancel(const MessageBoxRequest& request) {
  QMessageBox box(QMessageBox::NoIcon, layout::qstring(request.title), displayedText(request.text),
                  QMessageBox::Ok | QMessageBox::Cancel, this);
  box.setTextFormat(Qt::PlainText);
  box.exec();
}

void MainWindow::open() {
  // The platform window is made first, so that the frame's margins are known
  // where the platform tells them before the window is shown.
  create();
  const QScreen* where = screen() != nullptr ? screen() : QGuiApplication::primaryScreen();
  if (where != nullptr) {
    const QMargins frame = windowHandle() != nullptr ? windowHandle()->frameMargins() : QMargins();
    QRect placed(QPoint(0, 0), size().grownBy(frame));
    placed.moveCenter(where->availableGeometry().center());
    move(placed.topLeft());
  }
  show();
}

}  // namespace zorvadin

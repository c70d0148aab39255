#include "window/main_window.h"

#include <QApplication>
#include <QEvent>
#include <QFont>
#include <QFontMetricsF>
#include <QIcon>
#include <QImage>
#include <QImageReader>
#include <QKeyEvent>
#include <QLabel>
#include <QLibraryInfo>
#include <QLineEdit>
#include <QListWidget>
#include <QLocale>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPainter>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QStringList>
#include <QTextCursor>
#include <QTranslator>
#include <QWindow>
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <future>
#include <utility>

#include "logic/startup.h"
#include "window/layout.h"
#include "window/task_statement.h"

// The resource file is compiled into the window library; registering it by
// hand keeps the linker from dropping it from the static library.
static void registerWindowResources() { Q_INIT_RESOURCE(window); }

namespace zorvadin {

namespace {

using layout::Kind;

QString qtext(std::string_view text) { return layout::qstring(text); }

// The model writes CR LF; a text edit or message box would show the CR as a
// stray character, so the view gets plain line feeds.
QString displayedText(std::string_view text) {
  QString shown = qtext(text);
  shown.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  return shown;
}

QString rgbText(const layout::Rgb& c) {
  return QStringLiteral("rgb(%1, %2, %3)").arg(c.red).arg(c.green).arg(c.blue);
}

// The one style sheet of the window.  A style sheet that sets a border is
// what makes a button face show its colour under every Qt style, the native
// Windows one included, which ignores palettes.  Only direct children of the
// window are styled, so the message box keeps its platform look.
QString windowStyleSheet() {
  QString sheet = QStringLiteral(
                      "#MainForm { background-color: %1; }\n"
                      "#MainForm > QPushButton { border-style: solid; border-width: 2px; "
                      "border-radius: 0px; padding: 0px; border-color: rgb(255, 255, 255) "
                      "rgb(64, 64, 64) rgb(64, 64, 64) rgb(255, 255, 255); }\n"
                      "#MainForm > QPushButton:focus { border-color: rgb(0, 0, 0); }\n"
                      "#MainForm > QPushButton:pressed { border-color: rgb(64, 64, 64) "
                      "rgb(255, 255, 255) rgb(255, 255, 255) rgb(64, 64, 64); }\n"
                      "#MainForm > QPushButton:disabled { color: rgb(128, 128, 128); }\n"
                      // The lists and the log show the focus by a black frame,
                      // which the platform styles do not draw for them.
                      "#MainForm > QListWidget:focus, #MainForm > QPlainTextEdit:focus "
                      "{ border: 2px solid rgb(0, 0, 0); }\n")
                      .arg(rgbText(layout::kWindowColour));
  for (const layout::Control& c : layout::kControls) {
    if (c.background && (c.kind == Kind::Button || c.kind == Kind::Label)) {
      sheet += QStringLiteral("#%1 { background-color: %2; }\n")
                   .arg(layout::objectName(c), rgbText(*c.background));
    }
  }
  return sheet;
}

// The photograph at natural size in pixels, for a screen of `ratio` device
// pixels per pixel.  Beside each photograph lies its twice-as-large drawing,
// named by Qt's convention ("quarry@2x.jpg"), which Qt's image reader gives a
// device pixel ratio of 2.  QPixmap does not look it up by itself, and
// QIcon's lookup would take the small one at 1.25 and 1.5 and stretch it; so
// on every screen finer than one device pixel per pixel the large drawing is
// used, scaled down smoothly to the screen's own pixels where the ratio is
// not 2.  Each is decoded once per ratio.
QImage photographImage(const QString& file, qreal ratio) {
  if (ratio > 1.0) {
    const qsizetype dot = file.lastIndexOf(u'.');
    QImage large(file.left(dot) + QStringLiteral("@2x") + file.mid(dot));
    if (!large.isNull()) {
      if (!qFuzzyCompare(large.devicePixelRatio(), ratio)) {
        const QSizeF natural = QSizeF(large.size()) / large.devicePixelRatio();
        // Rounded up, so that the last column and row still cover a whole
        // pixel; what lies beyond the box is cut off anyway.
        large = large.scaled(static_cast<int>(std::ceil(natural.width() * ratio)),
                             static_cast<int>(std::ceil(natural.height() * ratio)),
                             Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        large.setDevicePixelRatio(ratio);
      }
      return large;
    }
  }
  return QImage(file);
}

// The photographs being decoded on another thread (WindowPreparation), by
// file, with the ratio they are decoded for.  Touched on the GUI thread only.
struct PendingPhotograph {
  QString file;
  qreal ratio = 1.0;
  std::future<QImage> image;
};
std::vector<PendingPhotograph>& pendingPhotographs() {
  static std::vector<PendingPhotograph> pending;
  return pending;
}

QPixmap photograph(const QString& file, qreal ratio) {
  for (PendingPhotograph& pending : pendingPhotographs()) {
    if (pending.file == file && pending.image.valid()) {
      QImage image = pending.image.get();
      if (qFuzzyCompare(pending.ratio, ratio)) {
        return QPixmap::fromImage(std::move(image));
      }
    }
  }
  return QPixmap::fromImage(photographImage(file, ratio));
}

// A picture box: a thin sunken border and the photograph at natural size from
// the inner top-left corner, cut off where it does not fit, never scaled
// beyond the screen's own ratio.  It is a label holding its photograph, so
// that screen readers meet it as a picture; it draws the photograph itself,
// for the screen it stands on at the moment.
class PhotoBox final : public QLabel {
 public:
  PhotoBox(QString file, QWidget* parent) : QLabel(parent), file_(std::move(file)) {
    setFrameStyle(QFrame::WinPanel | QFrame::Sunken);
    shownRatio_ = devicePixelRatioF();
    photograph_ = photograph(file_, shownRatio_);
    setPixmap(photograph_);
  }

 protected:
  void paintEvent(QPaintEvent* event) override {
    QFrame::paintEvent(event);
    const qreal ratio = devicePixelRatioF();
    if (!qFuzzyCompare(ratio, shownRatio_)) {
      shownRatio_ = ratio;
      photograph_ = photograph(file_, ratio);
    }
    QPainter painter(this);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    const QRect inside = contentsRect();
    painter.setClipRect(inside);
    painter.drawPixmap(inside.topLeft(), photograph_);
  }

 private:
  QString file_;
  qreal shownRatio_ = 1.0;
  QPixmap photograph_;
};

// One of the hamburger's PNG drawings.  Told the format, the reader goes
// straight to Qt's own PNG decoder; asked to find it out, it would load every
// image format plugin (GIF, ICO, JPEG) to ask each whether it reads "png".
QPixmap hamburgerPicture(const QString& file) {
  QImageReader reader(file, QByteArrayLiteral("png"));
  reader.setAutoDetectImageFormat(false);
  return QPixmap::fromImage(reader.read());
}

// The 32-pixel hamburger alone: one small picture to decode before the
// first frame.
QIcon smallHamburgerIcon() {
  return QIcon(hamburgerPicture(QStringLiteral(":/zorvadin/hamburger.png")));
}

QIcon hamburgerIcon() {
  QIcon icon = smallHamburgerIcon();
  for (const int size : {48, 64, 128, 256}) {
    icon.addPixmap(hamburgerPicture(QStringLiteral(":/zorvadin/icons/hamburger-%1.png").arg(size)));
  }
  return icon;
}

// Decoding the four large icon sizes, and handing them to the platform, is
// a tenth of the start-up; the first frame needs none of it.  So the window
// starts with the small icon, and this filter gives it every size once its
// first frame has been painted.
class FullIconAfterFirstFrame final : public QObject {
 public:
  explicit FullIconAfterFirstFrame(QWidget* window) : QObject(window), window_(window) {
    window->installEventFilter(this);
  }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (watched == window_ && event->type() == QEvent::Paint) {
      window_->removeEventFilter(this);
      // Queued, so that the frame reaches the screen first.
      QMetaObject::invokeMethod(
          this,
          [this] {
            window_->setWindowIcon(hamburgerIcon());
            deleteLater();
          },
          Qt::QueuedConnection);
    }
    return false;
  }

 private:
  QWidget* window_;
};

}  // namespace

WindowPreparation::WindowPreparation(bool fontThread) {
  registerWindowResources();
  // What a window not yet on a screen reports, as the picture boxes are.
  const qreal ratio = qGuiApp->devicePixelRatio();
  for (const layout::Control& c : layout::kControls) {
    if (c.kind == Kind::Picture) {
      QString file = qtext(c.caption);
      pendingPhotographs().push_back(
          {file, ratio, std::async(std::launch::async, photographImage, file, ratio)});
    }
  }
  if (fontThread) {
    fonts_ = std::thread(&WindowPreparation::warmFonts);
  }
}

WindowPreparation::~WindowPreparation() {
  if (fonts_.joinable()) {
    fonts_.join();
  }
  pendingPhotographs().clear();
}

void WindowPreparation::warmFonts() {
  // Fonts made here, not shared with the GUI thread's: a font caches its
  // engine in itself.  The application's font is only measured (a new text
  // box lays out its empty document in it); the window's shows Latin and
  // Cyrillic letters.
  QFont windowFont(qtext(layout::kFontFamily), layout::kFontPoints);
  QFont applicationFont = QGuiApplication::font();
  applicationFont.setPointSizeF(applicationFont.pointSizeF());  // a copy of its own
  static_cast<void>(QFontMetricsF(applicationFont).height());
  static_cast<void>(QFontMetricsF(windowFont).horizontalAdvance(QStringLiteral("Aa Яя")));
}

bool installBulgarianTranslation() {
  static QTranslator translator;
  if (!translator.isEmpty()) {
    return true;
  }
  if (!translator.load(QStringLiteral("qtbase_bg"),
                       QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
    return false;
  }
  return QCoreApplication::installTranslator(&translator);
}

MainWindow::MainWindow(RandomSource& random, QWidget* parent)
    : QWidget(parent), form_(random, *this, std::string(kTaskStatement)) {
  registerWindowResources();
  setObjectName(QStringLiteral("MainForm"));
  setWindowTitle(qtext(kWindowCaption));
  setWindowIcon(smallHamburgerIcon());
  new FullIconAfterFirstFrame(this);
  setFixedSize(layout::kClientWidthTwips / layout::kTwipsPerPixel,
               layout::kClientHeightTwips / layout::kTwipsPerPixel);
  // Fixed single border: a close and a minimise box, no maximise box.
  setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                 Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint |
                 Qt::MSWindowsFixedSizeDialogHint);
  setFont(QFont(qtext(layout::kFontFamily), layout::kFontPoints));
  setStyleSheet(windowStyleSheet());

  form_.decimalSeparator = QLocale::system().decimalPoint().toStdString();

  createControls();
  showModel();  // the controls' initial values: the task statement, "500"
  connectControls();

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
        widget = new PhotoBox(qtext(c.caption), this);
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
        lines_.at(static_cast<std::size_t>(c.index)) = line;
        widget = line;
        break;
      }
      case Kind::List: {
        auto* list = new QListWidget(this);
        list->setSelectionMode(QAbstractItemView::SingleSelection);
        list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        list->setUniformItemSizes(true);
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
      Command1_Click(form_, static_cast<std::int16_t>(i));
      showModel();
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

void MainWindow::showModel() {
  showList(kPile);
  showList(kCart);
  showLog();
  for (const TextIndex index : {kLoad, kCapacity}) {
    const TextBox& box = form_.Text1[index];
    QLineEdit* line = lines_[index];
    const QString text = qtext(box.text());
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
    if (head == 0 && tail == 0) {
      list->clear();
    } else {
      for (std::size_t row = shown.size() - tail; row > head; --row) {
        delete list->takeItem(static_cast<int>(row - 1));
      }
    }
    QStringList added;
    added.reserve(static_cast<qsizetype>(rows.size() - tail - head));
    for (std::size_t row = head; row < rows.size() - tail; ++row) {
      added.append(qtext(rows[row]));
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
  QMessageBox box(QMessageBox::NoIcon, qtext(request.title), displayedText(request.text),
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

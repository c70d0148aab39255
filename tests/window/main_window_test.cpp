// The window against its layout table, its start-up and its binding to the
// model: every click reaches its operation and the view shows the model.
#include "window/main_window.h"

#include <QAbstractButton>
#include <QApplication>
#include <QFile>
#include <QFontInfo>
#include <QFrame>
#include <QHash>
#include <QImage>
#include <QLabel>
#include <QLibraryInfo>
#include <QLineEdit>
#include <QListWidget>
#include <QLocale>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QStyle>
#include <QTest>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTimer>
#include <algorithm>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "fixed_random.h"
#include "logic/form_state.h"
#include "window/decoded_photographs.h"
#include "window/layout.h"
#include "window/resources.h"

using zorvadin::MainWindow;
namespace layout = zorvadin::layout;

namespace {

using zorvadin::testing::FixedRandom;

// The task statement, line by line, exactly as the pupil must see it.
const char* const kStatementLines[] = {
    "Постановка на задачата: трябва да се превози товар с определено общо тегло. Товарът се състои "
    "от отделни части, като всяко от тях има определено тегло, не непременно различно от "
    "останалите. Превозът се осъществява с транспортна машина, имаща ограничена максимална "
    "товароносимост. Целта е на всеки курс машината да бъде натоварена, така че сумата от "
    "отделните части на товара да е максимално близка до максималната за машината, но по-малка  "
    "или равна на нея.",
    "Да се реализира проект, представящ вътрешнопредметни връзки с Информатика.",
    "Тема на проекта: Зорвадин.",
    "Потребителят да въвежда максимален товар за транспортното средство. Автоматично да се "
    "генерира списък с тегло на наличните части на товара.",
    "Потребителят да посочва, кои части на товара ще се превозват в текущия курс, както и "
    "възможност за разоварване от транспортното средство на определена част.",
    "След достигане на сума, близка до максималната се осъществява рейс и товарите се премахват от "
    "общия списък.",
    "",
    "",
    "Млада бизнес дама печели публичен търг за добив и транспорт на инертен материал.",
    "Инертните материали са добиват от кариера. Всеки отделен отломък има собствено тегло - "
    "естествено число от интервала [10..300].",
    "Част от условията на търга са създаване на нови работни места сред местното население.",
    "Местната работа ръка разполага със собствен транспорт - каруци.",
    "Всяка каруца може да транспортира една и съща маса - 500 кг. Числото може да се променя от "
    "потребителя, но най-голямата му стойност е 999.",
    "Основната икономическа идея на бизнес дамата е заплащане за всеки извършен курс за "
    "транспортиране, но само ако е с пълен товар.",
    "Това се вижда след натискане на бутона \"Минимален\".",
    "Получава се проблем - каруците, в общия случай, не могат да се натоварят изцяло и реалния "
    "брой курсове нараства.",
    "Най-лесния начин за товарене е: във всяка каруца се товарят камъни до достигане на допустимия "
    "обем. Не може да се сложи камък, ако с неговата маса се надвишава пределната маса за "
    "каруцата.",
    "Този лесен режим се демонстрира със същия бутон  \"Минимален\".",
    "",
    "Има възможност за друг, ръчен режима за товарене - чрез бутона \"Товари\".",
    "Потребителят посочва ред от списъчното поле под надписа \"Кариера\" и чрез бутон ",
    "Товари го премества в списъчното поле под надписа \"Каруца\".",
    "Обратният проце се осъществява чрез бутона \"Разтовари\". Това се налага, ако е направен опит "
    "в същата каруца да се постави нов камък и се превишава максималната маса.",
    "Чрез бутона \"Нов курс\" се осъществава транспортиране (изтриване на стойностите).",
    "Бутонът \"Нов курс\" е достъпен, само ако се работи в режим  \"Пореден курс\".",
    "Възможно ли е и при какви условия може да се постигне началната икономическа идея на бизнес "
    "дамата?",
};

// Turns the model's text into a QString, so that it can be compared with what a widget returns.
QString q(std::string_view text) { return layout::qstring(text); }

// The model ends its lines with CR LF, while toPlainText() gives a bare line feed, so the model's
// text is brought to the widget's form before they are compared: "a\r\nb" becomes "a\nb".
QString shown(std::string_view modelText) {
  return q(modelText).replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
}

// One thing the user does.
struct Step {
  enum Action { Click, ChoosePile, ChooseCart, TypeCapacity } action;
  // The button's index for Click and the row, counted from 0, for the two list actions.
  // TypeCapacity leaves it at 0 and does not read it.
  int index = 0;
  // Read for TypeCapacity alone; the other actions leave it empty.
  QString text;
};
using Steps = QList<Step>;

// These four functions let the rows of clicks_data() read as a script. Each fills in just the
// field its action uses.
Step click(int button) { return {Step::Click, button, {}}; }
Step choosePile(int row) { return {Step::ChoosePile, row, {}}; }
Step chooseCart(int row) { return {Step::ChooseCart, row, {}}; }
Step typeCapacity(const QString& text) { return {Step::TypeCapacity, 0, text}; }

// What a message box showed before the test closed it.
struct SeenBox {
  QString title;
  QString text;
  QMessageBox::Icon icon = QMessageBox::NoIcon;
  QMessageBox::StandardButtons buttons;
  QString okText;
  QString cancelText;
};

// Finds the colour that covers the most pixels by counting each value, so that borders and text do
// not disturb the result as long as the face fills more pixels than they do. The image must hold
// at least one pixel, because an empty count has no largest entry to read. The returned colour is
// opaque.
QColor dominantColour(const QImage& image) {
  QHash<QRgb, int> counts;
  for (int y = 0; y < image.height(); ++y) {
    for (int x = 0; x < image.width(); ++x) {
      ++counts[image.pixel(x, y)];
    }
  }
  // The key-value iterators yield pairs of colour and count, so the comparison is made on second,
  // the count.
  const auto most =
      std::max_element(counts.constKeyValueBegin(), counts.constKeyValueEnd(),
                       [](const auto& a, const auto& b) { return a.second < b.second; });
  return QColor::fromRgb(most->first);
}

}  // namespace

// Qt Test stores column values as meta-types, so Steps and StandardButton need these declarations
// to serve in addColumn() and QFETCH. The macro has to stand at global scope, hence after the
// namespace has closed.
Q_DECLARE_METATYPE(Steps)
Q_DECLARE_METATYPE(QMessageBox::StandardButton)

class MainWindowTest : public QObject {
  Q_OBJECT

 private:
  // The window draws its stones from this very object. It is declared ahead of window_ because
  // members are destroyed in reverse order, which lets it outlive the window.
  FixedRandom random_;
  // Lives for one test function or one data row: init() creates it and cleanup() destroys it.
  std::unique_ptr<MainWindow> window_;

  // Looks only among the window's direct children and matches both the object name and the type W.
  // The result is null if either differs, so a control of the wrong class counts as not found.
  template <typename W>
  W* control(const QString& name) const {
    return window_->findChild<W*>(name, Qt::FindDirectChildrenOnly);
  }
  // The index replaces the %1 at the end of the pattern: button(4) looks for "Command1_4".
  QPushButton* button(int index) const {
    return control<QPushButton>(QStringLiteral("Command1_%1").arg(index));
  }
  QListWidget* list(int index) const {
    return control<QListWidget>(QStringLiteral("List1_%1").arg(index));
  }
  QPlainTextEdit* log() const { return control<QPlainTextEdit>(QStringLiteral("Text1_0")); }
  // Text1_0 is a QPlainTextEdit, so line(0) finds nothing and returns null; the log has to be
  // fetched through log().
  QLineEdit* line(int index) const {
    return control<QLineEdit>(QStringLiteral("Text1_%1").arg(index));
  }

  // Carries out a step with real mouse and key events, so that the signals, the enabled state and
  // the read-only state take part as they do for a user. A failed QVERIFY in here leaves only this
  // method, and a caller that must stop as well asks QTest::currentTestFailed(), as clicks() does.
  void perform(const Step& step) {
    switch (step.action) {
      case Step::Click:
        QTest::mouseClick(button(step.index), Qt::LeftButton);
        break;
      case Step::ChoosePile:
      case Step::ChooseCart: {
        QListWidget* rows =
            list(step.action == Step::ChoosePile ? zorvadin::kPile : zorvadin::kCart);
        // Without this check a row past the end would give a null item to visualItemRect().
        QVERIFY(step.index < rows->count());
        const QRect row = rows->visualItemRect(rows->item(step.index));
        // A row that is scrolled out of view still has a rectangle, but its centre then lies
        // outside the viewport and a click there would choose nothing. Steps can therefore name
        // only rows that are visible at that moment.
        QVERIFY(rows->viewport()->rect().contains(row.center()));
        // The rows are drawn in the viewport, which receives their mouse events, and
        // visualItemRect() uses its coordinates, so the click goes there and not to the list
        // itself.
        QTest::mouseClick(rows->viewport(), Qt::LeftButton, {}, row.center());
        break;
      }
      case Step::TypeCapacity: {
        QLineEdit* capacity = line(zorvadin::kCapacity);
        capacity->setFocus();
        // Selecting everything makes the typed text replace the old one. The box takes three
        // characters at most, so without the selection "42" typed at the end of "500" would be
        // refused.
        capacity->selectAll();
        QTest::keyClicks(capacity, step.text);
        break;
      }
    }
  }

  // Every widget shows its part of the model, nothing more and nothing less.
  void verifyViewShowsModel() const {
    const zorvadin::MainForm& form = window_->form();
    for (const int index : {zorvadin::kPile, zorvadin::kCart}) {
      const zorvadin::ListBox& box = form.List1.at(static_cast<std::size_t>(index));
      const QListWidget* rows = list(index);
      // The counts are compared first, so that the loop below can ask both sides for the same rows
      // without running past the end of the widget.
      QCOMPARE(rows->count(), box.count());
      for (int row = 0; row < box.count(); ++row) {
        QCOMPARE(rows->item(row)->text(), q(box.row(row)));
      }
      const QList<QListWidgetItem*> chosen = rows->selectedItems();
      // An empty selection becomes nullopt, which is how the model reports that no row is chosen.
      // Row 0 and no row thus stay distinct in the comparison.
      const std::optional<int> shownRow =
          chosen.isEmpty() ? std::nullopt : std::optional<int>(rows->row(chosen.front()));
      QCOMPARE(shownRow, box.selected());
    }
    QCOMPARE(log()->toPlainText(), shown(form.Text1[zorvadin::kLog].text()));
    // CR LF shows as one line break, with no stray character left in a line.
    QVERIFY(!log()->document()->toRawText().contains(u'\r'));
    for (const int index : {zorvadin::kLoad, zorvadin::kCapacity}) {
      QCOMPARE(line(index)->text(), q(form.Text1.at(static_cast<std::size_t>(index)).text()));
    }
    QVERIFY(log()->isReadOnly());
    QVERIFY(line(zorvadin::kLoad)->isReadOnly());
    // The log and the load are read-only at all times, whereas the capacity box follows the
    // model's lock, which the Минимален and Пореден курс buttons set and Нов обем lifts.
    QCOMPARE(line(zorvadin::kCapacity)->isReadOnly(), form.Text1[zorvadin::kCapacity].locked());
    for (int index = 0; index < 6; ++index) {
      QCOMPARE(button(index)->isEnabled(),
               form.Command1.at(static_cast<std::size_t>(index)).enabled());
    }
  }

  // Writes one digit for each button, with button 0 on the left. In the order of the digits they
  // are Нов обем, Товари, Разтовари, Нов курс, Минимален and Пореден курс, so "100011" means that
  // Нов обем, Минимален and Пореден курс can be clicked.
  QString enabledFlags() const {
    QString flags;
    for (int index = 0; index < 6; ++index) {
      flags += button(index)->isEnabled() ? u'1' : u'0';
    }
    return flags;
  }

 private Q_SLOTS:
  // Qt Test calls this before each test function and each data row. The random source is reset
  // before the window is built, because building the window already draws the first pile;
  // otherwise the weights would depend on the tests that ran before.
  void init() {
    random_ = FixedRandom();
    window_ = std::make_unique<MainWindow>(random_);
  }
  // Destroys the window before the next init() replaces the random source it draws from.
  void cleanup() { window_.reset(); }

  void startsUpBeforeShowing() {
    // Form_Load has run once, before the window is shown.
    QVERIFY(!window_->isVisible());
    QCOMPARE(random_.seeded, 1);
    // The pile holds 50 stones, and the last one is drawn with k = 49, which gives 10 + 3 * 49 =
    // 157.
    QCOMPARE(list(zorvadin::kPile)->count(), 50);
    QCOMPARE(list(zorvadin::kPile)->item(0)->text(), QStringLiteral("10"));
    QCOMPARE(list(zorvadin::kPile)->item(49)->text(), QStringLiteral("157"));
    QCOMPARE(list(zorvadin::kCart)->count(), 0);
    QCOMPARE(line(zorvadin::kLoad)->text(), QString());
    QCOMPARE(line(zorvadin::kCapacity)->text(), QStringLiteral("500"));
    QCOMPARE(enabledFlags(), QStringLiteral("100011"));
    // Fractions in the report use the user's decimal separator.
    QCOMPARE(q(window_->form().decimalSeparator), QLocale::system().decimalPoint());
    verifyViewShowsModel();
  }

  void window() {
    window_->open();
    QVERIFY(QTest::qWaitForWindowExposed(window_.get()));
    QCOMPARE(window_->windowTitle(), q(zorvadin::kWindowCaption));
    QCOMPARE(window_->size(), QSize(615, 464));
    // Equal minimum and maximum sizes keep the user from resizing the window.
    QCOMPARE(window_->minimumSize(), QSize(615, 464));
    QCOMPARE(window_->maximumSize(), QSize(615, 464));
    QVERIFY(!(window_->windowFlags() & Qt::WindowMaximizeButtonHint));
#if defined(Q_OS_WIN)
    // Windows' own look, from the style that a static Qt links in.
    QCOMPARE(QApplication::style()->name(), QStringLiteral("windowsvista"));
#endif
    QVERIFY(window_->windowIcon().availableSizes().contains(QSize(32, 32)));
    const QRect screen = window_->screen()->availableGeometry();
    const QPoint offCentre = window_->frameGeometry().center() - screen.center();
    // The distance is the sum of both offsets, which leaves room for the rounding of the two
    // centres: an offset of (1, 1) passes and (2, 1) fails.
    QVERIFY2(offCentre.manhattanLength() <= 2,
             qPrintable(QStringLiteral("%1, %2").arg(offCentre.x()).arg(offCentre.y())));
    // The grab holds device pixels: at a scale factor of 2, four per pixel.
    const QImage face = window_->grab().toImage();
    const qreal ratio = face.devicePixelRatio();
    QCOMPARE(face.size(), QSize(615, 464) * ratio);
    // Both points show the window's own background. They are given in window coordinates and
    // multiplied by the ratio, since the image is addressed in device pixels.
    QCOMPARE(face.pixelColor(QPoint(612, 461) * ratio), QColor(192, 192, 255));
    QCOMPARE(face.pixelColor(QPoint(400, 252) * ratio), QColor(192, 192, 255));
    // The font is the window's own: no control sets one.
    QCOMPARE(QFontInfo(window_->font()).pointSize(), 12);
  }

  // Makes one row for each entry of the table and names it after the control, so that a failure
  // tells which control is wrong. The row carries the entry's index, and layoutTable() looks the
  // entry up again.
  void layoutTable_data() {
    QTest::addColumn<int>("entry");
    for (std::size_t i = 0; i < layout::kControls.size(); ++i) {
      QTest::newRow(layout::objectName(layout::kControls[i]).toUtf8().constData())
          << static_cast<int>(i);
    }
  }
  void layoutTable() {
    QFETCH(int, entry);
    const layout::Control& c = layout::kControls.at(static_cast<std::size_t>(entry));
    window_->open();
    QVERIFY(QTest::qWaitForWindowExposed(window_.get()));
    QWidget* widget = control<QWidget>(layout::objectName(c));
    QVERIFY(widget != nullptr);
    QCOMPARE(widget->geometry(), layout::pixels(c.rect));
    QCOMPARE(widget->toolTip(), q(c.toolTip));
    if (c.kind == layout::Kind::Button) {
      QCOMPARE(qobject_cast<QPushButton*>(widget)->text(), q(c.caption));
    } else if (c.kind == layout::Kind::Label) {
      QCOMPARE(qobject_cast<QLabel*>(widget)->text(), q(c.caption));
      // Tests the horizontal flag alone and leaves a label's vertical alignment open. The line
      // boxes below must match Qt::AlignCenter exactly, in both directions.
      QVERIFY(qobject_cast<QLabel*>(widget)->alignment() & Qt::AlignHCenter);
    } else if (c.kind == layout::Kind::LineText) {
      QCOMPARE(qobject_cast<QLineEdit*>(widget)->alignment(), Qt::AlignCenter);
    }
    const QFontInfo font(widget->font());
    // Either family will do, because Liberation Serif commonly stands in for Times New Roman where
    // that font is not installed.
    QVERIFY2(font.family() == QLatin1String("Times New Roman") ||
                 font.family() == QLatin1String("Liberation Serif"),
             qPrintable(font.family()));
    QCOMPARE(font.pointSize(), 12);
    QVERIFY(!font.bold() && !font.italic() && !font.underline());
    // Qt sets this attribute on a widget that was given a font of its own. A control could pass
    // the checks above with an equal font set directly, and this line catches that.
    QVERIFY(!widget->testAttribute(Qt::WA_SetFont));
    if (c.background) {
      // The face shows its colour, whatever the style: it is the colour of
      // most of the control's pixels.
      QCOMPARE(dominantColour(widget->grab().toImage()), layout::color(*c.background));
    }
  }

  void layoutCoversTheControlsOnce() {
    // Each array and index once, and the tab indices 0 to 15 each once.
    QStringList names;
    QList<int> tabs;
    for (const layout::Control& c : layout::kControls) {
      names << layout::objectName(c);
      tabs << c.tabIndex;
    }
    std::sort(names.begin(), names.end());
    std::sort(tabs.begin(), tabs.end());
    QCOMPARE(names,
             (QStringList{"Command1_0", "Command1_1", "Command1_2", "Command1_3", "Command1_4",
                          "Command1_5", "Label1_0", "Label1_1", "Label1_2", "List1_0", "List1_1",
                          "Picture1_0", "Picture1_1", "Text1_0", "Text1_1", "Text1_2"}));
    // Once sorted, the indices must equal their positions, which rules out gaps and duplicates
    // together: 0, 1, 1, 3 would fail at position 2.
    for (int i = 0; i < tabs.size(); ++i) {
      QCOMPARE(tabs.at(i), i);
    }
  }

  void tabOrder() {
    QList<const layout::Control*> byTab;
    for (const layout::Control& c : layout::kControls) {
      byTab << &c;
    }
    std::sort(byTab.begin(), byTab.end(),
              [](const auto* a, const auto* b) { return a->tabIndex < b->tabIndex; });
    QStringList expected;
    for (const layout::Control* c : byTab) {
      expected << layout::objectName(*c);
    }
    QStringList chain;
    QWidget* first = control<QWidget>(expected.front());
    QWidget* next = first;
    // The focus chain is a ring that also holds the window itself and inner widgets such as
    // viewports and scroll bars. Only direct children of the window are recorded. The walk ends
    // when it is back at the first control or has collected as many names as expected, and the
    // test of the condition comes last because the walk starts at first.
    do {
      if (next->parentWidget() == window_.get()) {
        chain << next->objectName();
      }
      next = next->nextInFocusChain();
    } while (next != first && chain.size() < expected.size());
    QCOMPARE(chain, expected);
  }

  void pictures_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("photograph");
    QTest::addColumn<QSize>("natural");
    QTest::newRow("quarry") << "Picture1_0"
                            << ":/zorvadin/quarry.jpg" << QSize(400, 300);
    QTest::newRow("businesswoman") << "Picture1_1"
                                   << ":/zorvadin/businesswoman.jpg" << QSize(181, 168);
  }
  void pictures() {
    QFETCH(QString, name);
    QFETCH(QString, photograph);
    QFETCH(QSize, natural);
    // The photographs are opened through their resource paths from here on, so the registration
    // has to come first.
    zorvadin::registerPhotographResources();
    QCOMPARE(QImage(photograph).size(), natural);
    // The twice-as-large drawing beside it, named for Qt's @2x convention.
    const qsizetype dot = photograph.lastIndexOf(u'.');
    const QImage large(photograph.left(dot) + QStringLiteral("@2x") + photograph.mid(dot));
    QCOMPARE(large.size(), natural * 2);
    QCOMPARE(large.devicePixelRatio(), 2.0);
    auto* box = control<QFrame>(name);
    QVERIFY(box != nullptr);
    QCOMPARE(box->frameShadow(), QFrame::Sunken);
    QCOMPARE(box->frameWidth(), 2);
    // At one device pixel per pixel the photograph, at two its large drawing,
    // each shown pixel for pixel.
    const QImage face = box->grab().toImage();
    const int ratio = qRound(face.devicePixelRatio());
    // A fractional factor such as 1.5 rounds to 2 and so differs from the real one. The photograph
    // is then resampled, and its pixels can no longer be compared one by one.
    if (!qFuzzyCompare(face.devicePixelRatio(), static_cast<qreal>(ratio))) {
      QSKIP("pixel for pixel only at a whole scale factor");
    }
    const QImage image = ratio == 1 ? QImage(photograph) : large;
    QCOMPARE(image.size(), natural * ratio);
    const QRect inside = box->contentsRect();
    // Unscaled from the inner top-left corner, cut off at the inner edges:
    // natural size in pixels.
    const int width = std::min(inside.width(), natural.width()) * ratio;
    const int height = std::min(inside.height(), natural.height()) * ratio;
    // The four corners reveal a shifted, scaled or wrongly cut photograph, and the fifth point
    // checks the inside. Subtracting 1 gives the last visible column or row.
    for (const QPoint at : {QPoint(0, 0), QPoint(width - 1, 0), QPoint(0, height - 1),
                            QPoint(width - 1, height - 1), QPoint(width / 2, height / 3)}) {
      // The photograph's origin is the inner corner of the frame. With a frame 2 wide that is (2,
      // 2), or (4, 4) in device pixels at a ratio of 2.
      QCOMPARE(face.pixelColor(inside.topLeft() * ratio + at), image.pixelColor(at));
    }
    // The border stays drawn where the photograph is larger than the box.
    const QPoint corner(face.width() - 1, face.height() - 1);
    // Compares the outermost pixel of the frame with the one the photograph would show there if it
    // ran on over the border. The minimum keeps the position inside the image when the photograph
    // ends before the corner.
    QVERIFY(face.pixelColor(corner) !=
            image.pixelColor(std::min(corner.x() - inside.left() * ratio, image.width() - 1),
                             std::min(corner.y() - inside.top() * ratio, image.height() - 1)));
  }

  // The pixels decoded when the program was built are the photograph's own,
  // every one of them, as Qt decodes its file now.
  void decodedPhotographsAreTheFiles() {
    if (zorvadin::decodedPhotographs().empty()) {
      QSKIP("this build decodes no photographs ahead");
    }
    zorvadin::registerPhotographResources();
    for (const zorvadin::DecodedPhotograph& decoded : zorvadin::decodedPhotographs()) {
      const QString resource = QString::fromUtf16(decoded.resource);
      // This QImage wraps the decoded bytes without copying or owning them, so they must stay in
      // place while it is used. The line length is passed explicitly because Qt would otherwise
      // assume rows aligned to four bytes.
      const QImage built(reinterpret_cast<const uchar*>(decoded.pixels), decoded.width,
                         decoded.height, decoded.bytesPerLine,
                         static_cast<QImage::Format>(decoded.format));
      QImage file(resource);
      QVERIFY2(!file.isNull(), qPrintable(resource));
      // The file may load in a different pixel format. It is brought to the built-in one, so that
      // the comparison is about the pixels and not about how they are stored.
      file = file.convertToFormat(built.format());
      QVERIFY2(built == file, qPrintable(resource));
    }
  }

  void taskStatement_data() {
    QTest::addColumn<int>("number");
    QTest::addColumn<QString>("text");
    int number = 1;
    for (const char* text : kStatementLines) {
      QTest::addRow("line %02d", number) << number << QString::fromUtf8(text);
      ++number;
    }
  }
  void taskStatement() {
    QFETCH(int, number);
    QFETCH(QString, text);
    const QStringList lines = log()->toPlainText().split(u'\n');
    // 26 lines, each ended by a line break, so the last piece is empty.
    QCOMPARE(lines.size(), 27);
    QCOMPARE(lines.back(), QString());
    QCOMPARE(lines.at(number - 1), text);
    // The same line is also checked in the model, split at the CR LF it stores, so that an error
    // in the text can be told from an error in showing it.
    QVERIFY(q(window_->form().Text1[zorvadin::kLog].text())
                .split(QStringLiteral("\r\n"))
                .at(number - 1) == text);
  }

  void logShowsTheStatementFromItsFirstLine() {
    window_->open();
    QVERIFY(QTest::qWaitForWindowExposed(window_.get()));
    QCOMPARE(log()->verticalScrollBar()->value(), 0);
    QCOMPARE(log()->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
    QVERIFY(log()->textInteractionFlags() & Qt::TextSelectableByMouse);
    // The statement must be longer than the view, otherwise a scroll value of 0 would say nothing
    // about which line is shown first.
    QVERIFY(log()->verticalScrollBar()->maximum() > 0);
  }

  // Trip lines added below the view: a view at the end follows them, a view
  // the pupil scrolled up stays where it is.
  void logFollowsTheEndOfManualTrips() {
    window_->open();
    QVERIFY(QTest::qWaitForWindowExposed(window_.get()));
    QScrollBar* bar = log()->verticalScrollBar();
    // Manual loading has to be opened first, because the buttons for loading a stone and sending a
    // trip are disabled at the start.
    QTest::mouseClick(button(zorvadin::kStartManual), Qt::LeftButton);
    // Sends a trip with a single stone, the first of the pile, and so adds one line to the log.
    // The twelve trips below carry 10, 13, 16 and so on up to 43.
    const auto sendTrip = [this] {
      perform(choosePile(0));
      perform(click(zorvadin::kLoadStone));
      perform(click(zorvadin::kCommitTrip));
    };
    for (int trip = 0; trip < 12; ++trip) {
      sendTrip();
      QCOMPARE(bar->value(), bar->maximum());
    }
    // Shows that the twelve lines really overflowed the view. As long as everything fits, value
    // and maximum are both 0 and the comparison in the loop holds by itself.
    QVERIFY(bar->maximum() > 0);
    // The log ends with a line break, so its last block is empty and the last trip stands in the
    // block before it.
    const QTextBlock last = log()->document()->lastBlock().previous();
    QVERIFY(last.text().startsWith(QStringLiteral("Курс: ")));
    QVERIFY(log()->viewport()->rect().contains(log()->cursorRect(QTextCursor(last))));

    bar->setValue(0);
    sendTrip();
    QCOMPARE(bar->value(), 0);
    verifyViewShowsModel();
  }

  void clicks_data() {
    QTest::addColumn<Steps>("steps");
    QTest::addColumn<QString>("log");
    // When false, the log column gives only the beginning of the expected text.
    QTest::addColumn<bool>("wholeLog");
    QTest::addColumn<int>("pileCount");
    QTest::addColumn<QString>("pileFirst");
    QTest::addColumn<QString>("pileLast");
    QTest::addColumn<QStringList>("cart");
    QTest::addColumn<QString>("load");
    QTest::addColumn<QString>("enabled");
    QTest::addColumn<bool>("locked");

    const QString statement = QString::fromUtf8(kStatementLines[0]);
    // The total follows from the known weights: 50 * 10 + 3 * (0 + 1 + ... + 49) = 500 + 3675 =
    // 4175.
    QTest::newRow("Минимален writes the report and switches itself off")
        << Steps{click(4)}
        << "За определяне на минимален брой курсове: \nОбщо тегло на камъните: 4175\n"
           "Максимален товар за всеки курс: 500\n"
        << false << 50 << "10"
        << "157" << QStringList{} << ""
        << "100001" << true;
    QTest::newRow("Пореден курс empties the log and opens manual loading")
        << Steps{click(5)} << "" << true << 50 << "10"
        << "157" << QStringList{} << ""
        << "111100" << true;
    QTest::newRow("Товари moves the chosen stone into the cart")
        << Steps{click(5), choosePile(2), click(1)} << "" << true << 49 << "10"
        << "157" << QStringList{"16"} << "16"
        << "111100" << true;
    QTest::newRow("Товари without a chosen stone does nothing")
        << Steps{click(5), click(1)} << "" << true << 50 << "10"
        << "157" << QStringList{} << ""
        << "111100" << true;
    // The returned stone of 16 is appended and not put back in its old place, so it becomes the
    // last row. The load then shows "0", whereas it is empty before a stone has been loaded.
    QTest::newRow("Разтовари returns the chosen stone to the end of the pile")
        << Steps{click(5), choosePile(2), click(1), chooseCart(0), click(2)} << "" << true << 50
        << "10"
        << "16" << QStringList{} << "0"
        << "111100" << true;
    // Both stones are chosen as row 0, because the pile moves up once 10 has gone and 13 becomes
    // its first row. That leaves 48 stones, beginning with 16.
    QTest::newRow("Нов курс writes the trip and carries the stones away")
        << Steps{click(5), choosePile(0), click(1), choosePile(0), click(1), click(3)}
        << "Курс: 10 + 13 = 23\n"
        << true << 48 << "16"
        << "157" << QStringList{} << ""
        << "111100" << true;
    QTest::newRow("trips add up in the log, one line each")
        << Steps{click(5), choosePile(0), click(1), click(3), choosePile(0), click(1), click(3)}
        << "Курс: 10 = 10\nКурс: 13 = 13\n"
        << true << 48 << "16"
        << "157" << QStringList{} << ""
        << "111100" << true;
    // The load of 10 + 13 = 23 exceeds the capacity of 20, so only Нов обем and Разтовари stay
    // enabled. The capacity has to be typed before click(5), which locks its box.
    QTest::newRow("an overloaded cart switches off Товари and Нов курс")
        << Steps{typeCapacity("20"), click(5), choosePile(0), click(1), choosePile(0), click(1)}
        << "" << true << 48 << "16"
        << "157" << QStringList{"10", "13"} << "23"
        << "101000" << true;
    QTest::newRow("a disabled button ignores a click")
        << Steps{choosePile(0), click(1), click(2), click(3)} << statement << false << 50 << "10"
        << "157" << QStringList{} << ""
        << "100011" << false;
    // The second pile uses draws 50 to 99. The first gives 10 + 150 = 160, and the last gives 10 +
    // (297 mod 280) = 27. The load box is expected to keep its "10" although the cart is empty.
    QTest::newRow("Нов обем deals a new pile and empties the log")
        << Steps{click(5), choosePile(0), click(1), click(0)} << "" << true << 50 << "160"
        << "27" << QStringList{} << "10"
        << "100011" << false;
  }
  void clicks() {
    QFETCH(Steps, steps);
    QFETCH(QString, log);
    QFETCH(bool, wholeLog);
    QFETCH(int, pileCount);
    QFETCH(QString, pileFirst);
    QFETCH(QString, pileLast);
    QFETCH(QStringList, cart);
    QFETCH(QString, load);
    QFETCH(QString, enabled);
    QFETCH(bool, locked);

    window_->open();
    QVERIFY(QTest::qWaitForWindowExposed(window_.get()));
    for (const Step& step : steps) {
      perform(step);
      // A failed check inside perform() or verifyViewShowsModel() returns only from that method.
      // Without these two tests the remaining steps would run on from a wrong state and bury the
      // first failure.
      if (QTest::currentTestFailed()) {
        return;
      }
      // Checking after every step, and not just at the end, ties a difference between view and
      // model to the step that caused it.
      verifyViewShowsModel();
      if (QTest::currentTestFailed()) {
        return;
      }
    }
    // The fetched column is also named log and hides the method, hence the this->.
    const QString shownLog = this->log()->toPlainText();
    if (wholeLog) {
      QCOMPARE(shownLog, log);
    } else {
      QVERIFY2(shownLog.startsWith(log), qPrintable(shownLog.left(200)));
    }
    QListWidget* pile = list(zorvadin::kPile);
    // The count is compared before the first and last rows are read, so an unexpectedly empty pile
    // fails here and no null item is used below.
    QCOMPARE(pile->count(), pileCount);
    QCOMPARE(pile->item(0)->text(), pileFirst);
    QCOMPARE(pile->item(pile->count() - 1)->text(), pileLast);
    QStringList cartRows;
    for (int row = 0; row < list(zorvadin::kCart)->count(); ++row) {
      cartRows << list(zorvadin::kCart)->item(row)->text();
    }
    QCOMPARE(cartRows, cart);
    QCOMPARE(line(zorvadin::kLoad)->text(), load);
    QCOMPARE(enabledFlags(), enabled);
    QCOMPARE(line(zorvadin::kCapacity)->isReadOnly(), locked);
  }

  void capacityBox_data() {
    QTest::addColumn<bool>("lockFirst");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("expected");
    QTest::newRow("typing goes into the model") << false << "42"
                                                << "42";
    QTest::newRow("a fourth character is refused") << false << "1234"
                                                   << "123";
    QTest::newRow("typing is refused while locked") << true << "7"
                                                    << "500";
  }
  void capacityBox() {
    QFETCH(bool, lockFirst);
    QFETCH(QString, typed);
    QFETCH(QString, expected);
    window_->open();
    QVERIFY(QTest::qWaitForWindowExposed(window_.get()));
    if (lockFirst) {
      // The Минимален button locks the capacity box and leaves its "500" in place, so the typed
      // "7" must have no effect.
      perform(click(4));
    }
    perform(typeCapacity(typed));
    QCOMPARE(line(zorvadin::kCapacity)->text(), expected);
    QCOMPARE(q(window_->form().Text1[zorvadin::kCapacity].text()), expected);
    verifyViewShowsModel();
  }

  // The points are window coordinates. Label1_2 is reachable only in narrow strips along the top
  // and left edges, because the quarry picture covers the rest: (14, 2) still hits the label,
  // while (10, 10) hits the picture.
  void cornerLabel_data() {
    QTest::addColumn<QPoint>("at");
    QTest::addColumn<QString>("expectedWidget");
    QTest::addColumn<QMessageBox::StandardButton>("closeWith");
    QTest::addColumn<bool>("opens");
    QTest::newRow("strip along the top, closed with OK")
        << QPoint(14, 2) << "Label1_2" << QMessageBox::Ok << true;
    QTest::newRow("strip along the left, closed with Cancel")
        << QPoint(2, 14) << "Label1_2" << QMessageBox::Cancel << true;
    QTest::newRow("the very corner") << QPoint(0, 0) << "Label1_2" << QMessageBox::Ok << true;
    QTest::newRow("quarry picture beside the strip")
        << QPoint(10, 10) << "Picture1_0" << QMessageBox::Ok << false;
    QTest::newRow("label Кариера") << QPoint(450, 192) << "Label1_0" << QMessageBox::Ok << false;
    QTest::newRow("label Транспорт") << QPoint(570, 192) << "Label1_1" << QMessageBox::Ok << false;
  }
  void cornerLabel() {
    QFETCH(QPoint, at);
    QFETCH(QString, expectedWidget);
    QFETCH(QMessageBox::StandardButton, closeWith);
    QFETCH(bool, opens);
    window_->open();
    QVERIFY(QTest::qWaitForWindowExposed(window_.get()));
    const std::string logBefore = window_->form().Text1[zorvadin::kLog].text();

    // Whatever lies on top at that point receives the click.
    QWidget* target = window_->childAt(at);
    QVERIFY(target != nullptr);
    QCOMPARE(target->objectName(), expectedWidget);

    QList<SeenBox> seen;
    QTimer closer;
    // The message box runs its own event loop and holds up mouseClick() until it is closed, so it
    // has to be closed from within that loop. A timer with interval 0 fires there on each pass and
    // must therefore be started before the click.
    closer.setInterval(0);
    connect(&closer, &QTimer::timeout, this, [&seen, closeWith] {
      auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
      // No box is open yet on this pass, and the next one looks again.
      if (box == nullptr) {
        return;
      }
      // The box is recorded before its button is clicked, since that click ends it. The timer also
      // closes a box that should not have opened, so such a row fails on a filled list and does
      // not hang.
      seen << SeenBox{box->windowTitle(),
                      box->text(),
                      box->icon(),
                      box->standardButtons(),
                      box->button(QMessageBox::Ok)->text(),
                      box->button(QMessageBox::Cancel)->text()};
      box->button(closeWith)->click();
    });
    closer.start();
    // The point is converted from window to target coordinates, so the click lands on the very
    // spot that childAt() examined.
    QTest::mouseClick(target, Qt::LeftButton, {}, target->mapFrom(window_.get(), at));
    closer.stop();

    if (!opens) {
      QVERIFY(seen.isEmpty());
    } else {
      QCOMPARE(seen.size(), 1);
      const SeenBox& box = seen.front();
      QCOMPARE(box.title, q(zorvadin::kWindowCaption));
      QCOMPARE(box.text, QStringLiteral("В това приложение липсва\nописание на сорс кода!"));
      QCOMPARE(box.icon, QMessageBox::NoIcon);
      QCOMPARE(box.buttons, QMessageBox::Ok | QMessageBox::Cancel);
      // In Bulgarian, from the translation compiled into the program: Qt's
      // own translations folder holds none for this test.
      QVERIFY(!QFile::exists(QLibraryInfo::path(QLibraryInfo::TranslationsPath) +
                             QStringLiteral("/qtbase_bg.qm")));
      QCOMPARE(box.okText, QStringLiteral("Добре"));
      QCOMPARE(box.cancelText, QStringLiteral("Отказ"));
    }
    // Whichever button closes it, nothing else happens.
    QCOMPARE(window_->form().Text1[zorvadin::kLog].text(), logBefore);
    verifyViewShowsModel();
  }
};

int main(int argc, char* argv[]) {
  QApplication app(argc, argv);
  // Translators are installed on the application object, so this comes after app has been created.
  // cornerLabel() depends on it for the button texts "Добре" and "Отказ".
  zorvadin::installBulgarianTranslation();
  MainWindowTest test;
  // The number of failed tests becomes the exit code, so 0 means that all of them passed.
  return QTest::qExec(&test, argc, argv);
}

#include "main_window_test.moc"

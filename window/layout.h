// What the program's one window looks like: its size, colours and font, and
// the one table from which every control is built.  The window and its tests
// both read this table; nothing of it is written down anywhere else.
#pragma once

#include <QColor>
#include <QFont>
#include <QRect>
#include <QString>
#include <array>
#include <optional>
#include <string_view>

namespace zorvadin::layout {

// The layout is measured in twips (1/1440 inch); 15 twips make one pixel at
// 96 dots per inch, which is Qt's device-independent pixel.
inline constexpr int kTwipsPerPixel = 15;

struct Twips {
  int left;
  int top;
  int width;
  int height;
};

[[nodiscard]] inline QRect pixels(const Twips& t) {
  return {t.left / kTwipsPerPixel, t.top / kTwipsPerPixel, t.width / kTwipsPerPixel,
          t.height / kTwipsPerPixel};
}

struct Rgb {
  int red;
  int green;
  int blue;
};

[[nodiscard]] inline QColor color(const Rgb& c) { return {c.red, c.green, c.blue}; }

// The window's client area, background and font.
inline constexpr int kClientWidthTwips = 9225;
inline constexpr int kClientHeightTwips = 6960;
inline constexpr Rgb kWindowColour{192, 192, 255};
inline constexpr std::string_view kFontFamily = "Times New Roman";
inline constexpr int kFontPoints = 12;

[[nodiscard]] inline QString qstring(std::string_view text) {
  return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

// The window's font, which every control shows: regular, upright, not
// underlined.
[[nodiscard]] inline QFont windowFont() { return {qstring(kFontFamily), kFontPoints}; }

enum class Kind {
  Picture,        // picture box: a photograph at natural size, thin sunken border
  MultiLineText,  // the log: multi-line, vertical scroll bar, read-only
  LineText,       // one-line text box, centred
  List,           // single-selection list box
  Button,         // push button whose face shows its background colour
  Label,          // label, caption centred
};

struct Control {
  Kind kind;
  int index;  // index in its control array: List1, Text1, Command1, Label1, Picture1
  Twips rect;
  // The caption; for a picture box, the photograph's resource path.  Text
  // boxes and lists take their initial contents from the window's model.
  std::string_view caption;
  std::optional<Rgb> background;
  int tabIndex;
  // The tool tip; screen readers read it as the control's description.
  std::string_view toolTip;
  // What a screen reader calls the control, where its caption does not say
  // it: the text boxes by what they hold, the pictures by what they show.
  // Empty for buttons and labels, which are called by their captions, and
  // for lists, which are called by the label standing over them.
  std::string_view accessibleName;
};

// Every control of the window.  They are created in this order, so a control
// listed later lies above those before it: the hidden corner label comes
// first, under the quarry photograph that covers most of it.
inline constexpr std::array<Control, 16> kControls{{
    {Kind::Label, 2, {0, 0, 255, 255}, "", kWindowColour, 15, "Великденско яйце", "Скрит надпис"},
    {Kind::Picture,
     0,
     {120, 120, 6015, 3615},
     ":/zorvadin/quarry.jpg",
     std::nullopt,
     0,
     "",
     "Снимка на открита каменна кариера"},
    {Kind::Picture,
     1,
     {6360, 120, 2775, 2535},
     ":/zorvadin/businesswoman.jpg",
     std::nullopt,
     1,
     "",
     "Снимка на млада бизнес дама, която чете от таблет"},
    {Kind::MultiLineText,
     0,
     {120, 4920, 9015, 1935},
     "",
     std::nullopt,
     2,
     "",
     "Условие и дневник на курсовете"},
    {Kind::List, 0, {6360, 3000, 975, 1485}, "", std::nullopt, 3, "Камъни за товарене", ""},
    {Kind::List, 1, {8040, 3000, 1095, 1485}, "", std::nullopt, 4, "Маса за текущия курс", ""},
    {Kind::Button,
     0,
     {4800, 4200, 1215, 375},
     "Нов обем",
     Rgb{255, 0, 0},
     5,
     "Изчиства информацията и въвежда нови тегла",
     ""},
    {Kind::Button,
     1,
     {3120, 3840, 1215, 375},
     "Товари",
     Rgb{255, 224, 192},
     6,
     "какво да се натовари",
     ""},
    {Kind::Button,
     2,
     {3120, 4200, 1215, 375},
     "Разтовари",
     Rgb{255, 224, 192},
     7,
     "Какво да се разтовари",
     ""},
    {Kind::Button,
     3,
     {3120, 4560, 1215, 375},
     "Нов курс",
     Rgb{255, 224, 192},
     8,
     "Натоварената маса се пренася",
     ""},
    {Kind::Button,
     4,
     {120, 3840, 1575, 375},
     "Минимален",
     Rgb{192, 255, 192},
     9,
     "Извежда минималния брой курсове",
     ""},
    {Kind::Button,
     5,
     {120, 4320, 1575, 375},
     "Пореден курс",
     Rgb{128, 255, 128},
     10,
     "Обработва товар по заявка на потребителя",
     ""},
    {Kind::LineText,
     1,
     {1680, 4320, 1095, 405},
     "",
     std::nullopt,
     11,
     "Натоварено тегло за текущия курс",
     "Текущ товар на каруцата"},
    {Kind::LineText,
     2,
     {1680, 3840, 1095, 405},
     "",
     std::nullopt,
     12,
     "Максимален товар",
     "Товароносимост на каруцата"},
    {Kind::Label, 0, {6360, 2760, 975, 255}, "Кариера", Rgb{128, 255, 128}, 13, "", ""},
    {Kind::Label, 1, {8040, 2760, 1095, 255}, "Транспорт", Rgb{128, 255, 255}, 14, "", ""},
}};

// The name of the control array a kind belongs to.
[[nodiscard]] constexpr std::string_view arrayName(Kind kind) {
  switch (kind) {
    case Kind::Picture:
      return "Picture1";
    case Kind::MultiLineText:
    case Kind::LineText:
      return "Text1";
    case Kind::List:
      return "List1";
    case Kind::Button:
      return "Command1";
    case Kind::Label:
      return "Label1";
  }
  return {};
}

// The widget's object name: array name, "_", index ("Command1_0").
[[nodiscard]] inline QString objectName(const Control& c) {
  const std::string_view array = arrayName(c.kind);
  return QString::fromUtf8(array.data(), static_cast<qsizetype>(array.size())) + u'_' +
         QString::number(c.index);
}

// The label standing over list `index`: Label1(0) "Кариера" over the pile,
// Label1(1) "Транспорт" over the cart.
[[nodiscard]] constexpr const Control* labelOverList(int index) {
  for (const Control& c : kControls) {
    if (c.kind == Kind::Label && c.index == index) {
      return &c;
    }
  }
  return nullptr;
}

// What a screen reader calls the control: its own accessible name where the
// table gives one, else a button's or label's caption, else for a list the
// caption of the label over it.
[[nodiscard]] constexpr std::string_view accessibleName(const Control& c) {
  if (!c.accessibleName.empty()) {
    return c.accessibleName;
  }
  if (c.kind == Kind::List) {
    const Control* label = labelOverList(c.index);
    return label != nullptr ? label->caption : std::string_view();
  }
  return c.caption;
}

}  // namespace zorvadin::layout

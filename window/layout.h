// What the program's one window looks like: its size, colours and font, and
// the one table from which every control is built.  The window and its tests
// both read this table; nothing of it is written down anywhere else.
#pragma once

#include <QColor>
#include <QFont>
#include <QRect>
#include <QSize>
#include <QString>
#include <array>
#include <optional>
#include <string_view>

namespace zorvadin::layout {

// The layout is measured in twips (1/1440 inch); 15 twips make one pixel at
// 96 dots per inch, which is Qt's device-independent pixel.
inline constexpr int kTwipsPerPixel = 15;

// One length of the layout.  Every length is a whole number of pixels: a
// table entry that is not a multiple of 15 twips does not compile, where
// dividing would cut it silently.
class Twips {
 public:
  // NOLINTNEXTLINE(google-explicit-constructor): the table writes plain numbers.
  consteval Twips(int twips) : twips_(twips) {
    if (twips % kTwipsPerPixel != 0) {
      throw "a length of the layout must be a whole number of pixels (a multiple of 15 twips)";
    }
  }
  [[nodiscard]] constexpr int twips() const { return twips_; }
  [[nodiscard]] constexpr int pixels() const { return twips_ / kTwipsPerPixel; }

 private:
  int twips_;
};

struct TwipsRect {
  Twips left;
  Twips top;
  Twips width;
  Twips height;
};

struct TwipsSize {
  Twips width;
  Twips height;
};

[[nodiscard]] inline QRect pixels(const TwipsRect& t) {
  return {t.left.pixels(), t.top.pixels(), t.width.pixels(), t.height.pixels()};
}

[[nodiscard]] inline QSize pixels(const TwipsSize& t) {
  return {t.width.pixels(), t.height.pixels()};
}

struct Rgb {
  int red;
  int green;
  int blue;
};

[[nodiscard]] inline QColor color(const Rgb& c) { return {c.red, c.green, c.blue}; }

// The window's client area, background and font.
inline constexpr TwipsSize kClientSize{9225, 6960};
inline constexpr Rgb kWindowColour{192, 192, 255};
inline constexpr std::string_view kFontFamily = "Times New Roman";
inline constexpr int kFontPoints = 12;

// The faces that several controls share: the three buttons of a manual trip,
// and the green of "Пореден курс" and of the label over the pile.
inline constexpr Rgb kTripButtonColour{255, 224, 192};
inline constexpr Rgb kManualGreen{128, 255, 128};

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
  TwipsRect rect;
  // The caption; for a picture box, the photograph's resource path.  Text
  // boxes and lists take their initial contents from the window's model.
  std::string_view caption{};
  std::optional<Rgb> background{};
  int tabIndex;
  // The tool tip; screen readers read it as the control's description.
  std::string_view toolTip{};
  // What a screen reader calls the control, where its caption does not say
  // it: the text boxes by what they hold, the pictures by what they show.
  // Empty for buttons and labels, which are called by their captions, and
  // for lists, which are called by the label standing over them.
  std::string_view accessibleName{};
};

// What a screen reader calls the window: its caption says the program's web
// address first, which a screen reader would spell out at every start.
inline constexpr std::string_view kWindowAccessibleName = "Зорвадин";

// Every control of the window.  They are created in this order, so a control
// listed later lies above those before it: the hidden corner label comes
// first, under the quarry photograph that covers most of it.
inline constexpr std::array<Control, 16> kControls{{
    {.kind = Kind::Label,
     .index = 2,
     .rect = {0, 0, 255, 255},
     .background = kWindowColour,
     .tabIndex = 15,
     .toolTip = "Великденско яйце",
     .accessibleName = "Скрит надпис"},
    {.kind = Kind::Picture,
     .index = 0,
     .rect = {120, 120, 6015, 3615},
     .caption = ":/zorvadin/quarry.jpg",
     .tabIndex = 0,
     .accessibleName = "Снимка на открита каменна кариера"},
    {.kind = Kind::Picture,
     .index = 1,
     .rect = {6360, 120, 2775, 2535},
     .caption = ":/zorvadin/businesswoman.jpg",
     .tabIndex = 1,
     .accessibleName = "Снимка на млада бизнес дама, която чете от таблет"},
    {.kind = Kind::MultiLineText,
     .index = 0,
     .rect = {120, 4920, 9015, 1935},
     .tabIndex = 2,
     .accessibleName = "Условие и дневник на курсовете"},
    {.kind = Kind::List,
     .index = 0,
     .rect = {6360, 3000, 975, 1485},
     .tabIndex = 3,
     .toolTip = "Камъни за товарене"},
    {.kind = Kind::List,
     .index = 1,
     .rect = {8040, 3000, 1095, 1485},
     .tabIndex = 4,
     .toolTip = "Маса за текущия курс"},
    {.kind = Kind::Button,
     .index = 0,
     .rect = {4800, 4200, 1215, 375},
     .caption = "Нов обем",
     .background = Rgb{255, 0, 0},
     .tabIndex = 5,
     .toolTip = "Изчиства информацията и въвежда нови тегла"},
    {.kind = Kind::Button,
     .index = 1,
     .rect = {3120, 3840, 1215, 375},
     .caption = "Товари",
     .background = kTripButtonColour,
     .tabIndex = 6,
     .toolTip = "какво да се натовари"},
    {.kind = Kind::Button,
     .index = 2,
     .rect = {3120, 4200, 1215, 375},
     .caption = "Разтовари",
     .background = kTripButtonColour,
     .tabIndex = 7,
     .toolTip = "Какво да се разтовари"},
    {.kind = Kind::Button,
     .index = 3,
     .rect = {3120, 4560, 1215, 375},
     .caption = "Нов курс",
     .background = kTripButtonColour,
     .tabIndex = 8,
     .toolTip = "Натоварената маса се пренася"},
    {.kind = Kind::Button,
     .index = 4,
     .rect = {120, 3840, 1575, 375},
     .caption = "Минимален",
     .background = Rgb{192, 255, 192},
     .tabIndex = 9,
     .toolTip = "Извежда минималния брой курсове"},
    {.kind = Kind::Button,
     .index = 5,
     .rect = {120, 4320, 1575, 375},
     .caption = "Пореден курс",
     .background = kManualGreen,
     .tabIndex = 10,
     .toolTip = "Обработва товар по заявка на потребителя"},
    {.kind = Kind::LineText,
     .index = 1,
     .rect = {1680, 4320, 1095, 405},
     .tabIndex = 11,
     .toolTip = "Натоварено тегло за текущия курс",
     .accessibleName = "Текущ товар на каруцата"},
    {.kind = Kind::LineText,
     .index = 2,
     .rect = {1680, 3840, 1095, 405},
     .tabIndex = 12,
     .toolTip = "Максимален товар",
     .accessibleName = "Товароносимост на каруцата"},
    {.kind = Kind::Label,
     .index = 0,
     .rect = {6360, 2760, 975, 255},
     .caption = "Кариера",
     .background = kManualGreen,
     .tabIndex = 13},
    {.kind = Kind::Label,
     .index = 1,
     .rect = {8040, 2760, 1095, 255},
     .caption = "Транспорт",
     .background = Rgb{128, 255, 255},
     .tabIndex = 14},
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

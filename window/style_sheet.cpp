// The window's style sheet: its font and every colour in it come from the layout table.
#include "window/style_sheet.h"

#include <QStringList>

#include "window/layout.h"

namespace zorvadin {

namespace {

QString rgbText(const layout::Rgb& c) {
  return QStringLiteral("rgb(%1, %2, %3)").arg(c.red).arg(c.green).arg(c.blue);
}

}  // namespace

// Every control shows the window's font.  A control polished by a style
// sheet no longer takes its font from its parent where the platform gives
// its class a font of its own (Windows gives item views "MS Shell Dlg 2"),
// so the sheet names the window's font for each of them.  Only the window's
// own controls are styled, so the message box keeps its platform look.
//
// A style sheet that sets a border is what makes a button face show its
// colour under every Qt style, the native Windows one included, which
// ignores palettes.
QString windowStyleSheet() {
  using layout::Kind;
  QStringList controls;
  for (const layout::Control& c : layout::kControls) {
    controls << QStringLiteral("#MainForm > #") + layout::objectName(c);
  }
  const QFont font = layout::windowFont();
  QString sheet = QStringLiteral(
                      "%1 { font-family: \"%2\"; font-size: %3pt; "
                      "font-weight: normal; font-style: normal; text-decoration: none; }\n")
                      .arg(controls.join(QStringLiteral(", ")), font.family())
                      .arg(font.pointSize());
  sheet += QStringLiteral(
               "#MainForm { background-color: %1; }\n"
               "#MainForm > QPushButton { border-style: solid; border-width: 2px; "
               "border-radius: 0px; padding: 0px; border-color: rgb(255, 255, 255) "
               "rgb(64, 64, 64) rgb(64, 64, 64) rgb(255, 255, 255); }\n"
               "#MainForm > QPushButton:focus { border-color: rgb(0, 0, 0); }\n"
               "#MainForm > QPushButton:pressed { border-color: rgb(64, 64, 64) "
               "rgb(255, 255, 255) rgb(255, 255, 255) rgb(64, 64, 64); }\n"
               "#MainForm > QPushButton:disabled { color: rgb(128, 128, 128); }\n"
               // The lists, the log and a text box that takes no typing (no
               // caret shows there) show the focus by a black frame, which
               // the platform styles do not all draw for them.
               "#MainForm > QListWidget:focus, #MainForm > QPlainTextEdit:focus, "
               "#MainForm > QLineEdit:focus:read-only "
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

}  // namespace zorvadin

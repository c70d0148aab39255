// The window's one style sheet, built from the layout table.
#pragma once

#include <QString>

namespace zorvadin {

// The style sheet of the window `MainForm`: the window's font for every
// control, its background, the buttons' faces and frames, the lists' and the
// log's focus frames, and the colours the layout table gives the buttons and
// labels.
[[nodiscard]] QString windowStyleSheet();

}  // namespace zorvadin

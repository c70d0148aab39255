// The window's icon: the hamburger, at every size the platform may show.
#pragma once

#include <functional>

class QWidget;

namespace zorvadin {

// Gives `window` the 32-pixel hamburger now, and every larger size just after
// it is shown, before its first frame, where they were prepared
// (hamburgerIconPreparation), else once its first frame has been painted.
void giveHamburgerIcon(QWidget& window);

// The work of decoding the icon's larger drawings, to be run once on another
// thread after the application object exists.  A window given its icon
// afterwards takes them from there when it is shown.  Call on the GUI thread.
[[nodiscard]] std::function<void()> hamburgerIconPreparation();

// Forgets the prepared drawings no window took.  Call on the GUI thread once
// the preparation has run or will not run.
void dropPreparedHamburgerIcon();

}  // namespace zorvadin

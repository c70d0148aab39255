// The window's icon: the hamburger, at every size the platform may show.
#pragma once

class QWidget;

namespace zorvadin {

// Gives `window` the 32-pixel hamburger now, and every larger size once its
// first frame has been painted.
void giveHamburgerIcon(QWidget& window);

}  // namespace zorvadin

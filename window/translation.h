// Qt's own texts in Bulgarian.
#pragma once

namespace zorvadin {

// Loads Qt's own Bulgarian translation, so that the message box's buttons and
// the text boxes' context menus speak Bulgarian.  It is compiled into the
// program, so it is read from no folder on disk.  Call once, after the
// application object exists and before the window is created.  Returns false
// where the translation could not be installed; the program runs on in that
// case.
bool installBulgarianTranslation();

}  // namespace zorvadin

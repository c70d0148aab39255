// Registration of the window's compiled-in files.
#include "window/resources.h"

#include <QtGlobal>

// Q_INIT_RESOURCE names a function in the global namespace, so it is called
// from outside the program's namespace.
static void registerWindowResourceFiles() {
  Q_INIT_RESOURCE(window);
  Q_INIT_RESOURCE(translation);
}
static void registerPhotographResourceFile() { Q_INIT_RESOURCE(photographs); }

namespace zorvadin {

void registerWindowResources() { registerWindowResourceFiles(); }

void registerPhotographResources() { registerPhotographResourceFile(); }

}  // namespace zorvadin

// The window's pictures, compiled into the program.
#pragma once

namespace zorvadin {

// Makes the window's compiled-in files (":/zorvadin/...") readable.  The
// resource file lives in the window's static library, where nothing refers
// to it, so it is registered by hand; this also keeps the linker from
// dropping it.  Calling it again does no harm.
void registerWindowResources();

}  // namespace zorvadin

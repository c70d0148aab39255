// The window's pictures and Qt's Bulgarian translation, compiled into the
// program.
#pragma once

namespace zorvadin {

// Makes the window's compiled-in files (":/zorvadin/...") readable.  The
// resource files live in the window's static library, where nothing refers
// to them, so they are registered by hand; this also keeps the linker from
// dropping them.  Calling it again does no harm.
void registerWindowResources();

}  // namespace zorvadin

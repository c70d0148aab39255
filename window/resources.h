// The window's pictures and Qt's Bulgarian translation, compiled into the
// program.
#pragma once

namespace zorvadin {

// Makes the window's compiled-in files (":/zorvadin/...") readable.  The
// resource files live in the window's static library, where nothing refers
// to them, so they are registered by hand; this also keeps the linker from
// dropping them.  Calling it again does no harm.  The photographs are not
// among them: see registerPhotographResources.
void registerWindowResources();

// Makes the photographs' JPEG files (":/zorvadin/quarry.jpg" and their
// "@2x" drawings) readable.  A window that shows the photographs decoded
// when the program was built never reads them, and then never registers
// them either: a registered resource file's tree is searched on every
// lookup of a compiled-in file, which would bring its pages into memory.
void registerPhotographResources();

}  // namespace zorvadin

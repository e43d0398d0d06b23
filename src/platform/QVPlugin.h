// Parts of the program loaded when first used. The wrappers over large
// libraries of other projects (tags of music files, photo metadata,
// calendars, the desktop's file indexer, git repositories, archives, speech,
// sounds) are plugins in lib/zinnor beside the programs' folder: a program
// that links their callers starts without loading those libraries and
// everything they depend on, which costs far more than the little of them
// the first window needs (nothing).
//
// A plugin is built by zinnor_add_plugin (cmake/Zinnor.cmake). It holds only
// the wrapper and exports one C function, named after the interface it
// implements, that answers the plugin's one instance of that interface. The
// interface is declared by the library that calls it, in Qt and standard
// types, and is named with its version (a plugin left from another build
// that implements an older form is not found rather than called wrongly).
//
// A plugin that is missing or cannot be loaded is logged once, as a warning
// naming the file and the reason; its caller then does without it as it
// does without the outside library's data (no tags, no metadata, no
// results), and nothing crashes.
//
// Any thread. Plugins stay loaded until the program ends.
#pragma once

#include <QString>

namespace zinnor {

namespace QVPlugins {

// The folder the plugins are loaded from: lib/zinnor in the parent of the
// program's folder (bin/, tests/), or of its parent for a program in a
// subfolder (libexec/zinnor/).
QString directory();

// The file of the plugin of that name.
QString path(const char *plugin);

// The address the plugin exports under the symbol; null, and a warning
// logged the first time, when the plugin cannot be loaded or does not
// export it.
void *symbol(const char *plugin, const char *symbol);

// The interface instance that the plugin's function of that name answers;
// null as above.
template<class Interface> Interface *instance(const char *plugin, const char *function)
{
    using Factory = Interface *(*)();
    const auto factory = reinterpret_cast<Factory>(symbol(plugin, function));
    return factory ? factory() : nullptr;
}

// For tests: plugins are looked up in the folder from now on (an empty one:
// the usual folder again), and what was looked up before is looked up anew.
// Plugins already loaded stay in memory.
void setDirectoryForTests(const QString &folder);

} // namespace QVPlugins

// Exports a plugin's function: what QVPlugins::instance() calls.
#define ZINNOR_PLUGIN_EXPORT extern "C" __attribute__((visibility("default")))

} // namespace zinnor

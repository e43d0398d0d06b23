// The script globals every connection of the helper gets, in the order
// they are made: Action, File, HTTP, Zinnor and Plist.
#pragma once

namespace zinnor {

// Installs their makers for the script hosts (the helper's start, and
// tests that run scripts against them).
void QVZRInstallJavaScriptGlobals();

} // namespace zinnor

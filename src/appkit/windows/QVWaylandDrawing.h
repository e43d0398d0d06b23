// How Zinnor's windows draw on Wayland: with the processor, as everywhere.
//
// Qt's Wayland platform loads the graphics stack (EGL, Mesa's renderer and
// the compiler it brings, hundreds of milliseconds on a busy machine and tens
// of megabytes) the first time a window is shown, only to learn whether it
// could draw with OpenGL, which none of Zinnor's windows does: the first hot
// key after a start waited for it. Qt reads its choice of buffer integration
// once; naming none before the application is made, then asking for it right
// after, makes that look-up instant. The variable is removed again at once,
// so that the programs Zinnor starts keep their OpenGL. A choice the user made
// in the environment is left alone.
#pragma once

namespace zinnor {

namespace QVWaylandDrawing {

// Before the application object: names no buffer integration when the
// program is about to run on Wayland and the user named none.
void prepareApplication();
// After it: has Qt settle its choice now and removes the variable again.
void settleAfterApplication();

} // namespace QVWaylandDrawing

} // namespace zinnor

// One time budget per pass of the main event loop, shared by the work the
// main thread does in steps (a merge of scanned items into the index, the
// search table's fill in the background, ...).
//
// Each such step keeps itself well within a frame, but steps of different
// sources that are due at once run in the same pass of the loop, and their
// times add up: the loop draws nothing and answers no key meanwhile. A step
// asks here for its deadline: the earlier of its own and the end of the
// pass's budget, which counts from the first event the loop delivers in the
// pass, so that the other work of the pass counts too (drawing a window
// shown for the first time, a keystroke's search), whether it ran before the
// steps or between them. Work after the last step counts as well when it
// fell in the pass before (a pass delivers its posted calls, the steps,
// before its keystrokes and drawing): the budget also ends PassMilliseconds
// after the last step's deadline, or after the moment this step begins if
// that is sooner. When the budget is used, the deadline has expired already:
// the step does no work and posts itself for the next pass. The first step
// of a pass always gets some time, so every source goes on: what is left of
// the budget, and at least FirstStepMinimumMilliseconds.
//
// Main thread only.
#pragma once

#include <QDeadlineTimer>

namespace zinnor {

namespace QVMainLoopStepBudget {

// How long the steps of one pass hold the loop together, at most.
constexpr int PassMilliseconds = 5;
// The least the first step of a pass gets when the pass's other work has
// used its budget already.
constexpr int FirstStepMinimumMilliseconds = 1;

// Follows the passes of the current thread's loop from now on (the first
// step does so too): called once the application exists, so that work of a
// pass before its first step counts from the start.
void followPasses();

// The deadline of a step that would run up to ownMilliseconds on its own;
// expired when the steps before it in this pass used up the budget.
QDeadlineTimer beginStep(int ownMilliseconds);

} // namespace QVMainLoopStepBudget

} // namespace zinnor

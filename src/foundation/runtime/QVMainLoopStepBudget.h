// One time budget per pass of the main event loop, shared by the work the
// main thread does in steps (a merge of scanned items into the index, the
// search table's fill in the background, ...).
//
// Each such step keeps itself well within a frame, but steps of different
// sources that are due at once run in the same pass of the loop, and their
// times add up: the loop draws nothing and answers no key meanwhile. A step
// asks here for its deadline: the earlier of its own and the end of the
// pass's budget, which counts from the start of the pass's first step (so
// that other work run between steps counts too). When the pass has used its
// budget, the deadline has expired already: the step does no work and posts
// itself for the next pass. The first step of a pass always gets its own
// time, so every source goes on.
//
// Main thread only.
#pragma once

#include <QDeadlineTimer>

namespace QVMainLoopStepBudget {

// How long the steps of one pass hold the loop together, at most.
constexpr int PassMilliseconds = 5;

// The deadline of a step that would run up to ownMilliseconds on its own;
// expired when the steps before it in this pass used up the budget.
QDeadlineTimer beginStep(int ownMilliseconds);

} // namespace QVMainLoopStepBudget

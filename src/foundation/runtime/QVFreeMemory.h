// Hands the heap's free pages back to the system.
//
// The allocator keeps memory that was freed for the next allocations of the
// process. After a burst of short-lived allocations — a scan of a hundred
// thousand files makes a file object, paths and lists for every item, on the
// indexing thread's own heap, and lets go of them when the rule has taken the
// items — that is tens of megabytes the launcher would go on holding while it
// waits in the background. The index engine calls this when its queue of
// rules has run empty, and the search when it has read a new index.
#pragma once

namespace zinnor {

// Releases the free pages of every heap of the process to the system, on a
// thread of Qt's global pool: the walk over the free lists takes a few
// milliseconds for a heap of a hundred megabytes, which no caller's thread
// waits for. A call while one runs does nothing more. The heaps stay usable
// throughout. Does nothing where the allocator offers no such call. Safe on
// any thread.
void QVReleaseFreeMemory();

// The same, done before it returns (for tests and benchmarks).
void QVReleaseFreeMemoryNow();

// Sets the general heap up for a long-running process that indexes: blocks
// of a megabyte and more come from the system and go back to it when freed.
// Left alone, the allocator raises that limit to the largest such block
// freed so far, and from then on the large short-lived tables of an indexing
// (a walk's folder listings, a library's tag table, a scan's item list) come
// from the indexing thread's heap, where the few long-lived blocks made
// between them keep their pages from ever being given back.
// The threads other than the main one also share one heap between them,
// instead of a heap each: the scans, the observers and the search's helpers
// each leave a few long-lived blocks among their temporaries, and every such
// heap would keep its own partly used pages (about 30 bytes per indexed item
// on a home of 150,000 items). The main thread keeps a heap of its own, so
// the window never waits on an indexing thread's allocations. To be called
// at the start of main(), before any thread runs.
void QVSetUpGeneralHeap();

} // namespace zinnor

// Entry point of the launcher: the heap is set up for a long-running process,
// then everything happens in QVZRStartApplication(),
// which tests call the same way.
#include "QVFreeMemory.h"
#include "QVZRStart.h"

int main(int argc, char **argv)
{
    QVSetUpGeneralHeap();
    return QVZRStartApplication(argc, argv);
}

// Entry point of the launcher: everything happens in QVZRStartApplication(),
// which tests call the same way.
#include "QVZRStart.h"

int main(int argc, char **argv)
{
    return QVZRStartApplication(argc, argv);
}

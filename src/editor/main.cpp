// Entry point of Orvelle, the action editor.
#include "QVZROrvelleApplication.h"

using namespace zinnor;

int main(int argc, char **argv)
{
    return QVZROrvelleApplicationMain(argc, argv);
}

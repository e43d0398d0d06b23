// The libFuzzer entry points of one fuzzer binary: scripts/fuzz builds every
// target function into a binary of its own, with this file compiled once per
// target and ZINNOR_FUZZ_FUNCTION naming the target's function. The process
// runs in a temporary home with a QCoreApplication, as the test programs do.
#include "FuzzSupport.h"

#include <QCoreApplication>
#include <QTemporaryDir>
#include <cstdio>

#ifndef ZINNOR_FUZZ_FUNCTION
#error "ZINNOR_FUZZ_FUNCTION names the target function of this fuzzer"
#endif

namespace zinnor {

int ZINNOR_FUZZ_FUNCTION(const uint8_t *data, size_t size);

} // namespace zinnor

using namespace zinnor;

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    // Both live as long as the process: the fuzzer calls the target until it exits.
    static std::unique_ptr<QTemporaryDir> home = QVFuzz::makeTemporaryHome();
    if (!home) {
        fprintf(stderr, "cannot create a temporary home folder\n");
        abort();
    }
    qputenv("QT_QPA_PLATFORM", "offscreen");
    static QCoreApplication app(*argc, *argv);
    QCoreApplication::setOrganizationName(QStringLiteral("Zinnor"));
    QCoreApplication::setApplicationName(QStringLiteral("ZinnorFuzz"));
    QVFuzz::silenceLogging();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    return ZINNOR_FUZZ_FUNCTION(data, size);
}

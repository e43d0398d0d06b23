// What action scripts print becomes result items: whatever the text, the
// conversion answers items or an error, for every result type.
#include "FuzzSupport.h"
#include "QVZRScriptAction.h"
#include "QVZRShellScriptRunner.h"

namespace zinnor {

namespace {

// Builds one runner per result type from an action description held in memory, then passes the
// same text to each runner's output conversion. No script is started here; the text stands for
// what one would have printed. The four runners differ only in their result type, and they are
// kept between calls, so each input meets objects that earlier inputs have used.
std::shared_ptr<QVZRScriptRunner> runnerForResultType(const char *resultType)
{
    const QVariantMap entry{{QStringLiteral("ZRScriptName"), QStringLiteral("run.sh")},
                            {QStringLiteral("ZRReturnsResult"), true},
                            {QStringLiteral("ZRResultType"), QString::fromLatin1(resultType)}};
    const QVariantMap info{{QStringLiteral("CFBundleName"), QStringLiteral("Fuzz")},
                           {QStringLiteral("CFBundleIdentifier"), QStringLiteral("fuzz.output")},
                           {QStringLiteral("ZRScripts"), QVariantMap{{QStringLiteral("ZRDefaultScript"), entry}}}};
    const auto action
        = QVZRScriptAction::scriptActionWithInfo(nullptr,
                                                 QVZRScriptActionInfo::scriptActionInfoWithInfoDictionary(
                                                     QStringLiteral("/nonexistent/Fuzz.zraction"), info, {}));
    return QVZRShellScriptRunner::make(action, QVZRScriptTypeDefault, nullptr);
}

} // namespace

int fuzzScriptOutput(const uint8_t *data, size_t size)
{
    // A function-local static is built on the first call only, which spares later inputs the
    // setup.
    static const std::shared_ptr<QVZRScriptRunner> runners[]
        = {runnerForResultType("items"), runnerForResultType("string"), runnerForResultType("path"),
           runnerForResultType("paths")};
    const QString text = QVFuzz::text(data, size);
    for (const auto &runner : runners) {
        // Declared inside the loop so that an error from one result type cannot count against the
        // next.
        QVError error;
        const std::optional<QVZRItemList> items = runner->resultItemsForScriptOutput(text, &error);
        // An empty list without an error passes; a list with an error, or neither, fails.
        QVFuzz::check(items.has_value() != bool(error), "script output gives either items or an error");
        if (items) {
            for (const auto &item : *items)
                QVFuzz::check(item != nullptr, "no null item is listed");
        }
    }
    return 0;
}

} // namespace zinnor

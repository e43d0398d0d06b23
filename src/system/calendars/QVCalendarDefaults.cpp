/*
 * Answers from the value a test has fixed, or else from the calendar program's settings, which are
 * read anew on each call through the gio plugin. The lock guards only the test value.
 */
#include "QVCalendarDefaults.h"

#include "QVGioLibrary.h"
#include "QVPlugin.h"

#include <QByteArray>
#include <QMutex>

namespace zinnor {

namespace {

struct TestingAnswer
{
    // Tells a fixed answer of "no reminder" (set, seconds empty) from no fixed answer at all,
    // where the settings are read.
    bool set = false;
    std::optional<qint64> seconds;
};

QMutex &testingLock()
{
    static QMutex lock;
    return lock;
}

TestingAnswer &testingAnswer()
{
    static TestingAnswer answer;
    return answer;
}

constexpr const char *kSchema = "org.gnome.evolution.calendar";

} // namespace

std::optional<qint64> QVCalendarDefaultReminderSeconds()
{
    {
        // The inner block frees the lock before the plugin is loaded and the settings are read.
        QMutexLocker locker(&testingLock());
        if (testingAnswer().set)
            return testingAnswer().seconds;
    }
    const QVGioLibrary1 *library = QVPlugins::instance<QVGioLibrary1>("gio", "QVGioLibrary1Instance");
    if (!library)
        return std::nullopt;
    const std::optional<QVariantMap> settings
        = library->settings(kSchema, {"use-default-reminder", "default-reminder-interval", "default-reminder-units"});
    if (!settings || !settings->value(QStringLiteral("use-default-reminder")).toBool())
        return std::nullopt;
    const qint64 interval = settings->value(QStringLiteral("default-reminder-interval")).toLongLong();
    const QString unit = settings->value(QStringLiteral("default-reminder-units"), QStringLiteral("minutes")).toString();
    // An interval of 2 with "hours" gives 7200 seconds, and 15 with "minutes" gives 900. Any other
    // unit counts as minutes.
    const qint64 factor = unit == u"days" ? 86400 : unit == u"hours" ? 3600 : 60;
    // Zero passes and means a reminder at the start itself.
    if (interval < 0)
        return std::nullopt;
    return interval * factor;
}

void QVCalendarSetDefaultReminderSecondsForTesting(std::optional<qint64> seconds)
{
    QMutexLocker locker(&testingLock());
    testingAnswer() = TestingAnswer{true, seconds};
}

void QVCalendarResetDefaultReminderForTesting()
{
    QMutexLocker locker(&testingLock());
    testingAnswer() = TestingAnswer();
}

} // namespace zinnor

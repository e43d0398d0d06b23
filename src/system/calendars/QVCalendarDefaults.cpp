#include "QVCalendarDefaults.h"

#include <QByteArray>
#include <QMutex>

// GLib's headers use a name that Qt defines as a keyword.
#pragma push_macro("signals")
#undef signals
#include <gio/gio.h>
#pragma pop_macro("signals")

namespace {

struct TestingAnswer
{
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
        QMutexLocker locker(&testingLock());
        if (testingAnswer().set)
            return testingAnswer().seconds;
    }
    // Looked up first: opening a schema that is not installed aborts.
    GSettingsSchemaSource *source = g_settings_schema_source_get_default();
    if (!source)
        return std::nullopt;
    GSettingsSchema *schema = g_settings_schema_source_lookup(source, kSchema, TRUE);
    if (!schema)
        return std::nullopt;
    const bool complete = g_settings_schema_has_key(schema, "use-default-reminder")
                          && g_settings_schema_has_key(schema, "default-reminder-interval")
                          && g_settings_schema_has_key(schema, "default-reminder-units");
    g_settings_schema_unref(schema);
    if (!complete)
        return std::nullopt;
    GSettings *settings = g_settings_new(kSchema);
    std::optional<qint64> seconds;
    if (g_settings_get_boolean(settings, "use-default-reminder")) {
        const qint64 interval = g_settings_get_int(settings, "default-reminder-interval");
        gchar *units = g_settings_get_string(settings, "default-reminder-units");
        const QByteArray unit(units ? units : "minutes");
        g_free(units);
        const qint64 factor = unit == "days" ? 86400 : unit == "hours" ? 3600 : 60;
        if (interval >= 0)
            seconds = interval * factor;
    }
    g_object_unref(settings);
    return seconds;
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

// The plugin "sound": event sounds through libcanberra.
#include "QVCompletionSound.h"

#include "QVPlugin.h"

#include <QCoreApplication>

#include <canberra.h>

namespace zinnor {

namespace {

// One context for the process, made on first use; null when libcanberra
// could not make one, and then why, once.
ca_context *soundContext(QString *error)
{
    // Declared before context because context's initializer writes it. Both are initialized only
    // once, so a creation that failed is not tried again while the process runs.
    static int failure = CA_SUCCESS;
    static ca_context *const context = [] {
        ca_context *made = nullptr;
        if (const int result = ca_context_create(&made); result != CA_SUCCESS) {
            failure = result;
            return static_cast<ca_context *>(nullptr);
        }
        const QByteArray name = QCoreApplication::applicationName().toUtf8();
        if (!name.isEmpty())
            ca_context_change_props(made, CA_PROP_APPLICATION_NAME, name.constData(), nullptr);
        return made;
    }();
    if (!context && failure != CA_SUCCESS) {
        *error = QString::fromUtf8(ca_strerror(failure));
        // Clearing the code makes the reason one-time: the first failed call gets the text, later
        // ones get null and leave *error as it was.
        failure = CA_SUCCESS;
    }
    return context;
}

class Library final : public QVSoundLibrary1
{
public:
    QVSoundFailure play(const char *eventId, const char *description, const QByteArray &file) const override
    {
        QVSoundFailure failure;
        ca_context *context = soundContext(&failure.preparation);
        if (!context)
            return failure;
        int result = CA_SUCCESS;
        // A file takes precedence over the event id, and the description is then not sent. Id 0
        // suffices because nothing here cancels a sound; the result tells whether playing could be
        // started, not how it ended.
        if (!file.isEmpty())
            result = ca_context_play(context, 0, CA_PROP_MEDIA_FILENAME, file.constData(), nullptr);
        else if (description)
            result = ca_context_play(context, 0, CA_PROP_EVENT_ID, eventId, CA_PROP_EVENT_DESCRIPTION, description,
                                     nullptr);
        else
            result = ca_context_play(context, 0, CA_PROP_EVENT_ID, eventId, nullptr);
        if (result != CA_SUCCESS)
            failure.playing = QString::fromUtf8(ca_strerror(result));
        return failure;
    }
};

} // namespace

ZINNOR_PLUGIN_EXPORT QVSoundLibrary1 *QVSoundLibrary1Instance()
{
    // The static object stays owned here; callers get a plain pointer that they must not delete.
    static Library library;
    return &library;
}

} // namespace zinnor

#include "QVCompletionSound.h"

#include "QVFileSystemNames.h"
#include "QVSystemLogging.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <canberra.h>

namespace {

// One context for the process, made on first use; null when libcanberra
// could not make one.
ca_context *soundContext()
{
    static ca_context *const context = [] {
        ca_context *made = nullptr;
        if (const int result = ca_context_create(&made); result != CA_SUCCESS) {
            qCDebug(lcSystem, "Could not prepare event sounds: %s", ca_strerror(result));
            return static_cast<ca_context *>(nullptr);
        }
        const QByteArray name = QCoreApplication::applicationName().toUtf8();
        if (!name.isEmpty())
            ca_context_change_props(made, CA_PROP_APPLICATION_NAME, name.constData(), nullptr);
        return made;
    }();
    return context;
}

} // namespace

void QVPlayCompletionSound()
{
    ca_context *context = soundContext();
    if (!context)
        return;
    const int result = ca_context_play(context, 0, CA_PROP_EVENT_ID, "complete", CA_PROP_EVENT_DESCRIPTION,
                                       "File operation complete", nullptr);
    if (result != CA_SUCCESS)
        qCDebug(lcSystem, "Could not play the completion sound: %s", ca_strerror(result));
}

void QVPlaySoundEffect(const QString &path, const char *fallbackEventId)
{
    ca_context *context = soundContext();
    if (!context)
        return;
    int result = CA_SUCCESS;
    if (!path.isEmpty() && QFileInfo(path).isFile()) {
        const QByteArray file = QVEncodeFileName(path);
        result = ca_context_play(context, 0, CA_PROP_MEDIA_FILENAME, file.constData(), nullptr);
    } else {
        result = ca_context_play(context, 0, CA_PROP_EVENT_ID, fallbackEventId, nullptr);
    }
    if (result != CA_SUCCESS)
        qCDebug(lcSystem, "Could not play the sound effect: %s", ca_strerror(result));
}

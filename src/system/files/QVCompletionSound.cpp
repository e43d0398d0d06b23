/*
 * Both public calls end in one request to the sound plugin, in which an empty file name selects
 * the theme's event and any other name the file itself.
 */
#include "QVCompletionSound.h"

#include "QVFileSystemNames.h"
#include "QVPlugin.h"
#include "QVSystemLogging.h"

#include <QFileInfo>

namespace zinnor {

namespace {

// Plays the sound; what could not be played is logged at debug level with
// the action it was for.
void playSound(const char *action, const char *eventId, const char *description, const QByteArray &file)
{
    const QVSoundLibrary1 *library = QVPlugins::instance<QVSoundLibrary1>("sound", "QVSoundLibrary1Instance");
    if (!library)
        return;
    const QVSoundFailure failure = library->play(eventId, description, file);
    if (!failure.preparation.isEmpty())
        qCDebug(lcSystem, "Could not prepare event sounds: %s", qPrintable(failure.preparation));
    if (!failure.playing.isEmpty())
        qCDebug(lcSystem, "Could not play the %s: %s", action, qPrintable(failure.playing));
}

} // namespace

void QVPlayCompletionSound()
{
    playSound("completion sound", "complete", "File operation complete", QByteArray());
}

void QVPlaySoundEffect(const QString &path, const char *fallbackEventId)
{
    // A folder or a missing file also leaves this empty, so the fallback event plays; a link to a
    // file counts as one, since isFile() follows links.
    const QByteArray file = !path.isEmpty() && QFileInfo(path).isFile() ? QVEncodeFileName(path) : QByteArray();
    // With a null description the fallback event is played without one.
    playSound("sound effect", fallbackEventId, nullptr, file);
}

} // namespace zinnor

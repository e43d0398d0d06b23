// The sound that tells the user a piece of background work is done: the
// file operations play it when a batch of copies or moves has ended. Beside
// it, the sound effects the user chooses (instant send's): a sound file, or
// an event of the sound theme when there is none.
//
// On this system it is the freedesktop sound theme's event "complete",
// played through libcanberra. Without a sound server (or with event sounds
// switched off) nothing is heard and the failure is logged at debug level
// only: a missing sound is no error of the work it announces.
//
// libcanberra is loaded when the first sound plays: its wrapper is the
// plugin "sound" (QVSoundLibrary.cpp). Without it nothing is heard.
//
// Main thread.
#pragma once

#include <QByteArray>
#include <QString>

namespace zinnor {

// What the plugin implements: plays the sound file when file is not empty,
// else the sound theme's event with the description (when not null).
// Answers why nothing could be played: the sound system cannot be prepared
// (said the first time only) or the sound did not play; both empty when it
// played.
struct QVSoundFailure
{
    QString preparation;
    QString playing;
};

class QVSoundLibrary1
{
public:
    virtual QVSoundFailure play(const char *eventId, const char *description, const QByteArray &file) const = 0;

protected:
    ~QVSoundLibrary1() = default;
};

void QVPlayCompletionSound();

// Plays the sound file when it exists, else the sound theme's event.
void QVPlaySoundEffect(const QString &path, const char *fallbackEventId);

} // namespace zinnor

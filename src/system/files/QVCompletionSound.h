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
// Main thread.
#pragma once

class QString;

void QVPlayCompletionSound();

// Plays the sound file when it exists, else the sound theme's event.
void QVPlaySoundEffect(const QString &path, const char *fallbackEventId);

// Turns the key presses that reach the main window into the abbreviation the
// user is typing: characters are appended, Delete removes the last one, and a
// pause longer than the retype delay (the user default "RetypeDelay", 0.7 s)
// forgets the whole abbreviation, so that the next key starts a new one
// instead of extending the old.
//
// The pause is the user's, measured between the keys' own times where the
// events carry them: a key typed in time but handled late (after a search
// that held the main loop longer than the delay) still extends the
// abbreviation the delay's timer forgot meanwhile, and a key typed after a
// longer pause starts a new one even when the timer has not fired yet.
//
// The window controller owns one collector, hands it every key press it does
// not handle itself and starts a search at every change of `abbreviation`.
// The matcher's break condition asks isAbbreviationEvent() of a waiting key
// press. Main thread only.
#pragma once

#include "QVKeyEvent.h"

#include <QObject>
#include <QString>

namespace zinnor {

class QVDelayedCall;

// The abbreviation character of a key event, 0 when it yields none; sets
// isRepeat (when given) to whether it is a repeat of a character other than
// Delete. Command and Control chords yield none; Option-n yields "~"; ","
// yields none while the user default "UseCommaToStageItems" is not 0 (the
// comma then stages items); Space, control characters and the function-key
// range U+F700 to U+F8FF yield none; Delete (127) passes.
char16_t QVZRAbbreviationCharacterForEvent(const QVKeyEvent *event, bool *isRepeat);

class QVZRAbbreviationCollector : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QString abbreviation READ abbreviation NOTIFY abbreviationChanged)
    Q_PROPERTY(bool isCollecting READ isCollecting NOTIFY isCollectingChanged)
public:
    // Code returned for a key repeat, which changes nothing (Return's code).
    static constexpr char16_t RepeatCode = 13;
    static constexpr char16_t DeleteCode = 127;

    explicit QVZRAbbreviationCollector(QObject *parent = nullptr);
    ~QVZRAbbreviationCollector() override;

    // Whether the event yields a character and is not a repeat.
    static bool isAbbreviationEvent(const QVKeyEvent &event);

    // Takes the event's character into the abbreviation and returns it; 0
    // when the event yields none (a key press without a character resets the
    // abbreviation, except Space and Command or Control chords), RepeatCode
    // for a repeated character key, which changes nothing. Delete on an empty
    // abbreviation returns 0; a "." after a "." is not doubled.
    char16_t takeAbbreviationCharacterFromEvent(const QVKeyEvent &event);

    // Takes a space into the abbreviation being typed, as for the next word
    // of a name of several words, and waits the retype delay again. Whether
    // it did: not without an abbreviation, nor right after a space.
    bool appendSpace();

    // The abbreviation typed so far; null when none (never empty).
    QString abbreviation() const { return m_abbreviation; }
    bool isCollecting() const { return !m_abbreviation.isNull(); }

    // Forgets the abbreviation.
    void reset();

    // The pending reset after the retype delay, for tests that let the delay
    // pass without waiting.
    QVDelayedCall &pendingResetForTesting() { return *m_resetRequest; }

signals:
    void abbreviationChanged(const QString &abbreviation);
    void isCollectingChanged(bool isCollecting);

private:
    // An empty string counts as null; signals only when the value changes.
    void setAbbreviation(const QString &abbreviation);
    // Forgets the abbreviation after the retype delay from now.
    void scheduleReset();
    // The retype delay's timer: forgets the abbreviation, but keeps it with
    // the time of its last key in case a key typed before the delay passed
    // is still waiting to be handled.
    void forgetAfterPause();
    // Whether more than the retype delay lies between the two key times.
    static bool isPauseBetween(quint32 earlier, quint32 later);

    QString m_abbreviation;
    QVDelayedCall *m_resetRequest;
    // The time of the last key taken into the abbreviation; 0 when unknown.
    quint32 m_lastKeyTime = 0;
    // The time of the last Space, which appendSpace() may take.
    quint32 m_spaceKeyTime = 0;
    // What the retype delay's timer forgot, and the time of its last key.
    QString m_forgotten;
    quint32 m_forgottenKeyTime = 0;
};

} // namespace zinnor

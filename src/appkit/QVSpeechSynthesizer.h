// The program's one speech synthesizer, over the speech dispatcher's own
// client library (a connection of this program named "zinnor"): Speak Text
// and the main window's speech of the selected item use it. Stopping cancels
// what this connection said, never what other programs say (a screen reader
// goes on). When an utterance ends or is cancelled, didFinishSpeaking is
// emitted on the main thread and the finish notification posted.
//
// Without a speech dispatcher to connect to (SPEECHD_ADDRESS, else the
// user's default socket), speaking fails: the caller beeps, and "Speech is
// not available on this system" is logged once. Main thread only.
#pragma once

#include <QObject>
#include <QString>

class QVSpeechSynthesizer : public QObject
{
    Q_OBJECT
public:
    // Posted once, when the shared synthesizer has just been made (object:
    // &QVSpeechSynthesizer::staticMetaObject), and whenever it finished
    // speaking, successfully or not (object: the synthesizer). Windows that
    // show a speaking state listen for them.
    static inline const QString didCreateSharedSpeechSynthesizerNotification =
        QStringLiteral("QVDidCreateSharedSpeechSynthesizerNotification");
    static inline const QString didFinishSpeakingNotification =
        QStringLiteral("QVSharedSpeechSynthesizerDidFinishSpeakingNotification");

    static QVSpeechSynthesizer &sharedSpeechSynthesizer();
    ~QVSpeechSynthesizer() override;

    // Stops what is being said and says the text (an empty one says
    // nothing); false when there is no speech dispatcher.
    bool startSpeakingString(const QString &text);
    // Cancels this program's speech (nothing before it first spoke).
    void stopSpeaking();
    bool isSpeaking() const { return m_speaking; }
    // Forgets the connection (the next speech connects again). For tests,
    // whose dispatcher comes and goes.
    void disconnect();

signals:
    void didFinishSpeaking();

private:
    QVSpeechSynthesizer() = default;
    bool connectToDispatcher();
    friend class QVSpeechSynthesizerCallbacks;
    void noteSpeechEnded();

    void *m_connection = nullptr; // the library's SPDConnection
    bool m_speaking = false;
    bool m_reportedMissing = false;
};

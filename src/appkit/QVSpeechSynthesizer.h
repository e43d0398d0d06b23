// The program's one speech synthesizer, over the speech dispatcher's own
// client library (a connection of this program named "zinnor"): Speak Text
// and the main window's speech of the selected item use it. Stopping cancels
// what this connection said, never what other programs say (a screen reader
// goes on). When an utterance ends or is cancelled, didFinishSpeaking is
// emitted on the main thread. Windows that show a speaking state and exist
// before anything has spoken hear of the synthesizer's making through
// QVSpeechSynthesizer::announcements().
//
// Without a speech dispatcher to connect to (SPEECHD_ADDRESS, else the
// user's default socket), speaking fails: the caller beeps, and "Speech is
// not available on this system" is logged once. Main thread only.
//
// The client library is loaded when the program first speaks: its wrapper is
// the plugin "speech" (QVSpeechLibrary.cpp). Without the plugin speaking
// fails as without a dispatcher.
#pragma once

#include <QByteArray>
#include <QObject>
#include <QString>

namespace zinnor {

// What the plugin implements, over connections of its own making.
class QVSpeechLibrary1
{
public:
    // A connection of this program named "zinnor" to the dispatcher; null,
    // and the library's reason when it gives one, when there is none. The
    // function is called on the library's own thread whenever an utterance
    // of any connection ends or is cancelled.
    virtual void *open(void (*ended)(), QString *error) const = 0;
    virtual void close(void *connection) const = 0;
    // Says the text (UTF-8); false when the dispatcher did not take it.
    virtual bool say(void *connection, const QByteArray &text) const = 0;
    virtual void cancel(void *connection) const = 0;

protected:
    ~QVSpeechLibrary1() = default;
};

class QVSpeechSynthesizer;

// Lives before the shared synthesizer is made, so that an observer made
// earlier hears of it.
class QVSpeechSynthesizerAnnouncements : public QObject
{
    Q_OBJECT
signals:
    // Once, when the shared synthesizer has just been made.
    void sharedSynthesizerCreated(QVSpeechSynthesizer *synthesizer);
};

class QVSpeechSynthesizer : public QObject
{
    Q_OBJECT
public:
    static QVSpeechSynthesizerAnnouncements &announcements();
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
    // Whenever it finished speaking, successfully or not.
    void didFinishSpeaking();

private:
    QVSpeechSynthesizer() = default;
    bool connectToDispatcher();
    friend class QVSpeechSynthesizerCallbacks;
    void noteSpeechEnded();

    const QVSpeechLibrary1 *m_library = nullptr;
    void *m_connection = nullptr; // m_library's connection
    bool m_speaking = false;
    bool m_reportedMissing = false;
};

} // namespace zinnor

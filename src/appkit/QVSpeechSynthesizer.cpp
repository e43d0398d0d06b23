#include "QVSpeechSynthesizer.h"

#include "QVAppKitLogging.h"
#include "QVPlugin.h"

#include <QMetaObject>

namespace zinnor {

// The library's notifications, which come on its own thread.
class QVSpeechSynthesizerCallbacks
{
public:
    static void speechEnded()
    {
        QVSpeechSynthesizer *synthesizer = &QVSpeechSynthesizer::sharedSpeechSynthesizer();
        QMetaObject::invokeMethod(
            synthesizer, [synthesizer] { synthesizer->noteSpeechEnded(); }, Qt::QueuedConnection);
    }
};

QVSpeechSynthesizerAnnouncements &QVSpeechSynthesizer::announcements()
{
    // Lives until the process ends, like the synthesizer.
    static auto *announcements = new QVSpeechSynthesizerAnnouncements;
    return *announcements;
}

QVSpeechSynthesizer &QVSpeechSynthesizer::sharedSpeechSynthesizer()
{
    static QVSpeechSynthesizer *synthesizer = new QVSpeechSynthesizer;
    // Set before the announcement: an observer may ask for the synthesizer
    // again.
    static bool announced = false;
    if (!announced) {
        announced = true;
        emit announcements().sharedSynthesizerCreated(synthesizer);
    }
    return *synthesizer;
}

QVSpeechSynthesizer::~QVSpeechSynthesizer()
{
    disconnect();
}

bool QVSpeechSynthesizer::connectToDispatcher()
{
    if (m_connection)
        return true;
    m_library = QVPlugins::instance<QVSpeechLibrary1>("speech", "QVSpeechLibrary1Instance");
    QString error;
    if (m_library)
        m_connection = m_library->open(&QVSpeechSynthesizerCallbacks::speechEnded, &error);
    if (!m_connection) {
        if (!m_reportedMissing) {
            m_reportedMissing = true;
            qCWarning(lcAppKit).noquote() << QStringLiteral("Speech is not available on this system")
                    + (!error.isEmpty() ? QStringLiteral(" (%1)").arg(error) : QString());
        }
        return false;
    }
    return true;
}

void QVSpeechSynthesizer::disconnect()
{
    if (m_connection) {
        m_library->close(m_connection);
        m_connection = nullptr;
    }
    m_speaking = false;
}

bool QVSpeechSynthesizer::startSpeakingString(const QString &text)
{
    if (!connectToDispatcher())
        return false;
    if (m_speaking)
        m_library->cancel(m_connection);
    // The dispatcher takes no empty message: there is nothing to say.
    if (text.trimmed().isEmpty()) {
        m_speaking = false;
        return true;
    }
    if (!m_library->say(m_connection, text.toUtf8())) {
        // The dispatcher went away: the next speech connects again.
        disconnect();
        return false;
    }
    m_speaking = true;
    return true;
}

void QVSpeechSynthesizer::stopSpeaking()
{
    if (m_connection)
        m_library->cancel(m_connection);
}

void QVSpeechSynthesizer::noteSpeechEnded()
{
    m_speaking = false;
    emit didFinishSpeaking();
}

} // namespace zinnor

#include "moc_QVSpeechSynthesizer.cpp"

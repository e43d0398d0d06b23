#include "QVSpeechSynthesizer.h"

#include "QVAppKitLogging.h"
#include "QVNotificationCenter.h"

#include <QMetaObject>

#include <libspeechd.h>

// The library's notifications, which come on its own thread.
class QVSpeechSynthesizerCallbacks
{
public:
    static void speechEnded(size_t, size_t, SPDNotificationType)
    {
        QVSpeechSynthesizer *synthesizer = &QVSpeechSynthesizer::sharedSpeechSynthesizer();
        QMetaObject::invokeMethod(
            synthesizer, [synthesizer] { synthesizer->noteSpeechEnded(); }, Qt::QueuedConnection);
    }
};

namespace {

SPDConnection *asConnection(void *connection)
{
    return static_cast<SPDConnection *>(connection);
}

} // namespace

QVSpeechSynthesizer &QVSpeechSynthesizer::sharedSpeechSynthesizer()
{
    static QVSpeechSynthesizer *synthesizer = [] {
        auto *made = new QVSpeechSynthesizer;
        connect(made, &QVSpeechSynthesizer::didFinishSpeaking, made, [made] {
            QVNotificationCenter::defaultCenter().post(didFinishSpeakingNotification, made);
        });
        return made;
    }();
    // Set before the post: an observer may ask for the synthesizer again.
    static bool announced = false;
    if (!announced) {
        announced = true;
        QVNotificationCenter::defaultCenter().post(didCreateSharedSpeechSynthesizerNotification,
                                                   &QVSpeechSynthesizer::staticMetaObject);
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
    char *error = nullptr;
    // The address comes from SPEECHD_ADDRESS, else the user's runtime folder.
    m_connection = spd_open2("zinnor", "main", nullptr, SPD_MODE_THREADED, nullptr, 1, &error);
    if (!m_connection) {
        if (!m_reportedMissing) {
            m_reportedMissing = true;
            qCWarning(lcAppKit).noquote() << QStringLiteral("Speech is not available on this system")
                    + (error ? QStringLiteral(" (%1)").arg(QString::fromLocal8Bit(error)) : QString());
        }
        std::free(error);
        return false;
    }
    asConnection(m_connection)->callback_end = &QVSpeechSynthesizerCallbacks::speechEnded;
    asConnection(m_connection)->callback_cancel = &QVSpeechSynthesizerCallbacks::speechEnded;
    spd_set_notification_on(asConnection(m_connection), SPD_END);
    spd_set_notification_on(asConnection(m_connection), SPD_CANCEL);
    return true;
}

void QVSpeechSynthesizer::disconnect()
{
    if (m_connection) {
        spd_close(asConnection(m_connection));
        m_connection = nullptr;
    }
    m_speaking = false;
}

bool QVSpeechSynthesizer::startSpeakingString(const QString &text)
{
    if (!connectToDispatcher())
        return false;
    if (m_speaking)
        spd_cancel(asConnection(m_connection));
    // The dispatcher takes no empty message: there is nothing to say.
    if (text.trimmed().isEmpty()) {
        m_speaking = false;
        return true;
    }
    if (spd_say(asConnection(m_connection), SPD_TEXT, text.toUtf8().constData()) < 0) {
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
        spd_cancel(asConnection(m_connection));
}

void QVSpeechSynthesizer::noteSpeechEnded()
{
    m_speaking = false;
    emit didFinishSpeaking();
}

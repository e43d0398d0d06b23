// The plugin "speech": the speech dispatcher's client library.
#include "QVSpeechSynthesizer.h"

#include "QVPlugin.h"

#include <atomic>
#include <cstdlib>

#include <libspeechd.h>

namespace zinnor {

namespace {

// One slot for the whole process, because the library's callback carries no pointer of ours; a
// later open() replaces the function for earlier connections too. It is atomic since open() writes
// it on the caller's thread while the library's thread reads it.
std::atomic<void (*)()> endedFunction{nullptr};

// The library's notifications, which come on its own thread.
void speechEnded(size_t, size_t, SPDNotificationType)
{
    // Loaded once, so the pointer tested is the pointer called.
    if (void (*ended)() = endedFunction.load())
        ended();
}

SPDConnection *asConnection(void *connection)
{
    return static_cast<SPDConnection *>(connection);
}

class Library final : public QVSpeechLibrary1
{
public:
    void *open(void (*ended)(), QString *error) const override
    {
        // Stored before connecting, so that no notification can come before it.
        endedFunction = ended;
        char *reason = nullptr;
        // The address comes from SPEECHD_ADDRESS, else the user's runtime folder.
        SPDConnection *connection = spd_open2("zinnor", "main", nullptr, SPD_MODE_THREADED, nullptr, 1, &reason);
        if (!connection) {
            // Without a reason, error keeps what the caller put in it.
            if (reason)
                *error = QString::fromLocal8Bit(reason);
            std::free(reason);
            return nullptr;
        }
        // The callbacks are in place before notifications are switched on. End and cancel share
        // one function, so a cancelled utterance counts as ended.
        connection->callback_end = &speechEnded;
        connection->callback_cancel = &speechEnded;
        spd_set_notification_on(connection, SPD_END);
        spd_set_notification_on(connection, SPD_CANCEL);
        return connection;
    }

    void close(void *connection) const override { spd_close(asConnection(connection)); }

    bool say(void *connection, const QByteArray &text) const override
    {
        return spd_say(asConnection(connection), SPD_TEXT, text.constData()) >= 0;
    }

    void cancel(void *connection) const override { spd_cancel(asConnection(connection)); }
};

} // namespace

ZINNOR_PLUGIN_EXPORT QVSpeechLibrary1 *QVSpeechLibrary1Instance()
{
    static Library library;
    return &library;
}

} // namespace zinnor

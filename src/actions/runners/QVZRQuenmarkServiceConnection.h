// A connection to Quenmark, the helper program that runs JavaScript
// actions (libexec/zinnor/quenmark), as one channel of the shared helper
// connection (QVServiceConnection). Requests and replies are messages;
// the script's callbacks arrive as messages too and go to the callbacks
// given, their answers go back. A helper that cannot be started fails the
// prepare with "The JavaScript helper could not be started: <why>"; one
// lost later calls the interruption handler once. Main thread only.
#pragma once

#include "QVZRQuenmarkConnection.h"

#include <QHash>

namespace zinnor {

class QVServiceConnection;

class QVZRQuenmarkServiceConnection : public QVZRQuenmarkConnection,
                                      public std::enable_shared_from_this<QVZRQuenmarkServiceConnection>
{
public:
    QVZRQuenmarkServiceConnection(QVServiceConnection &service, std::shared_ptr<QVZRQuenmarkCallbacks> callbacks);
    ~QVZRQuenmarkServiceConnection() override;

    // The maker the program's start installs: channels of the shared
    // connection to "quenmark".
    static std::shared_ptr<QVZRQuenmarkConnection> make(std::shared_ptr<QVZRQuenmarkCallbacks> callbacks);
    static QString couldNotStartText(const QString &why);

    void prepare(const QVariantMap &dictionary, PrepareReply reply) override;
    void callFunctionNamed(const QString &name, const QVariantList &arguments, CallReply reply) override;
    void invalidate() override;
    void setInterruptionHandler(std::function<void()> handler) override;

private:
    void open();
    void receive(const QVariantMap &message);
    void lost(bool started, const QString &why);

    QVServiceConnection &m_service;
    std::shared_ptr<QVZRQuenmarkCallbacks> m_callbacks;
    quint64 m_channel = 0;
    bool m_open = false;
    bool m_ended = false;
    qint64 m_lastRequest = 0;
    QHash<qint64, PrepareReply> m_prepareReplies;
    QHash<qint64, CallReply> m_callReplies;
    std::function<void()> m_interruptionHandler;
};

} // namespace zinnor

// A speech dispatcher that the tests play: it listens on a socket (the one
// the tests name in SPEECHD_ADDRESS), answers the requests of the speech
// dispatcher's protocol (SSIP) of one client at a time on a thread of its
// own (the client library waits for each answer), and records them; the
// lines of a message are recorded as "data:<line>". It says nothing.
#pragma once

#include <QMutex>
#include <QString>
#include <QStringList>
#include <atomic>
#include <cstring>
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <thread>
#include <unistd.h>

namespace zinnor {

// The constructor's caller and the serving thread share only the recorded commands, under the
// mutex, and two atomics that let the destructor end a blocked accept or read.
class FakeSpeechDispatcher
{
public:
    explicit FakeSpeechDispatcher(const QString &path)
    {
        m_listener = ::socket(AF_UNIX, SOCK_STREAM, 0);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        const QByteArray name = path.toLocal8Bit();
        // Copies at most one byte less than sun_path holds; the zeroed address supplies the
        // terminating NUL, and a longer path is cut off.
        std::memcpy(address.sun_path, name.constData(), std::min<size_t>(name.size(), sizeof address.sun_path - 1));
        // bind creates the socket file and fails if the path already exists, so the path must be
        // unused.
        EXPECT_EQ(::bind(m_listener, reinterpret_cast<sockaddr *>(&address), sizeof address), 0);
        EXPECT_EQ(::listen(m_listener, 4), 0);
        // Started after listen, so a client may connect as soon as the constructor returns, even
        // before the thread reaches accept.
        m_thread = std::thread([this] { serve(); });
    }
    ~FakeSpeechDispatcher()
    {
        // Set before the shutdowns, so that the thread, once woken from a read, leaves the outer
        // loop instead of accepting again.
        m_stop = true;
        ::shutdown(m_listener, SHUT_RDWR);
        if (const int client = m_client.load(); client >= 0)
            ::shutdown(client, SHUT_RDWR);
        ::close(m_listener);
        // The thread uses the members, so it must have ended before they are destroyed.
        m_thread.join();
    }
    QStringList commands() const
    {
        QMutexLocker locker(&m_mutex);
        return m_commands;
    }

private:
    void serve()
    {
        while (!m_stop) {
            // A second client waits in the listen queue until the first has disconnected.
            const int client = ::accept(m_listener, nullptr, nullptr);
            if (client < 0)
                return;
            m_client = client;
            QByteArray buffer;
            bool receivingText = false;
            char chunk[512];
            ssize_t got;
            while ((got = ::read(client, chunk, sizeof chunk)) > 0) {
                buffer.append(chunk, got);
                qsizetype end;
                // A read may end inside a line or bring several: after "SPEAK\r\nHel", SPEAK is
                // answered and "Hel" stays in the buffer for the next read.
                while ((end = buffer.indexOf("\r\n")) >= 0) {
                    const QByteArray line = buffer.left(end);
                    buffer.remove(0, end + 2);
                    QByteArray reply;
                    if (receivingText) {
                        {
                            QMutexLocker locker(&m_mutex);
                            m_commands.append(QStringLiteral("data:") + QString::fromUtf8(line));
                        }
                        // The lone dot ends the message and is itself recorded, as "data:.";
                        // earlier lines get no reply.
                        if (line == ".") {
                            receivingText = false;
                            reply = "225-7\r\n225 OK MESSAGE QUEUED\r\n";
                        }
                    } else {
                        {
                            QMutexLocker locker(&m_mutex);
                            // Recorded as received and before the reply is written, so a client
                            // that has its answer finds the command in commands().
                            m_commands.append(QString::fromUtf8(line));
                        }
                        const QByteArray upper = line.toUpper();
                        if (upper == "SPEAK") {
                            receivingText = true;
                            reply = "230 OK RECEIVING DATA\r\n";
                        } else if (upper.startsWith("HISTORY GET CLIENT_ID")) {
                            reply = "240-1\r\n240 OK CLIENT ID SENT\r\n";
                        } else if (upper.startsWith("CANCEL")) {
                            reply = "210 OK CANCELED\r\n";
                        } else if (upper.startsWith("QUIT")) {
                            reply = "231 HAPPY HACKING\r\n";
                        } else if (upper.startsWith("SET SELF CLIENT_NAME")) {
                            reply = "208 OK CLIENT NAME SET\r\n";
                        } else if (upper.startsWith("SET SELF NOTIFICATION")) {
                            reply = "218 OK NOTIFICATION SET\r\n";
                        } else if (upper.startsWith("SET")) {
                            // The catch-all for SET must follow the longer SET SELF prefixes, or
                            // it would answer for them.
                            reply = "202 OK SET\r\n";
                        } else {
                            reply = "200 OK\r\n";
                        }
                    }
                    if (!reply.isEmpty() && ::write(client, reply.constData(), size_t(reply.size())) < 0)
                        break;
                }
            }
            // Cleared before the close, so the destructor does not load the number of a closed
            // descriptor.
            m_client = -1;
            ::close(client);
        }
    }

    int m_listener = -1;
    std::thread m_thread;
    std::atomic<bool> m_stop = false;
    std::atomic<int> m_client = -1;
    mutable QMutex m_mutex;
    QStringList m_commands;
};

} // namespace zinnor

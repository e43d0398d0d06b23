/*
 * Runs scripts that use the HTTP global against TestServer, a local server whose answer is chosen
 * by the path of the request. The server works on a thread of its own, so it can answer while the
 * test's thread is waiting in eval(). What it saw, the number of connections and the heads sent to
 * /record, is shared with the test under a mutex. Redirect rules are also checked without a
 * network, by calling QVZRJavaScriptHTTP::followRedirect() directly. The size limit and the user
 * agent are static settings of that class, so the tests that change them set them back through
 * guards.
 */
#include "QVZRJavaScriptHTTP.h"
#include "ScriptRunnerTestSupport.h"

#include <QElapsedTimer>
#include <QMutex>
#include <QPointer>
#include <QScopeGuard>
#include <QTcpServer>
#include <QTcpSocket>
#include <QThread>
#include <QTimer>
#include <gtest/gtest.h>

namespace zinnor {

using namespace QVTest;

namespace {

// A small HTTP server on 127.0.0.1, on a thread of its own. Paths:
// /status/<code> answers that status with the body "body <code>";
// /empty an empty body; /echo the request's method, Content-Type header
// values and body; /delay/<ms> answers "<ms>" after that time; /gate/<n>
// holds every request until the n-th has arrived, then answers each with
// "open"; /silent never answers; /redirect/<code>?<url> answers that status
// with the URL as its Location; /record keeps the request's head and
// answers "recorded"; /login sets the cookie "jar=SECRET2"; /declared/<n>
// declares a body of n bytes and sends one; /stream/<n> sends n bytes
// without declaring a length.
class TestServer
{
public:
    // The server object must be created on the thread that runs its events, so the work is passed
    // to m_context, which lives there. The blocking call makes the constructor wait until the
    // server listens; url() could not read a port otherwise.
    TestServer()
    {
        m_thread.start();
        QMetaObject::invokeMethod(
            &m_context,
            [this] {
                m_server = new QTcpServer(&m_context);
                // No port is given, so the system picks a free one. Several servers can therefore
                // run in one test.
                m_server->listen(QHostAddress::LocalHost);
                QObject::connect(m_server, &QTcpServer::newConnection, &m_context, [this] { accept(); });
            },
            Qt::BlockingQueuedConnection);
    }
    // The server is deleted on its own thread while the event loop still runs; after quit() the
    // blocking call would wait for a loop that has ended. Accepted sockets are children of the
    // server and go with it, including those that were never answered. wait() comes last because a
    // QThread must not be destroyed while it runs.
    ~TestServer()
    {
        QMetaObject::invokeMethod(&m_context, [this] { delete m_server; }, Qt::BlockingQueuedConnection);
        m_thread.quit();
        m_thread.wait();
    }
    QString url(const QString &path) const
    {
        // The port is filled in before the path. A path may therefore contain markers such as
        // "%1?%2", which stay in the result for the caller to fill in. An empty path gives just
        // the origin.
        return QStringLiteral("http://127.0.0.1:%1%2").arg(m_server->serverPort()).arg(path);
    }
    int connections()
    {
        QMutexLocker locker(&m_mutex);
        return m_connections;
    }
    // The heads of the requests to /record, in order.
    QList<QByteArray> recorded()
    {
        // Returns a copy made under the lock, so the caller can go through it while the server
        // keeps adding to the original.
        QMutexLocker locker(&m_mutex);
        return m_recorded;
    }

private:
    void accept()
    {
        // One signal may stand for several waiting connections, so the queue is emptied each time.
        while (QTcpSocket *socket = m_server->nextPendingConnection()) {
            {
                // The lock covers just the counter. Counting happens on acceptance, before a byte
                // of the request is read, so a request that is never answered counts too.
                QMutexLocker locker(&m_mutex);
                ++m_connections;
            }
            // A request may arrive in pieces, so its bytes are collected per connection. The
            // lambda holds the buffer, which lives as long as the socket's connection to it.
            auto buffer = std::make_shared<QByteArray>();
            QObject::connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
            QObject::connect(socket, &QTcpSocket::readyRead, socket, [this, socket, buffer] {
                buffer->append(socket->readAll());
                // Until the blank line has arrived the head is incomplete, and the handler waits
                // for the next readyRead.
                const qsizetype end = buffer->indexOf("\r\n\r\n");
                if (end < 0)
                    return;
                const QByteArray head = buffer->left(end);
                qsizetype length = 0;
                QList<QByteArray> contentTypes;
                // Splitting at the line feed leaves a carriage return at the end of each line,
                // which trimmed() removes below. mid(1) passes over the request line.
                const QList<QByteArray> lines = head.split('\n');
                for (const QByteArray &line : lines.mid(1)) {
                    const qsizetype colon = line.indexOf(':');
                    // Field names have no fixed case in HTTP, so they are compared in lower case.
                    const QByteArray name = line.left(colon).trimmed().toLower();
                    const QByteArray value = line.mid(colon + 1).trimmed();
                    // Content types are collected and not overwritten: if a request had the field
                    // twice, /echo would show both values with a bar between them.
                    if (name == "content-length")
                        length = value.toLongLong();
                    else if (name == "content-type")
                        contentTypes.append(value);
                }
                // The 4 is the length of the blank line's "\r\n\r\n". With a head of 100 bytes and
                // a body of 5, the request is complete at 109 bytes; with fewer the handler waits
                // for more.
                if (buffer->size() < end + 4 + length)
                    return;
                // value() gives an empty array for a part that is missing, so a malformed request
                // line matches no path instead of reading past the list.
                const QList<QByteArray> requestLine = lines.first().trimmed().split(' ');
                // The head is stored before the answer is sent. Once a script has its result,
                // recorded() is sure to contain the request.
                if (requestLine.value(1) == "/record") {
                    QMutexLocker locker(&m_mutex);
                    m_recorded.append(head);
                }
                respond(socket, requestLine.value(0), requestLine.value(1), contentTypes,
                        buffer->mid(end + 4, length));
                // With the buffer empty, later bytes on this connection start a new request and do
                // not cause the old one to be answered again.
                buffer->clear();
            });
        }
    }
    // The extra fields are placed in front of Content-Length, so each must bring its own "\r\n".
    // The reason phrase is a mere "X", which means that a text such as "not found" in a script's
    // response comes from the number.
    static void send(QTcpSocket *socket, int status, const QByteArray &body, const QByteArray &type = "text/plain",
                     const QByteArray &extraFields = QByteArray())
    {
        socket->write("HTTP/1.1 " + QByteArray::number(status) + " X\r\nContent-Type: " + type
                      + "\r\nConnection: close\r\nX-Test: 1\r\n" + extraFields
                      + "Content-Length: " + QByteArray::number(body.size()) + "\r\n\r\n" + body);
        // disconnectFromHost() first sends what is still waiting to be written and then closes, so
        // the body is not cut off.
        socket->disconnectFromHost();
    }
    // Writes the bytes in blocks as the socket takes them, then closes.
    static void stream(QTcpSocket *socket, qint64 bytes)
    {
        // There is no Content-Length, so the end of the body is marked by the closing of the
        // connection alone.
        socket->write("HTTP/1.1 200 X\r\nContent-Type: application/octet-stream\r\nConnection: close\r\n\r\n");
        // The counter is shared because connect() stores a copy of the lambda; both copies must
        // count down the same number.
        auto left = std::make_shared<qint64>(bytes);
        const auto more = [socket, left] {
            // The next block is written only when the previous one has left the buffer, so a large
            // stream does not pile up in memory. The same check delays the close until the last
            // block is out.
            if (socket->bytesToWrite() > 0)
                return;
            if (*left == 0) {
                socket->disconnectFromHost();
                return;
            }
            // Blocks are 64 KiB at most, so 4194304 bytes go out in 64 of them.
            const qint64 block = qMin<qint64>(*left, 64 * 1024);
            *left -= block;
            socket->write(QByteArray(block, 'x'));
        };
        // Each bytesWritten signal asks for the next block. The direct call after it covers the
        // case that the head has already left the buffer; otherwise it returns at once and the
        // signal for the head starts the stream.
        QObject::connect(socket, &QTcpSocket::bytesWritten, socket, more);
        more();
    }
    // Picks the answer by the path and runs on the server thread. Numbers in the path are cut off
    // after the prefix: "/status/" has 8 characters, so "/status/404" gives 404 and the body "body
    // 404".
    void respond(QTcpSocket *socket, const QByteArray &method, const QByteArray &path,
                 const QList<QByteArray> &contentTypes, const QByteArray &body)
    {
        if (path.startsWith("/status/")) {
            send(socket, path.mid(8).toInt(), "body " + path.mid(8));
        } else if (path == "/empty") {
            send(socket, 200, QByteArray(), "application/json");
        } else if (path == "/echo") {
            send(socket, 200, method + "\n" + contentTypes.join('|') + "\n" + body);
        } else if (path == "/latin1") {
            // The byte E9 is "é" under the charset named in the type, so the script gets the right
            // text only if that charset is used.
            send(socket, 200, "caf\xe9", "text/plain; charset=iso-8859-1");
        } else if (path == "/json") {
            send(socket, 200, "{\"a\": [1, 2]}", "application/json");
        } else if (path.startsWith("/delay/")) {
            const QByteArray milliseconds = path.mid(7);
            QPointer<QTcpSocket> guarded(socket);
            // The socket is the timer's context object, so the timer does nothing if the client
            // has gone and the socket was deleted meanwhile.
            QTimer::singleShot(milliseconds.toInt(), socket, [guarded, milliseconds] {
                if (guarded)
                    send(guarded, 200, milliseconds);
            });
        } else if (path.startsWith("/redirect/")) {
            const qsizetype query = path.indexOf('?');
            send(socket, path.mid(10, query - 10).toInt(), "moved", "text/plain",
                 "Location: " + path.mid(query + 1) + "\r\n");
        } else if (path == "/record") {
            send(socket, 200, "recorded");
        } else if (path == "/login") {
            // The cookie is valid for the path "/", so a later request to /record on this server
            // is expected to carry it.
            send(socket, 200, "in", "text/plain", "Set-Cookie: jar=SECRET2; Path=/\r\n");
        } else if (path.startsWith("/declared/")) {
            // One byte follows, whatever length was declared, and the connection stays open. The
            // answer does not complete by itself, so a quick refusal must rest on the declared
            // length.
            socket->write("HTTP/1.1 200 X\r\nContent-Type: text/plain\r\nContent-Length: " + path.mid(10)
                          + "\r\n\r\nx");
        } else if (path.startsWith("/stream/")) {
            stream(socket, path.mid(8).toLongLong());
        } else if (path.startsWith("/gate/")) {
            // The request is held until enough others have come. Pointers to sockets whose client
            // gave up become null and are passed over when the gate opens.
            m_gate.append(QPointer<QTcpSocket>(socket));
            if (m_gate.size() < path.mid(6).toInt())
                return;
            // The list is emptied as it is taken, so the next requests to a gate start counting
            // from zero.
            for (const QPointer<QTcpSocket> &held : std::exchange(m_gate, {})) {
                if (held)
                    send(held, 200, "open");
            }
        }
        // "/silent": no answer.
    }

    QThread m_thread;
    // Work passed to this object runs on the server's thread, because the object is moved there.
    // It is declared after m_thread, whose address its initializer needs.
    struct Context : QObject {
        explicit Context(QThread *thread) { moveToThread(thread); }
    } m_context{&m_thread};
    // Set on the server thread while the constructor waits, and not changed until the destructor.
    QTcpServer *m_server = nullptr;
    // Guards m_connections and m_recorded, which the server thread writes and the test's thread
    // reads.
    QMutex m_mutex;
    int m_connections = 0;
    QList<QByteArray> m_recorded;
    // The held requests of /gate/ (server thread only).
    QList<QPointer<QTcpSocket>> m_gate;
};

} // namespace

TEST(HTTPGlobal, LoadsAnswerWithDataAndResponse)
{
    TestServer server;
    GlobalsScript script;
    // "URL:" in a row stands for the origin: "URL:/status/404" becomes the server's address with
    // that path. The text is copied first, since replace() edits in place.
    const auto run = [&](const QString &code) {
        return script.eval(QString(code).replace(QStringLiteral("URL:"), server.url(QString())));
    };
    // Wrong arguments, such as a number for the URL, raise an exception. A load that fails, such
    // as one with the scheme ftp or a body that is no property list, returns an object whose error
    // is set. join() shows undefined as nothing, so the bar at the end of the first result means
    // that there was no error. The echo rows read as method, content types and body; a content
    // type given by the script replaces the default one, whatever its case.
    const struct {
        QString code;
        QString expected;
    } cases[] = {
        // A status of 400 or more is no error: the body is still the data.
        {QStringLiteral("var r = HTTP.get('URL:/status/404'); [r.data, r.response.status, "
                        "r.response.localizedStatus, r.response.headerFields['X-Test'], r.error].join('|')"),
         QStringLiteral("body 404|404|not found|1|")},
        {QStringLiteral("JSON.stringify(HTTP.getJSON('URL:/empty').data)"), QStringLiteral("{}")},
        {QStringLiteral("HTTP.getJSON('URL:/json').data.a[1]"), QStringLiteral("2")},
        {QStringLiteral("HTTP.get('URL:/latin1').data"), QStringLiteral("café")},
        {QStringLiteral("HTTP.getData('URL:/status/200').data.toUint8Array().length"), QStringLiteral("8")},
        {QStringLiteral("var r = HTTP.getPlist('URL:/status/200'); (r.data === undefined) + ' ' + "
                        "(r.error.length > 0)"),
         QStringLiteral("true true")},
        {QStringLiteral("HTTP.getJSON(5)"), QStringLiteral("error: Expected (url, [options]) arguments")},
        {QStringLiteral("HTTP.get('URL:/empty', 'x')"), QStringLiteral("error: Expected (url, [options]) arguments")},
        {QStringLiteral("HTTP.getJSON('a b')"), QStringLiteral("error: Invalid URL: a b")},
        {QStringLiteral("HTTP.get('ftp://127.0.0.1/x').error"), QStringLiteral("unsupported URL")},
        {QStringLiteral("HTTP.postData('URL:/echo', { body: 'text' })"),
         QStringLiteral("error: Body is not a data object: text")},
        {QStringLiteral("HTTP.postData('URL:/echo', { body: null }).data"), QStringLiteral("POST\n\n")},
        {QStringLiteral("HTTP.postData('URL:/echo', { body: new Uint8Array([65, 66]) }).data"),
         QStringLiteral("POST\napplication/octet-stream\nAB")},
        {QStringLiteral("HTTP.postJSON('URL:/echo', { body: { a: 1 } }).data"),
         QStringLiteral("POST\napplication/json\n{\"a\":1}")},
        {QStringLiteral("HTTP.post('URL:/echo', { body: 'x', method: 'PUT' }).data"),
         QStringLiteral("PUT\napplication/x-www-form-urlencoded\nx")},
        {QStringLiteral("HTTP.post('URL:/echo', { body: 'x', headerFields: { 'content-type': 'text/a' } }).data"),
         QStringLiteral("POST\ntext/a\nx")},
        {QStringLiteral("HTTP.post('URL:/echo', { body: 'x', headerFields: { 'Content-Type': 'text/b' } }).data"),
         QStringLiteral("POST\ntext/b\nx")},
        {QStringLiteral("HTTP.loadRequest(HTTP.createPostRequest('URL:/echo', { body: 'y' })).data"),
         QStringLiteral("POST\napplication/x-www-form-urlencoded\ny")},
        {QStringLiteral("HTTP.loadRequest('URL:/status/201').response.status"), QStringLiteral("201")},
    };
    for (const auto &c : cases)
        EXPECT_EQ(run(c.code), c.expected) << c.code.toStdString();
}

// The value "x y&z" contains the separator of form bodies. It has to be sent as "x+y%26z", or the
// server would see a third pair.
TEST(HTTPGlobal, FormBodiesKeepEachValueWhole)
{
    TestServer server;
    GlobalsScript script;
    const QString echoed = script.eval(
        QStringLiteral("HTTP.post('%1', { body: { a: 1, b: 'x y&z' } }).data").arg(server.url(QStringLiteral("/echo"))));
    // The echo has three lines: the method, the content types and the body.
    const QStringList lines = echoed.split(u'\n');
    ASSERT_EQ(lines.size(), 3) << echoed.toStdString();
    EXPECT_EQ(lines.at(1), QStringLiteral("application/x-www-form-urlencoded"));
    QStringList pairs = lines.at(2).split(u'&');
    // Sorted because the order of the two pairs is not part of what is checked.
    pairs.sort();
    EXPECT_EQ(pairs, (QStringList{QStringLiteral("a=1"), QStringLiteral("b=x+y%26z")}));
}

// A number as the second argument sets the timeout. The result has both timedOut and an error
// text, and the data stays undefined.
TEST(HTTPGlobal, ASilentServerTimesOut)
{
    TestServer server;
    GlobalsScript script;
    const QString result = script.eval(
        QStringLiteral("var r = HTTP.get('%1', 1); r.timedOut + ' ' + (r.error.length > 0) + ' ' + r.data")
            .arg(server.url(QStringLiteral("/silent"))));
    EXPECT_EQ(result, QStringLiteral("true true undefined"));
}

TEST(HTTPGlobal, RequestsLoadTogetherAndAnswerInTheirOrder)
{
    TestServer server;
    GlobalsScript script;
    // The results are joined in the order of the returned list. The delays are echoed as bodies,
    // so "600,300,0" means the order of the requests and "0,300,600" would be that of arrival.
    const QString code = QStringLiteral(
        "HTTP.loadRequests([HTTP.createRequest('%1'), HTTP.createRequest('%2'), HTTP.createRequest('%3')])"
        ".map(function(r) { return r.data; }).join(',')");
    // The last answers first; the three wait for each other, not in turn.
    EXPECT_EQ(script.eval(code.arg(server.url(QStringLiteral("/delay/600")), server.url(QStringLiteral("/delay/300")),
                                   server.url(QStringLiteral("/delay/0")))),
              QStringLiteral("600,300,0"));
    // One wrong entry refuses the whole list, and the message gives its index counted from 0. The
    // valid request in front of it is not sent either.
    EXPECT_EQ(script.eval(QStringLiteral("HTTP.loadRequests([HTTP.createRequest('%1'), 'x'])")
                              .arg(server.url(QStringLiteral("/empty")))),
              QStringLiteral("error: Expected loadRequests(requests), but object at index 1 is not a HTTPRequest. Use "
                             "HTTP.createRequest() to create one."));
    // A call without an argument counts as an empty list and is not an error.
    EXPECT_EQ(script.eval(QStringLiteral("HTTP.loadRequests().length")), QStringLiteral("0"));
    // Nothing was loaded for the refused list.
    EXPECT_EQ(server.connections(), 3);
}

TEST(HTTPGlobal, LoadRequestsStartsEveryTransferAtOnce)
{
    // Each request is answered only once all of them have arrived: one
    // left waiting for another to finish would time out.
    for (const int count : {2, 8}) {
        // Names the count in a failure message, as both rounds run through the same lines.
        SCOPED_TRACE(count);
        // A new server for each round starts with no connections and an empty gate.
        TestServer server;
        GlobalsScript script;
        const QString url = server.url(QStringLiteral("/gate/%1").arg(count));
        // A failed load shows its error text in place of "open", so the comparison tells which
        // request was left out. Eight is more than the six connections that QNetworkAccessManager
        // opens to one host by default, so the larger round fails if requests have to queue there.
        const QString code = QStringLiteral("var requests = []; for (var i = 0; i < %1; ++i) "
                                            "requests.push(HTTP.createRequest('%2', 30)); "
                                            "HTTP.loadRequests(requests).map(function(r) { return r.data || r.error; }).join(',')")
                                 .arg(count)
                                 .arg(url);
        EXPECT_EQ(script.eval(code), QStringList(count, QStringLiteral("open")).join(u','));
        EXPECT_EQ(server.connections(), count);
    }
}

TEST(HTTPGlobal, TheEndOfTheConnectionAbortsATransfer)
{
    TestServer server;
    GlobalsScript script;
    // The call returns at once and hands its result to the waiter later. eval() would wait for a
    // result that the silent server does not give.
    script.handler->callFunctionNamed(QStringLiteral("run"),
                                      {QStringLiteral("HTTP.get('%1')").arg(server.url(QStringLiteral("/silent")))},
                                      script.waiter.callback());
    // The transfer must be under way before the connection ends; otherwise there would be nothing
    // to abort.
    ASSERT_TRUE(waitUntil([&] { return server.connections() == 1; }));
    EXPECT_TRUE(script.end());
}

TEST(HTTPGlobal, CredentialsNeverFollowARedirectToAnotherServer)
{
    TestServer first;
    TestServer second;
    GlobalsScript script;
    // The first server sets a cookie; the script sends credentials of its own.
    ASSERT_EQ(script.eval(QStringLiteral("HTTP.get('%1').data").arg(first.url(QStringLiteral("/login")))),
              QStringLiteral("in"));
    const QString load = QStringLiteral(
        "var r = HTTP.get('%1', { headerFields: { Authorization: 'Bearer TOKEN-FOR-HOST-1', "
        "Cookie: 'session=SECRET1', 'X-API-Key': 'KEY-1', 'Private-Token': 'TOKEN-2', Accept: 'text/x-kept' } }); "
        "[r.response.status, r.data, r.error].join('|')");
    // url() leaves the markers alone, so the status is put in first and the target second. The
    // finished address then fills the "%1" of the load.
    const QString redirect = first.url(QStringLiteral("/redirect/%1?%2"));
    // To another port of the same host, and back to the first server.
    for (const int status : {301, 302, 303, 307, 308}) {
        SCOPED_TRACE(status);
        // The script sees just the last answer: status 200, the body of /record and no error. The
        // redirect itself does not show.
        EXPECT_EQ(script.eval(load.arg(redirect.arg(status).arg(second.url(QStringLiteral("/record"))))),
                  QStringLiteral("200|recorded|"));
        EXPECT_EQ(script.eval(load.arg(redirect.arg(status).arg(first.url(QStringLiteral("/record"))))),
                  QStringLiteral("200|recorded|"));
    }
    // Only requests to /record are kept, so the heads are those sent after a redirect, one for
    // each of the five statuses.
    const QList<QByteArray> elsewhere = second.recorded();
    ASSERT_EQ(elsewhere.size(), 5);
    for (const QByteArray &head : elsewhere) {
        // The whole head is searched and not just the field that held the value, so a secret moved
        // to another field would be found too.
        for (const char *secret : {"TOKEN-FOR-HOST-1", "SECRET1", "SECRET2", "KEY-1", "TOKEN-2"})
            EXPECT_FALSE(head.contains(secret)) << secret << " in\n" << head.toStdString();
        // A field without credentials must still arrive: dropping all of the script's fields would
        // be too much.
        EXPECT_TRUE(head.contains("text/x-kept")) << head.toStdString();
    }
    // The server that was meant gets them all, the cookie it set too.
    const QList<QByteArray> same = first.recorded();
    ASSERT_EQ(same.size(), 5);
    for (const QByteArray &head : same) {
        for (const char *secret : {"Bearer TOKEN-FOR-HOST-1", "SECRET2", "KEY-1", "TOKEN-2"})
            EXPECT_TRUE(head.contains(secret)) << secret << " not in\n" << head.toStdString();
    }
}

// Feeds one redirect at a time to followRedirect(), which works on a request plan and needs no
// server. Each row gives the request and the answer, then what the next request must look like.
TEST(HTTPGlobal, RedirectsKeepCredentialsOnlyWithinTheirOrigin)
{
    // The fields are compared by name and in this order, so the next plan must keep the order as
    // well as the choice.
    const QList<std::pair<QByteArray, QByteArray>> fields{
        {"Authorization", "Bearer a"}, {"Cookie", "s=1"},        {"X-API-Key", "k"},
        {"X-Auth-Token", "t"},         {"Accept", "text/plain"}, {"Content-Type", "text/plain"}};
    const QStringList all{QStringLiteral("Authorization"), QStringLiteral("Cookie"), QStringLiteral("X-API-Key"),
                          QStringLiteral("X-Auth-Token"), QStringLiteral("Accept"), QStringLiteral("Content-Type")};
    const QStringList harmless{QStringLiteral("Accept"), QStringLiteral("Content-Type")};
    const struct {
        const char *from;
        const char *method;
        int status;
        const char *location;
        const char *url; // where the next request goes; empty for none
        const char *nextMethod;
        // False for GET rows too, as they have no body that could be kept.
        bool keepsBody;
        QStringList fields;
        // Empty both when the redirect is followed and when there is none; a text means that the
        // target was refused.
        const char *error;
    } cases[] = {
        {"http://a.example/x", "GET", 302, "/y", "http://a.example/y", "GET", false, all, ""},
        {"http://a.example:80/x", "GET", 307, "http://A.EXAMPLE/y", "http://a.example/y", "GET", false, all, ""},
        {"http://a.example/x", "GET", 302, "http://a.example:8080/y", "http://a.example:8080/y", "GET", false,
         harmless, ""},
        {"http://a.example/x", "GET", 301, "https://a.example/y", "https://a.example/y", "GET", false, harmless, ""},
        {"http://a.example/x", "GET", 308, "//b.example/y", "http://b.example/y", "GET", false, harmless, ""},
        {"https://a.example/x", "GET", 302, "http://a.example/y", "", "", false, {},
         "refused a redirect from https to http"},
        {"http://a.example/x", "GET", 302, "ftp://a.example/y", "", "", false, {}, "unsupported URL"},
        {"http://a.example/x", "POST", 303, "/y", "http://a.example/y", "GET", false,
         {QStringLiteral("Authorization"), QStringLiteral("Cookie"), QStringLiteral("X-API-Key"),
          QStringLiteral("X-Auth-Token"), QStringLiteral("Accept")},
         ""},
        {"http://a.example/x", "POST", 302, "/y", "http://a.example/y", "GET", false,
         {QStringLiteral("Authorization"), QStringLiteral("Cookie"), QStringLiteral("X-API-Key"),
          QStringLiteral("X-Auth-Token"), QStringLiteral("Accept")},
         ""},
        {"http://a.example/x", "POST", 307, "/y", "http://a.example/y", "POST", true, all, ""},
        {"http://a.example/x", "PUT", 308, "http://b.example/y", "http://b.example/y", "PUT", true, harmless, ""},
        {"http://a.example/x", "GET", 304, "/y", "", "", false, {}, ""},
        {"http://a.example/x", "GET", 200, "/y", "", "", false, {}, ""},
        {"http://a.example/x", "GET", 302, "", "", "", false, {}, ""},
    };
    for (const auto &c : cases) {
        // Puts request, status and target into a failure message, since the rows share the same
        // checks.
        SCOPED_TRACE(
            QStringLiteral("%1 %2 %3 -> %4").arg(c.method, c.from).arg(c.status).arg(c.location).toStdString());
        // Only requests that are not GETs carry a body.
        const std::optional<QByteArray> body
            = qstrcmp(c.method, "GET") == 0 ? std::nullopt : std::optional<QByteArray>("body");
        const QVZRHTTPRequestPlan plan{QUrl(QString::fromLatin1(c.from)), c.method, body, fields, 60};
        const QVZRHTTPRedirect redirect = QVZRJavaScriptHTTP::followRedirect(plan, c.status, c.location);
        EXPECT_EQ(redirect.error, QString::fromLatin1(c.error));
        // An assertion, because the lines below use the next request. Rows with an empty url
        // expect none and end here.
        ASSERT_EQ(redirect.next.has_value(), *c.url != '\0');
        if (!redirect.next)
            continue;
        // Both sides are parsed as QUrl, so they are compared as URLs and not letter by letter.
        EXPECT_EQ(redirect.next->url, QUrl(QString::fromLatin1(c.url)));
        EXPECT_EQ(redirect.next->method, QByteArray(c.nextMethod));
        EXPECT_EQ(redirect.next->body.has_value(), c.keepsBody);
        QStringList names;
        for (const auto &field : redirect.next->headerFields)
            names.append(QString::fromLatin1(field.first));
        EXPECT_EQ(names, c.fields);
    }
}

TEST(HTTPGlobal, AnAnswerPastTheSizeLimitEndsWithAnError)
{
    TestServer server;
    GlobalsScript script;
    // The script tests response and data before reading from them, so a missing one shows as an
    // empty part and not as an exception. A refused answer still has its status: "resource exceeds
    // maximum size|200|" with no data.
    const QString load = QStringLiteral(
        "var r = HTTP.get('%1'); [r.error, r.response && r.response.status, r.data && r.data.length].join('|')");
    // 1,200 MB declared: refused at once, nothing read.
    EXPECT_EQ(script.eval(load.arg(server.url(QStringLiteral("/declared/1258291200")))),
              QStringLiteral("resource exceeds maximum size|200|"));

    // A body without a declared length is counted as it comes.
    struct Limit {
        // The limit is static and would stay in force for later tests. The destructor sets it to 0
        // again on each way out, a failed assertion included.
        Limit() { QVZRJavaScriptHTTP::setMaximumBodySize(1024 * 1024); }
        ~Limit() { QVZRJavaScriptHTTP::setMaximumBodySize(0); }
    } limit;
    // 4194304 bytes are four times the limit of 1048576, and no length is declared, so the excess
    // is found while the body is being read.
    EXPECT_EQ(script.eval(load.arg(server.url(QStringLiteral("/stream/4194304")))),
              QStringLiteral("resource exceeds maximum size|200|"));
    // Exactly as many bytes as the limit are allowed; the next check declares one more and is
    // refused.
    EXPECT_EQ(script.eval(load.arg(server.url(QStringLiteral("/stream/1048576")))), QStringLiteral("|200|1048576"));
    EXPECT_EQ(script.eval(load.arg(server.url(QStringLiteral("/declared/1048577")))),
              QStringLiteral("resource exceeds maximum size|200|"));
}

TEST(HTTPGlobal, RequestsSendTheUserAgentZinnorHandedOverUnlessTheScriptGivesOne)
{
    TestServer server;
    GlobalsScript script;
    // Kept so that the guard can restore it, even if an assertion leaves the test early.
    const QString previous = QVZRJavaScriptHTTP::userAgent();
    // The script was created before this line, so the value has to be looked up later than that
    // for the first request to carry it.
    QVZRJavaScriptHTTP::setUserAgent(QStringLiteral("Zinnor/1.2 QtNetwork/6 Linux/6 (x86_64) (Test%20Model)"));
    const auto restore = qScopeGuard([&] { QVZRJavaScriptHTTP::setUserAgent(previous); });
    const QString record = server.url(QStringLiteral("/record"));
    ASSERT_EQ(script.eval(QStringLiteral("HTTP.get('%1').data").arg(record)), QStringLiteral("recorded"));
    // The script writes the field name in lower case. It must replace the default all the same and
    // not be sent in addition to it.
    ASSERT_EQ(
        script.eval(QStringLiteral("HTTP.get('%1', { headerFields: { 'user-agent': 'Own/1' } }).data").arg(record)),
        QStringLiteral("recorded"));
    const QList<QByteArray> heads = server.recorded();
    ASSERT_EQ(heads.size(), 2);
    // Gathers the value of each such line, so a field sent twice gives a list of two and fails the
    // comparison. The name is matched in lower case, but the value is cut from the original line,
    // after the 11 characters of "user-agent:".
    const auto userAgents = [](const QByteArray &head) {
        QList<QByteArray> values;
        for (const QByteArray &line : head.split('\n')) {
            if (line.toLower().startsWith("user-agent:"))
                values.append(line.mid(11).trimmed());
        }
        return values;
    };
    // The text is sent exactly as it was set; "%20" is neither decoded nor escaped again.
    EXPECT_EQ(userAgents(heads[0]), QList<QByteArray>{"Zinnor/1.2 QtNetwork/6 Linux/6 (x86_64) (Test%20Model)"})
        << heads[0].toStdString();
    EXPECT_EQ(userAgents(heads[1]), QList<QByteArray>{"Own/1"}) << heads[1].toStdString();
}

} // namespace zinnor

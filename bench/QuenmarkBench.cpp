// The JavaScript helper: a run's round trip through the helper program of
// this build (prepare and call of a one-line script), the first with the
// helper's start and then warm; bytes between data objects and
// Uint8Arrays at 1 KiB, 64 KiB and 1 MiB, both ways; and eight loopback
// requests that each take 200 ms, loaded with one loadRequests against
// eight gets in turn.
#include "QVServiceConnection.h"
#include "QVZRJavaScriptData.h"
#include "QVZRJavaScriptGlobals.h"
#include "QVZRQuenmarkHandler.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QJSEngine>
#include <QSemaphore>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>
#include <benchmark/benchmark.h>
#include <memory>

namespace zinnor {

namespace {

// The script file is written on the first call and reused by the later ones, so those add only an
// existence check to a timed run.
QString scriptPath()
{
    // Static, so one folder serves every run and is removed when the program ends; a local one
    // would take the script away as soon as the path was returned.
    static QTemporaryDir folder;
    const QString path = folder.path() + QStringLiteral("/a.js");
    if (!QFile::exists(path)) {
        QFile file(path);
        if (file.open(QIODevice::WriteOnly))
            file.write("function run() { return ['done']; }\n");
    }
    return path;
}

// Runs the event loop until the condition holds (at most a minute).
bool waitFor(const std::function<bool()> &condition)
{
    QElapsedTimer timer;
    timer.start();
    while (!condition() && timer.elapsed() < 60'000)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 10);
    // Asks once more instead of reporting the timer, so a condition that came true during the last
    // pass still counts as met.
    return condition();
}

// One run on a new channel: prepare, call, invalidate.
bool runOnce(QVServiceConnection &service)
{
    // The channel's callbacks hold references to these locals, so the channel is closed below
    // before they go out of scope.
    int replies = 0;
    bool lost = false;
    const quint64 channel = service.openChannel(
        [&](const QVariantMap &message) {
            if (message.value(QStringLiteral("kind")) == QLatin1String("reply"))
                ++replies;
        },
        [&](bool, const QString &) { lost = true; });
    // Both requests go out without waiting for the first reply, so the time covers one wait for
    // two replies. The order matters: the call names a function of the script that this request
    // hands over.
    service.send(channel, {{"kind", QStringLiteral("prepare")},
                           {"request", 1},
                           {"dictionary", QVariantMap{{"scriptPath", scriptPath()}, {"resultType", "string"}}}});
    service.send(channel, {{"kind", QStringLiteral("call")},
                           {"request", 2},
                           {"name", QStringLiteral("run")},
                           {"arguments", QVariantList()}});
    // A lost channel ends the wait at once instead of after the full minute. With one reply in and
    // then the loss, the wait stops at replies == 1 and the run counts as failed.
    const bool done = waitFor([&] { return replies == 2 || lost; }) && !lost;
    service.send(channel, {{"kind", QStringLiteral("invalidate")}});
    service.closeChannel(channel);
    return done;
}

QString helper()
{
    return QVServiceConnection::helperFolder() + QStringLiteral("/quenmark");
}

void BM_FirstRunWithHelperStart(benchmark::State &state)
{
    // The service is made and destroyed inside the loop body, so every iteration starts with a new
    // one and its teardown is timed as well.
    for (auto _ : state) {
        QVServiceConnection service(helper());
        if (!runOnce(service))
            state.SkipWithError("the helper did not answer");
    }
}
// Wall time, because the helper works in a process of its own and the processor time of this
// thread would leave that out.
BENCHMARK(BM_FirstRunWithHelperStart)->Unit(benchmark::kMillisecond)->Iterations(10)->UseRealTime();

void BM_WarmRun(benchmark::State &state)
{
    QVServiceConnection service(helper());
    // This run is outside the loop, so the start is not timed. An error reported here leaves the
    // loop without iterations.
    if (!runOnce(service))
        state.SkipWithError("the helper did not answer");
    for (auto _ : state) {
        if (!runOnce(service))
            state.SkipWithError("the helper did not answer");
    }
}
BENCHMARK(BM_WarmRun)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_DataToUint8Array(benchmark::State &state)
{
    QJSEngine engine;
    const QByteArray bytes(state.range(0), 'x');
    for (auto _ : state) {
        // Making and deleting the data object is timed along with the conversion; the engine and
        // the source bytes are made once, outside the loop.
        auto *data = new QVZRJavaScriptData(&engine, bytes);
        benchmark::DoNotOptimize(data->toUint8Array());
        delete data;
    }
    state.SetBytesProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_DataToUint8Array)->Arg(1024)->Arg(64 * 1024)->Arg(1024 * 1024)->Unit(benchmark::kMicrosecond);

void BM_Uint8ArrayToData(benchmark::State &state)
{
    QJSEngine engine;
    // The size replaces %1, and 120 is the code of 'x', so both directions carry the same bytes.
    // The array is declared after the engine and so is released before it.
    const QJSValue array = engine.evaluate(QStringLiteral("new Uint8Array(%1).fill(120)").arg(state.range(0)));
    for (auto _ : state)
        benchmark::DoNotOptimize(QVZRJavaScriptData::dataWithJavaScriptValue(&engine, array));
    // Lets the report show bytes per second: 1000 iterations at 64 KiB count as 65,536,000 bytes.
    state.SetBytesProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_Uint8ArrayToData)->Arg(1024)->Arg(64 * 1024)->Arg(1024 * 1024)->Unit(benchmark::kMicrosecond);

// Answers every request with "ok" 200 ms after it arrived, on a thread of
// its own.
class SlowServer
{
public:
    SlowServer()
    {
        m_thread.start();
        m_context.moveToThread(&m_thread);
        // The server and its sockets must belong to the thread that serves them, so they are made
        // there. The blocking call returns once the server listens, so m_server is set and the
        // port is known before url() can be called.
        QMetaObject::invokeMethod(
            &m_context,
            [this] {
                m_server = new QTcpServer(&m_context);
                m_server->listen(QHostAddress::LocalHost);
                QObject::connect(m_server, &QTcpServer::newConnection, &m_context, [this] {
                    // One signal can stand for several waiting connections, so the queue is
                    // emptied each time.
                    while (QTcpSocket *socket = m_server->nextPendingConnection()) {
                        QObject::connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
                        QObject::connect(socket, &QTcpSocket::readyRead, socket, [socket] {
                            if (!socket->readAll().contains("\r\n\r\n"))
                                return;
                            // A timer instead of a sleep keeps the thread free, so the delays of
                            // simultaneous requests overlap: eight at once can finish in about 200
                            // ms, eight in turn need at least 1600 ms. With the socket as context,
                            // the timer's answer is dropped if the socket is gone first.
                            QTimer::singleShot(200, socket, [socket] {
                                socket->write("HTTP/1.1 200 OK\r\nContent-Length: 2\r\n\r\nok");
                            });
                        });
                    }
                });
            },
            Qt::BlockingQueuedConnection);
    }
    ~SlowServer()
    {
        // The server is deleted on its own thread while that event loop still runs. Only then is
        // the loop ended and waited for, since a QThread must not be destroyed while running.
        QMetaObject::invokeMethod(&m_context, [this] { delete m_server; }, Qt::BlockingQueuedConnection);
        m_thread.quit();
        m_thread.wait();
    }
    QString url() const { return QStringLiteral("http://127.0.0.1:%1/").arg(m_server->serverPort()); }

private:
    QThread m_thread;
    QObject m_context;
    QTcpServer *m_server = nullptr;
};

class IgnoringSender : public QVZRQuenmarkCallbackSender
{
public:
    void send(const QString &, const QVariantList &) override { }
    void sendWithReply(const QString &, const QVariantList &, std::function<void(const QVariant &)> reply) override
    {
        // Answers at once with an invalid value, so nothing is left waiting for a reply.
        reply(QVariant());
    }
};

// A script host with the helper's globals, in this process, and calls of
// its functions.
class HTTPScript
{
public:
    HTTPScript()
        : m_handler(std::make_shared<IgnoringSender>())
    {
        const QString path = m_folder.path() + QStringLiteral("/http.js");
        QFile file(path);
        if (file.open(QIODevice::WriteOnly))
            file.write("function parallel(base) {\n"
                       "  var requests = [];\n"
                       "  for (var i = 0; i < 8; ++i) requests.push(HTTP.createRequest(base + i));\n"
                       "  return HTTP.loadRequests(requests).map(function(r) { return String(r.data); });\n"
                       "}\n"
                       "function serial(base) {\n"
                       "  var results = [];\n"
                       "  for (var i = 0; i < 8; ++i) results.push(String(HTTP.get(base + i).data));\n"
                       "  return results;\n"
                       "}\n");
        // Closing flushes the script to disk before the handler is told its path.
        file.close();
        call(QString(), QVariantMap{{QStringLiteral("scriptPath"), path},
                                    {QStringLiteral("resultType"), QStringLiteral("string")}});
    }
    // The number of items that say "ok".
    int call(const QString &name, const QVariant &argument)
    {
        // The calling thread blocks here without running its event loop, so the reply has to come
        // from another thread or before the wait. The count is complete before the release, and
        // the locals outlive the reply because the function cannot return earlier.
        QSemaphore done;
        int answered = 0;
        const auto reply = [&](const QVariant &value, const QString &) {
            for (const QVariant &item : value.toList())
                answered += item.toMap().value(QStringLiteral("title")) == QLatin1String("ok");
            done.release();
        };
        // An empty name stands for preparing the script, as the constructor does; its count is
        // ignored.
        if (name.isEmpty())
            m_handler.prepare(argument.toMap(), reply);
        else
            m_handler.callFunctionNamed(name, {argument}, reply);
        done.acquire();
        return answered;
    }

private:
    // Declared before the handler, so the folder with the script is removed only after the handler
    // is gone.
    QTemporaryDir m_folder;
    QVZRQuenmarkHandler m_handler;
};

void loadEightSlowRequests(benchmark::State &state, const QString &function)
{
    QVZRInstallJavaScriptGlobals();
    SlowServer server;
    HTTPScript script;
    for (auto _ : state) {
        // The script appends 0 to 7 to the address and the server answers "ok" to each, so a full
        // round counts 8; any smaller count is an error.
        if (script.call(function, server.url()) != 8)
            state.SkipWithError("not every request was answered");
    }
}

void BM_EightSlowRequestsWithLoadRequests(benchmark::State &state)
{
    loadEightSlowRequests(state, QStringLiteral("parallel"));
}
BENCHMARK(BM_EightSlowRequestsWithLoadRequests)->Unit(benchmark::kMillisecond)->Iterations(5)->UseRealTime();

void BM_EightSlowRequestsWithGetInTurn(benchmark::State &state)
{
    loadEightSlowRequests(state, QStringLiteral("serial"));
}
BENCHMARK(BM_EightSlowRequestsWithGetInTurn)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

} // namespace

} // namespace zinnor

using namespace zinnor;

int main(int argc, char **argv)
{
    QCoreApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

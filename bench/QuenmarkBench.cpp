// The JavaScript helper: a run's round trip through the helper program of
// this build (prepare and call of a one-line script), the first with the
// helper's start and then warm; and bytes between data objects and
// Uint8Arrays at 1 KiB, 64 KiB and 1 MiB, both ways.
#include "QVServiceConnection.h"
#include "QVZRJavaScriptData.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QJSEngine>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <memory>

namespace {

QString scriptPath()
{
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
    return condition();
}

// One run on a new channel: prepare, call, invalidate.
bool runOnce(QVServiceConnection &service)
{
    int replies = 0;
    bool lost = false;
    const quint64 channel = service.openChannel(
        [&](const QVariantMap &message) {
            if (message.value(QStringLiteral("kind")) == QLatin1String("reply"))
                ++replies;
        },
        [&](bool, const QString &) { lost = true; });
    service.send(channel, {{"kind", QStringLiteral("prepare")},
                           {"request", 1},
                           {"dictionary", QVariantMap{{"scriptPath", scriptPath()}, {"resultType", "string"}}}});
    service.send(channel, {{"kind", QStringLiteral("call")},
                           {"request", 2},
                           {"name", QStringLiteral("run")},
                           {"arguments", QVariantList()}});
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
    for (auto _ : state) {
        QVServiceConnection service(helper());
        if (!runOnce(service))
            state.SkipWithError("the helper did not answer");
    }
}
BENCHMARK(BM_FirstRunWithHelperStart)->Unit(benchmark::kMillisecond)->Iterations(10)->UseRealTime();

void BM_WarmRun(benchmark::State &state)
{
    QVServiceConnection service(helper());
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
    const QJSValue array = engine.evaluate(QStringLiteral("new Uint8Array(%1).fill(120)").arg(state.range(0)));
    for (auto _ : state)
        benchmark::DoNotOptimize(QVZRJavaScriptData::dataWithJavaScriptValue(&engine, array));
    state.SetBytesProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_Uint8ArrayToData)->Arg(1024)->Arg(64 * 1024)->Arg(1024 * 1024)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

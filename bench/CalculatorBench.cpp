// The calculator's answer to a keystroke: from the key that completes
// "12*(3+4)/7" to the live row showing its result, with the real bc on the
// offscreen platform, without and with a 100 KB user library in the
// Calculator folder. Reports p50 and p95 of the latency per keystroke. Also
// the reading of a long pasted expression, by its length.
#include "QVSingleLineTextField.h"
#include "QVUserDefaults.h"
#include "QVZRApplicationSupport.h"
#include "QVZRCalculatorEvaluation.h"
#include "QVZRCalculatorResultItem.h"
#include "QVZRCalculatorTextInputHandler.h"
#include "QVZRItemListManager.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QKeyEvent>
#include <algorithm>
#include <benchmark/benchmark.h>

namespace zinnor {

namespace {

void writeUserLibrary(bool large)
{
    const QString path = QVZRApplicationSupport::sharedInstance().calculatorFolder() + QStringLiteral("/bench.bc");
    QFile::remove(path);
    if (!large)
        return;
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return;
    QByteArray library;
    for (int i = 0; library.size() < 100 * 1024; ++i)
        library += QStringLiteral("define benchfn%1(x) { return (x*%1 + 1) }\n").arg(i).toLatin1();
    file.write(library);
}

void keystrokeUntilRowShows(benchmark::State &state)
{
    writeUserLibrary(state.range(0) != 0);
    auto list = std::make_shared<QVZRItemListManager>();
    auto handler = QVZRCalculatorTextInputHandler::handlerWithString(QString(), true);
    handler->setItemListManager(list);
    QVSingleLineTextField field;
    handler->beginTextInputInTextField(&field);
    QList<double> samples;
    for (auto _ : state) {
        state.PauseTiming();
        field.setText(QStringLiteral("12*(3+4)/"));
        field.setCursorPosition(int(field.text().size()));
        list->setTextInputSuggestions({}, true);
        state.ResumeTiming();
        QElapsedTimer timer;
        timer.start();
        QKeyEvent press(QEvent::KeyPress, Qt::Key_7, Qt::NoModifier, QStringLiteral("7"));
        QApplication::sendEvent(&field, &press);
        while (handler->isEvaluating() || list->items().isEmpty())
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
        samples.append(double(timer.nsecsElapsed()) / 1e6);
        const auto row = std::dynamic_pointer_cast<QVZRCalculatorResultItem>(list->items().first());
        if (!row || row->result() != QLatin1String("12"))
            state.SkipWithError("wrong result");
    }
    handler->endTextInput();
    std::sort(samples.begin(), samples.end());
    if (!samples.isEmpty()) {
        state.counters["p50_ms"] = samples.at(samples.size() / 2);
        state.counters["p95_ms"] = samples.at(std::min<qsizetype>(samples.size() - 1, samples.size() * 95 / 100));
    }
}
BENCHMARK(keystrokeUntilRowShows)->Arg(0)->Arg(1)->ArgNames({"user_library_100kb"})->Iterations(200)->Unit(benchmark::kMillisecond);

// Reading a pasted expression of many numbers ("2^2^...^2", refused in the
// end for its depth) before bc is asked: linear in its length.
void rewriteExpressionOfManyNumbers(benchmark::State &state)
{
    const QString expression = QStringLiteral("2^").repeated(state.range(0)) + u'2';
    const QSet<QString> variables;
    for (auto _ : state)
        benchmark::DoNotOptimize(QVZRCalculatorRewriteExpression(expression, variables));
    state.SetComplexityN(state.range(0));
}
BENCHMARK(rewriteExpressionOfManyNumbers)->RangeMultiplier(10)->Range(1'000, 100'000)->Complexity()->Unit(benchmark::kMillisecond);

} // namespace

} // namespace zinnor

using namespace zinnor;

int main(int argc, char **argv)
{
    QTemporaryDir home;
    qputenv("HOME", home.path().toLocal8Bit());
    qputenv("XDG_DATA_HOME", (home.path() + QStringLiteral("/data")).toLocal8Bit());
    qputenv("XDG_CONFIG_HOME", (home.path() + QStringLiteral("/config")).toLocal8Bit());
    qputenv("XDG_CACHE_HOME", (home.path() + QStringLiteral("/cache")).toLocal8Bit());
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QVUserDefaults::standardUserDefaults().registerDefaults({{"CalculatorPrecision", 10},
                                                             {"CalculatorTrigonometryMode", 1},
                                                             {"CalculatorSmartBrackets", true},
                                                             {"CalculatorHistoryCapacity", 7}});
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

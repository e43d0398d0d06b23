// Speed of the date parser: building a parser with the default locales (every
// locale's tables built and compiled), and parsing every typed prefix of
// "tomorrow 3pm", "fri 10-12", "15.12. - 5." and "明日 午後3時", as the
// calendar input does on each key. Reports, per phrase, the median, the 99th
// percentile and the longest of single parses (goal: under 1 ms).
#include "QVDateParser.h"

#include <QDateTime>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <chrono>
#include <vector>

namespace zinnor {

namespace {

const QStringList &phrases()
{
    static const QStringList list{QStringLiteral("tomorrow 3pm"), QStringLiteral("fri 10-12"),
                                  QStringLiteral("15.12. - 5."), QString::fromUtf16(u"明日 午後3時")};
    return list;
}

QStringList typedPrefixes(const QString &text)
{
    QStringList prefixes;
    for (qsizetype length = 1; length <= text.size(); ++length)
        prefixes.append(text.left(length));
    return prefixes;
}

void BM_BuildParserWithDefaultLocales(benchmark::State &state)
{
    for (auto _ : state) {
        QVDateParser parser;
        benchmark::DoNotOptimize(parser);
    }
}
BENCHMARK(BM_BuildParserWithDefaultLocales)->Unit(benchmark::kMillisecond);

// One phrase (the argument: its index in phrases()), every typed prefix.
void BM_ParseTypedPrefixes(benchmark::State &state)
{
    const QVDateParser parser(std::nullopt, QDateTime(QDate(2024, 6, 12), QTime(10, 0), Qt::UTC));
    const QString &phrase = phrases().at(state.range(0));
    state.SetLabel(phrase.toStdString());
    const QStringList prefixes = typedPrefixes(phrase);
    std::vector<double> microseconds;
    for (auto _ : state) {
        for (const QString &prefix : prefixes) {
            const auto start = std::chrono::steady_clock::now();
            benchmark::DoNotOptimize(parser.parseFromString(prefix));
            const auto end = std::chrono::steady_clock::now();
            microseconds.push_back(std::chrono::duration<double, std::micro>(end - start).count());
        }
    }
    std::sort(microseconds.begin(), microseconds.end());
    state.counters["parses"] = double(microseconds.size());
    state.counters["median_us"] = microseconds[microseconds.size() / 2];
    state.counters["p99_us"] = microseconds[std::min(microseconds.size() - 1, microseconds.size() * 99 / 100)];
    state.counters["max_us"] = microseconds.back();
}
BENCHMARK(BM_ParseTypedPrefixes)->DenseRange(0, 3)->Unit(benchmark::kMicrosecond);

} // namespace

} // namespace zinnor

using namespace zinnor;

BENCHMARK_MAIN();

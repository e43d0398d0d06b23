// Speed of the calendar input per key: an event and a reminder line typed
// letter by letter, each prefix read as the input reads it on every change
// (the handler's reading: the line parser with its token cache, the default
// alarm and the alarm texts). Once with the cache kept for the whole line, as
// while typing, and once with it cleared before every key, as if every key
// started a new input. Reports the median and the 99th percentile per key
// (goal: well under a frame, 16 ms).
#include "QVCalendarDefaults.h"
#include "QVZRCalendarInputParsing.h"
#include "QVZRCalendarItem.h"
#include "QVZRCalendarTextInputHandler.h"

#include <QDateTime>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <chrono>
#include <vector>

namespace zinnor {

namespace {

struct Line
{
    QString text;
    bool reminder;
};

QList<Line> lines()
{
    return {{QStringLiteral("Lunch with Anna @ Cafe Central @ tomorrow at 12:30 !15m!"), false},
            {QStringLiteral("Call the plumber !!! @ next friday 9:00"), true},
            {QString::fromUtf16(u"会議 @ 明日の午後3時"), false}};
}

void typeLines(benchmark::State &state, bool keepCache)
{
    QVCalendarSetDefaultReminderSecondsForTesting(std::nullopt);
    QVZRCalendarTextInputHandler::setTodayDateForTesting(QDateTime(QDate(2024, 6, 12), QTime(10, 0)));
    std::vector<double> microseconds;
    for (auto _ : state) {
        for (const Line &line : lines()) {
            auto calendar = QVZRCalendarItem::calendarItem(
                nullptr, QStringLiteral("/bench"), QStringLiteral("Bench"), true, QColor(),
                line.reminder ? QVZRCalendarItem::ReminderList : QVZRCalendarItem::CalendarOfEvents);
            QVZRCalendarTextInputHandler handler(calendar);
            QVZRCalendarTextInputHandlerParsingMethods::resetParsedTokenCache();
            for (qsizetype length = 1; length <= line.text.size(); ++length) {
                if (!keepCache)
                    QVZRCalendarTextInputHandlerParsingMethods::resetParsedTokenCache();
                const QString prefix = line.text.left(length);
                const auto start = std::chrono::steady_clock::now();
                benchmark::DoNotOptimize(handler.parseTextInput(prefix, nullptr));
                const auto end = std::chrono::steady_clock::now();
                microseconds.push_back(std::chrono::duration<double, std::micro>(end - start).count());
            }
        }
    }
    std::sort(microseconds.begin(), microseconds.end());
    state.counters["keys"] = double(microseconds.size());
    state.counters["p50_us"] = microseconds[microseconds.size() / 2];
    state.counters["p99_us"] = microseconds[std::min(microseconds.size() - 1, microseconds.size() * 99 / 100)];
    state.counters["max_us"] = microseconds.back();
}

void BM_TypeLineCacheKept(benchmark::State &state)
{
    typeLines(state, true);
}
BENCHMARK(BM_TypeLineCacheKept)->Unit(benchmark::kMillisecond);

void BM_TypeLineCacheCleared(benchmark::State &state)
{
    typeLines(state, false);
}
BENCHMARK(BM_TypeLineCacheCleared)->Unit(benchmark::kMillisecond);

} // namespace

} // namespace zinnor

using namespace zinnor;

BENCHMARK_MAIN();

// Fake scanners, a rule kind with a priority and a scanner class of the
// test's choice, and a fixture that gives every test a fresh configuration
// (see the configuration tests' support) and a fresh indexing centre of the
// engine, installed as the default centre.
#pragma once

#include "../configuration/ConfigurationTestSupport.h"
#include "QVCacheManager.h"
#include "QVModalAlert.h"
#include "QVZRCategoriesRule.h"
#include "QVZRDebugOptions.h"
#include "QVZREngineIndexingCenter.h"
#include "QVZRIndexScannerBase.h"

#include <QFile>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

namespace zinnor {

// A test rule whose priority and scanner class the test chooses; it stores
// and compares as a "TestRule" (option "depth").
class EngineRule : public TestRule
{
public:
    qint64 indexingPriority() const override { return priority; }
    QString indexScannerClass() const override { return scannerClass; }

    qint64 priority = 1;
    QString scannerClass = QStringLiteral("ListScanner");
};

// Holds the latched scanners until released: a test waits until a scan has
// started, does what it tests while the scan runs, then lets it end.
class ScanLatch
{
public:
    static ScanLatch &shared()
    {
        static ScanLatch latch;
        return latch;
    }

    void reset()
    {
        std::lock_guard lock(m_mutex);
        m_started = 0;
        m_released = false;
    }
    // Scan thread: counts the start, then waits until released or stopped.
    void arriveAndWait(const std::atomic<bool> *stop)
    {
        std::unique_lock lock(m_mutex);
        ++m_started;
        while (!m_released && !(stop && stop->load()))
            m_changed.wait_for(lock, std::chrono::milliseconds(1));
    }
    void release()
    {
        std::lock_guard lock(m_mutex);
        m_released = true;
        m_changed.notify_all();
    }
    int started() const
    {
        std::lock_guard lock(m_mutex);
        return m_started;
    }

private:
    mutable std::mutex m_mutex;
    std::condition_variable m_changed;
    int m_started = 0;
    bool m_released = false;
};

// Makes as many items as the rule's "depth" option, named "<prefix> <n>".
class ListScanner : public QVZRIndexScannerBase
{
public:
    using QVZRIndexScannerBase::QVZRIndexScannerBase;
    QString className() const override { return QStringLiteral("ListScanner"); }

    bool scanItems(QVZREngineIndexingCenter *, bool, std::atomic<bool> *, const std::atomic<bool> *stop) override
    {
        const qint64 count = ruleOptions().value(QStringLiteral("depth")).toLongLong();
        for (qint64 n = 0; n < count && !(stop && stop->load()); ++n)
            addItem(QVZRItem::create<TestItem>(indexingRule(), QStringLiteral("item%1").arg(n),
                                               QStringLiteral("Item %1").arg(n)));
        return true;
    }
};

// Makes its items, then waits on the latch until released or stopped.
class LatchedScanner : public ListScanner
{
public:
    using ListScanner::ListScanner;
    QString className() const override { return QStringLiteral("LatchedScanner"); }

    bool scanItems(QVZREngineIndexingCenter *center, bool usingCache, std::atomic<bool> *showDetails,
                   const std::atomic<bool> *stop) override
    {
        ListScanner::scanItems(center, usingCache, showDetails, stop);
        ScanLatch::shared().arriveAndWait(stop);
        return true;
    }
};

// Fails after making its items.
class FailingScanner : public ListScanner
{
public:
    using ListScanner::ListScanner;
    QString className() const override { return QStringLiteral("FailingScanner"); }

    bool scanItems(QVZREngineIndexingCenter *center, bool usingCache, std::atomic<bool> *showDetails,
                   const std::atomic<bool> *stop) override
    {
        ListScanner::scanItems(center, usingCache, showDetails, stop);
        return false;
    }
};

// The contents of the file; empty when it cannot be read.
inline QByteArray readAll(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The items of the class T, in order.
template<class T> QList<std::shared_ptr<T>> itemsOf(const QVZRItemList &items)
{
    QList<std::shared_ptr<T>> found;
    for (const auto &item : items) {
        if (auto cast = std::dynamic_pointer_cast<T>(item))
            found.append(cast);
    }
    return found;
}

// The alerts asked for while it lives, answered with the chosen button.
class AlertRecorder
{
public:
    explicit AlertRecorder(int answer)
    {
        m_previous = QVSetAlertPresenter([this, answer](const QVAlertRequest &request) {
            alerts.append(request);
            return answer;
        });
    }
    ~AlertRecorder() { QVSetAlertPresenter(m_previous); }
    QList<QVAlertRequest> alerts;

private:
    QVAlertPresenter m_previous;
};

// The alerts shown without blocking while it lives; each waits for the test
// to answer it.
class NonBlockingAlertRecorder
{
public:
    NonBlockingAlertRecorder()
    {
        m_previous = QVSetNonBlockingAlertPresenter([this](const QVAlertRequest &request, QVAlertCompletion completion) {
            alerts.append(request);
            m_completions.append(std::move(completion));
        });
    }
    ~NonBlockingAlertRecorder() { QVSetNonBlockingAlertPresenter(m_previous); }
    // Answers the oldest alert not answered yet with the button's index.
    void answer(int buttonIndex)
    {
        if (m_completions.isEmpty()) {
            ADD_FAILURE() << "no alert waits for an answer";
            return;
        }
        const QVAlertCompletion completion = m_completions.takeFirst();
        if (completion)
            completion(buttonIndex);
    }
    qsizetype unanswered() const { return m_completions.size(); }
    QList<QVAlertRequest> alerts;

private:
    QVNonBlockingAlertPresenter m_previous;
    QList<QVAlertCompletion> m_completions;
};

class EngineTest : public ConfigurationTest
{
protected:
    void SetUp() override
    {
        ConfigurationTest::SetUp();
        // The categories rule recounts whenever another rule's items change;
        // these tests follow the scans of their own rules only.
        for (const auto &observer : configuration->categoriesRule()->indexObservers())
            observer->invalidate();
        QVZRRegisterIndexScannerClass<ListScanner>(QStringLiteral("ListScanner"));
        QVZRRegisterIndexScannerClass<LatchedScanner>(QStringLiteral("LatchedScanner"));
        QVZRRegisterIndexScannerClass<FailingScanner>(QStringLiteral("FailingScanner"));
        ScanLatch::shared().reset();
        QFile::remove(progressLogPath());
        engine = std::make_shared<QVZREngineIndexingCenter>();
        QVZRIndexingCenter::setDefaultCenter(engine);
    }

    void TearDown() override
    {
        ScanLatch::shared().release();
        QVZRIndexingCenter::setDefaultCenter(nullptr);
        engine.reset();
        QVZRDebugOptions::setValue(0);
        QVTest::spinEventLoop();
        ConfigurationTest::TearDown();
    }

    static QString progressLogPath()
    {
        return QVCacheManager::cacheFolderPath() + QStringLiteral("/IndexingProgressLog.plist");
    }

    // A rule of the configuration with the priority, the scanner and as many
    // items to find as depth.
    std::shared_ptr<EngineRule> engineRule(qint64 priority = 1, const QString &scanner = QStringLiteral("ListScanner"),
                                           qint64 depth = 3)
    {
        auto rule = addRule<EngineRule>({{QStringLiteral("depth"), depth}});
        rule->priority = priority;
        rule->scannerClass = scanner;
        return rule;
    }

    // Runs the event loop until the centre is idle.
    bool waitUntilIdle() const
    {
        return QVTest::waitUntil([this] { return !engine->isIndexingAnyRule(); }, 60000);
    }

    static bool waitUntilScansStarted(int count)
    {
        return QVTest::waitUntil([count] { return ScanLatch::shared().started() >= count; }, 10000);
    }

    std::shared_ptr<QVZREngineIndexingCenter> engine;
};

// The rules whose scans the centres told as completed, in order.
class CompletionRecorder
{
public:
    CompletionRecorder()
    {
        QObject::connect(&QVZRIndexingCenter::announcements(), &QVZRIndexingAnnouncements::indexingCompleted,
                         &m_context, [this](const std::shared_ptr<QVZRIndexingRule> &rule) { rules.append(rule); });
    }
    QList<std::shared_ptr<QVZRIndexingRule>> rules;

private:
    QObject m_context;
};

// How often the centres told of their progress.
class ProgressRecorder
{
public:
    ProgressRecorder()
    {
        QObject::connect(&QVZRIndexingCenter::announcements(), &QVZRIndexingAnnouncements::progressDidChange,
                         &m_context, [this] { ++count; });
    }
    int count = 0;

private:
    QObject m_context;
};

} // namespace zinnor

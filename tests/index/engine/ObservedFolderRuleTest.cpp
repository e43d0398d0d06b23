// A folder rule driven the way the program drives it: the real indexing
// centre, daemon, file scanner and path observer, over a fixture folder, across
// a stop and a new start.
#include "EngineTestSupport.h"
#include "QVPathExtensions.h"
#include "QVPropertyList.h"
#include "QVTimestamp.h"
#include "QVUserDefaults.h"
#include "QVZREngineIndexingDaemon.h"
#include "QVZREngineIndexObserverFactory.h"
#include "QVZRFileScanner.h"
#include "QVZRFolderContentsRule.h"
#include "QVZRPathObserver.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>

namespace zinnor {

namespace {

const QString LastTerminationKey = QStringLiteral("LastTerminationTimestamp");

class ObservedFolderRule : public EngineTest
{
protected:
    void SetUp() override
    {
        EngineTest::SetUp();
        ASSERT_TRUE(folder.isValid());
        root = stringByResolvingSymlinksInPathUsingRealpath(folder.path());
        QVZRRegisterIndexScannerClass<QVZRFileScanner>(QStringLiteral("QVZRFileScanner"));
        QVZRIndexObserverFactory::setSharedFactory(std::make_shared<QVZREngineIndexObserverFactory>());
        QVZRPathObserver::setStreamLatency(0.2);
    }

    void TearDown() override
    {
        stop();
        QVZRPathObserver::setStreamLatency(-1);
        QVUserDefaults::standardUserDefaults().removeObjectForKey(LastTerminationKey);
        EngineTest::TearDown();
    }

    // A launch: a daemon, and the rule as the configuration loads it (never
    // scanned in this run).
    std::shared_ptr<QVZRFolderContentsRule> start(qint64 levels = -1)
    {
        daemon = std::make_unique<QVZREngineIndexingDaemon>();
        rule = addRule<QVZRFolderContentsRule>();
        rule->setPath(root);
        rule->setSubfolderLevels(levels);
        daemon->addIndexingRules({rule});
        return rule;
    }

    // The end of a launch: observation ends and the time is kept, as at quit.
    void stop()
    {
        if (!daemon)
            return;
        waitUntilIdle();
        daemon->removeIndexingRules({rule});
        daemon.reset();
        configuration->deleteIndexingRules({rule});
        rule.reset();
        QVTest::spinEventLoop();
        const double terminated = QVZRIndexScannerBase::currentTimestamp().secondsSince2001();
        QVUserDefaults::standardUserDefaults().setDouble(terminated, LastTerminationKey);
        // What changes from now on must carry a later time than the quit,
        // also on file systems whose clock runs in coarse steps.
        const QString probe = folder.path() + QStringLiteral("-probe");
        QVTest::waitUntil([&] {
            QVTest::writeFile(probe);
            const QFileInfo info(probe);
            return QVTimestamp::fromDateTime(info.lastModified().toUTC()).secondsSince2001() > terminated;
        });
        QFile::remove(probe);
    }

    QStringList itemPaths() const
    {
        QStringList paths;
        for (const auto &item : rule->items())
            paths.append(item->path().mid(root.size() + 1));
        paths.sort();
        return paths;
    }

    bool waitForItems(const QStringList &expected)
    {
        return QVTest::waitUntil([&] { return itemPaths() == expected; }, 15000);
    }

    QTemporaryDir folder;
    QString root;
    std::unique_ptr<QVZREngineIndexingDaemon> daemon;
    std::shared_ptr<QVZRFolderContentsRule> rule;
};

TEST_F(ObservedFolderRule, EntryRemovedWhileStoppedIsGoneAfterTheNextStart)
{
    struct Case
    {
        const char *removed;
        QStringList left;
    };
    const Case cases[] = {
        {"a", {"b", "sub", "sub/c"}},
        {"sub/c", {"a", "b", "sub"}},
    };
    for (const Case &test : cases) {
        SCOPED_TRACE(test.removed);
        for (const char *file : {"a", "b", "sub/c"})
            ASSERT_TRUE(QVTest::writeFile(root + u'/' + QLatin1String(file)));
        start();
        ASSERT_TRUE(waitForItems({"a", "b", "sub", "sub/c"})) << itemPaths().join(u' ').toStdString();
        ASSERT_TRUE(QVTest::waitUntil([&] { return rule->isObserved(); }));
        const QString cache = QVZRIndexScannerBase::indexCacheFilePath(QVZRFileScanner::cacheNameForIndexingRule(rule));
        stop();
        // The next start answers from this cache first.
        ASSERT_TRUE(QFileInfo(cache).isFile());

        ASSERT_TRUE(QFile::remove(root + u'/' + QLatin1String(test.removed)));

        start();
        EXPECT_TRUE(waitForItems(test.left)) << itemPaths().join(u' ').toStdString();
        stop();
        QDir(root).removeRecursively();
        QDir().mkpath(root);
    }
}

} // namespace

} // namespace zinnor

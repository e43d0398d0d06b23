#include "PrivateBus.h"
#include "QVInterApplicationServices.h"
#include "QVZRAsynchronousSpotlightTextInputHandler.h"
#include "QVZRSpotlightTextInputHandler.h"
#include "QVZRTextInputHandlers.h"
#include "TestSupport.h"

#include <QDBusConnection>
#include <QMutex>
#include <QThread>
#include <gtest/gtest.h>

namespace zinnor {

namespace {

// What a search window was asked, recorded on its own thread so that the
// blocking call of the code under test is answered.
class SearchRequests : public QObject
{
    Q_OBJECT
public:
    QStringList requests() const
    {
        QMutexLocker lock(&m_mutex);
        return m_requests;
    }

protected:
    void record(const QString &request)
    {
        QMutexLocker lock(&m_mutex);
        m_requests.append(request);
    }

private:
    mutable QMutex m_mutex;
    QStringList m_requests;
};

class FakeFileManagerSearch : public SearchRequests
{
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.gnome.Shell.SearchProvider2")
public slots:
    void LaunchSearch(const QStringList &terms, uint timestamp)
    {
        Q_UNUSED(timestamp)
        record(terms.join(u'|'));
    }
};

class FakeRunner : public SearchRequests
{
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.kde.krunner.App")
public slots:
    void query(const QString &term) { record(term); }
};

class SpotlightSearch : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(bus.isValid());
        thread.start();
        QVInterApplicationServices::setSpotlightSearchBusForTesting(bus.connect(QStringLiteral("zinnor")));
    }
    void TearDown() override
    {
        QVInterApplicationServices::setSpotlightSearchBusForTesting(std::nullopt);
        thread.quit();
        thread.wait();
    }

    // Serves the object as the service's path on the bus, from the thread.
    void serve(SearchRequests &provider, const QString &service, const QString &path)
    {
        provider.moveToThread(&thread);
        QDBusConnection connection = bus.connect(service);
        ASSERT_TRUE(connection.registerObject(path, &provider, QDBusConnection::ExportAllSlots));
        ASSERT_TRUE(connection.registerService(service));
    }

    PrivateBus bus;
    QThread thread;
};

} // namespace

TEST_F(SpotlightSearch, ReturnHandsTheTrimmedTextToTheFileManagersSearch)
{
    FakeFileManagerSearch provider;
    serve(provider, QStringLiteral("org.gnome.Nautilus"), QStringLiteral("/org/gnome/Nautilus/SearchProvider"));
    const auto handler = QVZRTextInputHandlers().spotlightHandler();
    ASSERT_TRUE(handler);
    EXPECT_EQ(handler->className(), QVZRSpotlightTextInputHandler::staticClassName());
    EXPECT_EQ(handler->commitTextInputWithString(u" rep "_qs, 0, nullptr),
              quint64(QVZRTextInputCommitHideApplication));
    EXPECT_EQ(provider.requests(), QStringList{u"rep"_qs});
    EXPECT_TRUE(QVInterApplicationServices::canPerformSpotlightSearch());
}

TEST_F(SpotlightSearch, TheRunnerSearchesWithoutTheFileManager)
{
    FakeRunner runner;
    serve(runner, QStringLiteral("org.kde.krunner"), QStringLiteral("/App"));
    EXPECT_TRUE(QVInterApplicationServices::performSpotlightSearch(u"  two words "_qs));
    EXPECT_EQ(runner.requests(), QStringList{u"two words"_qs});
}

TEST_F(SpotlightSearch, NoSearchWindowIsReported)
{
    EXPECT_FALSE(QVInterApplicationServices::canPerformSpotlightSearch());
    QVTest::LogCapture log;
    EXPECT_FALSE(QVInterApplicationServices::performSpotlightSearch(u"rep"_qs));
    EXPECT_EQ(log.count(QStringLiteral("Showing search results for a query failed")), 1);
}

TEST_F(SpotlightSearch, WithoutASearchWindowTheLiveSearchTakesTheText)
{
    const auto handler = QVZRTextInputHandlers().spotlightHandler();
    ASSERT_TRUE(handler);
    EXPECT_EQ(handler->className(), QVZRAsynchronousSpotlightTextInputHandler::staticClassName());
}

} // namespace zinnor

#include "SpotlightSearchTest.moc"

// A long search on a real X11 display, read as where the display's raw key
// presses cannot be read (Wayland, an X server without XInput 2): the keys
// typed meanwhile reach the window as its own key events, end the search,
// and only the last abbreviation's results are shown.
#include "ControllerTestSupport.h"
#include "QVPendingKeyEvents.h"
#include "QVZRAbbreviationSearch.h"
#include "QVZRMainWindowController.h"
#include "QVZRWindow.h"
#include "TestSupport.h"
#include "X11TestDisplay.h"

#include <QDeadlineTimer>
#include <QTest>
#include <QThread>
#include <condition_variable>
#include <mutex>
#include <thread>

namespace zinnor {

namespace QVControllerTest {
namespace {

class NamedItem : public QVZRItem
{
public:
    QString name;
    QString originalName() const override { return name; }
};

class IndexStore : public QVZRPlainItemStore
{
public:
    QVZRItemList items;
    std::unique_ptr<QVZRItemEnumerator> indexEnumeratorWithOptions(qint64) const override
    {
        return std::make_unique<QVListEnumerator<std::shared_ptr<QVZRItem>>>(items);
    }
};

class SearchBreakX11 : public ControllerFixture
{
protected:
    void SetUp() override
    {
        REQUIRE_X11_DISPLAY();
        QVUserDefaults::standardUserDefaults().setInteger(0, QStringLiteral("_AutohideAnimation"));
        m_index = std::make_shared<IndexStore>();
        for (int i = 0; i < 5000; ++i) {
            auto item = QVZRItem::create<NamedItem>(nullptr, QStringLiteral("searchbreak:%1").arg(i));
            item->name = QStringLiteral("Alpine %1").arg(i);
            m_index->items.append(item);
        }
        QVZRItemStore::setSharedStore(m_index);
        ControllerFixture::SetUp();
        // The index's table is read now: a keystroke's search on a busy
        // machine could otherwise give way to reading it, and the search made
        // once it is read cannot be broken.
        ASSERT_TRUE(controller().abbreviationSearch().performAbbreviationSearch(QStringLiteral("zq")));
        // Every question looks at the waiting events.
        QVPendingKeyEvents::setPassIntervalForTesting(std::chrono::milliseconds(0));
        QObject::connect(&QVZRItemListManager::announcements(),
                         &QVZRItemListAnnouncements::focusedItemListContentDidChange, &m_observer, [this] {
                             if (list().numberOfItems() > 0)
                                 m_shown.append(list().abbreviation());
                         });
        // The window's own key events only. The searches of "a" and "al" ask
        // until the next key has come that way, however late the display
        // delivers it (30 seconds at most); that of "alp" asks as the window
        // does. Each search says when it first asks, so that the next key is
        // typed only while it runs.
        controller().abbreviationSearch().setBreakConditionFactory([this]() -> std::function<bool()> {
            std::function<bool()> keys = QVZRAbbreviationSearch::windowKeyEventsBreakConditionFactory()();
            const int search = ++m_searches;
            if (search > 2)
                return keys;
            // Until 30 seconds after the search began.
            auto deadline = std::make_shared<QDeadlineTimer>(30000);
            return [this, keys, deadline, search] {
                {
                    const std::lock_guard lock(m_runningMutex);
                    if (m_running != search) {
                        m_running = search;
                        m_runningChanged.notify_all();
                    }
                }
                while (!keys()) {
                    if (deadline->hasExpired())
                        return false;
                    QThread::msleep(1);
                }
                ++m_broken;
                return true;
            };
        });
        m_window->showAndActivate();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(m_window.get()));
        ASSERT_TRUE(QVTest::waitUntil([&] { return m_window->isActiveWindow(); }, 60000));
    }
    void TearDown() override
    {
        QObject::disconnect(&QVZRItemListManager::announcements(), nullptr, &m_observer, nullptr);
        QVPendingKeyEvents::setPassIntervalForTesting(QVPendingKeyEvents::passInterval);
        if (X11TestDisplay::isAvailable())
            ControllerFixture::TearDown();
        QVZRItemStore::setSharedStore(nullptr);
        QVUserDefaults::standardUserDefaults().removeObjectForKey(QStringLiteral("_AutohideAnimation"));
    }

    std::shared_ptr<IndexStore> m_index;
    QObject m_observer;
    QStringList m_shown;
    int m_searches = 0;
    int m_broken = 0;
    // The number of the search that is asking for keys (the first is 1).
    std::mutex m_runningMutex;
    std::condition_variable m_runningChanged;
    int m_running = 0;
};

} // namespace

TEST_F(SearchBreakX11, KeysTypedDuringASearchEndItAndOnlyTheLastAbbreviationIsShown)
{
    // The searches run on this thread, so the keys are typed from another
    // one: "l" once the search of "a" runs, "p" once that of "al" runs.
    std::string typistFailure;
    std::thread typist([&] {
        const QString keys = QStringLiteral("alp");
        for (int i = 0; i < keys.size(); ++i) {
            {
                std::unique_lock lock(m_runningMutex);
                if (!m_runningChanged.wait_for(lock, std::chrono::seconds(30), [&] { return m_running >= i; })) {
                    typistFailure = "search " + std::to_string(i) + " did not run within 30 s";
                    return;
                }
            }
            const int status = X11TestDisplay::run(QStringLiteral("xdotool"), {QStringLiteral("type"), keys.mid(i, 1)});
            if (status != 0) {
                typistFailure = "xdotool typing key " + std::to_string(i) + " gave " + std::to_string(status);
                return;
            }
        }
    });
    const bool shown = QVTest::waitUntil([&] { return list().abbreviation() == QLatin1String("alp"); }, 60000);
    typist.join();
    ASSERT_EQ(typistFailure, "") << "searches begun: " << m_searches << ", abbreviation: \""
                                 << list().abbreviation().toStdString() << "\"";
    ASSERT_TRUE(shown);
    EXPECT_EQ(m_broken, 2);
    EXPECT_GT(list().numberOfItems(), 0);
    EXPECT_EQ(m_shown, QStringList{QStringLiteral("alp")});
}

} // namespace QVControllerTest

} // namespace zinnor

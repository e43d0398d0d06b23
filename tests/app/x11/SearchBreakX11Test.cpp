// A long search on a real X11 display, read as where the display's raw key
// presses cannot be read (Wayland, an X server without XInput 2): the keys
// typed meanwhile reach the window as its own key events, end the search,
// and only the last abbreviation's results are shown.
#include "ControllerTestSupport.h"
#include "QVNotificationCenter.h"
#include "QVPendingKeyEvents.h"
#include "QVZRAbbreviationSearch.h"
#include "QVZRMainWindowController.h"
#include "QVZRWindow.h"
#include "TestSupport.h"
#include "X11TestDisplay.h"

#include <QDeadlineTimer>
#include <QTest>
#include <QThread>

namespace {

using namespace QVControllerTest;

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
        // Every question looks at the waiting events.
        QVPendingKeyEvents::setPassIntervalForTesting(std::chrono::milliseconds(0));
        QVNotificationCenter::defaultCenter().addObserver(
            QVZRItemListManager::focusedItemListContentDidChangeNotification(), &m_observer,
            [this](const QVNotification &) {
                if (list().numberOfItems() > 0)
                    m_shown.append(list().abbreviation());
            });
        // The window's own key events only. The searches of "a" and "al" ask
        // until the next key has come that way, however late the display
        // delivers it (30 seconds at most); that of "alp" asks as the window
        // does.
        controller().abbreviationSearch().setBreakConditionFactory([this]() -> std::function<bool()> {
            std::function<bool()> keys = QVZRAbbreviationSearch::windowKeyEventsBreakConditionFactory()();
            if (++m_searches > 2)
                return keys;
            // Until 30 seconds after the search began.
            auto deadline = std::make_shared<QDeadlineTimer>(30000);
            return [this, keys, deadline] {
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
        QVNotificationCenter::defaultCenter().removeObserver(&m_observer);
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
};

} // namespace

TEST_F(SearchBreakX11, KeysTypedDuringASearchEndItAndOnlyTheLastAbbreviationIsShown)
{
    ASSERT_EQ(X11TestDisplay::run(QStringLiteral("xdotool"), {QStringLiteral("type"), QStringLiteral("alp")}), 0);
    ASSERT_TRUE(QVTest::waitUntil([&] { return list().abbreviation() == QLatin1String("alp"); }, 30000));
    EXPECT_EQ(m_broken, 2);
    EXPECT_GT(list().numberOfItems(), 0);
    EXPECT_EQ(m_shown, QStringList{QStringLiteral("alp")});
}

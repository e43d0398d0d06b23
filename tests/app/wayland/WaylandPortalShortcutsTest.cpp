// The global shortcuts of the desktop portal as Plasma's Wayland session
// gives them: the test binds sets of shortcuts through the portal's
// GlobalShortcuts interface on the session's bus, presses their triggers on
// the compositor's keyboard, and sees the portal's Activated signals arrive.
#include "QVDesktopPortal.h"
#include "QVPortalGlobalShortcuts.h"
#include "TestSupport.h"
#include "WaylandTestSession.h"

#include <QDBusConnection>
#include <gtest/gtest.h>

namespace zinnor {

namespace {

constexpr int kPortalTimeoutMs = 30000;

class WaylandPortalShortcuts : public ::testing::Test
{
protected:
    void SetUp() override
    {
        REQUIRE_WAYLAND_SESSION();
        QVDesktopPortal::setBusForTesting(
            QDBusConnection::connectToBus(WaylandTestSession::busAddress(), QStringLiteral("portal-shortcuts")));
        shortcuts = std::make_unique<QVPortalGlobalShortcuts>(QVDesktopPortal::shared());
        QObject::connect(shortcuts.get(), &QVPortalGlobalShortcuts::activated, shortcuts.get(),
                         [this](const QString &identifier) { activated.append(identifier); });
        QObject::connect(shortcuts.get(), &QVPortalGlobalShortcuts::shortcutsBound, shortcuts.get(),
                         [this](const QList<QVPortalGlobalShortcuts::Shortcut> &, uint response,
                                const QHash<QString, QString> &triggers, const QString &reason) {
                             answers.append({response, triggers, reason});
                         });
    }
    void TearDown() override
    {
        shortcuts.reset();
        QVDesktopPortal::setBusForTesting(std::nullopt);
        QDBusConnection::disconnectFromBus(QStringLiteral("portal-shortcuts"));
    }

    struct Answer
    {
        uint response;
        QHash<QString, QString> triggers;
        QString reason;
    };

    // Binds the set and waits for the desktop's answer.
    std::optional<Answer> bind(const QList<QVPortalGlobalShortcuts::Shortcut> &set)
    {
        const qsizetype before = answers.size();
        shortcuts->bindShortcuts(set);
        if (!QVTest::waitUntil([&] { return answers.size() > before; }, kPortalTimeoutMs))
            return std::nullopt;
        return answers.last();
    }

    // Presses the keys and waits until the shortcut's use arrives.
    bool pressAndWait(const QString &keys, const QString &identifier)
    {
        const qsizetype before = activated.count(identifier);
        return WaylandTestSession::pressKeys({keys})
            && QVTest::waitUntil([&] { return activated.count(identifier) > before; }, kPortalTimeoutMs);
    }

    std::unique_ptr<QVPortalGlobalShortcuts> shortcuts;
    QStringList activated;
    QList<Answer> answers;
};

} // namespace

TEST_F(WaylandPortalShortcuts, EachSetIsBoundAndItsTriggersReachTheApplication)
{
    ASSERT_TRUE(shortcuts->isAvailable());
    const QVPortalGlobalShortcuts::Shortcut first{QStringLiteral("First"), QStringLiteral("First shortcut"),
                                                  QStringLiteral("CTRL+ALT+j")};
    const QVPortalGlobalShortcuts::Shortcut second{QStringLiteral("Second"), QStringLiteral("Second shortcut"),
                                                   QStringLiteral("CTRL+ALT+k")};

    std::optional<Answer> answer = bind({first});
    ASSERT_TRUE(answer) << "the desktop did not answer";
    EXPECT_EQ(answer->response, QVDesktopPortal::success) << qPrintable(answer->reason);
    EXPECT_TRUE(answer->triggers.contains(QStringLiteral("First")));
    EXPECT_TRUE(pressAndWait(QStringLiteral("ctrl+alt+j"), QStringLiteral("First")))
        << "Ctrl+Alt+J did not reach the application";

    // A set that grows, as when another part of the application registers
    // its hot keys later: both are bound and work.
    answer = bind({first, second});
    ASSERT_TRUE(answer) << "the desktop did not answer";
    EXPECT_EQ(answer->response, QVDesktopPortal::success) << qPrintable(answer->reason);
    EXPECT_TRUE(answer->triggers.contains(QStringLiteral("Second")));
    EXPECT_TRUE(pressAndWait(QStringLiteral("ctrl+alt+k"), QStringLiteral("Second")))
        << "Ctrl+Alt+K did not reach the application";
    EXPECT_TRUE(pressAndWait(QStringLiteral("ctrl+alt+j"), QStringLiteral("First")))
        << "Ctrl+Alt+J no longer reaches the application";
}

} // namespace zinnor

// The main window's manager on the offscreen platform: showing against modal
// dialogs, the activation of the application, and the busy wait.
#include "QVZRMainWindowManager.h"
#include "QVZRWindow.h"
#include "QVZRWindowDelegate.h"

#include <QApplication>
#include <QKeyEvent>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

namespace zinnor {

namespace {

class WindowManager : public ::testing::Test
{
protected:
    void SetUp() override
    {
        QVZRWindowDelegate::setFactory(nullptr);
        QVZRMainWindowManager::Environment environment;
        environment.modalWindow = [this] { return m_modal; };
        environment.isApplicationActive = [this] { return m_active; };
        environment.recentFrontProcessIsSecurityDialog = [this] { return m_securityDialog; };
        environment.currentProcessIsBackgroundOnly = [] { return true; };
        environment.frontProcessIsBackgroundOnly = [] { return true; };
        environment.requestActivation = [this](QWidget *, quint32 time) { m_activationTimes.append(time); };
        m_manager = std::make_unique<QVZRMainWindowManager>(nullptr, environment);
    }
    void TearDown() override
    {
        m_manager.reset();
        QCoreApplication::processEvents();
    }

    bool windowVisible() const { return m_manager->isZinnorWindowVisible(); }

    // Sends a key press to the widget (through the application, as the
    // platform delivers it).
    static void press(QWidget *widget, int key, Qt::KeyboardModifiers modifiers, const QString &text = QString())
    {
        QKeyEvent event(QEvent::KeyPress, key, modifiers, text);
        QCoreApplication::sendEvent(widget, &event);
    }

    QWidget *m_modal = nullptr;
    bool m_active = true;
    bool m_securityDialog = false;
    QList<quint32> m_activationTimes;
    std::unique_ptr<QVZRMainWindowManager> m_manager;
};

} // namespace

TEST_F(WindowManager, ShowsTheWindowKeyAndInFront)
{
    m_manager->setUserTimeForNextShow(4242);
    m_manager->showZinnorWindow();
    EXPECT_TRUE(windowVisible());
    EXPECT_TRUE(m_manager->zinnorWindow()->isVisible());
    EXPECT_EQ(m_activationTimes, QList<quint32>{4242});
    // The user time is for one show only.
    m_manager->hideZinnorWindow();
    EXPECT_TRUE(QTest::qWaitFor([this] { return !windowVisible(); }, 3000));
    m_manager->showZinnorWindow();
    EXPECT_EQ(m_activationTimes.size(), 1);
}

TEST_F(WindowManager, HidingTheApplicationTellsOfItWhileTheWindowIsStillShown)
{
    m_manager->showZinnorWindow();
    ASSERT_TRUE(windowVisible());
    QList<bool> visibleWhenTold;
    QObject observer;
    QObject::connect(&QVZRMainWindowManager::announcements(), &QVZRApplicationHidingAnnouncements::applicationWillHide,
                     &observer, [&] { visibleWhenTold.append(windowVisible()); });
    m_manager->hideZinnorApplication();
    EXPECT_EQ(visibleWhenTold, QList<bool>{true});
}

TEST_F(WindowManager, ModalDialogKeepsTheWindowHidden)
{
    QWidget dialog;
    m_modal = &dialog;
    m_manager->showZinnorWindow(true);
    EXPECT_FALSE(windowVisible());
    EXPECT_FALSE(m_manager->zinnorWindow()->isVisible());
}

TEST_F(WindowManager, ShowWhileInactiveShowsAtOnce)
{
    // Without a mapped window the application cannot be activated first.
    m_active = false;
    m_manager->showZinnorWindow(true);
    EXPECT_TRUE(windowVisible());
}

TEST_F(WindowManager, OutsideActivationShowsTheWindowATenthOfASecondLater)
{
    m_manager->applicationDidBecomeActive();
    QCoreApplication::processEvents();
    EXPECT_FALSE(windowVisible());
    QTest::qWait(40);
    EXPECT_FALSE(windowVisible());
    EXPECT_TRUE(QTest::qWaitFor([this] { return windowVisible(); }, 2000));
}

TEST_F(WindowManager, ActivationRightAfterPreventingDoesNotShow)
{
    m_manager->preventShowingZinnorWindowWhenAppBecomesActive();
    m_manager->applicationDidBecomeActive();
    QTest::qWait(300);
    EXPECT_FALSE(windowVisible());
    // The prevention ran out: the next activation shows the window again.
    EXPECT_FALSE(m_manager->isPreventingShowingZinnorWindowWhenAppBecomesActive());
    m_manager->applicationDidBecomeActive();
    EXPECT_TRUE(QTest::qWaitFor([this] { return windowVisible(); }, 2000));
}

TEST_F(WindowManager, ActivationAfterAnAuthenticationDialogDoesNotShow)
{
    m_securityDialog = true;
    m_manager->applicationDidBecomeActive();
    QTest::qWait(300);
    EXPECT_FALSE(windowVisible());
}

TEST_F(WindowManager, ActivationWithAnotherWindowVisibleDoesNotShow)
{
    QWidget settings;
    settings.show();
    m_manager->applicationDidBecomeActive();
    QTest::qWait(300);
    EXPECT_FALSE(windowVisible());
}

TEST_F(WindowManager, PreventingMakeKeyShowsWithoutTheFocusOnce)
{
    m_manager->preventMakeKeyWhenZinnorWindowIsShown();
    m_manager->showZinnorWindow();
    EXPECT_TRUE(windowVisible());
    EXPECT_TRUE(m_manager->zinnorWindow()->testAttribute(Qt::WA_ShowWithoutActivating));
    EXPECT_FALSE(m_manager->isPreventingMakeKeyWhenZinnorWindowIsShown());
}

TEST_F(WindowManager, TheHotKeysShowTakesTheFocusThoughMakingKeyIsPrevented)
{
    // As at the end of the first start, beside the welcome: the hot key's
    // show still brings the window up with the keyboard.
    m_manager->preventMakeKeyWhenZinnorWindowIsShown();
    m_manager->setUserTimeForNextShow(4242);
    m_manager->showZinnorWindow();
    EXPECT_TRUE(windowVisible());
    EXPECT_FALSE(m_manager->zinnorWindow()->testAttribute(Qt::WA_ShowWithoutActivating));
    EXPECT_EQ(m_activationTimes, QList<quint32>{4242});
    EXPECT_FALSE(m_manager->isPreventingMakeKeyWhenZinnorWindowIsShown());
}

TEST_F(WindowManager, ResigningHidesTheWindow)
{
    m_manager->showZinnorWindow();
    m_manager->applicationWillResignActive();
    EXPECT_TRUE(QTest::qWaitFor([this] { return !windowVisible(); }, 3000));
}

TEST_F(WindowManager, EndPostedBeforeTheWaitEndsItAtOnce)
{
    m_manager->endShowingIndeterminateProgressIndicator();
    EXPECT_TRUE(m_manager->showIndeterminateProgressIndicator());
    // The end is used up: the stale event ends no later wait.
    QCoreApplication::processEvents();
    QTimer::singleShot(50, [this] { m_manager->cancelIndeterminateProgressIndicator(); });
    EXPECT_FALSE(m_manager->showIndeterminateProgressIndicator());
}

TEST_F(WindowManager, QueuedCompletionEndsTheWaitWithYes)
{
    QTimer::singleShot(20, [this] { m_manager->endShowingIndeterminateProgressIndicator(); });
    EXPECT_TRUE(m_manager->showIndeterminateProgressIndicator());
    EXPECT_FALSE(m_manager->isShowingIndeterminateProgressIndicator());
}

TEST_F(WindowManager, CancellingKeysEndTheWaitWithNo)
{
    struct Case
    {
        int key;
        Qt::KeyboardModifiers modifiers;
        const char *name;
    };
    const Case cases[] = {
        {Qt::Key_Escape, Qt::NoModifier, "Escape"},
        {Qt::Key_Escape, Qt::ShiftModifier | Qt::AltModifier, "Shift-Alt-Escape"},
        {Qt::Key_C, Qt::ControlModifier, "Control-C"},
        {Qt::Key_Period, Qt::MetaModifier, "Super-."},
        {Qt::Key_Period, Qt::ControlModifier, "Control-."},
    };
    QWidget target;
    for (const Case &c : cases) {
        QTimer::singleShot(10, [&] { press(&target, c.key, c.modifiers); });
        EXPECT_FALSE(m_manager->showIndeterminateProgressIndicator()) << c.name;
    }
}

TEST_F(WindowManager, InputDuringTheWaitIsSwallowed)
{
    QPushButton button(QStringLiteral("Go"));
    button.resize(80, 30);
    button.show();
    int clicks = 0;
    QObject::connect(&button, &QPushButton::clicked, [&clicks] { ++clicks; });
    QWidget target;
    QTimer::singleShot(10, [&] {
        QTest::mouseClick(&button, Qt::LeftButton);
        // Plain keys, and C without Control, do not cancel.
        press(&target, Qt::Key_A, Qt::NoModifier, QStringLiteral("a"));
        press(&target, Qt::Key_C, Qt::NoModifier, QStringLiteral("c"));
    });
    QTimer::singleShot(60, [this] { m_manager->endShowingIndeterminateProgressIndicator(); });
    EXPECT_TRUE(m_manager->showIndeterminateProgressIndicator());
    EXPECT_EQ(clicks, 0);
    // After the wait the button works again.
    QTest::mouseClick(&button, Qt::LeftButton);
    EXPECT_EQ(clicks, 1);
}

// Dismissing the launcher hides the application, the tour or settings
// beside it included; the next show brings those back behind it instead of
// losing them, while a menu that was open stays gone.
TEST_F(WindowManager, HidingTheApplicationKeepsItsOtherWindowsForTheNextShow)
{
    QWidget tour;
    tour.setWindowTitle(QStringLiteral("Tour"));
    tour.show();
    QWidget menu(nullptr, Qt::Popup);
    menu.show();
    auto closed = std::make_unique<QWidget>();
    closed->show();
    m_manager->showZinnorWindow();
    ASSERT_TRUE(windowVisible());

    m_manager->hideZinnorApplication();
    EXPECT_TRUE(QTest::qWaitFor([this] { return !windowVisible(); }, 3000));
    EXPECT_FALSE(tour.isVisible());
    EXPECT_FALSE(menu.isVisible());
    // One of them goes away for good while hidden.
    closed.reset();

    m_manager->setUserTimeForNextShow(4243);
    m_manager->showZinnorWindow();
    EXPECT_TRUE(windowVisible());
    EXPECT_TRUE(tour.isVisible());
    EXPECT_FALSE(tour.testAttribute(Qt::WA_ShowWithoutActivating));
    EXPECT_FALSE(menu.isVisible());
    // The main window still takes the keyboard.
    EXPECT_EQ(m_activationTimes, QList<quint32>{4243});

    // Brought back once: a later hide of the main window alone and a show
    // leave a window the user closed meanwhile closed.
    tour.hide();
    m_manager->hideZinnorWindow();
    m_manager->showZinnorWindow();
    EXPECT_FALSE(tour.isVisible());
}

} // namespace zinnor

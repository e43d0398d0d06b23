// The main window on a real (virtual) X11 display: shown, it has the
// keyboard focus and typed keys reach its controller; when another window
// is activated, it goes.
#include "QVUserDefaults.h"
#include "QVZRWindow.h"
#include "QVZRWindowDelegate.h"
#include "TestSupport.h"
#include "X11TestDisplay.h"

#include <QApplication>
#include <QTest>

namespace {

class KeyRecordingDelegate : public QVZRWindowDelegate
{
public:
    using QVZRWindowDelegate::QVZRWindowDelegate;
    QString typed;
    bool handleKeyDownEvent(QKeyEvent &event) override
    {
        typed += event.text();
        return true;
    }
};

class WindowX11 : public ::testing::Test
{
protected:
    void SetUp() override
    {
        REQUIRE_X11_DISPLAY();
        QVUserDefaults::standardUserDefaults().setInteger(0, QStringLiteral("_AutohideAnimation"));
        QVZRWindowDelegate::setFactory([this](QVZRWindow &window) {
            auto delegate = std::make_unique<KeyRecordingDelegate>(window);
            m_delegate = delegate.get();
            return delegate;
        });
        m_window = std::make_unique<QVZRWindow>();
    }
    void TearDown() override
    {
        m_window.reset();
        QVZRWindowDelegate::setFactory(nullptr);
        QVUserDefaults::standardUserDefaults().removeObjectForKey(QStringLiteral("_AutohideAnimation"));
    }

    std::unique_ptr<QVZRWindow> m_window;
    KeyRecordingDelegate *m_delegate = nullptr;
};

} // namespace

TEST_F(WindowX11, TheShownWindowTakesTheKeysAndGoesWhenAnotherWindowIsActivated)
{
    m_window->makeKeyAndOrderFront();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(m_window.get()));
    QTRY_VERIFY_WITH_TIMEOUT(m_window->isActiveWindow(), 5000);
    EXPECT_TRUE(m_window->isVisible());

    ASSERT_EQ(X11TestDisplay::run(QStringLiteral("xdotool"), {QStringLiteral("type"), QStringLiteral("ab")}), 0);
    QTRY_COMPARE_WITH_TIMEOUT(m_delegate->typed, QStringLiteral("ab"), 5000);

    QWidget other;
    other.setWindowTitle(QStringLiteral("Other"));
    other.resize(200, 100);
    other.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&other));
    other.activateWindow();
    QTRY_VERIFY_WITH_TIMEOUT(!m_window->isVisible(), 5000);
}

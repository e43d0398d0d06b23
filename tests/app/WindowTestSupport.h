// Fixture of the main window's tests: a theme with the window's metrics
// (input area 60 high, minimum width 400, default 680 at 0.5/0.9, rows of
// 40), the user's theme choice pointing at it, a desktop whose screens have
// the valid frames the tests give them, fake ticks instead of the animation
// timer, and items whose titles the tests set.
#pragma once

#include "ItemListTestSupport.h"
#include "QVUserDefaults.h"
#include "QVZRBackgroundView.h"
#include "QVZRInputAreaView.h"
#include "QVZRWindow.h"
#include "QVZRWindowDelegate.h"

#include <QGuiApplication>
#include <QScreen>

namespace zinnor {

// An item whose input-area texts the tests set.
class WindowTestItem : public QVZRItem
{
public:
    QString title = QStringLiteral("Alpha");
    QString subtitle;
    QString actionName;
    // Has a text from the start, unlike the subtitle; a test that wants no separator must empty
    // it.
    QString subtitleSeparatorText = QStringLiteral("  —  ");

    QString titleForDisplayContext(const QVZRDisplayContext *) const override { return title; }
    QString shortTitle() const override { return title; }
    QString subtitleForDisplayContext(const QVZRDisplayContext *) const override { return subtitle; }
    QString subtitleSeparator() const override { return subtitleSeparatorText; }
    QString openActionName() const override { return actionName; }
};

inline std::shared_ptr<WindowTestItem> makeWindowItem(const QString &title)
{
    auto item = QVZRItem::create<WindowTestItem>(nullptr, QStringLiteral("test:") + title);
    item->title = title;
    return item;
}

// The window's controller, with answers the tests set.
class TestWindowDelegate : public QVZRWindowDelegate
{
public:
    using QVZRWindowDelegate::QVZRWindowDelegate;

    ListTestManager manager;
    qint64 maxRows = 7;
    bool preserve = false;
    QStringList keys;
    int detachWarnings = 0;

    QVZRItemListManager *itemListManager() override { return &manager; }
    qint64 maxVisibleItemListRows() override { return maxRows; }
    bool shouldPreserveActiveWindow() override { return preserve; }
    bool handlesKeys = true;
    QStringList keyEquivalents;
    bool handleKeyDownEvent(QKeyEvent &event) override
    {
        // The key is recorded before the answer is given, so keys also holds those the delegate
        // declines when handlesKeys is false.
        keys.append(event.text());
        return handlesKeys;
    }
    bool performKeyEquivalent(QKeyEvent &event) override
    {
        // Written in Qt's portable form, such as "Ctrl+K". The answer is always false, so the
        // delegate only watches and never claims the shortcut.
        keyEquivalents.append(QKeySequence(event.keyCombination()).toString());
        return false;
    }
    void windowWillDetachTextInputHandler() override { ++detachWarnings; }
};

class WindowTestBase : public ThemeTestBase
{
protected:
    // Valid frames of the two screens ("Standard" at the left, "Retina").
    static constexpr QRectF standardFrame{0, 0, 1440, 875};
    // The frames differ from the screen sizes set in main(), and they overlap from x 1280 to 1440.
    // A position in that strip does not tell the screen, so validFrame() goes by the screen's
    // name.
    static constexpr QRectF retinaFrame{1280, 0, 1024, 700};

    void SetUp() override
    {
        ThemeTestBase::SetUp();
        QVZRItemStore::setSharedStore(std::make_shared<ListTestItemStore>());
        // Defaults outlast a single test, so values that an earlier one left, such as a moved
        // window's position, are removed before a window can read them.
        for (const QString &key : {QStringLiteral("ZinnorWindowWidth"), QStringLiteral("ZinnorHorizontalPosition"),
                                   QStringLiteral("ZinnorVerticalPosition"), QStringLiteral("ZinnorWindowLastScreenID"),
                                   QStringLiteral("Autohide"), QStringLiteral("_AutohideAnimation"),
                                   QStringLiteral("ShowItemListSubtitles"), QStringLiteral("ShowDefaultAction")})
            defaults().removeObjectForKey(key);
        // themeValues() is virtual, and a derived fixture can override it because SetUp() runs
        // after construction is complete.
        m_theme = userTheme(QStringLiteral("Window"), themeValues());
        ASSERT_TRUE(m_theme);
        // This must be the identifier that userTheme() forms from the name above: "Window" becomes
        // "test.Window".
        defaults().setString(QStringLiteral("test.Window"), QVZRTheme::themeDefaultsKey());
        m_mainScreen = screenNamed(QStringLiteral("Standard"));
        QVZRWindow::Environment environment;
        environment.validFrame = [this](const QScreen *screen) { return validFrame(screen); };
        // These functions read the fixture's members at each call, so a test can change
        // m_visibleFrame, m_front or m_buttonDown while the window exists. An empty m_visibleFrame
        // means the same as the valid frame.
        environment.visibleFrame
            = [this](const QScreen *screen) { return m_visibleFrame.isEmpty() ? validFrame(screen) : m_visibleFrame; };
        environment.mainScreen = [this] { return m_mainScreen; };
        environment.mouseButtonDown = [this] { return m_buttonDown; };
        environment.isFrontApplication = [this] { return m_front; };
        environment.screenShowsFullscreenWindow = [](const QScreen *) { return false; };
        environment.isCompositing = [] { return true; };
        QVZRWindow::setEnvironment(environment);
        QVZRWindowDelegate::setFactory([this](QVZRWindow &window) {
            auto delegate = std::make_unique<TestWindowDelegate>(window);
            // The window receives the delegate and its ownership; the fixture keeps a plain
            // pointer, which is null until the factory has run and must not be used once m_window
            // is reset.
            m_delegate = delegate.get();
            return delegate;
        });
    }

    void TearDown() override
    {
        // The window goes first, while the environment and the members its functions read are
        // still there.
        m_window.reset();
        QVZRWindowDelegate::setFactory(nullptr);
        QVZRWindow::setEnvironment(QVZRWindow::defaultEnvironment());
        // The chosen theme's files are deleted by the base class, so the choice must not remain
        // for later tests.
        defaults().removeObjectForKey(QVZRTheme::themeDefaultsKey());
        QVZRItemStore::setSharedStore(nullptr);
        ThemeTestBase::TearDown();
    }

    virtual QVariantMap themeValues() const
    {
        return {{QStringLiteral("inputAreaHeight"), 60},
                {QStringLiteral("windowMinimumWidth"), 400},
                {QStringLiteral("windowDefaultWidth"), 680},
                {QStringLiteral("windowDefaultHorizontalPosition"), 0.5},
                {QStringLiteral("windowDefaultVerticalPosition"), 0.9},
                {QStringLiteral("itemListRowHeight"), 40},
                {QStringLiteral("itemListEdgeInsets"), QStringLiteral("0 0 0 0")},
                {QStringLiteral("inputAreaResizingHandleWidthLeft"), 6},
                {QStringLiteral("inputAreaResizingHandleWidthRight"), 6}};
    }

    QRectF validFrame(const QScreen *screen) const
    {
        // Any screen not called "Standard" gets the Retina frame, and so does a null screen.
        return screen && screen->name() == QLatin1String("Standard") ? standardFrame : retinaFrame;
    }

    static QScreen *screenNamed(const QString &name)
    {
        for (QScreen *screen : QGuiApplication::screens())
            if (screen->name() == name)
                return screen;
        return nullptr;
    }

    // Creates the window on first use, so a test can set defaults, screens or flags beforehand
    // that the window is to find when it is built.
    QVZRWindow &window()
    {
        if (!m_window)
            m_window = std::make_unique<QVZRWindow>();
        return *m_window;
    }

    static QVUserDefaults &defaults() { return QVUserDefaults::standardUserDefaults(); }

    // Runs the animation until it stops; answers the ticks it took.
    int tickUntilStill(int limit = 100)
    {
        // The limit keeps a never-ending animation from hanging the run. A result equal to the
        // limit can therefore mean that it is still running, while 0 means that none was running.
        int ticks = 0;
        while (window().animation().isRunning() && ticks < limit) {
            window().animation().tick();
            ++ticks;
        }
        return ticks;
    }

    std::shared_ptr<QVZRTheme> m_theme;
    std::unique_ptr<QVZRWindow> m_window;
    TestWindowDelegate *m_delegate = nullptr;
    QScreen *m_mainScreen = nullptr;
    QRectF m_visibleFrame;
    bool m_buttonDown = false;
    bool m_front = true;
};

} // namespace zinnor

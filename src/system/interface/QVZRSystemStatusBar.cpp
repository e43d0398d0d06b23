/*
 * Keeps the list of screens on which the desktop's top panel can be seen. initSharedInstance()
 * connects two sources of change, the root window's properties and Qt's screen signals, and both
 * end in updateScreensWithVisibleSystemStatusBar(). That method reads the panels, lets
 * layoutForState() match them to screens, and signals when the list differs from the stored one.
 * Without an X11 connection the layout is empty.
 */
#include "QVZRSystemStatusBar.h"

#include "QVDelayedCall.h"

#include <QGuiApplication>
#include <QScreen>

namespace zinnor {

namespace {

// A screen's rectangle in the display's pixels: Qt keeps a screen's origin
// in device pixels and scales only its size.
QRect nativeGeometry(const QScreen *screen)
{
    // A screen of 1280x720 at ratio 1.5 becomes 1920x1080, the unit in which struts and window
    // frames are given.
    const QRect geometry = screen->geometry();
    return {geometry.topLeft(), geometry.size() * screen->devicePixelRatio()};
}

} // namespace

void QVZRSystemStatusBar::initSharedInstance()
{
    QVShared<QVZRSystemStatusBar>::initSharedInstance();
    auto *application = qobject_cast<QGuiApplication *>(QCoreApplication::instance());
    // The X11 windows describe the desktop only when the application runs on it.
    if (application && QGuiApplication::platformName() == QLatin1String("xcb"))
        m_panels = QVX11DesktopPanels::connectToDisplay();
    if (m_panels) {
        // Watching starts before the first update below, so a change that falls between the two
        // still raises an event.
        m_panels->watchRootWindow();
        connect(m_panels.get(), &QVX11DesktopPanels::rootWindowChanged, this,
                &QVZRSystemStatusBar::updateScreensWithVisibleSystemStatusBar);
    }
    if (application) {
        // Made before the connections that follow, because screenParametersDidChange() uses it
        // without a null test.
        m_screenParametersUpdate = new QVDelayedCall(this);
        // A screen added later needs its own geometry connections, which the loop below makes only
        // for the screens present now.
        connect(application, &QGuiApplication::screenAdded, this, [this](QScreen *screen) {
            watchScreen(screen);
            screenParametersDidChange();
        });
        connect(application, &QGuiApplication::screenRemoved, this, &QVZRSystemStatusBar::screenParametersDidChange);
        connect(application, &QGuiApplication::primaryScreenChanged, this,
                &QVZRSystemStatusBar::screenParametersDidChange);
        for (QScreen *screen : QGuiApplication::screens())
            watchScreen(screen);
    }
    updateScreensWithVisibleSystemStatusBar();
}

void QVZRSystemStatusBar::watchScreen(QScreen *screen)
{
    connect(screen, &QScreen::geometryChanged, this, &QVZRSystemStatusBar::screenParametersDidChange);
    connect(screen, &QScreen::availableGeometryChanged, this, &QVZRSystemStatusBar::screenParametersDidChange);
}

void QVZRSystemStatusBar::screenParametersDidChange()
{
    m_screenParametersUpdate->schedule(ScreenChangeDelay, [this] { updateScreensWithVisibleSystemStatusBar(); });
}

QList<QScreen *> QVZRSystemStatusBar::screensWithVisibleSystemStatusBar() const
{
    // The stored pointers turn null when Qt deletes a screen, so a screen that has gone drops out
    // here even before the next update.
    QList<QScreen *> screens;
    for (const QPointer<QScreen> &screen : m_screens) {
        if (screen)
            screens.append(screen);
    }
    return screens;
}

bool QVZRSystemStatusBar::isVisibleOnScreen(const QScreen *screen) const
{
    return screen && screensWithVisibleSystemStatusBar().contains(screen);
}

// Works from its arguments alone, without the shared instance or a display connection.
QVZRSystemStatusBar::Layout QVZRSystemStatusBar::layoutForState(const QList<QScreen *> &screens,
                                                                const QVX11DesktopPanels::State &state)
{
    Layout layout;
    bool hasThickness = false;
    for (QScreen *screen : screens) {
        const QRect frame = nativeGeometry(screen);
        // A top strut counts from the top of the desktop.
        if (frame.top() != 0)
            continue;
        // The band must cover the whole width of the screen. With two 1920-wide screens, a band
        // from 0 to 1919 matches the first and not the second, whose range is 1920 to 3839.
        const auto band = std::find_if(state.topPanelBands.cbegin(), state.topPanelBands.cend(), [&](const QRect &b) {
            return b.left() <= frame.left() && b.right() >= frame.right();
        });
        if (band == state.topPanelBands.cend())
            continue;
        // The first screen with a band sets the thickness, even if a full-screen window hides the
        // bar there, so this comes before that test. A band 48 pixels high at ratio 1.5 gives 32.
        if (!hasThickness) {
            layout.thickness = band->height() / screen->devicePixelRatio();
            hasThickness = true;
        }
        // A full-screen window counts for the screen that holds its centre, so one that merely
        // touches a neighbour does not hide the bar there.
        const bool coveredByFullScreenWindow
            = std::any_of(state.fullScreenWindows.cbegin(), state.fullScreenWindows.cend(),
                          [&](const QRect &window) { return frame.contains(window.center()); });
        if (!coveredByFullScreenWindow)
            layout.screens.append(screen);
    }
    if (!hasThickness && !state.topPanelBands.isEmpty())
        layout.thickness = state.topPanelBands.first().height();
    return layout;
}

void QVZRSystemStatusBar::updateScreensWithVisibleSystemStatusBar()
{
    Layout layout;
    if (m_panels)
        layout = layoutForState(QGuiApplication::screens(), m_panels->read());
    // Stored before the comparison, so the thickness is current even when the method returns
    // early. A change of thickness alone emits no signal.
    m_thickness = layout.thickness;
    // The sizes are compared as well because the getter leaves out deleted screens. If one of two
    // stored screens was deleted and the layout holds the other, the lists look equal, but 1
    // against 2 still reports the change.
    if (layout.screens == screensWithVisibleSystemStatusBar() && layout.screens.size() == m_screens.size())
        return;
    // The list is replaced before the signal, so observers that ask for it from their slot get the
    // new one.
    m_screens.clear();
    for (QScreen *screen : layout.screens)
        m_screens.append(screen);
    emit screensWithVisibleSystemStatusBarChanged();
}

} // namespace zinnor

#include "moc_QVZRSystemStatusBar.cpp"

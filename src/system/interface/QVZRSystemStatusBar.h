// Which screens show the desktop's top panel (the system status bar) right
// now, and how thick it is: the main window keeps clear of it, and watches
// the list to move when it changes.
//
// A screen shows the bar when a desktop panel reserves a band along its top
// edge (QVX11DesktopPanels.h: a dock window whose top strut spans the
// screen's whole width, on a screen whose top edge is the top of the
// desktop) and no full-screen window covers the screen. The thickness is the
// strut's height, in the screen's device-independent pixels. The desktops
// here have no global "hide the top panel automatically" setting:
// hidesAutomatically is always false.
//
// The shared instance computes the list once when it is made, then again at
// once when the window manager's lists, the active window, the work area or
// the current desktop change, and 0.5 s after the screens change (attached,
// removed, moved, resized). Observers hear of real changes only, through
// screensWithVisibleSystemStatusBarChanged().
// Without an X11 display no screen shows the bar.
//
// Main thread only: make the shared instance there.
#pragma once

#include "QVSingleton.h"
#include "QVX11DesktopPanels.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <memory>

class QScreen;

namespace zinnor {

class QVDelayedCall;

class QVZRSystemStatusBar : public QObject, public QVShared<QVZRSystemStatusBar>
{
    Q_OBJECT
public:
    // The delay between a change of the screens and the update.
    static constexpr double ScreenChangeDelay = 0.5;

    double thickness() const { return m_thickness; }
    bool hidesAutomatically() const { return false; }
    // The screens that show the bar, in the order of QGuiApplication::screens().
    QList<QScreen *> screensWithVisibleSystemStatusBar() const;
    bool isVisibleOnScreen(const QScreen *screen) const;

    // What the desktop described by the state shows: the screens, in the
    // given order, that show the bar, and its thickness.
    struct Layout
    {
        QList<QScreen *> screens;
        double thickness = 0;
    };
    static Layout layoutForState(const QList<QScreen *> &screens, const QVX11DesktopPanels::State &state);

signals:
    void screensWithVisibleSystemStatusBarChanged();

protected:
    void initSharedInstance() override;

private:
    friend class QVShared<QVZRSystemStatusBar>;
    QVZRSystemStatusBar() = default;

    void updateScreensWithVisibleSystemStatusBar();
    void screenParametersDidChange();
    void watchScreen(QScreen *screen);

    std::unique_ptr<QVX11DesktopPanels> m_panels;
    QVDelayedCall *m_screenParametersUpdate = nullptr;
    QList<QPointer<QScreen>> m_screens;
    double m_thickness = 0;
};

} // namespace zinnor

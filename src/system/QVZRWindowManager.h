// The main window's manager as the services below the main window see it.
// The user notification centre calls it when the user clicks one of Zinnor's
// notifications: the click brings Zinnor forward, and the main window must
// not pop up on that activation as it does when the user switches to Zinnor.
// The application object and its start-up show, hide and ask about the
// window through it.
// Script actions wait on its busy indicator while a foreground run of their
// script goes on.
//
// The application shell implements it and installs its manager with
// setSharedInstance() at start-up. Until then the default manager keeps only
// the flag, which is what a program without windows (and the tests) can do.
// Main thread only.
#pragma once

#include <QCoreApplication>
#include <QEventLoop>
#include <QPointer>
#include <QTimer>
#include <chrono>
#include <memory>

namespace zinnor {

class QVZRWindowManager
{
public:
    virtual ~QVZRWindowManager() = default;

    // How long the main window stays back after
    // preventShowingZinnorWindowWhenAppBecomesActive(): long enough for the
    // activation that the click causes to arrive.
    static constexpr std::chrono::milliseconds preventionInterval{200};

    // The installed manager, or the default one.
    static QVZRWindowManager &windowManager()
    {
        std::shared_ptr<QVZRWindowManager> &manager = installed();
        static QVZRWindowManager fallback;
        return manager ? *manager : fallback;
    }

    // Installs the program's manager (null: back to the default one).
    static void setSharedInstance(std::shared_ptr<QVZRWindowManager> manager) { installed() = std::move(manager); }

    // Keeps the main window from showing when the application next becomes
    // active; the flag clears itself preventionInterval later, on the event
    // loop. A second call within that time restarts the interval.
    virtual void preventShowingZinnorWindowWhenAppBecomesActive()
    {
        m_prevention->preventing = true;
        const quint64 generation = ++m_prevention->generation;
        const std::weak_ptr<Prevention> prevention = m_prevention;
        QTimer::singleShot(preventionInterval, QCoreApplication::instance(), [prevention, generation] {
            if (const std::shared_ptr<Prevention> state = prevention.lock(); state && state->generation == generation)
                state->preventing = false;
        });
    }

    // Whether the main window is kept back on the next activation.
    virtual bool isPreventingShowingZinnorWindowWhenAppBecomesActive() const { return m_prevention->preventing; }

    // Hides the main window; there is none to hide by default.
    virtual void hideZinnorWindow() { }

    // Blurs what lies behind the main window's background (the radius is
    // truncated to whole points; 0 removes the blur); nothing by default.
    virtual void setZinnorWindowBackgroundBlurRadius(double radius) { Q_UNUSED(radius) }

    // What the application object and the start-up ask of the main window.
    // There is no window by default: nothing is shown or hidden, and the
    // window is never visible or key.

    // Shows the main window (and activates the application).
    virtual void showZinnorWindow() { }
    // Brings the main window forward without giving it the focus (the
    // settings window shows the theme being chosen on it).
    virtual void raiseZinnorWindow() { }
    // Hides the whole application: its windows, then back to the previous one.
    virtual void hideZinnorApplication() { hideZinnorWindow(); }
    // The next showing of the main window (within 0.2 s) does not make it key.
    virtual void preventMakeKeyWhenZinnorWindowIsShown() { }
    virtual bool isZinnorWindowVisible() const { return false; }
    virtual bool zinnorWindowHasFocus() const { return false; }
    // Key, and no text input handler attached.
    virtual bool zinnorWindowExpectsAbbreviationInput() const { return false; }

    // The X time of the key press that asks for the coming show, so that the
    // desktop lets the window take the focus; nothing by default.
    virtual void setUserTimeForNextShow(quint32 userTime) { Q_UNUSED(userTime) }
    // Whether a busy wait runs, and its end as cancelled (the launcher hot
    // key ends it so); the default wait cannot be cancelled.
    virtual bool isShowingIndeterminateProgressIndicator() const { return m_busy->loop != nullptr; }
    virtual void cancelIndeterminateProgressIndicator() { }

    // Hides the main window for a drag of result rows that has just begun
    // (on the next pass of the event loop, so the drag starts from a shown
    // window); there is none to hide by default.
    virtual void hideZinnorWindowForDraggingSession() { }

    // Shows the busy indicator and waits for a foreground action run,
    // running the event loop, until endShowingIndeterminateProgressIndicator()
    // (true) or the user cancels the wait (false). An end that came before
    // the wait ends it at once. The default waits without an indicator and
    // cannot be cancelled.
    virtual bool showIndeterminateProgressIndicator()
    {
        if (!m_busy->ended) {
            QEventLoop loop;
            m_busy->loop = &loop;
            loop.exec();
            m_busy->loop = nullptr;
        }
        m_busy->ended = false;
        return true;
    }
    // Ends the current (or the next) wait.
    virtual void endShowingIndeterminateProgressIndicator()
    {
        m_busy->ended = true;
        if (m_busy->loop)
            m_busy->loop->quit();
    }

protected:
    QVZRWindowManager() = default;

private:
    // Shared with the pending timer, so that a manager replaced and freed
    // before the timer fires is not touched by it.
    struct Prevention
    {
        bool preventing = false;
        quint64 generation = 0;
    };

    static std::shared_ptr<QVZRWindowManager> &installed()
    {
        static std::shared_ptr<QVZRWindowManager> manager;
        return manager;
    }

    std::shared_ptr<Prevention> m_prevention = std::make_shared<Prevention>();

    struct Busy
    {
        bool ended = false;
        QPointer<QEventLoop> loop;
    };
    std::shared_ptr<Busy> m_busy = std::make_shared<Busy>();
};

} // namespace zinnor

// The welcome window as the application's start-up sees it: at launch it
// may take the user through the first-run choices (the initial
// configuration of the index), and while it does, the application's event
// handling leaves its keys alone.
//
// The settings windows implement it and install theirs with
// setSharedInstance() at start-up. Until then there is no welcome: no
// initial configuration, nothing skipped, nothing shown. Main thread only.
#pragma once

#include <memory>

namespace zinnor {

class QVZRInitialConfiguration;

class QVZRWelcomeWindow
{
public:
    virtual ~QVZRWelcomeWindow() = default;

    static QVZRWelcomeWindow &sharedInstance()
    {
        std::shared_ptr<QVZRWelcomeWindow> &window = installed();
        static QVZRWelcomeWindow fallback;
        return window ? *window : fallback;
    }
    static void setSharedInstance(std::shared_ptr<QVZRWelcomeWindow> window) { installed() = std::move(window); }

    // Runs the welcome when it is due: the initial configuration to use (null
    // for none), and in didSkip whether the user skipped the welcome.
    virtual std::shared_ptr<QVZRInitialConfiguration> welcome(bool *didSkip)
    {
        if (didSkip)
            *didSkip = false;
        return nullptr;
    }
    // Whether the window is on screen taking the first-run choices.
    virtual bool isShowingInitialConfiguration() const { return false; }
    virtual bool isVisible() const { return false; }
    // Shows the welcome window again (the menu's "Welcome").
    virtual void showWindow() { }
    // Whether the user chose to quit while the first-run choices were shown:
    // the start goes no further and nothing of the choices is kept.
    virtual bool quitRequested() const { return false; }

protected:
    QVZRWelcomeWindow() = default;

private:
    static std::shared_ptr<QVZRWelcomeWindow> &installed()
    {
        static std::shared_ptr<QVZRWelcomeWindow> window;
        return window;
    }
};

} // namespace zinnor

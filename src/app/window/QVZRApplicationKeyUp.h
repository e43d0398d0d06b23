// The application object's key-up hook as the main window uses it: the window
// opens its result list at the next key-up by handing the application an
// invocation to run then (a negative delay of openItemListAfterDelay()).
//
// The application shell implements it in its application object, which runs
// and clears the stored invocation when it sees a key-up, and installs it
// with setSharedInstance() at start-up. Until then the default stores the
// invocation and runs it when someone calls applicationDidReceiveKeyUp(),
// which is what a program without the application object (and the tests)
// can do. Main thread only.
#pragma once

#include <functional>
#include <memory>
#include <utility>

namespace zinnor {

class QVZRApplicationKeyUp
{
public:
    using Invocation = std::function<void()>;

    virtual ~QVZRApplicationKeyUp() = default;

    // The installed hook, or the default one.
    static QVZRApplicationKeyUp &sharedInstance()
    {
        std::shared_ptr<QVZRApplicationKeyUp> &hook = installed();
        static QVZRApplicationKeyUp fallback;
        return hook ? *hook : fallback;
    }
    // Installs the program's hook (null: back to the default one).
    static void setSharedInstance(std::shared_ptr<QVZRApplicationKeyUp> hook) { installed() = std::move(hook); }

    // The invocation to run at the next key-up (null: none).
    virtual void setKeyUpInvocation(Invocation invocation) { m_invocation = std::move(invocation); }
    virtual bool hasKeyUpInvocation() const { return bool(m_invocation); }
    // A key-up: runs the stored invocation once and clears it.
    virtual void applicationDidReceiveKeyUp()
    {
        if (Invocation invocation = std::exchange(m_invocation, nullptr))
            invocation();
    }

protected:
    QVZRApplicationKeyUp() = default;

private:
    static std::shared_ptr<QVZRApplicationKeyUp> &installed()
    {
        static std::shared_ptr<QVZRApplicationKeyUp> hook;
        return hook;
    }

    Invocation m_invocation;
};

} // namespace zinnor

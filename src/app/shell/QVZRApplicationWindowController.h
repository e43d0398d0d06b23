// The main window's controller as the application object and its start-up
// see it: the key-down question before a key is dispatched, the modifier keys
// held, the selection as scripts read and set it, the paths handed to the
// program and the instant-send indication.
//
// The main window's controller implements it and installs itself with
// setSharedInstance() when the window is made. Until then the default lets
// every key through and holds no selection, which is what a program without
// a window (and the tests) needs. Main thread only.
#pragma once

#include "QVKeyEvent.h"

#include <QStringList>
#include <QVariant>
#include <functional>
#include <memory>

namespace zinnor {

class QVPasteboard;

class QVZRApplicationWindowController
{
public:
    virtual ~QVZRApplicationWindowController() = default;

    // The installed controller, or the default one.
    static QVZRApplicationWindowController &sharedInstance()
    {
        std::shared_ptr<QVZRApplicationWindowController> &controller = installed();
        static QVZRApplicationWindowController fallback;
        return controller ? *controller : fallback;
    }
    // Installs the window's controller (null: back to the default one).
    static void setSharedInstance(std::shared_ptr<QVZRApplicationWindowController> controller)
    {
        installed() = std::move(controller);
    }
    // Whether a window's controller is installed.
    static bool exists() { return installed() != nullptr; }

    // Asked for every key press while the main window is key: false when the
    // controller consumed the key, which is then not dispatched.
    virtual bool shouldSendKeyDownEvent(const QVKeyEvent &event)
    {
        Q_UNUSED(event)
        return true;
    }
    // Whether the keys pressed now must wait: a Return that waits for its
    // answer acts before the keys typed after it. When true, resume is
    // called once they may go on.
    virtual bool keysMustWait(std::function<void()> resume)
    {
        Q_UNUSED(resume)
        return false;
    }
    // The key-equivalent modifier flags (Shift, Control, Option, Command) changed.
    virtual void handleApplicationKeyEquivalentModifierFlagsChanged(quint64 flags) { Q_UNUSED(flags) }

    // The selection for scripts: the selected item's value, its text, and the
    // list of its items.
    virtual QVariant selection() const { return {}; }
    virtual void setSelection(const QVariant &selection) { Q_UNUSED(selection) }
    virtual QString selectionAsText() const { return {}; }
    virtual void setSelectionAsText(const QString &text) { Q_UNUSED(text) }
    virtual QVariantList selectionAsList() const { return {}; }
    virtual void setSelectionAsList(const QVariantList &list) { Q_UNUSED(list) }
    // The window stays open after the action that is running.
    virtual void preventHidingZinnorForCurrentAction() { }

    // Shows the paths as the selected item.
    virtual void pastePaths(const QStringList &paths) { Q_UNUSED(paths) }
    virtual void setShowsInstantSendIndication(bool shows) { Q_UNUSED(shows) }
    // Text or files that another program sends to Zinnor ("zinnor --send-to"):
    // taken as instant send takes the front application's selection. False
    // when no window takes them.
    virtual bool sendToZinnor(const std::shared_ptr<QVPasteboard> &pasteboard)
    {
        Q_UNUSED(pasteboard)
        return false;
    }

protected:
    QVZRApplicationWindowController() = default;

private:
    static std::shared_ptr<QVZRApplicationWindowController> &installed()
    {
        static std::shared_ptr<QVZRApplicationWindowController> controller;
        return controller;
    }
};

} // namespace zinnor

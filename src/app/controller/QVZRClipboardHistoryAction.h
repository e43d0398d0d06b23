// The built-in action that lists the clipboard history: the main window
// shows it alone when the history has no entries, so that the user sees
// where the entries would be.
//
// The built-in actions install it with setSharedInstance(); until then
// there is none and the window beeps instead. Main thread only.
#pragma once

#include <QString>
#include <memory>

namespace zinnor {

class QVZRItem;

class QVZRClipboardHistoryAction
{
public:
    static QString staticClassName() { return QStringLiteral("QVZRClipboardHistoryAction"); }
    static std::shared_ptr<QVZRItem> sharedInstance() { return installed(); }
    static void setSharedInstance(std::shared_ptr<QVZRItem> action) { installed() = std::move(action); }

private:
    static std::shared_ptr<QVZRItem> &installed()
    {
        static std::shared_ptr<QVZRItem> action;
        return action;
    }
};

} // namespace zinnor

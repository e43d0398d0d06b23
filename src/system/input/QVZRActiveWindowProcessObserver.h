// Follows the application that owns the key window, the window that receives
// the keyboard: the front application, except while one of Zinnor's own
// non-activating panels (its input window) has the keyboard focus on top of
// another application, when it is Zinnor. The clipboard history and the
// contacts index observer use it to tell whose content the user works with.
//
// A non-activating panel is a QWindow whose dynamic property
// "QVNonActivatingPanel" is true. Changes follow the front application
// (QVFrontProcessDidChangeNotification) and the application's focus window;
// all changes within one turn of the event loop give one notification, the
// first one made. Main thread only; set up when the class is first used.
#pragma once

#include "QVNonActivatingPanelProperty.h"
#include "QVProcess.h"

#include <QString>

// Posted with QVZRActiveWindowProcessObserver::classObject() as object and the
// userInfo "newKeyWindowProcess" and "oldKeyWindowProcess" (QVProcessPtr); a
// missing process is left out, and without a new one the userInfo is empty.
inline const QString QVZRActiveWindowProcessDidChangeNotification
    = QStringLiteral("QVZRKeyWindowProcessDidChangeNotification");

class QVZRActiveWindowProcessObserver
{
public:
    // The process that owns the key window now (null when unknown).
    static QVProcessPtr keyWindowProcess();
    // The notification's object.
    static const void *classObject();

private:
    QVZRActiveWindowProcessObserver() = delete;
};

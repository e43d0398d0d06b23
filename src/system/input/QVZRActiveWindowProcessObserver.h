// Follows the application that owns the key window, the window that receives
// the keyboard: the front application, except while one of Zinnor's own
// non-activating panels (its input window) has the keyboard focus on top of
// another application, when it is Zinnor. The clipboard history and the
// contacts index observer use it to tell whose content the user works with.
//
// A non-activating panel is a QWindow whose dynamic property
// "QVNonActivatingPanel" is true. Changes follow the front application
// (QVProcess::announcements()) and the application's focus window; all
// changes within one turn of the event loop are told once, the first one
// made. Main thread only; set up when the class is first used.
#pragma once

#include "QVNonActivatingPanelProperty.h"
#include "QVProcess.h"

#include <QObject>

namespace zinnor {

// Tells of the changes of the process that owns the key window, for the
// whole class: its observers (the clipboard history, the SQLite index
// observers) are made before the observation is set up or without it.
class QVZRActiveWindowProcessAnnouncements : public QObject
{
    Q_OBJECT
signals:
    // On the main thread, once the turn of the event loop in which the key
    // window's process changed is over: the new process and the one before;
    // either is null when unknown, and both are when there is no new one.
    void activeWindowProcessDidChange(const QVProcessPtr &newProcess, const QVProcessPtr &oldProcess);
};

class QVZRActiveWindowProcessObserver
{
public:
    // The process that owns the key window now (null when unknown).
    static QVProcessPtr keyWindowProcess();
    // Where the changes are told; sets the observation up.
    static QVZRActiveWindowProcessAnnouncements &announcements();

private:
    QVZRActiveWindowProcessObserver() = delete;
};

} // namespace zinnor

// Starting Zinnor when the user logs in, the way freedesktop sessions start
// programs: an autostart entry, $XDG_CONFIG_HOME/autostart/
// org.zinnor.Zinnor.desktop, that runs the program by its absolute path.
// Not by name, and without TryExec: the session's PATH need not hold the
// folder Zinnor was installed in (~/.local/bin joins it only at a later
// login), and a TryExec the session cannot resolve makes it skip the entry
// without a word. Turning it off removes the entry. It is on while the
// entry is there and no desktop tool has switched it off (Hidden=true, or
// X-GNOME-Autostart-enabled=false as GNOME's tools write it).
//
// The welcome window (at Done), the General tab of the settings and
// "zinnor --start-at-login" turn it on and off; the boxes show isEnabled().
// Main thread only.
#pragma once

#include "QVError.h"

#include <QByteArray>
#include <QObject>
#include <QString>
#include <optional>

namespace zinnor {

inline const QString QVLoginItemErrorDomain = QStringLiteral("QVLoginItemErrorDomain");

class QVLoginItem : public QObject
{
    Q_OBJECT
public:
    // The desktop entry id of the autostart entry (the application's own).
    static QString entryIdentifier() { return QStringLiteral("org.zinnor.Zinnor"); }

    static QVLoginItem &shared();

    // Where the entry lies (below $XDG_CONFIG_HOME, ~/.config without it).
    static QString entryPath();
    // The entry that starts the program at the path; nothing, with an error,
    // for a path that is not absolute or holds a control character (an Exec
    // line cannot carry one safely).
    static std::optional<QByteArray> entryContent(const QString &programPath, QVError *error = nullptr);

    // Whether the entry is there and on.
    bool isEnabled() const;
    // Writes the entry for the program (this one's when none is given) or
    // removes it. False, with an error, when that failed: a written entry
    // replaces the old one only once its bytes are on the disk, so the old
    // one then stays as it was.
    bool setEnabled(bool enabled, QVError *error = nullptr, const QString &programPath = QString());

signals:
    // Told after setEnabled() changed the entry.
    void enabledChanged(bool enabled);
};

} // namespace zinnor

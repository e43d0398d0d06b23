// The panels of the desktop's settings application, as the desktop lists
// them: the panel desktop entries of the XDG application folders — GNOME's
// carry the category "X-GNOME-Settings-Panel", Plasma's modules
// "X-KDE-AliasFor=systemsettings" — of the running desktop
// (QVCurrentSettingsDesktop), as their OnlyShowIn, NotShowIn and TryExec
// keys allow. Each is a whole panel, started as the desktop starts it (its
// Exec line: "gnome-control-center wifi"). Any thread.
#pragma once

#include "QVSystemSettings.h"

#include <QList>
#include <QString>

namespace zinnor {

class QVDesktopEntry;

struct QVSettingsPanel
{
    QString identifier; // the desktop file id ("gnome-wifi-panel.desktop")
    QString name; // the entry's Name in the user's language; "Unknown" without one
    QString iconName; // the entry's Icon; empty without one
    QString path; // the entry's file

    bool operator==(const QVSettingsPanel &other) const = default;
};

namespace QVSettingsPanels {

// The panels of the desktop, the first folder's entry of an id winning, by
// folder order and then by file name. None on other desktops.
QList<QVSettingsPanel> installedPanels(QVSettingsDesktop desktop);
QList<QVSettingsPanel> installedPanels();

// Whether an entry is one of the desktop's panels shown on the running
// desktop (the names of $XDG_CURRENT_DESKTOP).
bool isPanelEntry(const QVDesktopEntry &entry, QVSettingsDesktop desktop);

} // namespace QVSettingsPanels

} // namespace zinnor

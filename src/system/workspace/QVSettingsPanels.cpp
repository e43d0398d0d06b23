/*
 * Finds settings panels by walking the application folders for desktop entries and testing each
 * one against the chosen desktop. The listing claims an entry's id first, then reads the file and
 * passes it to isPanelEntry, which applies the desktop's marker and the visibility keys. Nothing
 * is cached, so a new call sees newly installed panels and a changed environment.
 */
#include "QVSettingsPanels.h"

#include "QVDesktopApplications.h"
#include "QVDesktopEntry.h"

#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QSet>
#include <QStandardPaths>

namespace zinnor {

namespace {

QStringList currentDesktopNames()
{
    return qEnvironmentVariable("XDG_CURRENT_DESKTOP").split(u':', Qt::SkipEmptyParts);
}

// An entry without the key passes. An absolute path must be an executable file itself, while a
// bare name is searched for in PATH.
bool tryExecFound(const QString &tryExec)
{
    if (tryExec.isEmpty())
        return true;
    if (QDir::isAbsolutePath(tryExec))
        return QFileInfo(tryExec).isExecutable();
    return !QStandardPaths::findExecutable(tryExec).isEmpty();
}

} // namespace

namespace QVSettingsPanels {

bool isPanelEntry(const QVDesktopEntry &entry, QVSettingsDesktop desktop)
{
    if (entry.isHidden() || !entry.isApplication())
        return false;
    switch (desktop) {
    case QVSettingsDesktop::gnome:
        if (!entry.listValue(QStringLiteral("Categories")).contains(QStringLiteral("X-GNOME-Settings-Panel")))
            return false;
        break;
    case QVSettingsDesktop::kde:
        if (entry.value(QStringLiteral("X-KDE-AliasFor")) != QStringLiteral("systemsettings"))
            return false;
        break;
    case QVSettingsDesktop::unknown:
        return false;
    }
    // With no desktop names, an entry that has OnlyShowIn is refused, but one that has only
    // NotShowIn still passes. With "ubuntu:GNOME", one matching name is enough for either key.
    const QStringList names = currentDesktopNames();
    const QStringList onlyShowIn = entry.listValue(QStringLiteral("OnlyShowIn"));
    if (!onlyShowIn.isEmpty()
        && std::none_of(names.cbegin(), names.cend(), [&](const QString &name) { return onlyShowIn.contains(name); }))
        return false;
    const QStringList notShowIn = entry.listValue(QStringLiteral("NotShowIn"));
    if (std::any_of(names.cbegin(), names.cend(), [&](const QString &name) { return notShowIn.contains(name); }))
        return false;
    return tryExecFound(entry.value(QStringLiteral("TryExec")));
}

QList<QVSettingsPanel> installedPanels(QVSettingsDesktop desktop)
{
    QList<QVSettingsPanel> panels;
    if (desktop == QVSettingsDesktop::unknown)
        return panels;
    QSet<QString> seen;
    for (const QString &folder : QVDesktopApplications::applicationFolders()) {
        QStringList paths;
        QDirIterator files(folder, {QStringLiteral("*.desktop")}, QDir::Files, QDirIterator::Subdirectories);
        while (files.hasNext())
            paths.append(files.next());
        // The iterator promises no order, so sorting keeps the panel list the same from call to
        // call and decides which of two files with one id in a folder wins.
        paths.sort();
        for (const QString &path : std::as_const(paths)) {
            const QString id = QVDesktopApplications::desktopFileId(path);
            if (seen.contains(id))
                continue;
            // A later folder's entry of the id is hidden by this one, even
            // when this one is no panel (a user's copy that removes it).
            seen.insert(id);
            const std::optional<QVDesktopEntry> entry = QVDesktopEntry::read(path);
            if (!entry || !isPanelEntry(*entry, desktop))
                continue;
            const QString name = entry->localizedName();
            panels.append({id, name.isEmpty() ? QStringLiteral("Unknown") : name, entry->icon(), path});
        }
    }
    return panels;
}

QList<QVSettingsPanel> installedPanels()
{
    return installedPanels(QVCurrentSettingsDesktop());
}

} // namespace QVSettingsPanels

} // namespace zinnor

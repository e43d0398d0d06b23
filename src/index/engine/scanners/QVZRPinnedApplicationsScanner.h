// The scanner of the pinned applications rule: the items the desktop keeps
// pinned.
//  - GNOME: the dash's favourites, the desktop file ids of "favorite-apps"
//    of "org.gnome.shell" (read through gsettings); all of them are
//    applications, so they are listed only with "includeApplications".
//  - Plasma: the task managers' launchers, the "launchers=" entries of the
//    applets file (every panel's, in file order, each once):
//    "applications:<id>.desktop" is an application (with
//    "includeApplications"), "file:///…" a file or folder (always; also when
//    it no longer exists, as a pinned item does); other kinds are left out.
// Files and folders come first, then the applications. An application whose
// desktop entry is not installed is left out. Keeps no cache.
//
// The option and the desktop are copied when the scanner is made (main
// thread).
#pragma once

#include "QVSystemSettings.h"
#include "QVZRIndexScannerBase.h"

namespace zinnor {

class QVZRPinnedApplicationsScanner : public QVZRIndexScannerBase
{
public:
    explicit QVZRPinnedApplicationsScanner(std::shared_ptr<QVZRIndexingRule> rule);

    static QString staticClassName() { return QStringLiteral("QVZRDockScanner"); }
    QString className() const override { return staticClassName(); }

    bool scanItems(QVZREngineIndexingCenter *center, bool usingCache, std::atomic<bool> *showDetails,
                   const std::atomic<bool> *stop) override;

    // The launchers of a Plasma applets file's text: the values of every
    // "launchers" key, split at "," (KDE's "\," escapes one), the escapes
    // "\\", "\s", "\t" and "\n" resolved, each launcher once, in order.
    static QStringList launchersOfAppletsText(const QByteArray &text);
    // The same for the file at the path (read when it is a regular file of at
    // most MaximumAppletsFileSize); empty when it cannot be read.
    static QStringList launchersOfAppletsFile(const QString &path);
    // An applets file holds a few kilobytes per panel and widget.
    static constexpr qint64 MaximumAppletsFileSize = 16 * 1024 * 1024;

private:
    bool m_includeApplications = false;
    QVSettingsDesktop m_desktop = QVSettingsDesktop::unknown;
    QString m_appletsFilePath;
};

} // namespace zinnor

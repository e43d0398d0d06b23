// The rule of the files that sync clients keep in the cloud, shown as
// "Cloud Folders": the local folders of Nextcloud and ownCloud (the
// "…\localPath" entries of "[Accounts]" in "$XDG_CONFIG_HOME/Nextcloud/
// nextcloud.cfg" and ".../ownCloud/owncloud.cfg") and of Dropbox (each
// account's "path" in "~/.dropbox/info.json"). Its scanner
// (QVZRCloudDocumentsScanner) indexes everything in those folders; the
// rule also tells path items which cloud folder holds a file
// ("Nextcloud ▸ Photos ▸ 2024").
//
// The folders are read on first use and kept until the next index update,
// so a folder added to a client is found on the next update. The scanner
// also walks the drives of the desktop's online accounts (GVfs mounts of
// Google Drive, OneDrive and WebDAV accounts) down to the rule's
// "onlineDriveSubfolderLevels": every listing of one is a request over the
// network, so a drive that stops answering is given up and shown as an
// alert among the rule's items.
//
// Persisted property: "onlineDriveSubfolderLevels".
#pragma once

#include "QVZRIndexingRule.h"

#include <QList>

namespace zinnor {

class QVZRCloudDocumentsRule : public QVZRIndexingRule
{
public:
    static QString staticClassName() { return QStringLiteral("QVZRCloudDocumentsRule"); }
    QString className() const override { return staticClassName(); }
    QString nonLocalizedRuleName() const override { return staticNonLocalizedRuleName(); }
    // The rule's name, also the name of its feature in the usage statistics.
    static QString staticNonLocalizedRuleName() { return QStringLiteral("Cloud Folders"); }
    QString ruleIconName(const QVariant &variant) const override;
    quint64 grouping() const override { return 3; }
    qint64 comparingPrecedence() const override { return 14; }
    QString indexScannerClass() const override { return QStringLiteral("QVZRCloudDocumentsScanner"); }
    QString ruleHelpAnchor() const override { return QStringLiteral("ir-icloud"); }
    // The clients' settings files and their folders.
    QStringList observedPaths() const override;
    // A new configuration holds the rule where a sync client keeps a folder.
    bool shouldBeIncludedInFactoryConfiguration() const override
    {
        return !applicationSpecificDocumentsFolders().isEmpty();
    }
    // Forgets the folders, then asks for a scan.
    void updateIndexForReason(const QString &reason) override;

    QVariant valueForKey(const QString &key) const override;
    void setValueForKey(const QVariant &value, const QString &key) override;
    // How many levels of subfolders of an online account's drive are
    // indexed (0: the drive's top level only).
    qint64 onlineDriveSubfolderLevels() const { return m_onlineDriveSubfolderLevels; }
    void setOnlineDriveSubfolderLevels(qint64 levels);
    static constexpr qint64 DefaultOnlineDriveSubfolderLevels = 2;

    // One synced folder and the name it is shown by: the client's name, or
    // for a client's further folders "<client> (<folder name>)".
    struct Folder
    {
        QString path;
        QString name;
        bool operator==(const Folder &other) const = default;
    };
    // The existing synced folders, Nextcloud's, then ownCloud's, then
    // Dropbox's; read once and kept until forgetFolders(). Any thread.
    static QList<Folder> applicationSpecificDocumentsFolders();
    static void forgetFolders();
    // The description of the synced folder that holds the path: its name,
    // then each folder between it and the path's file, joined by " ▸ "; an
    // empty string for a synced folder itself; null outside them.
    static QString cloudParentFolderDescriptionForPath(const QString &path);
    // The name of the synced folder at exactly that path; null for any
    // other path.
    static QString synchronizedFolderName(const QString &path);

    // Where the clients keep their settings.
    static QString nextcloudSettingsPath();
    static QString ownCloudSettingsPath();
    static QString dropboxInfoPath();
    // The folders of a client's settings file (its "[Accounts]" entries
    // ending in "\localPath", in key order).
    static QStringList folderPathsOfSyncClientSettings(const QString &path);
    // The account folders of the text of Dropbox's "info.json" ("personal"
    // first, then the others by name).
    static QStringList folderPathsOfDropboxInfo(const QByteArray &json);
    // A settings file of a sync client holds a few kilobytes.
    static constexpr qint64 MaximumSettingsFileSize = 4 * 1024 * 1024;

private:
    qint64 m_onlineDriveSubfolderLevels = DefaultOnlineDriveSubfolderLevels;
};

} // namespace zinnor

// The scan of the file-transfer client's saved sites ("sitemanager.xml" of
// its Site Manager): one item per site, named as the user named it, with the
// server's address as a URL and an icon by protocol, parent the sites rule.
//
// The file is the client's XML: <Servers> holds <Server> and <Folder>
// elements, folders nest and carry their name as their text; a server has
// <Name> (older files: its own text), <Host>, <Port>, <User>, <Protocol>
// (0, 4, 6 FTP; 1 SFTP; 3 FTPS; 2, 19 http; every other number, and a value
// that is none, web storage, written as https; no element at all is FTP) and
// <RemoteDir> (length-prefixed segments: "1 0 4 home 4 user" is /home/user).
// The storage services S3, Swift, Google Cloud Storage, Azure and Rackspace
// have icons of their own ("Cyberduck_s3", ...); every other site has the
// file-transfer icon "Cyberduck_ftp".
// The password, key file and account elements are skipped unread, so no
// secret reaches an item, the cache or the log.
#pragma once

#include "QVZRIndexScannerBase.h"

#include <QList>
#include <QString>

namespace zinnor {

struct QVZRFileZillaSite
{
    QString locator; // "0/Team/Prod"
    QString name;
    QString URLString;
    QString iconName;
    bool operator==(const QVZRFileZillaSite &) const = default;
};

namespace QVZRFileZillaSites {

// The largest sites file that is read: thousands of sites take a few hundred
// kilobytes.
constexpr qint64 MaximumFileSize = 16 * 1024 * 1024;

// The sites of the file's text, in the file's order; an XML error ends the
// reading and keeps what came before.
QList<QVZRFileZillaSite> sitesFromXML(const QByteArray &xml, QString *error = nullptr);
// The path of a <RemoteDir> value ("" when it has none or cannot be read).
QString remotePath(const QString &remoteDir);
// A name as one part of a locator: "/" and "\" escaped by "\".
QString escapedLocatorPart(const QString &name);

} // namespace QVZRFileZillaSites

class QVZRCyberduckScanner : public QVZRIndexScannerBase
{
public:
    // Copies the rule's sites file path (main thread).
    explicit QVZRCyberduckScanner(std::shared_ptr<QVZRIndexingRule> rule);

    static QString staticClassName() { return QStringLiteral("QVZRCyberduckScanner"); }
    QString className() const override { return staticClassName(); }
    // No file: no items, success. A file that cannot be read or is no XML of
    // sites: failure, so that the rule keeps its items.
    bool scanItems(QVZREngineIndexingCenter *center, bool usingCache, std::atomic<bool> *showDetails,
                   const std::atomic<bool> *stop) override;

private:
    QString m_sitesPath;
};

} // namespace zinnor

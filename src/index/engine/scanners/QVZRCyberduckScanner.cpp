#include "QVZRCyberduckScanner.h"

#include "QVOutsideXmlReader.h"
#include "QVRegularFile.h"
#include "QVZRCyberduckBookmarkItem.h"
#include "QVZRCyberduckRule.h"
#include "QVZREngineIndexingCenter.h"

#include <QFileInfo>

namespace zinnor {

namespace QVZRFileZillaSites {

namespace {

struct Protocol
{
    QString scheme;
    int defaultPort;
};

// The client's protocol numbers, those read here. A number it may add later
// and a value that is no number at all are unknown: such a site reads as a
// web storage service does, not as plain FTP.
enum ProtocolNumber : int {
    UnknownProtocol = -1,
    FTP = 0, // over explicit TLS where offered
    SFTP = 1,
    HTTP = 2,
    FTPS = 3, // over implicit TLS
    FTPES = 4, // over explicit TLS
    PlainFTP = 6,
    S3 = 7,
    AzureFile = 10,
    AzureBlob = 11,
    Swift = 12,
    GoogleCloudStorage = 13,
    PlainWebDAV = 19, // over http
    Rackspace = 20,
    S3SingleSignOn = 22,
    GoogleCloudStorageServiceAccount = 23,
    CloudflareR2 = 24, // S3's protocol
};

// FTP variants as ftp or ftps, SFTP as sftp, plain HTTP and WebDAV as http;
// every other number, known or not, is a web storage service, written as
// https.
Protocol protocolFor(int number)
{
    switch (number) {
    case FTP:
    case FTPES:
    case PlainFTP:
        return {QStringLiteral("ftp"), 21};
    case SFTP:
        return {QStringLiteral("sftp"), 22};
    case FTPS:
        return {QStringLiteral("ftps"), 21};
    case HTTP:
    case PlainWebDAV:
        return {QStringLiteral("http"), 80};
    default:
        return {QStringLiteral("https"), 443};
    }
}

// The icon of the storage services that have one of their own; the transfer
// protocols and every other service share the file-transfer icon.
QString iconNameFor(int number)
{
    switch (number) {
    case Rackspace:
        return QStringLiteral("Cyberduck_rackspace");
    case Swift:
        return QStringLiteral("Cyberduck_swift");
    case S3:
    case S3SingleSignOn:
    case CloudflareR2:
        return QStringLiteral("Cyberduck_s3");
    case GoogleCloudStorage:
    case GoogleCloudStorageServiceAccount:
        return QStringLiteral("Cyberduck_googlestorage");
    case AzureFile:
    case AzureBlob:
        return QStringLiteral("Cyberduck_azure");
    default:
        return QStringLiteral("Cyberduck_ftp");
    }
}

// A <Protocol> value: its number, or unknown when it is none.
int protocolNumber(const QString &text)
{
    bool ok = false;
    const int number = text.trimmed().toInt(&ok);
    return ok ? number : UnknownProtocol;
}

struct Server
{
    QString name;
    QString text; // an older file's name
    QString host;
    QString user;
    QString remoteDir;
    int port = 0;
    int protocol = FTP; // the client's own default, for a site without one
};

QVZRFileZillaSite siteFrom(const Server &server, const QStringList &folders)
{
    QVZRFileZillaSite site;
    QString name = server.name.isEmpty() ? server.text.trimmed() : server.name;
    QStringList parts{QStringLiteral("0")};
    for (const QString &folder : folders)
        parts.append(escapedLocatorPart(folder));
    parts.append(escapedLocatorPart(name));
    site.locator = parts.join(u'/');
    site.name = name.isEmpty() ? QStringLiteral("Untitled Bookmark") : name;

    const Protocol protocol = protocolFor(server.protocol);
    QString authority = server.host;
    if (!server.user.isEmpty())
        authority = server.user + u'@' + authority;
    // A site without a port uses the protocol's own.
    if (server.port > 0 && server.port != protocol.defaultPort)
        authority += u':' + QString::number(server.port);
    site.URLString = protocol.scheme + QStringLiteral("://") + authority;
    const QString path = remotePath(server.remoteDir);
    if (!path.isEmpty()) {
        if (!path.startsWith(u'/'))
            site.URLString += u'/';
        site.URLString += path;
    }
    site.iconName = iconNameFor(server.protocol);
    return site;
}

// Reads the elements of a <Server> up to its end.
Server readServer(QXmlStreamReader &reader)
{
    Server server;
    while (!reader.atEnd()) {
        const QXmlStreamReader::TokenType token = reader.readNext();
        if (token == QXmlStreamReader::EndElement)
            break;
        if (token == QXmlStreamReader::Characters) {
            server.text += reader.text();
            continue;
        }
        if (token != QXmlStreamReader::StartElement)
            continue;
        const QStringView element = reader.name();
        if (element == u"Name")
            server.name = reader.readElementText(QXmlStreamReader::SkipChildElements);
        else if (element == u"Host")
            server.host = reader.readElementText(QXmlStreamReader::SkipChildElements).trimmed();
        else if (element == u"User")
            server.user = reader.readElementText(QXmlStreamReader::SkipChildElements).trimmed();
        else if (element == u"RemoteDir")
            server.remoteDir = reader.readElementText(QXmlStreamReader::SkipChildElements);
        else if (element == u"Port")
            server.port = reader.readElementText(QXmlStreamReader::SkipChildElements).trimmed().toInt();
        else if (element == u"Protocol")
            server.protocol = protocolNumber(reader.readElementText(QXmlStreamReader::SkipChildElements));
        else
            // The password, key file, account and whatever else: not read.
            reader.skipCurrentElement();
    }
    return server;
}

// Reads the content of <Servers> or of a <Folder> up to its end.
void readEntries(QXmlStreamReader &reader, QStringList &folders, QList<QVZRFileZillaSite> &sites, int depth)
{
    // Folders nest as deep as the user made them; far deeper is no sites file.
    constexpr int MaximumDepth = 64;
    QString folderName;
    bool namedFolder = false;
    while (!reader.atEnd()) {
        const QXmlStreamReader::TokenType token = reader.readNext();
        if (token == QXmlStreamReader::EndElement)
            break;
        if (token == QXmlStreamReader::Characters) {
            if (!namedFolder)
                folderName += reader.text();
            continue;
        }
        if (token != QXmlStreamReader::StartElement)
            continue;
        // A folder's name is its text before its first entry.
        if (depth > 0 && !namedFolder) {
            namedFolder = true;
            folders.append(folderName.trimmed());
        }
        if (reader.name() == u"Server") {
            const Server server = readServer(reader);
            // A server cut off by damage is no site.
            if (!reader.hasError())
                sites.append(siteFrom(server, folders));
        } else if (reader.name() == u"Folder" && depth < MaximumDepth) {
            readEntries(reader, folders, sites, depth + 1);
        } else {
            reader.skipCurrentElement();
        }
    }
    if (depth > 0 && namedFolder)
        folders.removeLast();
}

} // namespace

QList<QVZRFileZillaSite> sitesFromXML(const QByteArray &xml, QString *error)
{
    QList<QVZRFileZillaSite> sites;
    QVOutsideXmlReader reader(xml);
    QStringList folders;
    while (!reader.atEnd()) {
        if (reader.readNext() != QXmlStreamReader::StartElement)
            continue;
        if (reader.name() == u"Servers")
            readEntries(reader, folders, sites, 0);
        else if (reader.name() != u"FileZilla3")
            reader.skipCurrentElement();
    }
    if (error)
        *error = reader.hasError() ? reader.errorString() : QString();
    return sites;
}

QString remotePath(const QString &remoteDir)
{
    // "<server type> <prefix length> [<prefix>] (<length> <segment>)*": the
    // segments are counted, since a name may hold spaces.
    QStringView rest(remoteDir);
    const auto number = [&rest](qsizetype *value) {
        rest = rest.trimmed();
        qsizetype digits = 0;
        while (digits < rest.size() && digits < 9 && rest.at(digits).isDigit())
            ++digits;
        if (digits == 0)
            return false;
        *value = rest.left(digits).toLongLong();
        rest = rest.mid(digits);
        return true;
    };
    qsizetype type = 0;
    qsizetype prefixLength = 0;
    if (!number(&type) || !number(&prefixLength))
        return QString();
    if (prefixLength > 0) {
        if (rest.size() < prefixLength + 1)
            return QString();
        rest = rest.mid(prefixLength + 1);
    }
    QStringList segments;
    while (!rest.trimmed().isEmpty()) {
        qsizetype length = 0;
        if (!number(&length) || rest.size() < length + 1 || !rest.startsWith(u' '))
            return QString();
        segments.append(rest.mid(1, length).toString());
        rest = rest.mid(length + 1);
    }
    return QStringLiteral("/") + segments.join(u'/');
}

QString escapedLocatorPart(const QString &name)
{
    QString escaped;
    escaped.reserve(name.size());
    for (const QChar c : name) {
        if (c == u'/' || c == u'\\')
            escaped += u'\\';
        escaped += c;
    }
    return escaped;
}

} // namespace QVZRFileZillaSites

QVZRCyberduckScanner::QVZRCyberduckScanner(std::shared_ptr<QVZRIndexingRule> rule)
    : QVZRIndexScannerBase(rule)
{
    if (const auto sites = std::dynamic_pointer_cast<QVZRCyberduckRule>(rule))
        m_sitesPath = sites->bookmarksPath();
}

bool QVZRCyberduckScanner::scanItems(QVZREngineIndexingCenter *center, bool, std::atomic<bool> *showDetails,
                                     const std::atomic<bool> *)
{
    if (m_sitesPath.isEmpty() || !QFileInfo::exists(m_sitesPath))
        return true;
    const std::optional<QByteArray> xml = QVReadRegularFile(m_sitesPath, QVZRFileZillaSites::MaximumFileSize);
    if (!xml) {
        addAlertItemForUnreadableFile(m_sitesPath);
        return false;
    }
    QString error;
    const QList<QVZRFileZillaSite> sites = QVZRFileZillaSites::sitesFromXML(*xml, &error);
    if (sites.isEmpty() && !error.isEmpty()) {
        addAlertItemForUnreadableFile(m_sitesPath);
        return false;
    }
    for (const QVZRFileZillaSite &site : sites) {
        if (center && showDetails && showDetails->exchange(false))
            center->setDetailsString(site.name);
        auto item = QVZRItem::create<QVZRCyberduckBookmarkItem>(indexingRule(), site.locator, site.name);
        item->setURLString(site.URLString);
        item->setBookmarkIconName(site.iconName);
        addItem(item);
    }
    return true;
}

} // namespace zinnor

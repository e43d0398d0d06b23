#include "QVRecentDocuments.h"

#include "QVDesktopApplications.h"
#include "QVDesktopEntry.h"
#include "QVOutsideXmlReader.h"
#include "QVRegularFile.h"
#include "QVSystemFacts.h"
#include "QVSystemLogging.h"
#include "QVUserDefaults.h"

#include <QDateTime>
#include <QFileInfo>
#include <QSet>
#include <QStandardPaths>
#include <QUrl>

#include <algorithm>

namespace zinnor {

namespace {

const QString BookmarkNamespace = QStringLiteral("http://www.freedesktop.org/standards/desktop-bookmarks");
// The largest recently-used list read: desktops keep it to some hundred
// documents, well below a megabyte.
constexpr qint64 RecentlyUsedListMaximumSize = 64 * 1024 * 1024;

// One document of the list as one application used it.
struct Record
{
    QString href;
    QDateTime modified;
};

// The names under which an application may have recorded its documents:
// its identifier and that identifier's last part, its desktop entry's
// untranslated name, and its program's file name; all lower case.
QSet<QString> namesOfApplication(const QString &bundleIdentifier)
{
    QSet<QString> names{bundleIdentifier.toLower(), bundleIdentifier.section(u'.', -1).toLower()};
    const QString path = QVDesktopApplications::applicationPathForBundleIdentifier(bundleIdentifier);
    if (!path.isEmpty()) {
        if (const std::optional<QVDesktopEntry> entry = QVDesktopEntry::read(path)) {
            if (!entry->name().isEmpty())
                names.insert(entry->name().toLower());
            const QString program = QFileInfo(entry->executableProgram()).fileName();
            if (!program.isEmpty())
                names.insert(program.toLower());
        }
    }
    names.remove(QString());
    return names;
}

// The program of a record's "exec" attribute ("'gedit %u'" gives "gedit").
QString programOfExec(const QString &exec)
{
    QString first = exec.trimmed();
    if (first.startsWith(u'\'') || first.startsWith(u'"'))
        first = first.sliced(1);
    first = first.section(u' ', 0, 0);
    if (first.endsWith(u'\'') || first.endsWith(u'"'))
        first.chop(1);
    return QFileInfo(first).fileName().toLower();
}

// The application's records of the list, or nothing when the file is not a
// readable list.
std::optional<QList<Record>> readRecords(const QString &path, const QSet<QString> &names)
{
    // Any other application may put anything there: only a regular file of
    // a sane size is read (a FIFO would block, a link to a device never end).
    const std::optional<QByteArray> data = QVReadRegularFile(path, RecentlyUsedListMaximumSize);
    if (!data)
        return std::nullopt;
    QVOutsideXmlReader xml(*data);
    QList<Record> records;
    QString href;
    bool sawList = false;
    while (!xml.atEnd()) {
        if (xml.readNext() != QXmlStreamReader::StartElement)
            continue;
        if (xml.name() == u"xbel" && xml.namespaceUri().isEmpty()) {
            sawList = true;
        } else if (xml.name() == u"bookmark" && xml.namespaceUri().isEmpty()) {
            href = xml.attributes().value(QStringLiteral("href")).toString();
        } else if (xml.name() == u"application" && xml.namespaceUri() == BookmarkNamespace) {
            const QXmlStreamAttributes attributes = xml.attributes();
            const QString name = attributes.value(QStringLiteral("name")).toString().toLower();
            const QString program = programOfExec(attributes.value(QStringLiteral("exec")).toString());
            if (names.contains(name) || (!program.isEmpty() && names.contains(program))) {
                const QDateTime modified
                    = QDateTime::fromString(attributes.value(QStringLiteral("modified")).toString(), Qt::ISODateWithMs);
                records.append({href, modified.toUTC()});
            }
        }
    }
    if (xml.hasError() || !sawList)
        return std::nullopt;
    std::stable_sort(records.begin(), records.end(), [](const Record &a, const Record &b) {
        return a.modified > b.modified; // invalid times (none recorded) last
    });
    return records;
}

// Applications that keep their recent documents where the list does not show
// them, and one that never has any.
const QSet<QString> &alwaysHaveRecentDocuments()
{
    static const QSet<QString> identifiers{
        QStringLiteral("com.apple.quicktimeplayer"),
        QStringLiteral("com.apple.QuickTimePlayerX"),
        QStringLiteral("com.barebones.bbedit"),
        QStringLiteral("com.barebones.textwrangler"),
        QStringLiteral("com.apple.finder"),
        QStringLiteral("com.apple.Aperture"),
        QStringLiteral("org.sparkleshare.sparkleshare"),
        QStringLiteral("com.omnigroup.OmniPresence"),
    };
    return identifiers;
}

const QSet<QString> &neverHaveRecentDocuments()
{
    static const QSet<QString> identifiers{QStringLiteral("com.omnigroup.OmniFocus")};
    return identifiers;
}

// Every file bookmark of the list, or nothing when it is not a readable list.
std::optional<QList<QVRecentlyUsedEntry>> readEntries(const QByteArray &data)
{
    QVOutsideXmlReader xml(data);
    QList<QVRecentlyUsedEntry> entries;
    bool sawList = false;
    bool inBookmark = false;
    while (!xml.atEnd()) {
        const QXmlStreamReader::TokenType token = xml.readNext();
        if (token == QXmlStreamReader::EndElement && xml.name() == u"bookmark" && xml.namespaceUri().isEmpty()) {
            inBookmark = false;
            continue;
        }
        if (token != QXmlStreamReader::StartElement)
            continue;
        if (xml.name() == u"xbel" && xml.namespaceUri().isEmpty()) {
            sawList = true;
        } else if (xml.name() == u"bookmark" && xml.namespaceUri().isEmpty()) {
            const QUrl url(xml.attributes().value(QStringLiteral("href")).toString());
            inBookmark = url.isLocalFile();
            if (inBookmark)
                entries.append({url.toLocalFile(), QDateTime(), false});
        } else if (inBookmark && xml.name() == u"private" && xml.namespaceUri() == BookmarkNamespace) {
            entries.last().isPrivate = true;
        } else if (inBookmark && xml.name() == u"application" && xml.namespaceUri() == BookmarkNamespace) {
            const QDateTime modified = QDateTime::fromString(
                xml.attributes().value(QStringLiteral("modified")).toString(), Qt::ISODateWithMs);
            QDateTime &lastUsed = entries.last().lastUsed;
            if (modified.isValid() && (!lastUsed.isValid() || modified > lastUsed))
                lastUsed = modified.toUTC();
        }
    }
    if (xml.hasError() || !sawList)
        return std::nullopt;
    std::stable_sort(entries.begin(), entries.end(), [](const QVRecentlyUsedEntry &a, const QVRecentlyUsedEntry &b) {
        return a.lastUsed.isValid() && (!b.lastUsed.isValid() || a.lastUsed > b.lastUsed);
    });
    return entries;
}

} // namespace

std::optional<QList<QVRecentlyUsedEntry>> QVRecentlyUsedEntries()
{
    const std::optional<QByteArray> data = QVReadRegularFile(QVRecentlyUsedListPath(), RecentlyUsedListMaximumSize);
    return data ? readEntries(*data) : std::nullopt;
}

QDateTime QVRecentlyUsedDateOfPath(const QString &path)
{
    const std::optional<QList<QVRecentlyUsedEntry>> entries = QVRecentlyUsedEntries();
    for (const QVRecentlyUsedEntry &entry : entries.value_or(QList<QVRecentlyUsedEntry>())) {
        if (entry.path == path)
            return entry.lastUsed;
    }
    return QDateTime();
}

QString QVRecentlyUsedListPath()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation)
        + QStringLiteral("/recently-used.xbel");
}

std::optional<QList<QByteArray>> QVSharedRecentDocumentBookmarks(const QString &bundleIdentifier, bool debug)
{
    const QString path = QVRecentlyUsedListPath();
    if (!QFileInfo::exists(path)) {
        if (debug)
            qCInfo(lcSystem).noquote() << QStringLiteral("No recent documents information found at %1").arg(path);
        return std::nullopt;
    }
    const std::optional<QList<Record>> records = readRecords(path, namesOfApplication(bundleIdentifier));
    if (!records) {
        qCWarning(lcSystem).noquote()
            << QStringLiteral("Failed to read recent documents information from %1").arg(path);
        return std::nullopt;
    }
    if (debug)
        qCInfo(lcSystem).noquote() << QStringLiteral("Reading recent documents information from %1").arg(path);

    QList<QByteArray> bookmarks;
    for (const Record &record : *records) {
        if (!record.href.isEmpty())
            bookmarks.append(record.href.toUtf8());
    }
    if (debug) {
        qCInfo(lcSystem).noquote() << QStringLiteral("Found %1 bookmarks in %2 recent document records of %3")
                                          .arg(bookmarks.size())
                                          .arg(records->size())
                                          .arg(bundleIdentifier);
    }
    return bookmarks;
}

std::optional<QStringList> QVRecentDocumentPathsOfApplication(const QString &applicationPath)
{
    const QString bundleIdentifier = QVBundleIdentifierOfBundleAtPath(applicationPath);
    if (bundleIdentifier.isEmpty())
        return std::nullopt;
    const bool debug = QVUserDefaults::standardUserDefaults().boolForKey(QStringLiteral("DebugLogRecentDocuments"));

    QStringList paths;
    const std::optional<QList<QByteArray>> bookmarks = QVSharedRecentDocumentBookmarks(bundleIdentifier, debug);
    for (const QByteArray &bookmark : bookmarks.value_or(QList<QByteArray>())) {
        const QString path = QVPathFromBookmarkData(bookmark);
        if (debug)
            qCInfo(lcSystem).noquote() << QStringLiteral("Recent document: %1").arg(path);
        if (!path.isEmpty() && !paths.contains(path) && QFileInfo::exists(path))
            paths.append(path);
    }
    return paths;
}

bool QVApplicationMayHaveRecentDocuments(const QString &bundleIdentifier, bool mightHave)
{
    bool result;
    if (alwaysHaveRecentDocuments().contains(bundleIdentifier))
        result = true;
    else if (neverHaveRecentDocuments().contains(bundleIdentifier) || !mightHave)
        result = false;
    else
        result = !QVSharedRecentDocumentBookmarks(bundleIdentifier, false).value_or(QList<QByteArray>()).isEmpty();

    if (QVUserDefaults::standardUserDefaults().boolForKey(QStringLiteral("DebugLogRecentDocuments"))) {
        qCInfo(lcSystem).noquote() << QStringLiteral(
                                          "Application %1 might have (%2) and actually has (%3) recent documents")
                                          .arg(bundleIdentifier,
                                               mightHave ? QStringLiteral("YES") : QStringLiteral("NO"),
                                               result ? QStringLiteral("YES") : QStringLiteral("NO"));
    }
    return result;
}

} // namespace zinnor

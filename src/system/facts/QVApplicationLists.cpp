/*
 * Gathers the installed applications into one set, finds the default application of a URL scheme,
 * and tests lists of pasteboard types for files or plain text. The set is merged from up to three
 * sources: the desktop's file index, the registered desktop entries and the bundle folders. A path
 * that several of them report is held once. Nothing is cached here between calls, so a repeated
 * call asks the sources again.
 */
#include "QVApplicationLists.h"

#include "QVDesktopApplications.h"
#include "QVDesktopSearch.h"
#include "QVMetadataQuery.h"
#include "QVSystemLogging.h"
#include "QVUserDefaults.h"

#include <QDir>
#include <QUrl>

namespace zinnor {

namespace {

// Found in "/Applications/A.app/Contents/B.app" but not in "/Applications/A.app", so the outer
// bundle stays listed and what lies inside it drops out.
const QString NestedApplicationMarker = QStringLiteral(".app/Contents/");

} // namespace

QString QVDefaultApplicationPathForURLScheme(const QString &scheme)
{
    const bool isFile = scheme == QLatin1String("file");
    // Strict parsing rejects malformed text instead of repairing it. The lookup below uses the
    // parsed scheme, which QUrl puts in lower case: "HTTP" is asked for as "http".
    const QUrl url(scheme + (isFile ? QStringLiteral(":/") : QStringLiteral(":")), QUrl::StrictMode);
    if (scheme.isEmpty() || !url.isValid() || url.scheme().isEmpty())
        return QString();
    const QString path = QVDesktopApplications::defaultApplicationPathForURLScheme(url.scheme());
    return path.isEmpty() ? QString() : path;
}

QStringList QVApplicationsFolderPaths()
{
    return {QStringLiteral("/Applications"), QDir::homePath() + QStringLiteral("/Applications")};
}

QSet<QString> QVAllApplicationPaths(unsigned options)
{
    QSet<QString> paths;
    // The user default turns off the index query alone; the same option bit still adds the
    // registered entries further down.
    if ((options & QVApplicationListMetadataQuery)
        && !QVUserDefaults::standardUserDefaults().boolForKey(QStringLiteral("SuppressSpotlightIndexing"))) {
        // The desktop entries the file indexer found, wherever they lie.
        const QString address = QVDesktopSearch::sessionBusAddress();
        const std::optional<QVMetadataQueryExpression> applications
            = QVMetadataQueryExpression::parse(QStringLiteral("kMDItemContentTypeTree=com.apple.application"));
        std::optional<QList<QVariantMap>> results;
        if (!address.isEmpty() && applications)
            results = QVDesktopSearch::trackerQueryResults(address, *applications, {});
        // Reached without a bus address, a parsed query or an answer; the set is then built from
        // the remaining sources.
        if (!results)
            qCInfo(lcSystem) << "No desktop file index answers the application query";
        for (qsizetype i = 0; results && i < results->size(); ++i) {
            const QString path = results->at(i).value(QVMetadataItemPathAttribute).toString();
            if (path.isEmpty())
                qCInfo(lcSystem, "QVMetadataQuery returns nil-path at index %lld (name=%s)", qint64(i),
                       qUtf8Printable(results->at(i).value(QVMetadataItemDisplayNameAttribute).toString()));
            else if (!path.contains(NestedApplicationMarker))
                paths.insert(path);
        }
    }
    if (options & (QVApplicationListRegistered | QVApplicationListMetadataQuery)) {
        for (const QString &path : QVDesktopApplications::allApplicationPaths()) {
            if (!path.contains(NestedApplicationMarker))
                paths.insert(path);
        }
    }
    for (const QString &folder : QVApplicationsFolderPaths()) {
        const QDir dir(folder);
        // Direct children only: a bundle in a subfolder is not found. A missing folder gives an
        // empty list.
        for (const QString &name : dir.entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden)) {
            if (name.endsWith(QLatin1String(".app")))
                paths.insert(dir.filePath(name));
        }
    }
    return paths;
}

bool QVTypesIncludeFileType(const QStringList &types)
{
    return std::any_of(types.cbegin(), types.cend(), [](const QString &type) {
        return type == QLatin1String("NSFilenamesPboardType") || type == QLatin1String("public.file-url")
            || type == QLatin1String("text/uri-list");
    });
}

bool QVTypesIncludeStringType(const QStringList &types)
{
    static const QStringList plainTextIdentifiers{
        QStringLiteral("public.plain-text"),
        QStringLiteral("public.utf8-plain-text"),
        QStringLiteral("public.utf16-plain-text"),
        QStringLiteral("public.utf16-external-plain-text"),
    };
    return std::any_of(types.cbegin(), types.cend(), [](const QString &type) {
        // The text before the first semicolon decides, so "text/plain;charset=utf-8" counts as
        // "text/plain" does.
        return type == QLatin1String("NSStringPboardType") || plainTextIdentifiers.contains(type)
            || type.section(u';', 0, 0).trimmed() == QLatin1String("text/plain");
    });
}

} // namespace zinnor

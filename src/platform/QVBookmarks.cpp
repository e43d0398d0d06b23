/*
 * Turns paths into file-URL bookmark data and back, and follows symbolic links to their real
 * files. Nothing is cached, so each answer reflects the disk at the moment of the call, and a null
 * string stands for failure.
 */
#include "QVBookmarks.h"

#include "QVUserDefaults.h"

#include <QFileInfo>
#include <QLoggingCategory>

namespace zinnor {

Q_LOGGING_CATEGORY(lcBookmarks, "zinnor.platform.bookmarks")

QByteArray QVBookmarkDataForPath(const QString &path)
{
    if (path.isEmpty())
        return QByteArray();
    return QUrl::fromLocalFile(path).toEncoded();
}

QString QVPathFromBookmarkData(const QByteArray &data)
{
    const QUrl url = QUrl::fromEncoded(data, QUrl::StrictMode);
    QString reason;
    if (!url.isValid() || !url.isLocalFile() || url.toLocalFile().isEmpty()) {
        reason = QStringLiteral("The bookmark data is not a file URL.");
    } else {
        const QString path = url.toLocalFile();
        // exists() follows links, so a link to a missing file fails here; a working link is
        // returned as its own path, not its target's.
        if (QFileInfo::exists(path))
            return path;
        reason = QStringLiteral("The file \u201c%1\u201d couldn\u2019t be found.").arg(QFileInfo(path).fileName());
    }
    if (QVUserDefaults::standardUserDefaults().boolForKey(QStringLiteral("DebugLogBookmarkResolution"))) {
        // %2 and %3 are filled by one arg() call: filled singly, a "%3F" in the URL would be taken
        // for the third placeholder.
        qCInfo(lcBookmarks).noquote() << QStringLiteral(
                                             "URLByResolvingBookmarkData failed to resolve bookmark data (stale:%1 "
                                             "url:%2) - Reason: %3")
                                             .arg(0)
                                             .arg(url.isValid() ? url.toString() : QStringLiteral("(null)"), reason);
    }
    return QString();
}

QString QVResolvedAliasFilePath(const QUrl &fileURL)
{
    if (!fileURL.isLocalFile())
        return QString();
    // Only the last path component counts: a plain file inside a linked folder gives a null
    // string.
    const QFileInfo info(fileURL.toLocalFile());
    if (!info.isSymLink())
        return QString();
    const QString target = info.canonicalFilePath(); // empty for a broken link
    return target.isEmpty() ? QString() : target;
}

QString QVPathFromAliasRecord(const QByteArray &data)
{
    Q_UNUSED(data);
    return QString();
}

} // namespace zinnor

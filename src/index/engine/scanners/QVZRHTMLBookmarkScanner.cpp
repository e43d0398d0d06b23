#include "QVZRHTMLBookmarkScanner.h"

#include "QVHTMLLinkEnumerator.h"
#include "QVPathExtensions.h"
#include "QVRegularFile.h"

#include <QDir>
#include <QFileInfo>
#include <QUrl>

#include <unistd.h>

namespace zinnor {

QString QVZRHTMLBookmarkScanner::URLStringOfLink(const QString &href, const QString &folder)
{
    if (href.startsWith(QLatin1String("mailto:")))
        return QString();
    const qsizetype colon = href.indexOf(u':');
    const qsizetype slash = href.indexOf(u'/');
    const bool hasScheme = colon >= 0 && (slash < 0 || colon < slash);
    if (hasScheme)
        return href;
    QString path = folder + u'/' + QUrl::fromPercentEncoding(href.toUtf8());
    QString fragment;
    if (const qsizetype hash = path.lastIndexOf(u'#'); hash >= 0) {
        fragment = path.mid(hash);
        path.truncate(hash);
    }
    // Only files in the folder or below it.
    const QString cleaned = QDir::cleanPath(path);
    const QString cleanedFolder = QDir::cleanPath(folder);
    if (!cleaned.startsWith(cleanedFolder + u'/') && !(cleanedFolder == QLatin1String("/") && cleaned.size() > 1))
        return QString();
    return QString::fromUtf8(QUrl::fromLocalFile(cleaned).toEncoded()) + fragment;
}

bool QVZRHTMLBookmarkScanner::scanItems(QVZREngineIndexingCenter *center, bool usingCache,
                                        std::atomic<bool> *showDetails, const std::atomic<bool> *stop)
{
    Q_UNUSED(usingCache)
    for (const QString &file : rulePaths()) {
        if (stop && stop->load())
            break;
        const QString folder = stringByDeletingLastPathComponent(file);
        // A file that is there and cannot be opened says so; the links of
        // the others are read all the same.
        if (QFileInfo::exists(file)) {
            if (const int descriptor = QVOpenRegularFile(file); descriptor >= 0) {
                ::close(descriptor);
            } else {
                addAlertItemForUnreadableFile(file);
                continue;
            }
        }
        QVHTMLLinkEnumerator links(file);
        for (QString text = links.nextObject(); !text.isNull(); text = links.nextObject()) {
            if (stop && stop->load())
                break;
            const QString href = links.attributes().value(QStringLiteral("href")).toString();
            if (href.isEmpty() || text.isEmpty())
                continue;
            const QString URLString = URLStringOfLink(href, folder);
            if (!URLString.isNull())
                addBookmarkItemWithName(text, URLString);
            sendDetails(center, showDetails, text);
        }
    }
    return true;
}

} // namespace zinnor

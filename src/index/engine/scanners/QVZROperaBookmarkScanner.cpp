#include "QVZROperaBookmarkScanner.h"

#include "QVRegularFile.h"

#include <QFileInfo>
#include <QStringDecoder>

namespace zinnor {

namespace {

// UTF-8 when one of the header lines (those of the first 1024 bytes before
// the first empty line or record) names the encoding "utf8"; else Latin-1.
// Names after the header may hold any bytes: they do not decide.
bool isUtf8(const QByteArray &contents)
{
    for (const QByteArray &line : contents.left(1024).split('\n')) {
        const QByteArray trimmed = line.trimmed();
        if (trimmed.isEmpty() || trimmed.startsWith('#'))
            break;
        if (trimmed.contains("encoding") && trimmed.contains("utf8"))
            return true;
    }
    return false;
}

} // namespace

void QVZROperaBookmarkScanner::scanContents(const QByteArray &contents, const std::atomic<bool> *stop)
{
    const QString text = isUtf8(contents) ? QString::fromUtf8(contents) : QString::fromLatin1(contents);
    QString pendingName;
    for (const QStringView untrimmed : QStringView(text).split(u'\n')) {
        if (stop && stop->load())
            break;
        const QStringView line = untrimmed.trimmed();
        if (line.startsWith(u'#')) {
            pendingName.clear();
        } else if (line.startsWith(u"NAME=")) {
            pendingName = line.mid(5).toString();
        } else if (line.startsWith(u"URL=") && !pendingName.isEmpty()) {
            addBookmarkItemWithName(pendingName, line.mid(4).toString());
            pendingName.clear();
        }
    }
}

bool QVZROperaBookmarkScanner::scanItems(QVZREngineIndexingCenter *center, bool usingCache,
                                         std::atomic<bool> *showDetails, const std::atomic<bool> *stop)
{
    Q_UNUSED(center)
    Q_UNUSED(usingCache)
    Q_UNUSED(showDetails)
    if (const std::optional<QByteArray> contents = QVReadRegularFile(rulePath(), MaximumFileSize))
        scanContents(*contents, stop);
    else if (QFileInfo::exists(rulePath()))
        addAlertItemForUnreadableFile(rulePath());
    return true;
}

} // namespace zinnor

#include "QVZRPasteboardSnapshots.h"

#include "QVStringExtensions.h"
#include "QVStringTransformations.h"
#include "QVZRClipboardLogging.h"

#include <QElapsedTimer>

namespace zinnor {

QVPasteboardSnapshot QVZRFilteredSnapshot(const QVPasteboard &pasteboard,
                                          const std::function<bool(const QString &mimeType)> &predicate,
                                          quint64 *size)
{
    QVPasteboardSnapshot snapshot;
    quint64 total = 0;
    QList<QByteArray> distinct;
    for (const QString &mimeType : pasteboard.mimeTypes()) {
        if (predicate && !predicate(mimeType))
            continue;
        QElapsedTimer timer;
        timer.start();
        QByteArray data = pasteboard.dataForType(mimeType);
        const double seconds = timer.nsecsElapsed() / 1e9;
        if (seconds > 2.0)
            qCInfo(lcClipboard, "Reading pasteboard data for type %s took %f seconds.", qUtf8Printable(mimeType),
                   seconds);
        const auto same = std::find(distinct.cbegin(), distinct.cend(), data);
        if (same != distinct.cend()) {
            data = *same; // shares the earlier object
        } else {
            distinct.append(data);
            total += quint64(data.size());
        }
        snapshot.append({mimeType, data});
    }
    if (size)
        *size = total;
    return snapshot;
}

quint64 QVZRSnapshotSize(const QVPasteboardSnapshot &snapshot)
{
    QList<QByteArray> distinct;
    quint64 total = 0;
    for (const auto &[type, data] : snapshot) {
        if (std::find(distinct.cbegin(), distinct.cend(), data) != distinct.cend())
            continue;
        distinct.append(data);
        total += quint64(data.size());
    }
    return total;
}

QByteArray QVZRSnapshotData(const QVPasteboardSnapshot &snapshot, const QString &mimeType)
{
    for (const auto &[type, data] : snapshot) {
        if (type == mimeType)
            return data.isNull() ? QByteArray("") : data;
    }
    return QByteArray();
}

bool QVZRSnapshotHasType(const QVPasteboardSnapshot &snapshot, const QString &mimeType)
{
    return std::any_of(snapshot.cbegin(), snapshot.cend(), [&](const auto &entry) { return entry.first == mimeType; });
}

std::shared_ptr<QVPasteboard> QVZRPasteboardWithSnapshot(const QVPasteboardSnapshot &snapshot)
{
    std::shared_ptr<QVPasteboard> pasteboard = QVPasteboard::temporaryPasteboard();
    pasteboard->restoreFromSnapshot(snapshot);
    return pasteboard;
}

QString QVZRTrimmedString(const QVPasteboard &pasteboard)
{
    const QString text = string(pasteboard);
    if (text.isNull())
        return QString();
    return stringByTrimmingQuotes(stringByTrimmingWhitespaceCharacters(text));
}

} // namespace zinnor

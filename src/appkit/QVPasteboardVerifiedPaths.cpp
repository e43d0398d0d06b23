#include "QVPasteboardVerifiedPaths.h"

#include <QFileInfo>

std::optional<QStringList> verifiedPaths(const QVPasteboard &pasteboard)
{
    if (std::optional<QStringList> files = paths(pasteboard); files && !files->isEmpty())
        return files;
    const QString text = string(pasteboard);
    if (text.isEmpty())
        return std::nullopt;
    QStringList lines;
    for (const QString &line : text.split(u'\n')) {
        QString path = line;
        if (path.endsWith(u'\r'))
            path.chop(1);
        if (path.isEmpty())
            continue;
        if (!path.startsWith(u'/') || !QFileInfo::exists(path))
            return std::nullopt;
        lines.append(path);
    }
    return lines.isEmpty() ? std::nullopt : std::optional<QStringList>(lines);
}

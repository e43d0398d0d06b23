#include "QVPasteboardVerifiedPaths.h"

#include "QVPathExtensions.h"

#include <QFileInfo>
#include <QSet>

namespace zinnor {

namespace {

// The line without the double or single quotes that enclose it.
QString withoutEnclosingQuotes(const QString &line)
{
    if (line.size() >= 2 && (line.front() == u'"' || line.front() == u'\'') && line.back() == line.front())
        return line.mid(1, line.size() - 2);
    return line;
}

// Backslash escapes read as the shell reads them outside quotes: a
// backslash stands for the character after it; a last lone one stays.
QString withShellEscapesRead(const QString &path)
{
    QString result;
    result.reserve(path.size());
    for (qsizetype i = 0; i < path.size(); ++i) {
        if (path.at(i) == u'\\' && i + 1 < path.size())
            ++i;
        result.append(path.at(i));
    }
    return result;
}

bool isExistingAbsolutePath(const QString &path)
{
    return path.startsWith(u'/') && QFileInfo::exists(path);
}

} // namespace

std::optional<QStringList> verifiedPathsOfText(const QString &text)
{
    QStringList found;
    QSet<QString> seen;
    for (const QString &line : text.split(u'\n')) {
        const QString trimmed = line.trimmed();
        if (trimmed.isEmpty())
            continue;
        QString path = stringByExpandingTildeInPath(withoutEnclosingQuotes(trimmed));
        if (!isExistingAbsolutePath(path)) {
            path = withShellEscapesRead(path);
            if (!isExistingAbsolutePath(path))
                return std::nullopt;
        }
        if (!seen.contains(path)) {
            seen.insert(path);
            found.append(path);
        }
    }
    return found.isEmpty() ? std::nullopt : std::optional<QStringList>(found);
}

std::optional<QStringList> verifiedPaths(const QVPasteboard &pasteboard)
{
    if (std::optional<QStringList> files = paths(pasteboard); files && !files->isEmpty())
        return files;
    const QString text = string(pasteboard);
    if (text.isEmpty())
        return std::nullopt;
    return verifiedPathsOfText(text);
}

} // namespace zinnor

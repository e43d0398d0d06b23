// The checks an archive's entry passes before anything is written for it:
// its path made relative and free of "..", and a symbolic link's target
// kept inside the folder the archive unpacks into (with QVArchiveLinks for
// the links taken together). Shared by every unpacker, so they refuse the
// same entries.
#pragma once

#include <QString>
#include <QStringList>
#include <optional>

namespace zinnor {

// The entry's path as components: nothing for an absolute path or a ".."
// component; an empty list for the archive's own top (".", "./").
inline std::optional<QStringList> QVSafeArchiveComponents(const QString &path)
{
    if (path.isEmpty() || path.startsWith(u'/'))
        return std::nullopt;
    QStringList components;
    for (const QString &part : path.split(u'/', Qt::SkipEmptyParts)) {
        if (part == QLatin1String(".."))
            return std::nullopt;
        if (part != QLatin1String("."))
            components.append(part);
    }
    return components;
}

// The longest target the system can give a link (its path length limit).
constexpr qsizetype QVMaximumArchiveLinkTargetBytes = 4095;

// Whether the text of a link at the components with the target stays inside
// the folder (relative targets only). The links it passes through are
// judged with all the archive's links together, by QVArchiveLinks.
inline bool QVArchiveLinkStaysInside(const QStringList &components, const QString &target)
{
    if (target.isEmpty() || target.startsWith(u'/') || target.toUtf8().size() > QVMaximumArchiveLinkTargetBytes)
        return false;
    qsizetype depth = components.size() - 1; // the link's folder
    for (const QString &part : target.split(u'/', Qt::SkipEmptyParts)) {
        if (part == QLatin1String(".."))
            --depth;
        else if (part != QLatin1String("."))
            ++depth;
        if (depth < 0)
            return false;
    }
    return true;
}

} // namespace zinnor

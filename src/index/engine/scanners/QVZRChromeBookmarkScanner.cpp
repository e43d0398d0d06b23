#include "QVZRChromeBookmarkScanner.h"

#include "QVRegularFile.h"
#include "QVZRBrowserDataLocations.h"
#include "QVZRIndexEngineLogging.h"

#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>

namespace zinnor {

std::optional<QVariantList> QVZRChromeBookmarkScanner::rootFoldersOfBookmarksFile(const QByteArray &contents)
{
    const QJsonDocument document = QJsonDocument::fromJson(contents);
    if (!document.isObject())
        return std::nullopt;
    return document.object().value(QStringLiteral("roots")).toObject().toVariantMap().values();
}

std::optional<QVariantList> QVZRChromeBookmarkScanner::rootItems()
{
    QVariantList profiles;
    for (const QVZRChromeProfile &profile : QVZRChromeProfiles(rulePath(), QStringLiteral("Bookmarks"))) {
        // The browser's file, read only when it is a regular file.
        // A profile without bookmarks has no file; one the scan cannot read
        // is reported among the bookmarks of the others.
        const std::optional<QByteArray> contents = QVReadRegularFile(profile.filePath, MaximumFileSize);
        if (!contents) {
            if (QFileInfo::exists(profile.filePath))
                addAlertItemForUnreadableFile(profile.filePath);
            continue;
        }
        const std::optional<QVariantList> roots = rootFoldersOfBookmarksFile(*contents);
        if (!roots) {
            addAlertItemForUnreadableFile(profile.filePath);
            continue;
        }
        profiles.append(QVariantMap{{QStringLiteral("children"), *roots},
                                    {QStringLiteral("type"), QStringLiteral("folder")},
                                    {QStringLiteral("name"), profile.name},
                                    {QStringLiteral("id"), profile.folder}});
    }
    if (profiles.isEmpty())
        return std::nullopt;
    if (profiles.size() == 1)
        return profiles.first().toMap().value(QStringLiteral("children")).toList();
    return profiles;
}

void QVZRChromeBookmarkScanner::getChildren(const QVariant &node, Node &result) const
{
    if (node.typeId() != QMetaType::QVariantMap) {
        qCDebug(lcIndexEngineScanners, "Google Chrome Bookmark Scanner – Unexpected Element: %s",
                qUtf8Printable(node.toString()));
        return;
    }
    const QVariantMap map = node.toMap();
    const QString type = map.value(QStringLiteral("type")).toString();
    if (type == QLatin1String("folder")) {
        result.children = map.value(QStringLiteral("children")).toList();
        result.groupIdentifier = map.value(QStringLiteral("id")).toString();
        result.groupName = map.value(QStringLiteral("name")).toString();
    } else if (type == QLatin1String("url")) {
        result.URLString = map.value(QStringLiteral("url")).toString();
        result.name = map.value(QStringLiteral("name")).toString();
    }
}

} // namespace zinnor

// A document listed under the application it was browsed from (its recent
// documents, the indexed files it opens): it opens with that application, and
// its icon carries the application as a badge when the file would otherwise
// open in another one. Made by QVZRAppDocumentGroup and the recent-documents
// factory.
#pragma once

#include "QVZRPathItem.h"

namespace zinnor {

class QVZRAppDocumentItem : public QVZRPathItem
{
public:
    // The usage-statistics feature the class counts, whatever its rule.
    QString featureKey() const override { return QStringLiteral("RecentDocuments"); }
    static std::shared_ptr<QVZRAppDocumentItem> itemWithPath(const QString &path, const QString &type,
                                                             const QString &applicationPath);
    // One item per path, in order, paths in the trash and empty ones left out.
    static QVZRItemList appDocumentItemsWithPaths(const QStringList &paths, const QString &applicationPath);

    static QString staticClassName() { return QStringLiteral("QVZRAppDocumentItem"); }
    QString className() const override { return staticClassName(); }

    const QString &application() const { return m_application; }
    // The file's last access in seconds since 1970; 0 when it cannot be examined.
    double accessTimestamp() const { return m_accessTimestamp; }
    QString preferredApplication() const override { return m_application; }
    // The document icon, with the application's icon in its lower left
    // quarter above 16 points when another application opens it by default
    // ("_AddBadgeToAppDocuments").
    QVImage iconWithSize(const QSizeF &size, bool highlighted) const override;
    // Whether the icon at that height carries the badge.
    bool showsApplicationBadgeAtHeight(qreal height) const;

private:
    QString m_application;
    double m_accessTimestamp = 0;
};

} // namespace zinnor

// A file listed by a metadata rule (the recent items of the desktop's
// recently-used list): a path item that keeps selected metadata attributes
// of the file (its last use, say). Two items of one path are equal only with
// equal attributes, so a rescan that finds changed attributes replaces the
// item instead of merging into it. Its recent-usage date is the later of the
// recorded last use (else download) and the date Zinnor noted.
#pragma once

#include "QVZRPathItem.h"

#include <QVariantMap>

namespace zinnor {

inline const QString QVMetadataItemLastUsedDateKey = QStringLiteral("kMDItemLastUsedDate");
inline const QString QVMetadataItemDownloadedDateKey = QStringLiteral("kMDItemDownloadedDate");

class QVZRMetadataItem : public QVZRPathItem
{
public:
    // Null for a metadata item without a path ("kMDItemPath"); the values of
    // the named attributes are kept (none: nothing kept).
    static std::shared_ptr<QVZRMetadataItem> itemWithParent(const std::shared_ptr<QVZRObject> &parent,
                                                            const QVariantMap &metadataItem,
                                                            const QStringList &attributes);

    QVZRMetadataItem() = default;

    static QString staticClassName() { return QStringLiteral("QVZRMetadataItem"); }
    QString className() const override { return staticClassName(); }

    const QVariantMap &attributeValues() const { return m_attributeValues; }
    QVariant valueForAttribute(const QString &attribute) const { return m_attributeValues.value(attribute); }

    bool isEqual(const QVZRItem &other) const override;
    size_t hash() const override;
    void mergeWithItem(const std::shared_ptr<QVZRItem> &item, QVZRRegisteredObjects &registeredObjects) override;
    QDateTime recentUsageDate() const override;
    bool isSuitableForRecentDocuments() const override { return true; }

    // The attribute's date, or the latest date of its list; invalid else.
    QDateTime mostRecentDateForAttribute(const QString &attribute) const;

private:
    QVariantMap m_attributeValues;
};

} // namespace zinnor

// A file found by the live file search: a temporary path item that keeps the
// search index's attributes of the file and shows its display name; a mail
// message shows its subject, and who wrote to whom as its subtitle.
//
// Made by the live file search input from each result; lives as long as the
// result list.
#pragma once

#include "QVZRTemporaryPathItem.h"

#include <QVariantMap>

namespace zinnor {

class QVZRSpotlightItem : public QVZRTemporaryPathItem
{
public:
    // Null for attributes without a path.
    static std::shared_ptr<QVZRSpotlightItem> itemWithMetadataItem(const QVariantMap &metadataItem);

    QVZRSpotlightItem() = default;

    static QString staticClassName() { return QStringLiteral("QVZRSpotlightItem"); }
    QString className() const override { return staticClassName(); }

    const QVariantMap &metadataItem() const { return m_metadataItem; }
    bool isMailMessage() const;

    QString titleForDisplayContext(const QVZRDisplayContext *context) const override;
    QString itemListTitleForDisplayContext(const QVZRDisplayContext *context, quint64 options) const override;
    QString itemListSubtitleForDisplayContext(const QVZRDisplayContext *context,
                                              QVRange *emphasizedRange) const override;

    // The mail message's subtitle for the user's own addresses (the address
    // book has no card of the user here, so none are known).
    QString emailSubtitle(const QStringList &myAddresses) const;

private:
    QString title() const;
    // The attribute, else the message's own header.
    QStringList mailValues(const QString &attribute) const;

    QVariantMap m_metadataItem;
};

} // namespace zinnor

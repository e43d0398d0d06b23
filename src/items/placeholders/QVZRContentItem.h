// A second way to browse an item: the information of a folder or package
// lists an entry such as "Hidden Folder Contents" or "Package Contents" that
// browses the same item with other browse options. Made by the path items'
// information; lives as long as the list that shows it.
#pragma once

#include "QVZRItem.h"

namespace zinnor {

class QVZRContentItem : public QVZRItem
{
public:
    // A content item of the item, with the title and the browse options to
    // browse it with.
    static std::shared_ptr<QVZRContentItem> contentItemWithItem(const std::shared_ptr<QVZRItem> &item,
                                                                const QString &title, qint64 options);
    QVZRContentItem(std::shared_ptr<QVZRItem> representedItem, QString title, qint64 options);

    static QString staticClassName() { return QStringLiteral("QVZRContentItem"); }
    QString className() const override { return staticClassName(); }

    const std::shared_ptr<QVZRItem> &representedItem() const { return m_representedItem; }
    qint64 options() const { return m_options; }

    // The stored title.
    QString titleForDisplayContext(const QVZRDisplayContext *context) const override;
    QString subtitleForDisplayContext(const QVZRDisplayContext *context) const override;
    // "InfoBrowsing/Contents".
    QString iconName(bool highlighted) const override;
    // The represented item's answers for the stored options (the given ones
    // are not used).
    bool hasChildrenForDisplayContext(const QVZRDisplayContext *context, quint64 browseOptions) const override;
    QVZRItemList children(quint64 browseOptions = 0, std::shared_ptr<QVZRItem> *preferred = nullptr) const override;
    QVZRItemList infoItems() const override;

private:
    std::shared_ptr<QVZRItem> m_representedItem;
    QString m_title;
    qint64 m_options;
};

} // namespace zinnor

// A labelled piece of text shown when the user browses an item's
// information: its name, a path, a date, its kind. Made by the items'
// infoItems() (QVZRItem::nameInfoItem() and the kinds' additional items);
// it lives as long as the list that shows it.
#pragma once

#include "QVZRStringItem.h"

// What an information item shows.
enum QVZRInfoItemType : qint64 {
    QVZRInfoItemTypeName = 0,
    QVZRInfoItemTypeFileName = 1,
    QVZRInfoItemTypePath = 2,
    QVZRInfoItemTypeFullPath = 3,
    QVZRInfoItemTypeURL = 4,
    QVZRInfoItemTypeDate = 5,
    QVZRInfoItemTypeTextContents = 6,
    QVZRInfoItemTypeDetail = 7,
};

class QVZRInfoItem : public QVZRStringItem
{
public:
    // An information item of the source item (its parent) with the text, the
    // label shown beside it and the type.
    static std::shared_ptr<QVZRInfoItem> infoItemWithString(const QString &string, const QString &label,
                                                            QVZRInfoItemType type,
                                                            const std::shared_ptr<QVZRObject> &sourceItem);

    QVZRInfoItem(const QString &string, QString label, QVZRInfoItemType type);

    QString className() const override { return QStringLiteral("QVZRInfoItem"); }
    QString categoryName() const override { return QStringLiteral("Info"); }

    const QString &label() const { return m_label; }
    QVZRInfoItemType type() const { return m_type; }

    // The label.
    QString subtitleForDisplayContext(const QVZRDisplayContext *context) const override;
    // Information items have no information of their own.
    QVZRItemList infoItems() const override { return {}; }
    bool hasInfoItems() const override { return false; }

private:
    QString m_label;
    QVZRInfoItemType m_type;
};

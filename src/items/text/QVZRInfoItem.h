// A labelled piece of text shown when the user browses an item's
// information: its name, a path, a date, its kind. Made by the items'
// infoItems() (QVZRItem::nameInfoItem() and the kinds' additional items);
// it lives as long as the list that shows it.
#pragma once

#include "QVZRStringItem.h"

class QImage;

namespace zinnor {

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
    // The same without parent, with an icon name that overrides the type's.
    static std::shared_ptr<QVZRInfoItem> infoItemWithIconName(const QString &string, const QString &label,
                                                              QVZRInfoItemType type, const QString &iconName);
    // A detail (type 7) with a label.
    static std::shared_ptr<QVZRInfoItem> infoItemWithString(const QString &string, const QString &label);
    // A date item: the date in the full style (relative words where the
    // locale has them) and the short time.
    static std::shared_ptr<QVZRInfoItem> infoItemWithDate(const QDateTime &date, const QString &label);
    // The image facts of the file: dimensions, resolution, colour space,
    // colour profile, alpha; empty for a file that is no image.
    static QVZRItemList infoItemsForImageAtURL(const QUrl &url);
    static QVZRItemList infoItemsForImage(const QImage &image, bool hasImage);

    QVZRInfoItem(const QString &string, QString label, QVZRInfoItemType type);

    static QString staticClassName() { return QStringLiteral("QVZRInfoItem"); }
    QString className() const override { return staticClassName(); }
    QString categoryName() const override { return QStringLiteral("Info"); }

    const QString &label() const { return m_label; }
    QVZRInfoItemType type() const { return m_type; }
    QVZRInfoItemType infoItemType() const { return m_type; }
    void setIconName(const QString &iconName) { m_iconName = iconName; }

    // Text contents: the line and word counts; a path with "~"; else the text.
    QString originalName() const override;
    // The label, so that its words are searched with the text.
    QString searchSuffix() const override { return m_label; }
    // The label.
    QString subtitleForDisplayContext(const QVZRDisplayContext *context) const override;
    void getItemListExtraDetails(QString *details, double *truncatability, QVariantMap *proposedAttributes,
                                 const QVZRDisplayContext *context) const override;
    QString iconName(bool highlighted) const override;
    bool hasChildrenForDisplayContext(const QVZRDisplayContext *context, quint64 browseOptions) const override;
    // A path: its full path and file URL; a file name: its base name and
    // extension; otherwise the text's split.
    QVZRItemList children(quint64 browseOptions = 0, std::shared_ptr<QVZRItem> *preferred = nullptr) const override;
    // Without modifiers an item with children browses into them.
    QVZRActionResponse openInDisplayContext(const QVZRDisplayContext *context,
                                            const std::shared_ptr<QVZRItem> &argument, QVZRLaunchOptions options,
                                            QVZRItemList *items) override;
    QString openActionName() const override;
    // Dates and details have no information of their own.
    QVZRItemList infoItems() const override;
    bool hasInfoItems() const override;

private:
    QString m_label;
    QVZRInfoItemType m_type;
    QString m_iconName;
};

} // namespace zinnor

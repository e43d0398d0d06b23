/*
 * Gives a path item a name and subcategory chosen by its maker instead of ones read from the file.
 * A missing name is looked up on first use and then kept, while the subcategory selects the icon.
 * Merging with a newly scanned item brings both up to date.
 */
#include "QVZRAttributedPathItem.h"
#include "QVImage.h"

namespace zinnor {

std::shared_ptr<QVZRAttributedPathItem>
QVZRAttributedPathItem::attributedPathItem(const std::shared_ptr<QVZRObject> &parent, const QString &path,
                                           const QString &type, const QString &subcategoryName, const QString &name)
{
    auto item = pathItem<QVZRAttributedPathItem>(parent, path, type, nullptr);
    item->setAttributes(subcategoryName, name);
    return item;
}

QString QVZRAttributedPathItem::originalName() const
{
    // Null, not empty, stands for "no name given": an empty but non-null name is returned as it
    // is.
    if (m_name.isNull())
        m_name = QVZRPathItem::originalName();
    return m_name;
}

QString QVZRAttributedPathItem::itemListSubtitleForDisplayContext(const QVZRDisplayContext *context,
                                                                  QVRange *emphasizedRange) const
{
    Q_UNUSED(context)
    Q_UNUSED(emphasizedRange)
    return localizedCategoryName();
}

QString QVZRAttributedPathItem::iconName(bool highlighted) const
{
    // The leading blank requires some text before the ending: "Qt Release Notes" matches, "Release
    // Notes" alone does not. The test is case sensitive and uses the stored subcategory, not a
    // localized text.
    if (m_subcategoryName.endsWith(QLatin1String(" Reference File")))
        return QStringLiteral("Reference");
    if (m_subcategoryName.endsWith(QLatin1String(" Developer Guide")))
        return QStringLiteral("Guide");
    if (m_subcategoryName.endsWith(QLatin1String(" Release Notes")))
        return QStringLiteral("ReleaseNotes");
    return QVZRPathItem::iconName(highlighted);
}

QVImage QVZRAttributedPathItem::iconWithSize(const QSizeF &size, bool highlighted) const
{
    const QString name = iconName(highlighted);
    // A name for which no image is found falls through to the path item's icon.
    if (!name.isNull()) {
        const QVImage image = QVZRItemIconImageNamed(name);
        if (!image.isNull())
            return image;
    }
    return QVZRPathItem::iconWithSize(size, highlighted);
}

void QVZRAttributedPathItem::mergeWithItem(const std::shared_ptr<QVZRItem> &item,
                                           QVZRRegisteredObjects &registeredObjects)
{
    QVZRPathItem::mergeWithItem(item, registeredObjects);
    if (!item)
        return;
    const QString newName = item->originalName();
    // Comparing through originalName() first resolves a name not looked up yet, so a rescan
    // bringing the same name keeps the search characters.
    if (newName != originalName()) {
        invalidateSearchCharacters();
        m_name = newName;
    }
    // Other kinds of item leave the subcategory as it was.
    if (const auto *other = dynamic_cast<const QVZRAttributedPathItem *>(item.get()))
        m_subcategoryName = other->m_subcategoryName;
}

} // namespace zinnor

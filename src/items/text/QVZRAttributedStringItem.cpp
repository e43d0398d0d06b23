/*
 * Extends a plain string item with optional presentation values: subtitle, label, badge, icon and
 * preview address. The icon and the preview address replace the base class's answer only when they
 * are set, while the subtitle, label and badge are returned as they stand, even when empty.
 */
#include "QVZRAttributedStringItem.h"

namespace zinnor {

std::shared_ptr<QVZRAttributedStringItem>
QVZRAttributedStringItem::attributedStringItem(const QString &string, const std::shared_ptr<QVZRObject> &parent)
{
    // The string is passed twice, as the item's identifier and as its text, so items with equal
    // text also have equal identifiers.
    return QVZRItem::create<QVZRAttributedStringItem>(parent, string, string);
}

QString QVZRAttributedStringItem::subtitleForDisplayContext(const QVZRDisplayContext *context) const
{
    Q_UNUSED(context)
    return m_subtitle;
}

bool QVZRAttributedStringItem::shouldShowItemListSubtitleForDisplayContext(const QVZRDisplayContext *context) const
{
    // The flag can only force the subtitle on; when it is false, the base class still decides.
    return m_alwaysShowsSubtitle || QVZRStringItem::shouldShowItemListSubtitleForDisplayContext(context);
}

// Fills in the details alone and leaves the other output values untouched. The details pointer may
// be null.
void QVZRAttributedStringItem::getItemListExtraDetails(QString *details, double *truncatability,
                                                       QVariantMap *proposedAttributes,
                                                       const QVZRDisplayContext *context) const
{
    Q_UNUSED(truncatability)
    Q_UNUSED(proposedAttributes)
    Q_UNUSED(context)
    if (details)
        *details = m_label;
}

QString QVZRAttributedStringItem::itemListLabeledExtraDetailsForDisplayContext(const QVZRDisplayContext *context,
                                                                               QVRange *deemphasizedRange) const
{
    Q_UNUSED(context)
    Q_UNUSED(deemphasizedRange)
    return m_badge;
}

QVImage QVZRAttributedStringItem::iconWithSize(const QSizeF &size, bool highlighted) const
{
    return m_icon.isNull() ? QVZRStringItem::iconWithSize(size, highlighted) : m_icon;
}

QList<QUrl> QVZRAttributedStringItem::quickLookURLs() const
{
    // A single address replaces the base class's list and is not added to it.
    return m_quickLookURL.isEmpty() ? QVZRStringItem::quickLookURLs() : QList<QUrl>{m_quickLookURL};
}

} // namespace zinnor

/*
 * Lets values set from outside take the place of what a URL item would work out itself. The icon,
 * Quick Look URL and extra details fall back to QVZRURLItem when unset, whereas the subtitle and
 * badge are returned as they are, even when empty.
 */
#include "QVZRAttributedURLItem.h"

namespace zinnor {

std::shared_ptr<QVZRAttributedURLItem>
QVZRAttributedURLItem::itemWithParent(const std::shared_ptr<QVZRObject> &parent, const QString &URLString,
                                      const QString &name, const QString &subtitle, const QVImage &icon)
{
    // The label, badge and Quick Look URL stay unset here; callers add them afterwards.
    auto item = QVZRURLItem::urlItemWithParent<QVZRAttributedURLItem>(parent, URLString, name);
    item->setSubtitle(subtitle);
    item->setIcon(icon);
    return item;
}

QVZRAttributedURLItem::QVZRAttributedURLItem(const QString &name)
    : QVZRURLItem(name)
{ }

QList<QUrl> QVZRAttributedURLItem::quickLookURLs() const
{
    if (!m_quickLookURL.isEmpty())
        return {m_quickLookURL};
    return QVZRURLItem::quickLookURLs();
}

QVImage QVZRAttributedURLItem::iconWithSize(const QSizeF &size, bool highlighted) const
{
    // A set icon is returned as it is, whatever size or highlighting is asked for.
    if (!m_icon.isNull())
        return m_icon;
    return QVZRURLItem::iconWithSize(size, highlighted);
}

bool QVZRAttributedURLItem::shouldShowItemListSubtitleForDisplayContext(const QVZRDisplayContext *context) const
{
    // The flag can only force the subtitle to show; when it is off, the base class decides.
    return m_alwaysShowsSubtitle || QVZRURLItem::shouldShowItemListSubtitleForDisplayContext(context);
}

QString QVZRAttributedURLItem::subtitleForDisplayContext(const QVZRDisplayContext *context) const
{
    Q_UNUSED(context)
    return m_subtitle;
}

QString QVZRAttributedURLItem::itemListLabeledExtraDetailsForDisplayContext(const QVZRDisplayContext *context,
                                                                            QVRange *deemphasizedRange) const
{
    Q_UNUSED(context)
    Q_UNUSED(deemphasizedRange)
    return m_badge;
}

void QVZRAttributedURLItem::getItemListExtraDetails(QString *details, double *truncatability,
                                                    QVariantMap *proposedAttributes,
                                                    const QVZRDisplayContext *context) const
{
    // A label replaces the inherited details completely: truncatability and proposedAttributes are
    // then left untouched.
    if (!m_label.isEmpty()) {
        if (details)
            *details = m_label;
        return;
    }
    QVZRURLItem::getItemListExtraDetails(details, truncatability, proposedAttributes, context);
}

} // namespace zinnor

/*
 * Chooses title, subtitle and extra detail by one test: whether the context is showing this item's
 * siblings. If so, the URL becomes the title and the label the subtitle; otherwise, or without a
 * context, both come from the URL item.
 */
#include "QVZRLabeledURLItem.h"

#include "QVUserDefaults.h"
#include "QVZRDisplayContext.h"

namespace zinnor {

QVZRLabeledURLItem::QVZRLabeledURLItem(const QString &name, QString label)
    : QVZRURLItem(name)
    , m_label(std::move(label))
{ }

void QVZRLabeledURLItem::mergeWithItem(const std::shared_ptr<QVZRItem> &item, QVZRRegisteredObjects &registeredObjects)
{
    QVZRURLItem::mergeWithItem(item, registeredObjects);
    // QString's comparison treats a null and an empty string as equal, so isNull() is compared
    // too; without it a change from no label to an empty one would be missed.
    if (const auto twin = std::dynamic_pointer_cast<QVZRLabeledURLItem>(item);
        twin && (twin->m_label != m_label || twin->m_label.isNull() != m_label.isNull()))
        m_label = twin->m_label;
}

QString QVZRLabeledURLItem::titleForDisplayContext(const QVZRDisplayContext *context) const
{
    if (context && context->isShowingSiblingsOfItem(*this))
        return URLString();
    return QVZRURLItem::titleForDisplayContext(context);
}

QString QVZRLabeledURLItem::subtitleForDisplayContext(const QVZRDisplayContext *context) const
{
    if (context && context->isShowingSiblingsOfItem(*this))
        return m_label;
    return QVZRURLItem::subtitleForDisplayContext(context);
}

void QVZRLabeledURLItem::getItemListExtraDetails(QString *details, double *truncatability,
                                                 QVariantMap *proposedAttributes,
                                                 const QVZRDisplayContext *context) const
{
    // When a condition fails, *details is left untouched, not cleared, so the caller's value
    // stands.
    Q_UNUSED(truncatability)
    Q_UNUSED(proposedAttributes)
    if (details && context && shouldShowItemListLabelDuringContactBrowsing() && context->isShowingSiblingsOfItem(*this))
        *details = m_label;
}

bool QVZRLabeledURLItem::shouldShowItemListLabelDuringContactBrowsing()
{
    return !QVUserDefaults::standardUserDefaults().boolForKey(QStringLiteral("ShowItemListSubtitles"));
}

} // namespace zinnor

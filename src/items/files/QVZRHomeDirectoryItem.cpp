#include "QVZRHomeDirectoryItem.h"

#include "QVLocalization.h"
#include "QVZRDisplayContext.h"

namespace zinnor {

void QVZRHomeDirectoryItem::getItemListExtraDetails(QString *details, double *truncatability,
                                                    QVariantMap *proposedAttributes,
                                                    const QVZRDisplayContext *context) const
{
    if (context && context->isBrowsingInfo()) {
        if (details)
            *details = QVLocalizedString(QStringLiteral("Home"));
        return;
    }
    QVZRPathItem::getItemListExtraDetails(details, truncatability, proposedAttributes, context);
}

} // namespace zinnor

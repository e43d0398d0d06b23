// The home folder of a user account (the user account items list it): a
// folder whose details read "Home" while its information is browsed.
#pragma once

#include "QVZRPathItem.h"

namespace zinnor {

class QVZRHomeDirectoryItem : public QVZRPathItem
{
public:
    static QString staticClassName() { return QStringLiteral("QVZRHomeDirectoryItem"); }
    QString className() const override { return staticClassName(); }
    void getItemListExtraDetails(QString *details, double *truncatability, QVariantMap *proposedAttributes,
                                 const QVZRDisplayContext *context) const override;
};

} // namespace zinnor

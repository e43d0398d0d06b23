// Stands for the page the user's web browser shows at the moment. No
// browser on this system tells which page that is, so the proxy stands for
// no item (the proxy base's answer); it keeps its place among the proxies.
#pragma once

#include "QVZRProxy.h"

namespace zinnor {

class QVZRCurrentSafariPageProxy : public QVZRProxy
{
public:
    static QString staticClassName() { return QStringLiteral("QVZRCurrentSafariPageProxy"); }
    QString className() const override { return staticClassName(); }
    // "Current Safari Page" of the "Proxies" string table.
    QString originalName() const override;
};

} // namespace zinnor

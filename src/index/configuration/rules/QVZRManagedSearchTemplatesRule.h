// The search templates that ship with the program, read from the bundle by
// QVZRSearchTemplatesScanner. They are the program's own resources: only
// their command URLs run as local commands.
#pragma once

#include "QVZRSearchTemplatesRule.h"
#include "QVZRSearchTemplatesScanner.h"

namespace zinnor {

class QVZRManagedSearchTemplatesRule : public QVZRSearchTemplatesRule
{
public:
    static QString staticClassName() { return QStringLiteral("QVZRManagedSearchTemplatesRule"); }
    QString className() const override { return staticClassName(); }
    QString indexScannerClass() const override { return QVZRSearchTemplatesScanner::staticClassName(); }
    // A scan without the indexing engine: reads the resource now and takes
    // its templates (main thread).
    void scanTemplates(const QString &resourcePath = QString());
};

} // namespace zinnor

// The search templates that ship with the program, read from the bundle by
// QVZRSearchTemplatesScanner. They are the program's own resources: only
// their command URLs run as local commands.
#pragma once

#include "QVZRSearchTemplatesRule.h"

class QVZRManagedSearchTemplatesRule : public QVZRSearchTemplatesRule
{
public:
    QString className() const override { return QStringLiteral("QVZRManagedSearchTemplatesRule"); }
    QString indexScannerClass() const override { return QStringLiteral("QVZRSearchTemplatesScanner"); }
    // A scan without the indexing engine: reads the resource now and takes
    // its templates (main thread).
    void scanTemplates(const QString &resourcePath = QString());
};

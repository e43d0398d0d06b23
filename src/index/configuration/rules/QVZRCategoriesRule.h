// The rule that holds the item categories and counts the e-mail and URL
// domains of the indexed items. The configuration makes one at every load,
// before it reads the stored rules; it takes part in the index enumeration
// only where the options ask for it.
#pragma once

#include "QVZRIndexingRule.h"

class QVZRCategoriesRule : public QVZRIndexingRule
{
public:
    QString className() const override { return QStringLiteral("QVZRCategoriesRule"); }
    QString nonLocalizedRuleName() const override { return QStringLiteral("Categories"); }
    quint64 grouping() const override { return 1; }
    qint64 comparingPrecedence() const override { return 1; }
    QString indexScannerClass() const override { return QStringLiteral("QVZRCategoryScanner"); }
};

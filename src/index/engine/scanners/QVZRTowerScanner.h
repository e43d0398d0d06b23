// The scan of the git client's repositories: one repository item per entry
// of its settings file (QVZRTowerRule::readSettings), in the file's order,
// parent the repositories rule. No settings file: no items, success; one that
// cannot be read or is no JSON: failure, so that the rule keeps its items.
#pragma once

#include "QVZRIndexScannerBase.h"

namespace zinnor {

class QVZRTowerScanner : public QVZRIndexScannerBase
{
public:
    using QVZRIndexScannerBase::QVZRIndexScannerBase;

    static QString staticClassName() { return QStringLiteral("QVZRTowerScanner"); }
    QString className() const override { return staticClassName(); }
    bool scanItems(QVZREngineIndexingCenter *center, bool usingCache, std::atomic<bool> *showDetails,
                   const std::atomic<bool> *stop) override;
};

} // namespace zinnor

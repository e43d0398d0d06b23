// The scanner of the themes rule: one theme item per installed theme that
// loads here and is not itself the dark variant of another, with the rule as
// parent; an item says whether its theme has a dark variant (a theme
// "<identifier>.dark" among the installed ones). The indexing centre makes it
// by class name once install() has registered it. Runs on the scan thread.
#pragma once

#include "QVZRIndexScannerBase.h"

namespace zinnor {

class QVZRThemesScanner : public QVZRIndexScannerBase
{
public:
    using QVZRIndexScannerBase::QVZRIndexScannerBase;

    // Registers the class with the indexing engine.
    static void install();

    static QString staticClassName() { return QStringLiteral("QVZRThemesScanner"); }
    QString className() const override { return staticClassName(); }
    bool scanItems(QVZREngineIndexingCenter *center, bool usingCache, std::atomic<bool> *showDetails,
                   const std::atomic<bool> *stop) override;
};

} // namespace zinnor

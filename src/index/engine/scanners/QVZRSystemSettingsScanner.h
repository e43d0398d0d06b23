// The scan of the desktop settings' panels (QVSettingsPanels): one settings
// panel item per panel of the running desktop, parent the settings rule, in
// the order the folders give them. It reads the application folders afresh
// each time: no index cache.
#pragma once

#include "QVZRIndexScannerBase.h"

namespace zinnor {

class QVZRSystemSettingsScanner : public QVZRIndexScannerBase
{
public:
    using QVZRIndexScannerBase::QVZRIndexScannerBase;

    static QString staticClassName() { return QStringLiteral("QVZRSystemSettingsScanner"); }
    QString className() const override { return staticClassName(); }
    // Always succeeds; runs through the base's timing, so the rule records
    // when it was scanned like every other rule.
    bool scanItems(QVZREngineIndexingCenter *center, bool usingCache, std::atomic<bool> *showDetails,
                   const std::atomic<bool> *stop) override;
};

} // namespace zinnor

// The scan of the user's calendars or task lists (QVEventStore): one calendar
// item each, parent the calendars rule or the reminder lists rule. Writable
// calendars always, read-only ones only with the rule's
// "includeReadOnlyCalendars"; calendars without a title are left out.
#pragma once

#include "QVZRIndexScannerBase.h"

namespace zinnor {

class QVZREventStoreScanner : public QVZRIndexScannerBase
{
public:
    using QVZRIndexScannerBase::QVZRIndexScannerBase;

    static QString staticClassName() { return QStringLiteral("QVZREventStoreScanner"); }
    QString className() const override { return staticClassName(); }
    bool scanItems(QVZREngineIndexingCenter *center, bool usingCache, std::atomic<bool> *showDetails,
                   const std::atomic<bool> *stop) override;
};

} // namespace zinnor

// The scanner of the mounted volumes rule: a path item of every mounted
// volume the mount table lists, in mount order (the rule sorts its children
// itself). Keeps no cache; the volume observer rescans on every mount and
// unmount.
#pragma once

#include "QVZRIndexScannerBase.h"

namespace zinnor {

class QVZRMountedVolumeScanner : public QVZRIndexScannerBase
{
public:
    using QVZRIndexScannerBase::QVZRIndexScannerBase;

    static QString staticClassName() { return QStringLiteral("QVZRMountedVolumeScanner"); }
    QString className() const override { return staticClassName(); }

    bool scanItems(QVZREngineIndexingCenter *center, bool usingCache, std::atomic<bool> *showDetails,
                   const std::atomic<bool> *stop) override;
};

} // namespace zinnor

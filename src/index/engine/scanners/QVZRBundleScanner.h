// The abstract scanner of bundles that carry one file-name suffix in a list
// of folders (settings panes, plug-ins): a kind names its folders, its suffix
// and whether symbolic links are left out, and gets one bundle item per
// bundle identifier — a bundle in a later folder replaces one of the same
// identifier in an earlier folder, and a link never displaces the bundle it
// points to. The base scans no folder. It keeps no cache.
//
// The indexing centre runs it on its scan thread.
#pragma once

#include "QVZRIndexScannerBase.h"

#include <QStringList>

namespace zinnor {

class QVZRBundleScanner : public QVZRIndexScannerBase
{
public:
    using QVZRIndexScannerBase::QVZRIndexScannerBase;

    static QString staticClassName() { return QStringLiteral("QVZRBundleScanner"); }
    QString className() const override { return staticClassName(); }

    // The folders, in order; none here.
    virtual QStringList folders() const { return {}; }
    // The suffix of the bundles' names (".prefPane"); none here.
    virtual QString suffix() const { return QString(); }
    // Whether entries that are symbolic links are left out.
    virtual bool shouldExcludeSymlinks() const { return true; }

    bool scanItems(QVZREngineIndexingCenter *center, bool usingCache, std::atomic<bool> *showDetails,
                   const std::atomic<bool> *stop) override;
};

} // namespace zinnor

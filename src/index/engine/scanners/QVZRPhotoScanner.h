// The scanner of the photo rule: reads the photo library (QVPhotoLibrary)
// and makes one item per photo, album and event, the groups holding the
// photo items of their members. Photos are made whenever anything is
// wanted; without "includePhotos" they serve only as the groups' members.
// It keeps no cache.
#pragma once

#include "QVZRIndexScannerBase.h"

namespace zinnor {

class QVZRPhotoScanner : public QVZRIndexScannerBase
{
public:
    explicit QVZRPhotoScanner(std::shared_ptr<QVZRIndexingRule> rule);

    static QString staticClassName() { return QStringLiteral("QVZRPhotoScanner"); }
    QString className() const override { return staticClassName(); }
    // Always succeeds: a library that cannot be read gives nothing (logged).
    bool scanItems(QVZREngineIndexingCenter *center, bool usingCache, std::atomic<bool> *showDetails,
                   const std::atomic<bool> *stop) override;

private:
    bool m_includeEvents = true;
    bool m_includeAlbums = true;
    bool m_includePhotos = true;
};

} // namespace zinnor

// The "Index" folder of the application's cache folder, where the per-rule
// index cache files of the scanners live ("<cache name>.cache"). The scanners
// and the configuration's clean-up of unclaimed cache files ask it for the
// folder's path; the first such question of a launch sets the folder up,
// migrating or discarding the caches of older builds (by the previously run
// build, QVZRVersion).
#pragma once

#include "QVCacheManager.h"

namespace zinnor {

class QVZRCacheManager : public QVCacheManager
{
public:
    // Builds at or below this wrote their index caches straight into the
    // cache folder, which becomes the Index folder.
    static constexpr qint64 LastBuildWithoutIndexFolder = 520;
    // Builds at or below this wrote an application cache of another layout.
    static constexpr qint64 LastBuildWithOldApplicationsCache = 6230;

    // The Index folder's path; sets the folder up on the first call.
    static QString indexCacheFolderPath();

    // The set-up for the build that ran before (-1: none, a first run):
    //  - a stored build from 0 to 520 whose cache folder exists without an
    //    Index folder: the whole cache folder becomes the Index folder;
    //  - otherwise the Index folder is made when missing;
    //  - and up to build 6230 the old "Applications.cache" is deleted.
    // A move of the cache folder that an earlier launch began and did not end
    // (its "<cache folder>.tmp" is there, the Index folder is not) is
    // finished first, whatever the build before, and counts as the move.
    // A first run never migrates: its cache folder holds only what this build
    // wrote (the crash guards, the application-info cache).
    static void setUpIndexCacheFolder(qint64 previousVersion);
};

} // namespace zinnor

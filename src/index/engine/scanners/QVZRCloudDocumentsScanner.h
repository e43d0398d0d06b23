// The scanner of the cloud documents rule: every entry of the sync clients'
// folders, at every level, folders included; hidden entries (the clients'
// own databases such as ".sync_….db") are left out and the contents of
// packages are not entered. Then the drives of the online accounts, each
// down to the rule's levels of subfolders, walked so that a drive that does
// not answer (QVZROnlineDriveWalk) costs at most the time limit: what it
// listed until then is kept and an alert item says that it did not answer.
// Keeps no cache.
//
// The folders and the levels are taken from the rule when the scanner is
// made (main thread); the drives are asked for on the scan thread, so a
// slow volume monitor holds neither the start nor the window.
#pragma once

#include "QVOnlineAccountDrives.h"
#include "QVZRIndexScannerBase.h"
#include "QVZROnlineDriveWalk.h"

namespace zinnor {

class QVZRCloudDocumentsScanner : public QVZRIndexScannerBase
{
public:
    explicit QVZRCloudDocumentsScanner(std::shared_ptr<QVZRIndexingRule> rule);

    static QString staticClassName() { return QStringLiteral("QVZRCloudDocumentsScanner"); }
    QString className() const override { return staticClassName(); }

    bool scanItems(QVZREngineIndexingCenter *center, bool usingCache, std::atomic<bool> *showDetails,
                   const std::atomic<bool> *stop) override;

    // A drive's folder listing that takes longer than this ends its walk.
    static constexpr int OnlineDriveTimeoutMs = 20'000;

    // Where the drives come from and how they are listed: the volume
    // monitor and the local folder lister with the limit above, unless the
    // tests put others in place (empty functions and 0 restore those).
    struct OnlineDriveSource
    {
        std::function<QList<QVOnlineAccountDrive>()> drives;
        QVZROnlineDriveWalk::Lister lister;
        int timeoutMs = 0;
    };
    static void setOnlineDriveSource(OnlineDriveSource source);

private:
    void scanOnlineDrive(const QVOnlineAccountDrive &drive, const OnlineDriveSource &source,
                         const std::atomic<bool> *stop);

    QStringList m_folders;
    quint64 m_onlineDriveLevels = 0;
};

} // namespace zinnor

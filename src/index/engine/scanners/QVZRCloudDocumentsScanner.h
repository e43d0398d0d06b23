// The scanner of the cloud documents rule: every entry of the sync clients'
// folders, at every level, folders included; hidden entries (the clients'
// own databases such as ".sync_….db") are left out and the contents of
// packages are not entered. Keeps no cache.
//
// The folders are taken from the rule's class when the scanner is made
// (main thread).
#pragma once

#include "QVZRIndexScannerBase.h"

class QVZRCloudDocumentsScanner : public QVZRIndexScannerBase
{
public:
    explicit QVZRCloudDocumentsScanner(std::shared_ptr<QVZRIndexingRule> rule);

    static QString staticClassName() { return QStringLiteral("QVZRCloudDocumentsScanner"); }
    QString className() const override { return staticClassName(); }

    bool scanItems(QVZREngineIndexingCenter *center, bool usingCache, std::atomic<bool> *showDetails,
                   const std::atomic<bool> *stop) override;

private:
    QStringList m_folders;
};

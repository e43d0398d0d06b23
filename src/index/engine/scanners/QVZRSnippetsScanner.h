// The scanner of the snippets rule: the direct entries of each of the rule's
// snippet folders, in folder order, each folder's entries sorted by name. A
// property-list snippet (the special snippet extension) and a "txt", "rtf" or
// "rtfd" entry become snippet items; everything else, subfolders included,
// is left out. Keeps no cache: a snippet folder holds a handful of files.
// A folder that is there and cannot be listed (or is a file) shows as an
// alert item among the snippets of the others.
//
// The folders are copied from the rule when the scanner is made (main
// thread); the scan thread reads only that copy.
#pragma once

#include "QVZRIndexScannerBase.h"

namespace zinnor {

class QVZRSnippetsScanner : public QVZRIndexScannerBase
{
public:
    explicit QVZRSnippetsScanner(std::shared_ptr<QVZRIndexingRule> rule);

    static QString staticClassName() { return QStringLiteral("QVZRSnippetsScanner"); }
    QString className() const override { return staticClassName(); }

    bool scanItems(QVZREngineIndexingCenter *center, bool usingCache, std::atomic<bool> *showDetails,
                   const std::atomic<bool> *stop) override;

    // Whether an entry of a snippet folder with this name is a snippet.
    static bool isSnippetFileName(const QString &name);

private:
    QStringList m_folders;
};

} // namespace zinnor

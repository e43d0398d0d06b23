// The bookmarks of the older Opera's text file ("bookmarks.adr"): records
// opened by "#" lines whose "NAME=" and "URL=" lines make one bookmark each
// (the first URL of a record). Folders are not kept: every bookmark hangs
// under the rule. Reached where a bookmarks rule's path names such a file.
#pragma once

#include "QVZRBookmarkScanner.h"

namespace zinnor {

class QVZROperaBookmarkScanner : public QVZRBookmarkScanner
{
public:
    using QVZRBookmarkScanner::QVZRBookmarkScanner;
    static QString staticClassName() { return QStringLiteral("QVZROperaBookmarkScanner"); }
    QString className() const override { return staticClassName(); }

    bool scanItems(QVZREngineIndexingCenter *center, bool usingCache, std::atomic<bool> *showDetails,
                   const std::atomic<bool> *stop) override;
    // The bookmarks of a file's contents (UTF-8 when its header says so,
    // else Latin-1).
    void scanContents(const QByteArray &contents, const std::atomic<bool> *stop = nullptr);
};

} // namespace zinnor

// The links of HTML files as bookmarks under the rule: exported bookmark
// files and the older OmniWeb's bookmarks and favourites. A relative link
// is a file next to the HTML file: its path is resolved, and a link that
// leads out of the HTML file's folder gives nothing (such a file is outside
// data: "../../.ssh/id_rsa" must not become an item to open). "mailto:"
// links give nothing.
#pragma once

#include "QVZRBookmarkScanner.h"

namespace zinnor {

class QVZRHTMLBookmarkScanner : public QVZRBookmarkScanner
{
public:
    using QVZRBookmarkScanner::QVZRBookmarkScanner;
    static QString staticClassName() { return QStringLiteral("QVZRHTMLBookmarkScanner"); }
    QString className() const override { return staticClassName(); }

    bool scanItems(QVZREngineIndexingCenter *center, bool usingCache, std::atomic<bool> *showDetails,
                   const std::atomic<bool> *stop) override;

    // The URL a link's "href" stands for in an HTML file of the folder: the
    // "href" itself when it names a scheme before its first "/", the file URL
    // of a relative one inside the folder (fragment kept); null for a
    // "mailto:" link or a relative one that leaves the folder.
    static QString URLStringOfLink(const QString &href, const QString &folder);
};

} // namespace zinnor

// The bookmarks of Safari's "Bookmarks.plist" (a property list of nested
// nodes), all of them or, with the rule's scope 1, those of the favourites
// bar. The browser does not exist on this system; the scanner reads such a
// file wherever a bookmarks rule's path names one.
#pragma once

#include "QVZRGenericBookmarkScanner.h"

namespace zinnor {

class QVZRSafariBookmarkScanner : public QVZRGenericBookmarkScanner
{
public:
    using QVZRGenericBookmarkScanner::QVZRGenericBookmarkScanner;
    static QString staticClassName() { return QStringLiteral("QVZRSafariBookmarkScanner"); }
    QString className() const override { return staticClassName(); }

protected:
    std::optional<QVariantList> rootItems() override;
    void getChildren(const QVariant &node, Node &result) const override;
};

} // namespace zinnor

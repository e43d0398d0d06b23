// The bookmarks of a Chrome-format data folder (Chrome, Chromium, Opera): the
// JSON "Bookmarks" file of every profile. With one profile its root folders
// (the bookmarks bar, other bookmarks…) hang directly under the rule; with
// several, each profile is a group named by its display name holding its root
// folders. A profile whose file is missing is left out; one whose file
// cannot be read or does not parse is left out with an alert item that
// names the file.
#pragma once

#include "QVZRGenericBookmarkScanner.h"

namespace zinnor {

class QVZRChromeBookmarkScanner : public QVZRGenericBookmarkScanner
{
public:
    using QVZRGenericBookmarkScanner::QVZRGenericBookmarkScanner;
    static QString staticClassName() { return QStringLiteral("QVZRChromeBookmarkScanner"); }
    QString className() const override { return staticClassName(); }

    // The root folders of one "Bookmarks" file's contents, or nothing when
    // it is no JSON object.
    static std::optional<QVariantList> rootFoldersOfBookmarksFile(const QByteArray &contents);

protected:
    std::optional<QVariantList> rootItems() override;
    void getChildren(const QVariant &node, Node &result) const override;
};

} // namespace zinnor

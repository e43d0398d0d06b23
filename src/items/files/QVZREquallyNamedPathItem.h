// A temporary path item that shows, as its list subtitle, just enough of the
// folders above it to tell it from the other items of the same name in its
// list (…/Work, …/Projects/Work). Made for lists of files that may share
// names, such as the send-to targets the habits remember and the
// applications that open an item. An installed application's name is the
// one its desktop entry gives: two applications of the same name show the
// file names of their entries (…/org.example.Editor.desktop).
#pragma once

#include "QVZRTemporaryPathItem.h"

#include <QStringList>

namespace zinnor {

class QVZREquallyNamedPathItem : public QVZRTemporaryPathItem
{
public:
    // The items of the paths in order, paths in the trash left out; null for
    // no paths.
    static std::optional<QVZRItemList> equallyNamedItemsWithPaths(const QStringList &paths);

    static QString staticClassName() { return QStringLiteral("QVZREquallyNamedPathItem"); }
    QString className() const override { return staticClassName(); }

    QString itemListSubtitleForDisplayContext(const QVZRDisplayContext *context,
                                              QVRange *emphasizedRange) const override;
    // Its subtitle is what tells it from the others of its name: shown even
    // where the list shows no subtitles, but never among info items.
    bool shouldShowItemListSubtitleForDisplayContext(const QVZRDisplayContext *context) const override;
    qint64 foldersShown() const { return m_folders; }

private:
    void adjustToEquallyNamedItems(const QList<std::shared_ptr<QVZREquallyNamedPathItem>> &group);

    // "/" first for an absolute path, then each name; then the shown name
    // where it is not the file name.
    QStringList m_pathComponents;
    qint64 m_folders = 0;
};

} // namespace zinnor

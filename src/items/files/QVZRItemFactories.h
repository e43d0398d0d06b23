// The factories that make file, text and volume items without naming their
// kinds: browsing, drops and pastes, the text splitting of string items, the
// property-list nodes, the recent documents of applications and the volume
// list call them. Every factory answers null (or an empty list) rather than
// failing.
#pragma once

#include "QVZRItem.h"

class QVFile;

class QVZRItemFactories
{
public:
    // Registers the path-item factory that QVZRItem::itemWithPath uses; the
    // program calls it at start-up.
    static void install();

    // A temporary path item (no parent) of the path; the type token may be null.
    static std::shared_ptr<QVZRItem> itemWithPath(const QString &path, const QString &type = QString());
    // The same for an entry of a file walk.
    static std::shared_ptr<QVZRItem> itemWithFile(const QVFile &file);
    static std::shared_ptr<QVZRItem> itemWithHomeDirectory(const QString &path);
    // The placeholder of an empty folder, with the folder's path.
    static std::shared_ptr<QVZRItem> emptyFolderItemWithPath(const QString &path);
    static std::shared_ptr<QVZRItem> filesystemRootItemWithParent(const std::shared_ptr<QVZRObject> &parent);
    // A string item of the text.
    static std::shared_ptr<QVZRItem> itemWithString(const QString &string,
                                                    const std::shared_ptr<QVZRObject> &parent = nullptr);
    // The items of the paths ("~" expanded), in order.
    static QVZRItemList itemsWithPaths(const QStringList &paths);
    // An existing absolute path other than "/" ("~" expanded) becomes a named
    // path item named by the string; anything else the item of the text.
    static std::shared_ptr<QVZRItem> itemFromStringOrPathOrURLString(const QString &string,
                                                                     const std::shared_ptr<QVZRObject> &parent);
    // The items of the text's lines.
    static QVZRItemList itemsFromLinesOfString(const QString &string, const std::shared_ptr<QVZRObject> &parent);
    // The application's recent documents, then (appendAppDocuments) the
    // indexed files it opens that are not among them, most recently used
    // first; preferred receives the index of the first appended item.
    static QVZRItemList recentItemsOfApplication(const QString &applicationPath, bool appendAppDocuments,
                                                 qsizetype *preferred);
    // A path item of each mounted volume ("<removable-volume>" for the user's
    // removable media under /run/media and /media), in mount order or sorted
    // by precedence and name.
    static QVZRItemList volumeItemsWithParent(const std::shared_ptr<QVZRObject> &parent, bool sorted);
};

// The factories through which scanners, browsing, the main window, drops and
// pastes, the clipboard history, the scripting layer and items make path,
// URL, text, e-mail, volume and selection items without naming the kinds:
// which kind each makes and with what, the reading of "x-zinnor:item" and
// "mailto:" URLs, the recognition of addresses, URLs and URL fragments in
// typed or pasted text, the reading of pasteboards, the recent documents of
// applications and the mounted volumes. Factories answer null (or an empty
// list) rather than failing.
//
// Every factory that may meet a command URL takes the source of its data
// (QVZRURLItem.h): "x-zinnor:item" URLs become path items only when they come
// from scripts; from anywhere else they stay URL items, which hand the URL to
// the scripting interface as non-local when opened.
//
// install() registers the path-item factories of the class registry
// (QVClassRegistry<QVZRItem, QString, QString>): "QVZRPathItem" (path, type
// token), which QVZRItem::itemWithPath uses, and "QVZRNamedPathItem" (path,
// name), for libraries that name a file without linking the file items; and
// "QVZRPathRuleItem" (rule, path, type token) of QVClassRegistry<QVZRItem,
// std::shared_ptr<QVZRObject>, QString, QString>, the folder rules' rule item.
#pragma once

#include "QVImage.h"
#include "QVZRURLItem.h"

#include <QVariant>

namespace zinnor {

class QVFile;
class QVPasteboard;
class QVZRSearchTemplateItem;

class QVZRItemFactories
{
public:
    // Registers the path-item factories; the program calls it at start-up.
    static void install();

    // A temporary path item (no parent) of the path; the type token may be null.
    static std::shared_ptr<QVZRItem> itemWithPath(const QString &path, const QString &type = QString());
    // The same for an entry of a file walk.
    static std::shared_ptr<QVZRItem> itemWithFile(const QVFile &file);
    static std::shared_ptr<QVZRItem> itemWithHomeDirectory(const QString &path);
    // The placeholder of an empty folder, with the folder's path.
    static std::shared_ptr<QVZRItem> emptyFolderItemWithPath(const QString &path);
    static std::shared_ptr<QVZRItem> filesystemRootItemWithParent(const std::shared_ptr<QVZRObject> &parent);

    // A URL item of the string (through the URL rule: "x-zinnor:item" and
    // "mailto:" URLs first).
    static std::shared_ptr<QVZRItem> URLItemWithParent(const std::shared_ptr<QVZRObject> &parent, const QString &name,
                                                       const QString &URLString,
                                                       QVZRItemSource source = QVZRItemSource::OutsideData);
    // A labelled URL item of a contact (the locator is the URL string as
    // given).
    static std::shared_ptr<QVZRItem> URLItemWithParent(const std::shared_ptr<QVZRObject> &parent, const QString &name,
                                                       const QString &URLString, const QString &label);
    // A bookmark item through the URL rule; bookmarks are outside data.
    static std::shared_ptr<QVZRItem> bookmarkItemWithParent(const std::shared_ptr<QVZRObject> &parent,
                                                            const QString &name, const QString &URLString);
    static std::shared_ptr<QVZRSearchTemplateItem>
    searchTemplateItemWithParent(const std::shared_ptr<QVZRObject> &parent, const QString &uuid, const QString &name,
                                 const QString &searchTemplate, QVZRItemSource source = QVZRItemSource::OutsideData);
    static std::shared_ptr<QVZRItem> emailItemWithParent(const std::shared_ptr<QVZRObject> &parent, const QString &name,
                                                         const QString &emailAddress, const QString &label);
    static std::shared_ptr<QVZRItem> itemWithEmailAddress(const QString &emailAddress);
    // The detail items of contact cards (the contacts scanner's).
    static std::shared_ptr<QVZRItem> previousRecipientItemWithParent(const std::shared_ptr<QVZRObject> &parent,
                                                                     const QString &name, const QString &emailAddress);
    static std::shared_ptr<QVZRItem> phoneItemWithParent(const std::shared_ptr<QVZRObject> &parent, const QString &name,
                                                         const QString &phoneNumber, qint64 type, const QString &label);
    static std::shared_ptr<QVZRItem> postalAddressItemWithParent(const std::shared_ptr<QVZRObject> &parent,
                                                                 const QString &name, const QString &attention,
                                                                 const QVariantMap &addressDictionary,
                                                                 const QString &countryCode, bool isWorkAddress,
                                                                 const QString &label);
    static std::shared_ptr<QVZRItem> buddyItemWithParent(const std::shared_ptr<QVZRObject> &parent, const QString &name,
                                                         const QString &protocol, const QString &screenName,
                                                         const QString &label);
    static std::shared_ptr<QVZRItem> socialProfileItemWithParent(const std::shared_ptr<QVZRObject> &parent,
                                                                 const QString &name, const QString &URLString,
                                                                 const QString &userName, const QString &label);
    static std::shared_ptr<QVZRItem> contactNoteItemWithParent(const std::shared_ptr<QVZRObject> &parent,
                                                               const QString &note);

    // A URL item of the string without parent and name.
    static std::shared_ptr<QVZRItem> itemWithURLString(const QString &URLString,
                                                       QVZRItemSource source = QVZRItemSource::OutsideData);
    // The named path item of an existing "file:" URL's path (named by the URL
    // string), else a URL item of the string and name.
    static std::shared_ptr<QVZRItem> itemWithURLString(const QString &URLString, const QString &name,
                                                       QVZRItemSource source = QVZRItemSource::OutsideData);
    // An attributed URL item without parent (an empty subtitle is none).
    static std::shared_ptr<QVZRItem> itemWithURLString(const QString &URLString, const QString &name,
                                                       const QString &subtitle, const QVImage &icon);
    static std::shared_ptr<QVZRItem> itemWithURLFragment(const QString &fragment);
    // A text item whose locator is the text; the shared configuration is the
    // parent of the first form.
    static std::shared_ptr<QVZRItem> itemWithString(const QString &string);
    static std::shared_ptr<QVZRItem> itemWithString(const QString &string, const std::shared_ptr<QVZRObject> &parent);

    // The path items of the paths ("~" expanded), in order; paths that make no
    // item (empty ones) are left out.
    static QVZRItemList itemsWithPaths(const QStringList &paths);
    // The only item when there is one; otherwise a multiple selection (also
    // of none).
    static std::shared_ptr<QVZRItem> multipleSelectionItemWithItems(const QVZRItemList &items);
    static std::shared_ptr<QVZRItem> itemWithPaths(const QStringList &paths);

    // A URL item when the string is a valid URL string, else a text item.
    static std::shared_ptr<QVZRItem> itemFromStringOrURLString(const QString &string,
                                                               QVZRItemSource source = QVZRItemSource::OutsideData);
    // The named path item of an existing absolute path ("~" expanded, not
    // "/"; a symbolic link whose original is gone counts, so that opening it
    // can say so), named by the string; else itemFromStringOrURLString(). The
    // item gets the parent.
    static std::shared_ptr<QVZRItem>
    itemFromStringOrPathOrURLString(const QString &string, const std::shared_ptr<QVZRObject> &parent,
                                    QVZRItemSource source = QVZRItemSource::OutsideData);
    // Typed, pasted or dropped text: an e-mail address (also "Name <address>"
    // on one line), a URL (also broken over lines), a URL fragment, with
    // extraction the first web address in a sentence, else text. The
    // processed string (when asked for) is what was recognised.
    static std::shared_ptr<QVZRItem> itemFromString(const QString &text, bool extractEmbeddedURL,
                                                    QString *processedString = nullptr,
                                                    QVZRItemSource source = QVZRItemSource::OutsideData);
    // The item of what a pasteboard holds: links with titles, promised files,
    // files, a URL, else its text.
    static std::shared_ptr<QVZRItem> itemFromPasteboard(const QVPasteboard &pasteboard);
    // [[URLs], [titles]]: one URL item per titled URL; the item itself for
    // one, else a group "<n> Bookmarks" of them; null for a malformed value.
    static std::shared_ptr<QVZRItem> itemWithWebURLsWithTitles(const QVariant &value,
                                                               QVZRItemSource source = QVZRItemSource::OutsideData);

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

    QVZRItemFactories() = delete;
};

} // namespace zinnor

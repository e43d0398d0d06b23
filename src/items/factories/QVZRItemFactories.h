// The factories through which scanners, the main window, the clipboard
// history, the scripting layer and items make URL, text, e-mail and
// selection items without naming the kinds: which kind each makes and with
// what, the reading of "x-zinnor:item" and "mailto:" URLs, the recognition of
// addresses, URLs and URL fragments in typed or pasted text, and the reading
// of pasteboards. Factories answer null rather than failing.
//
// Every factory that may meet a command URL takes the source of its data
// (QVZRURLItem.h): "x-zinnor:item" URLs become path items only when they come
// from scripts; from anywhere else they stay URL items, which hand the URL to
// the scripting interface as non-local when opened.
//
// Path items are made by the file items' factories (QVZRItem::itemWithPath()
// and the "QVZRNamedPathItem" factory of
// QVClassRegistry<QVZRItem, QString, QString>, taking a path and a name),
// which answer null until registered.
#pragma once

#include "QVZRURLItem.h"

#include <QVariant>

class QVPasteboard;
class QVZRSearchTemplateItem;

class QVZRItemFactories
{
public:
    // A URL item of the string (through the URL rule: "x-zinnor:item" and
    // "mailto:" URLs first).
    static std::shared_ptr<QVZRItem> URLItemWithParent(const std::shared_ptr<QVZRObject> &parent,
                                                       const QString &name, const QString &URLString,
                                                       QVZRItemSource source = QVZRItemSource::OutsideData);
    static std::shared_ptr<QVZRSearchTemplateItem>
    searchTemplateItemWithParent(const std::shared_ptr<QVZRObject> &parent, const QString &uuid, const QString &name,
                                 const QString &searchTemplate, QVZRItemSource source = QVZRItemSource::OutsideData);
    static std::shared_ptr<QVZRItem> emailItemWithParent(const std::shared_ptr<QVZRObject> &parent,
                                                         const QString &name, const QString &emailAddress,
                                                         const QString &label);
    static std::shared_ptr<QVZRItem> itemWithEmailAddress(const QString &emailAddress);

    // A URL item of the string without parent and name.
    static std::shared_ptr<QVZRItem> itemWithURLString(const QString &URLString,
                                                       QVZRItemSource source = QVZRItemSource::OutsideData);
    // The named path item of an existing "file:" URL's path (named by the URL
    // string), else a URL item of the string and name.
    static std::shared_ptr<QVZRItem> itemWithURLString(const QString &URLString, const QString &name,
                                                       QVZRItemSource source = QVZRItemSource::OutsideData);
    static std::shared_ptr<QVZRItem> itemWithURLFragment(const QString &fragment);
    // A text item whose locator is the text; the shared configuration is the
    // parent of the first form.
    static std::shared_ptr<QVZRItem> itemWithString(const QString &string);
    static std::shared_ptr<QVZRItem> itemWithString(const QString &string, const std::shared_ptr<QVZRObject> &parent);

    // The path items of the paths ("~" expanded), in order.
    static QVZRItemList itemsWithPaths(const QStringList &paths);
    // The only item when there is one; otherwise a multiple selection (also
    // of none).
    static std::shared_ptr<QVZRItem> multipleSelectionItemWithItems(const QVZRItemList &items);
    static std::shared_ptr<QVZRItem> itemWithPaths(const QStringList &paths);

    // A URL item when the string is a valid URL string, else a text item.
    static std::shared_ptr<QVZRItem> itemFromStringOrURLString(const QString &string,
                                                               QVZRItemSource source = QVZRItemSource::OutsideData);
    // The named path item of an existing absolute path ("~" expanded, not
    // "/"), else itemFromStringOrURLString(); the item gets the parent.
    static std::shared_ptr<QVZRItem> itemFromStringOrPathOrURLString(
        const QString &string, const std::shared_ptr<QVZRObject> &parent,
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
    // one, else a selection of them; null for a malformed value.
    static std::shared_ptr<QVZRItem> itemWithWebURLsWithTitles(const QVariant &value,
                                                               QVZRItemSource source = QVZRItemSource::OutsideData);

    QVZRItemFactories() = delete;
};

/*
 * Makes items from paths, URLs, text, the pasteboard, contact data and an application's documents,
 * so that callers need not know the item classes. Many factories just pass their arguments on to
 * one class; those for mixed input test it for the more exact readings first and fall back to a
 * plain string item. The source handed along with a URL matters, because URLItemOfKind lets only
 * scripts name files through an item URL. install puts makers into the class registry during
 * static initialization, which lets the item model make path items without calling these
 * factories.
 */
#include "QVZRItemFactories.h"

#include "QVClassRegistry.h"
#include "QVCommandURL.h"
#include "QVFile.h"
#include "QVLocalization.h"
#include "QVPasteboard.h"
#include "QVPasteboardVerifiedPaths.h"
#include "QVPasteboardWebURLs.h"
#include "QVPathExtensions.h"
#include "QVRecentDocumentsManager.h"
#include "QVStringFormat.h"
#include "QVStringTransformations.h"
#include "QVSystemFacts.h"
#include "QVZRAppDocumentGroup.h"
#include "QVZRAppDocumentItem.h"
#include "QVZRAttributedURLItem.h"
#include "QVZRBookmarkItem.h"
#include "QVZRBuddyItem.h"
#include "QVZRContactTextItems.h"
#include "QVZREmailItem.h"
#include "QVZRItem.h"
#include "QVZRPhoneItem.h"
#include "QVZRPostalAddressItem.h"
#include "QVZREmptyFolderItem.h"
#include "QVZRFilesystemRootItem.h"
#include "QVZRGenericItemGroup.h"
#include "QVZRHomeDirectoryItem.h"
#include "QVZRItemSorting.h"
#include "QVZRItemStore.h"
#include "QVZRLabeledURLItem.h"
#include "QVZRMultipleSelectionItem.h"
#include "QVZRNamedPathItem.h"
#include "QVZRPathRuleItem.h"
#include "QVZRSearchTemplateItem.h"
#include "QVZRStringItem.h"
#include "QVZRTemporaryPathItem.h"
#include "QVZRURLFragmentItem.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSet>

namespace zinnor {

namespace {

// The item model's road to path items from the base (QVZRItem::itemWithPath).
// Registered when this file is linked in, and again by install(): a program
// that calls no factory directly would otherwise leave the file out of its
// static library and the base would make no path items.
const bool registered = [] {
    QVZRItemFactories::install();
    return true;
}();

// Judged by the mount point's text alone: "/media/stick" counts as removable, "/mnt/stick" does
// not. The closing slash keeps out "/media" itself and names such as "/mediaserver".
bool isRemovableMount(const QString &mountPoint)
{
    return mountPoint.startsWith(QLatin1String("/run/media/")) || mountPoint.startsWith(QLatin1String("/media/"));
}

// The item is made without a parent; a caller that needs one sets it afterwards.
std::shared_ptr<QVZRItem> namedPathItem(const QString &path, const QString &name)
{
    return QVZRNamedPathItem::namedPathItem(nullptr, path, name);
}

} // namespace

// Registers makers for three classes. A registry is chosen by its argument types: the first two
// classes share the one that takes two strings and are told apart by class, while path rule items
// need another because their maker also takes the rule. The lambdas capture nothing and make items
// only when called, so registering does not depend on other objects being ready to make items.
void QVZRItemFactories::install()
{
    QVClassRegistry<QVZRItem, QString, QString>::registerClass<QVZRPathItem>(
        [](QString path, QString type) { return QVZRItemFactories::itemWithPath(path, type); });
    QVClassRegistry<QVZRItem, QString, QString>::registerClass<QVZRNamedPathItem>(
        [](QString path, QString name) -> std::shared_ptr<QVZRItem> {
            // Gives null for an empty path, as itemWithPath does for plain path items.
            if (path.isEmpty())
                return nullptr;
            return QVZRNamedPathItem::namedPathItem(nullptr, path, name);
        });
    QVClassRegistry<QVZRItem, std::shared_ptr<QVZRObject>, QString, QString>::registerClass<QVZRPathRuleItem>(
        [](std::shared_ptr<QVZRObject> rule, QString path, QString type) {
            return QVZRPathRuleItem::pathRuleItem(rule, path, type);
        });
}

std::shared_ptr<QVZRItem> QVZRItemFactories::itemWithPath(const QString &path, const QString &type)
{
    Q_UNUSED(registered)
    if (path.isEmpty())
        return nullptr;
    return QVZRPathItem::pathItem<QVZRTemporaryPathItem>(nullptr, path, type, nullptr);
}

std::shared_ptr<QVZRItem> QVZRItemFactories::itemWithFile(const QVFile &file)
{
    QString type = file.typeOfResolvedFile();
    // A file whose type cannot be told still makes an item, as one of unknown type.
    if (type.isNull())
        type = QVFileTypeUnknown;
    return QVZRPathItem::pathItem<QVZRTemporaryPathItem>(nullptr, file.path(), type, nullptr);
}

// The folder type is stated here without a look at the disk, so the caller must pass the path of a
// folder. The same goes for emptyFolderItemWithPath.
std::shared_ptr<QVZRItem> QVZRItemFactories::itemWithHomeDirectory(const QString &path)
{
    return QVZRPathItem::pathItem<QVZRHomeDirectoryItem>(nullptr, path, QVFileTypeFolder, nullptr);
}

std::shared_ptr<QVZRItem> QVZRItemFactories::emptyFolderItemWithPath(const QString &path)
{
    return QVZRPathItem::pathItem<QVZREmptyFolderItem>(nullptr, path, QVFileTypeFolder, nullptr);
}

std::shared_ptr<QVZRItem> QVZRItemFactories::filesystemRootItemWithParent(const std::shared_ptr<QVZRObject> &parent)
{
    return QVZRItem::create<QVZRFilesystemRootItem>(parent, QString());
}

namespace {

// The URL rule shared by URL and bookmark items: "x-zinnor:item" URLs from
// scripts name files or carry the URL and name to use; "mailto:" URLs make
// e-mail items; everything else an item of the kind.
template<class Kind>
std::shared_ptr<QVZRItem> URLItemOfKind(const std::shared_ptr<QVZRObject> &parent, const QString &name,
                                        const QString &URLString, QVZRItemSource source)
{
    // Working copies, because an item URL can replace both the string and the name.
    QString string = URLString;
    QString itemName = name;
    // Only a script may name a file through an item URL; from a bookmark, the
    // history or pasted text such a URL stays a URL item.
    if (source == QVZRItemSource::Scripts && string.startsWith(QLatin1String("x-zinnor:item"))) {
        // A string that cannot be read as a command keeps its text and goes on as a plain URL.
        if (const std::optional<QVCommandURL> command = QVCommandURL::commandURLWithString(string, false)) {
            const QVariantMap arguments = command->arguments();
            const QString path = arguments.value(QStringLiteral("path")).toString();
            const QString argumentName = arguments.value(QStringLiteral("name")).toString();
            // A path wins over a URL when both arguments are present. The parent is set afterwards
            // because both makers leave it null, and when no item can be made the null is
            // returned, without trying the URL argument.
            if (!path.isEmpty()) {
                std::shared_ptr<QVZRItem> item = argumentName.isEmpty() ? QVZRItemFactories::itemWithPath(path)
                                                                        : namedPathItem(path, argumentName);
                if (item)
                    item->setParentObject(parent);
                return item;
            }
            // From here on the item URL stands for the URL it carries. That one may be a "mailto:"
            // URL, which is handled next, but it is not tested for being an item URL again. The
            // caller's name is dropped even when the command has no name argument.
            string = arguments.value(QStringLiteral("url")).toString();
            itemName = argumentName.isEmpty() ? QString() : argumentName;
        }
    }
    // The 7 is the length of "mailto:"; what follows is passed on as the address. Such a URL makes
    // an e-mail item whatever Kind is.
    if (string.startsWith(QLatin1String("mailto:")))
        return QVZRItemFactories::emailItemWithParent(parent, itemName, string.mid(7), QString());
    auto item = QVZRURLItem::urlItemWithParent<Kind>(parent, string, itemName);
    item->setSource(source);
    return item;
}

} // namespace

std::shared_ptr<QVZRItem> QVZRItemFactories::URLItemWithParent(const std::shared_ptr<QVZRObject> &parent,
                                                               const QString &name, const QString &URLString,
                                                               QVZRItemSource source)
{
    return URLItemOfKind<QVZRURLItem>(parent, name, URLString, source);
}

// Goes straight to the labeled class and past URLItemOfKind, so a "mailto:" URL stays a URL item
// here.
std::shared_ptr<QVZRItem> QVZRItemFactories::URLItemWithParent(const std::shared_ptr<QVZRObject> &parent,
                                                               const QString &name, const QString &URLString,
                                                               const QString &label)
{
    return QVZRURLItem::urlItemWithParent<QVZRLabeledURLItem>(parent, URLString, name, label);
}

// The source is fixed, so a caller cannot ask for the script rule on a bookmark.
std::shared_ptr<QVZRItem> QVZRItemFactories::bookmarkItemWithParent(const std::shared_ptr<QVZRObject> &parent,
                                                                    const QString &name, const QString &URLString)
{
    return URLItemOfKind<QVZRBookmarkItem>(parent, name, URLString, QVZRItemSource::OutsideData);
}

std::shared_ptr<QVZRItem> QVZRItemFactories::itemWithURLString(const QString &URLString, const QString &name,
                                                               const QString &subtitle, const QVImage &icon)
{
    return QVZRAttributedURLItem::itemWithParent(nullptr, URLString, name, subtitle, icon);
}

std::shared_ptr<QVZRSearchTemplateItem>
QVZRItemFactories::searchTemplateItemWithParent(const std::shared_ptr<QVZRObject> &parent, const QString &uuid,
                                                const QString &name, const QString &searchTemplate,
                                                QVZRItemSource source)
{
    QString itemName = name;
    // Tests for visible characters and not for emptiness, so that a name of spaces is replaced
    // too.
    if (!containsVisibleCharacters(itemName)) {
        // A nameless template is named by its host (its identifier is often a
        // UUID, which names nothing).
        QString plain = searchTemplate;
        // Cut from a copy that serves only to find a name; the item still gets the template with
        // its "post-".
        if (plain.startsWith(QLatin1String("post-")))
            plain.remove(0, 5);
        const QString host = QUrl(plain).host();
        itemName = host.isEmpty() ? QVZRURLItem::derivedName(plain)
                                  : (host.startsWith(QLatin1String("www.")) ? host.mid(4) : host);
    }
    // The identifier takes the place that the URL has for other URL items, and the template
    // follows the name.
    auto item = QVZRURLItem::urlItemWithParent<QVZRSearchTemplateItem>(parent, uuid, itemName, searchTemplate);
    item->setSource(source);
    return item;
}

std::shared_ptr<QVZRItem> QVZRItemFactories::emailItemWithParent(const std::shared_ptr<QVZRObject> &parent,
                                                                 const QString &name, const QString &emailAddress,
                                                                 const QString &label)
{
    return QVZREmailItem::emailItemWithParent(parent, name, emailAddress, label);
}

std::shared_ptr<QVZRItem> QVZRItemFactories::previousRecipientItemWithParent(const std::shared_ptr<QVZRObject> &parent,
                                                                             const QString &name,
                                                                             const QString &emailAddress)
{
    return QVZRPreviousRecipientItem::previousRecipientItemWithParent(parent, name, emailAddress);
}

std::shared_ptr<QVZRItem> QVZRItemFactories::phoneItemWithParent(const std::shared_ptr<QVZRObject> &parent,
                                                                 const QString &name, const QString &phoneNumber,
                                                                 qint64 type, const QString &label)
{
    return QVZRPhoneItem::phoneItemWithParent(parent, name, phoneNumber, type, label);
}

std::shared_ptr<QVZRItem> QVZRItemFactories::postalAddressItemWithParent(
    const std::shared_ptr<QVZRObject> &parent, const QString &name, const QString &attention,
    const QVariantMap &addressDictionary, const QString &countryCode, bool isWorkAddress, const QString &label)
{
    return QVZRPostalAddressItem::postalAddressItemWithParent(parent, name, attention, addressDictionary, countryCode,
                                                              isWorkAddress, label);
}

std::shared_ptr<QVZRItem> QVZRItemFactories::buddyItemWithParent(const std::shared_ptr<QVZRObject> &parent,
                                                                 const QString &name, const QString &protocol,
                                                                 const QString &screenName, const QString &label)
{
    return QVZRBuddyItem::buddyItemWithParent(parent, name, protocol, screenName, label);
}

std::shared_ptr<QVZRItem> QVZRItemFactories::socialProfileItemWithParent(const std::shared_ptr<QVZRObject> &parent,
                                                                         const QString &name,
                                                                         const QString &URLString,
                                                                         const QString &userName,
                                                                         const QString &label)
{
    return QVZRSocialProfileItem::socialProfileItemWithParent(parent, name, URLString, userName, label);
}

std::shared_ptr<QVZRItem> QVZRItemFactories::contactNoteItemWithParent(const std::shared_ptr<QVZRObject> &parent,
                                                                       const QString &note)
{
    return QVZRContactNoteItem::contactNoteItemWithParent(parent, note);
}

std::shared_ptr<QVZRItem> QVZRItemFactories::itemWithEmailAddress(const QString &emailAddress)
{
    return emailItemWithParent(nullptr, QString(), emailAddress, QString());
}

// Goes to URLItemWithParent directly, so a "file:" URL is not looked up on disk as it is in the
// overload that takes a name.
std::shared_ptr<QVZRItem> QVZRItemFactories::itemWithURLString(const QString &URLString, QVZRItemSource source)
{
    return URLItemWithParent(nullptr, QString(), URLString, source);
}

std::shared_ptr<QVZRItem> QVZRItemFactories::itemWithURLString(const QString &URLString, const QString &name,
                                                               QVZRItemSource source)
{
    if (URLString.startsWith(QLatin1String("file:"))) {
        // toLocalFile also decodes percent codes, so "My%20File" is looked up as "My File". When
        // the file does not exist, or no item comes of it, the string goes on as an ordinary URL.
        const QString path = QUrl(URLString).toLocalFile();
        if (!path.isEmpty() && QFileInfo::exists(path)) {
            if (std::shared_ptr<QVZRItem> item = namedPathItem(path, URLString))
                return item;
        }
    }
    return URLItemWithParent(nullptr, name, URLString, source);
}

std::shared_ptr<QVZRItem> QVZRItemFactories::itemWithURLFragment(const QString &fragment)
{
    // The fragment serves as both the item's URL and its name.
    return QVZRURLItem::urlItemWithParent<QVZRURLFragmentItem>(nullptr, fragment, fragment);
}

std::shared_ptr<QVZRItem> QVZRItemFactories::itemWithString(const QString &string)
{
    // Text without a parent of its own is placed under the shared store.
    return itemWithString(string, QVZRItemStore::sharedStore());
}

std::shared_ptr<QVZRItem> QVZRItemFactories::itemWithString(const QString &string,
                                                            const std::shared_ptr<QVZRObject> &parent)
{
    return QVZRItem::create<QVZRStringItem>(parent, string, string);
}

QVZRItemList QVZRItemFactories::itemsWithPaths(const QStringList &paths)
{
    QVZRItemList items;
    for (const QString &path : paths) {
        // Paths that make no item, such as empty ones, are left out. The list can therefore be
        // shorter than paths, and their indexes need not match.
        if (std::shared_ptr<QVZRItem> item = itemWithPath(stringByExpandingHomeTildeInPath(path)))
            items.append(std::move(item));
    }
    return items;
}

std::shared_ptr<QVZRItem> QVZRItemFactories::multipleSelectionItemWithItems(const QVZRItemList &items)
{
    // One item is returned as it is, without a selection around it. Two or more are wrapped, and
    // so is an empty list, so no items still give a selection item and not null.
    if (items.size() == 1)
        return items.first();
    return QVZRItem::create<QVZRMultipleSelectionItem>(nullptr, QString(), items);
}

std::shared_ptr<QVZRItem> QVZRItemFactories::itemWithPaths(const QStringList &paths)
{
    return multipleSelectionItemWithItems(itemsWithPaths(paths));
}

std::shared_ptr<QVZRItem> QVZRItemFactories::itemFromStringOrURLString(const QString &string, QVZRItemSource source)
{
    // A URL found this way is named by its own text.
    if (isValidURLString(string))
        return itemWithURLString(string, string, source);
    return itemWithString(string);
}

std::shared_ptr<QVZRItem> QVZRItemFactories::itemFromStringOrPathOrURLString(const QString &string,
                                                                             const std::shared_ptr<QVZRObject> &parent,
                                                                             QVZRItemSource source)
{
    const QString path = stringByExpandingHomeTildeInPath(string);
    std::shared_ptr<QVZRItem> item;
    // exists() follows links, so the test for a link also lets in one whose target is gone. A lone
    // "/" and relative paths are left to the URL and text tests. The item is named by the string
    // as given, not by the path with the home folder put in.
    if (path.startsWith(u'/') && path != QLatin1String("/") && (QFileInfo::exists(path) || QFileInfo(path).isSymLink()))
        item = namedPathItem(path, string);
    if (!item)
        item = itemFromStringOrURLString(string, source);
    // Set last, for whichever kind came out. For plain text this replaces the shared store that
    // itemWithString gave as parent, even when the parent here is null.
    if (item)
        item->setParentObject(parent);
    return item;
}

// Tries the readings in a fixed order: an e-mail address, a name with an address in angle
// brackets, a whole URL, a URL fragment, then, if asked, a URL inside the text, and at last the
// text itself. processedString may be null; otherwise it receives the text that was recognized,
// and it is reset first so that no old value survives an early return.
std::shared_ptr<QVZRItem> QVZRItemFactories::itemFromString(const QString &text, bool extractEmbeddedURL,
                                                            QString *processedString, QVZRItemSource source)
{
    if (processedString)
        *processedString = QString();
    if (text.isEmpty())
        return nullptr;
    QStringList lines;
    // Unicode's line and paragraph separators count as line breaks too. Only lines with something
    // in them are kept, trimmed.
    for (const QString &line : text.split(QRegularExpression(QStringLiteral("\r\n|\r|\n|\u2028|\u2029")))) {
        const QString trimmed = line.trimmed();
        if (!trimmed.isEmpty())
            lines.append(trimmed);
    }
    // Nothing but white space: the item keeps the text untrimmed.
    if (lines.isEmpty()) {
        if (processedString)
            *processedString = QLatin1String("");
        return itemWithString(text);
    }
    // Joined with nothing in between, so that an address or URL broken over several lines is whole
    // again: "abc" above "def" is tested as "abcdef".
    const QString joined = lines.join(QString());
    std::shared_ptr<QVZRItem> item;
    if (isValidEmailAddress(joined)) {
        item = itemWithEmailAddress(joined);
    } else if (lines.size() == 1 && joined.endsWith(u'>') && joined.contains(u'<')) {
        // In "Ann <x>", of size 7, open is 4. The address is 7 - 4 - 2 = 1 character from position
        // 5, "x", where the 2 stands for the two brackets, and the name is the 4 characters
        // before, trimmed to "Ann". The last "<" is taken and a name with a bracket left in it is
        // refused, so "A <x> <y>" goes on to the tests below.
        const qsizetype open = joined.lastIndexOf(u'<');
        const QString address = joined.mid(open + 1, joined.size() - open - 2).trimmed();
        const QString name = joined.left(open).trimmed();
        if (isValidEmailAddress(address) && !name.contains(u'<') && !name.contains(u'>'))
            item = emailItemWithParent(nullptr, name, address, QString());
    }
    // Fragments are accepted from a single line only: joined lines have lost the break between
    // them, and separate words could then pass for one fragment.
    if (!item) {
        if (isValidURLString(joined))
            item = itemWithURLString(joined, QString(), source);
        else if (lines.size() == 1 && isValidURLStringFragment(joined))
            item = itemWithURLFragment(joined);
    }
    if (item) {
        if (processedString)
            *processedString = joined;
        return item;
    }
    if (extractEmbeddedURL) {
        qsizetype start = joined.indexOf(QLatin1String("http://"));
        if (start < 0)
            start = joined.indexOf(QLatin1String("https://"));
        if (start < 0)
            start = joined.indexOf(QLatin1String("www."));
        if (start >= 0) {
            qsizetype end = start;
            while (end < joined.size() && !joined.at(end).isSpace())
                ++end;
            const QString url = joined.mid(start, end - start);
            if (processedString)
                *processedString = url;
            return itemWithURLString(url, QString(), source);
        }
    }
    // Only the reported string is trimmed; the item gets the text as it came.
    if (processedString)
        *processedString = text.trimmed();
    return itemWithString(text);
}

// A pasteboard can offer the same content in several forms, so the order decides the result. Web
// URLs with titles come first because the plain URL form would lose the titles, and text comes
// last because it can accompany the other forms.
std::shared_ptr<QVZRItem> QVZRItemFactories::itemFromPasteboard(const QVPasteboard &pasteboard)
{
    if (containsWebURLsWithTitles(pasteboard))
        return itemWithWebURLsWithTitles(webURLsWithTitles(pasteboard));
    // Ends in a selection item without items; the other forms on the pasteboard are not looked at.
    if (containsFilePromise(pasteboard))
        return itemWithPaths({});
    // Only a missing list moves on to the URLs. A list that is present but empty ends here too,
    // with an empty selection item.
    if (const std::optional<QStringList> files = verifiedPaths(pasteboard))
        return itemWithPaths(*files);
    // Of several URLs only the first is used, with its percent codes kept.
    if (const std::optional<QList<QUrl>> pastedURLs = urls(pasteboard); pastedURLs && !pastedURLs->isEmpty())
        return itemWithURLString(pastedURLs->first().toString(QUrl::FullyEncoded));
    // The search for embedded URLs is off, so a sentence that merely contains a URL stays text.
    return itemFromString(string(pasteboard), false);
}

std::shared_ptr<QVZRItem> QVZRItemFactories::itemWithWebURLsWithTitles(const QVariant &value, QVZRItemSource source)
{
    const QVariantList lists = value.toList();
    // The value must be a list of exactly two lists, URLs and then titles, paired by position;
    // anything else gives null. The types are tested as well because toList() does not fail on
    // other types but returns a converted or empty list.
    if (value.typeId() != QMetaType::QVariantList || lists.size() != 2
        || lists.at(0).typeId() != QMetaType::QVariantList || lists.at(1).typeId() != QMetaType::QVariantList)
        return nullptr;
    const QVariantList urls = lists.at(0).toList();
    const QVariantList titles = lists.at(1).toList();
    QVZRItemList items;
    // Stops at the end of the shorter list: 3 URLs and 2 titles make 2 pairs.
    for (qsizetype i = 0; i < titles.size() && i < urls.size(); ++i) {
        if (std::shared_ptr<QVZRItem> item = itemWithURLString(urls.at(i).toString(), titles.at(i).toString(), source))
            items.append(item);
    }
    // A single bookmark is returned itself, without a group around it.
    if (items.size() == 1)
        return items.first();
    // Counted by the bookmarks made, so the name says what the group holds
    // even when the lists differ in length; with no pair made it is an empty
    // group.
    return QVZRGenericItemGroup::groupWithName(
        QVStringWithFormat(QVLocalizedString(QStringLiteral("%lu Bookmarks")), {qint64(items.size())}), items,
        QVZRItemIconImageNamed(QStringLiteral("BookmarkGroup")));
}

QVZRItemList QVZRItemFactories::itemsFromLinesOfString(const QString &string, const std::shared_ptr<QVZRObject> &parent)
{
    return QVZRStringItem::itemsFromLinesOfString(string, parent);
}

// Puts the recent documents first and the application's other documents after them. The others
// join when the caller asks for them, or when there are no recent ones. preferred may be null; it
// is set only when others were added, to the index of the first: with 3 recent items and 2 others
// it becomes 3. Otherwise it is left untouched, so a caller must give it a starting value.
QVZRItemList QVZRItemFactories::recentItemsOfApplication(const QString &applicationPath, bool appendAppDocuments,
                                                         qsizetype *preferred)
{
    const QStringList recentPaths = QVRecentDocumentsManager::defaultManager()
                                        .recentDocumentsOfApplication(applicationPath)
                                        .value_or(QStringList());
    QVZRItemList items = QVZRAppDocumentItem::appDocumentItemsWithPaths(recentPaths, applicationPath);
    const qsizetype recentCount = items.size();
    if (!appendAppDocuments && recentCount > 0)
        return items;

    const std::shared_ptr<QVZRAppDocumentGroup> group
        = QVZRAppDocumentGroup::appDocumentGroupForApplicationAtPath(applicationPath);
    QList<std::shared_ptr<QVZRAppDocumentItem>> documents = group->documentItems();
    // Latest access first. The stable sort keeps the group's own order among documents with equal
    // times.
    std::stable_sort(documents.begin(), documents.end(),
                     [](const auto &a, const auto &b) { return a->accessTimestamp() > b->accessTimestamp(); });
    // Holds the paths of the recent list, so that a document already shown there is not added a
    // second time.
    const QSet<QString> recent(recentPaths.cbegin(), recentPaths.cend());
    for (const auto &document : documents) {
        if (!recent.contains(document->path()))
            items.append(document);
    }
    if (preferred && items.size() > recentCount)
        *preferred = recentCount;
    return items;
}

QVZRItemList QVZRItemFactories::volumeItemsWithParent(const std::shared_ptr<QVZRObject> &parent, bool sorted)
{
    QVZRItemList items;
    // The mount table, as the eject actions and the volume observer read it
    // (and tests give it); a mount point that is no folder is not ready.
    for (const QString &mountPoint : QVMountedVolumePaths(false)) {
        if (!QFileInfo(mountPoint).isDir())
            continue;
        // The type follows from where the volume is mounted, not from a question to the device.
        const QString type = isRemovableMount(mountPoint) ? QVFileTypeRemovableVolume : QVFileTypeVolume;
        items.append(QVZRPathItem::pathItem(parent, mountPoint, type, nullptr));
    }
    // Unsorted, the items keep the order in which the mount points were given.
    return sorted ? QVZRSortItemsByPrecedence(items) : items;
}

} // namespace zinnor

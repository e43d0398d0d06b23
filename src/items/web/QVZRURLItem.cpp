/*
 * Implements the behaviour shared by URL-like items, nearly all of it worked out on demand from
 * the virtual URLString() and URL(), so a subclass that overrides these changes validity, titles,
 * the pasteboard and browsing too. Opening one item ends in openURLString(), which separates
 * command URLs from ordinary ones by the item's source; opening several goes through openItems()
 * and the URLs that each item offers for it. When information is browsed, infoBrowsingTag()
 * decides whether the item stands for a host, hasChildrenForDisplayContext() asks the store
 * whether its domain has enough URLs, and children() collects and sorts them.
 */
#include "QVZRURLItem.h"

#include "QVApplicationLauncher.h"
#include "QVApplicationUtilities.h"
#include "QVLocalization.h"
#include "QVObjectWrapper.h"
#include "QVPasteboard.h"
#include "QVPathExtensions.h"
#include "QVPropertyList.h"
#include "QVSystemFacts.h"
#include "QVURLString.h"
#include "QVUserDefaults.h"
#include "QVWorkspace.h"
#include "QVZRBookmarkGroup.h"
#include "QVZRClipboardServices.h"
#include "QVZRDisplayContext.h"
#include "QVZRInfoItem.h"
#include "QVZRItemFactories.h"
#include "QVZRItemRule.h"
#include "QVZRItemStore.h"
#include "QVZRMultipleSelectionItem.h"
#include "QVZRScripting.h"
#include "QVZRStoredClassNames.h"
#include "QVZRTextInputHandler.h"

#include <QFileInfo>
#include <algorithm>

namespace zinnor {

namespace {

// Without a leading "www.", unless nothing else is there: a name is never
// empty.
QString withoutWWW(const QString &string)
{
    return string.startsWith(QLatin1String("www.")) && string.size() > 4 ? string.mid(4) : string;
}

// The item's rule when it is of the class and has the boolean option on.
bool ruleHasOption(const QVZRItem &item, QLatin1StringView ruleClass, const QString &option)
{
    // An item without a rule counts as having the option off.
    const std::shared_ptr<QVZRItemRule> rule = item.indexingRule();
    return rule && rule->className() == ruleClass && rule->valueForKey(option).toBool();
}

} // namespace

QVZRURLItem::QVZRURLItem(const QString &name)
    : QVZRNamedItem(name)
{ }

QString QVZRURLItem::derivedName(const QString &locator)
{
    // Without a colon indexOf() gives -1, so mid(0) below keeps the whole locator.
    const qsizetype colon = locator.indexOf(u':');
    QString rest = locator.mid(colon + 1);
    // Fragment and query are cut before the split, because a "/" inside them would otherwise count
    // as a path separator.
    if (const qsizetype hash = rest.indexOf(u'#'); hash >= 0)
        rest.truncate(hash);
    if (const qsizetype question = rest.indexOf(u'?'); question >= 0)
        rest.truncate(question);
    const QStringList components = rest.split(u'/', Qt::SkipEmptyParts);
    if (components.isEmpty())
        return QVLocalizedString(QStringLiteral("Invalid URL"));
    qsizetype last = components.size() - 1;
    // An index page says nothing about its content, so the component before it is used. At least
    // two components are required, so that a lone one is kept and the index stays at 0 or above.
    if (components.size() >= 2 && QVZRIsIndexFileName(components.at(last)))
        --last;
    QString name;
    // A lone first component keeps its extension: it is normally the host, and "host.org" would
    // lose its ".org".
    if (last == 0)
        name = components.first();
    else if (last == 1)
        name = components.first() + u'/' + stringByDeletingPathExtension(components.at(1));
    else
        name = components.first() + QStringLiteral("/\u2026/") + stringByDeletingPathExtension(components.at(last));
    return withoutWWW(name);
}

QVZRActionResponse QVZRURLItem::openURLString(const QString &string, const QString &application,
                                              QVZRLaunchOptions options, QVZRItemSource source)
{
    // This test must stay first: it returns before the percent-encoding and the workspace call
    // below, neither of which is meant for command URLs.
    if (QVZRScripting::isCommandURLString(string)) {
        // Only the program's own resources may run a command with the
        // rights of a local one.
        const bool local = source == QVZRItemSource::OwnResources;
        return QVZRScripting::sharedInstance().openZinnorCommandURLString(string, local) ? QVZRActionResponseDone
                                                                                         : QVZRActionResponseFailed;
    }
    const bool hideOthers = options & QVZRLaunchOptionHideOthers;
    // Strict mode rejects malformed input instead of repairing it, so the encoding has to be
    // completed before parsing.
    const QUrl url(stringByAddingPercentEncodingToPartiallyEncodedString(string), QUrl::StrictMode);
    // QUrl accepts "host/page" as a valid relative URL, hence the separate test for a scheme.
    if (string.isEmpty() || !url.isValid() || url.scheme().isEmpty())
        return QVZRActionResponseFailed;
    return QVWorkspace::sharedWorkspace().openURL(url, application, hideOthers) ? QVZRActionResponseDone
                                                                                : QVZRActionResponseNone;
}

QVZRActionResponse QVZRURLItem::openItems(const QVZRItemList &items, const QVZRDisplayContext *context,
                                          const std::shared_ptr<QVZRItem> &argument, QVZRLaunchOptions options,
                                          QVZRItemList *returnedItems)
{
    Q_UNUSED(context)
    Q_UNUSED(returnedItems)
    if (argument)
        return QVZRActionResponseFailed;
    const QList<QUrl> urls = QVZRMultipleSelectionItem::URLsParticipatingInMultipleSelection(items);
    if (urls.isEmpty())
        return QVZRActionResponseFailed;
    const bool hideOthers = options & QVZRLaunchOptionHideOthers;
    // A refusal was already told to the user by the workspace's alert.
    return QVWorkspace::sharedWorkspace().openURLs(urls, QString(), hideOthers) ? QVZRActionResponseDone
                                                                                : QVZRActionResponseNone;
}

QString QVZRURLItem::URLString() const
{
    return resourceLocator();
}

qint64 QVZRURLItem::infoBrowsingTag() const
{
    // An empty name is ruled out first, because a string contains the empty string and the result
    // would be 2.
    const QString name = displayName();
    const QString string = URLString();
    if (name.isEmpty() || !string.contains(name))
        return 0;
    return name.size() == string.size() ? 1 : 2;
}

QString QVZRURLItem::inspectorDetailsLabel() const
{
    return QVLocalizedString(QStringLiteral("Address"));
}

bool QVZRURLItem::isValid() const
{
    const QString string = URLString();
    // Other schemes count as valid without being parsed or looked up.
    if (!string.startsWith(QLatin1String("file:"), Qt::CaseInsensitive))
        return true;
    QString withoutFragment = string;
    if (const qsizetype hash = string.lastIndexOf(u'#'); hash >= 0)
        withoutFragment.truncate(hash);
    const QUrl url(stringByAddingPercentEncodingToPartiallyEncodedString(withoutFragment));
    const QString filePath = url.toLocalFile();
    // The disk is asked on each call and nothing is cached, so the answer changes when the file is
    // deleted or comes back. A URL that yields no local path is invalid.
    return !filePath.isEmpty() && QFileInfo::exists(filePath);
}

QUrl QVZRURLItem::URL() const
{
    const QString string = URLString();
    if (string.isEmpty())
        return QUrl();
    const QUrl url(stringByAddingPercentEncodingToPartiallyEncodedString(string), QUrl::StrictMode);
    // A failed parse becomes an empty QUrl, which callers can detect with isEmpty().
    return url.isValid() ? url : QUrl();
}

QList<QUrl> QVZRURLItem::URLsParticipatingInMultipleSelection() const
{
    const QUrl url = URL();
    // openItems() hands its URLs to the workspace without the command check of openURLString(), so
    // a command URL must drop out here.
    if (url.isEmpty() || url.scheme().compare(QVZRScripting::commandURLScheme(), Qt::CaseInsensitive) == 0)
        return {};
    return {url};
}

QString QVZRURLItem::searchPrefix() const
{
    if (!ruleHasOption(*this, QVZRStoredClassNames::BookmarksRule, QStringLiteral("considerFolderName")))
        return QString();
    // The parent is matched by its exact class name, so an item directly under another kind of
    // parent gets no prefix.
    const auto group = std::dynamic_pointer_cast<QVZRItem>(parentObject());
    if (!group || group->className() != QVZRBookmarkGroup::staticClassName())
        return QString();
    return group->originalName();
}

QString QVZRURLItem::searchSuffix() const
{
    // Both rule classes use the same option key; since the helper also compares the class, at most
    // one of the two tests can succeed.
    if (!ruleHasOption(*this, QVZRStoredClassNames::BookmarksRule, QStringLiteral("considerHostName"))
        && !ruleHasOption(*this, QVZRStoredClassNames::HistoryRule, QStringLiteral("considerHostName")))
        return QString();
    const QString host = URLHost(URLString());
    return host.isNull() ? QString() : withoutWWW(host);
}

QString QVZRURLItem::iconName(bool highlighted) const
{
    Q_UNUSED(highlighted)
    // A URL of the snippet scheme shows the icon of the application that
    // opens it. Desktop entries carry no image resources of their own, so
    // the identifier names the application's icon itself.
    const QUrl url = URL();
    if (!url.scheme().isEmpty() && QVZRIsHashedSpecialExtensionForURL(url.scheme())) {
        const QString application = QVApplicationLauncher::defaultApplicationForURL(url);
        if (const QString identifier = QVBundleIdentifierOfBundleAtPath(application); !identifier.isEmpty())
            return identifier;
    }
    return QStringLiteral("Web/URL");
}

QString QVZRURLItem::shortTitle() const
{
    const QString name = displayName();
    const QString string = URLString();
    // A name that differs from the URL string is used as it is; the shortening below is for items
    // that show their bare URL.
    if (name != string)
        return name;
    const qsizetype colon = string.indexOf(u':');
    QString specifier = string.mid(colon + 1);
    bool removed = false;
    if (specifier.startsWith(QLatin1String("//"))) {
        specifier.remove(0, 2);
        removed = true;
    }
    if (specifier.endsWith(u'/')) {
        specifier.chop(1);
        removed = true;
    }
    return removed ? specifier : string.mid(colon + 1);
}

QString QVZRURLItem::subtitleForDisplayContext(const QVZRDisplayContext *context) const
{
    const QString string = URLString();
    // When the title already shows the URL, the category name replaces it so that the two lines do
    // not repeat each other.
    return titleForDisplayContext(context) == string ? localizedCategoryName() : string;
}

void QVZRURLItem::getItemListExtraDetails(QString *details, double *truncatability, QVariantMap *proposedAttributes,
                                          const QVZRDisplayContext *context) const
{
    if (context && context->isBrowsingInfo()) {
        if (details) {
            // The tag is the index into the labels: 0 "Link", 1 "URL", 2 "Host". Clamping keeps
            // the access inside the array should the tag ever get further values.
            static const char *const labels[] = {"Link", "URL", "Host"};
            *details = QVLocalizedString(QLatin1String(labels[std::clamp<qint64>(infoBrowsingTag(), 0, 2)]));
        }
        return;
    }
    QVZRNamedItem::getItemListExtraDetails(details, truncatability, proposedAttributes, context);
}

QString QVZRURLItem::openActionName() const
{
    return QVLocalizedString(QStringLiteral("Open"));
}

// The item itself is the argument, whatever the target application. The cast removes the const of
// this method, and shared_from_this() requires that a shared_ptr already owns the item; otherwise
// it throws.
std::shared_ptr<QVZRItem> QVZRURLItem::sendToArgumentForTargetApplication(const QString &applicationPath) const
{
    Q_UNUSED(applicationPath)
    return std::const_pointer_cast<QVZRItem>(std::static_pointer_cast<const QVZRItem>(shared_from_this()));
}

QVZRActionResponse QVZRURLItem::openInDisplayContext(const QVZRDisplayContext *context,
                                                     const std::shared_ptr<QVZRItem> &argument,
                                                     QVZRLaunchOptions options, QVZRItemList *items)
{
    Q_UNUSED(context)
    Q_UNUSED(items)
    if (argument)
        return QVZRActionResponseFailed;
    // The source defaults to OutsideData, so a command URL opens as a local one only if
    // setSource(OwnResources) was called on the item beforehand.
    return openURLString(URLString(), QString(), options, m_source);
}

std::shared_ptr<QVZRTextInputHandler> QVZRURLItem::defaultTextInputHandler() const
{
    const auto self = std::const_pointer_cast<QVZRItem>(std::static_pointer_cast<const QVZRItem>(shared_from_this()));
    return QVZRTextInputHandlerFactory::sharedFactory().handlerWithClassName(QVZRStoredClassNames::URLTextInputHandler,
                                                                             self);
}

QStringList QVZRURLItem::availableTypesForPasteboard(const QVPasteboard *pasteboard,
                                                     const std::optional<QStringList> &types) const
{
    QStringList available = QVZRNamedItem::availableTypesForPasteboard(pasteboard, types);
    // No list of types means no restriction, whereas an empty list asks for nothing and adds
    // nothing here.
    if (!types || types->contains(QVZRWebURLsWithTitlesPboardType))
        available.append(QVZRWebURLsWithTitlesPboardType);
    return available;
}

bool QVZRURLItem::providePasteboardDataForType(QVPasteboard &pasteboard, const QString &type) const
{
    const bool provided = QVZRNamedItem::providePasteboardDataForType(pasteboard, type);
    // The base class goes first, and its answer is final for types other than the one added here.
    if (provided || type != QVZRWebURLsWithTitlesPboardType)
        return provided;
    const QString string = URLString();
    const QString name = displayName();
    // A null name fails, but an empty one is still written as an empty title.
    if (string.isEmpty() || name.isNull())
        return provided;
    // The arrays run in parallel: the title at an index belongs to the URL at the same index, here
    // one entry each.
    const QVariantList list{QVariantList{string}, QVariantList{name}};
    pasteboard.setData(QVPropertyList::toData(list, QVPropertyList::Format::XML), type);
    return true;
}

QString QVZRURLItem::copyActionSubject() const
{
    return QVLocalizedString(QStringLiteral("Link"));
}

QVZRSpaceKeyAction QVZRURLItem::spaceKeyActionForChildren(bool hasChildren,
                                                          const QVZRTextInputHandler *textInputHandler) const
{
    if (hasChildren && QVUserDefaults::standardUserDefaults().boolForKey(QStringLiteral("SpaceKeyShowsRelatedURLs")))
        return QVZRSpaceKeyActionShowChildren;
    return QVZRNamedItem::spaceKeyActionForChildren(hasChildren, textInputHandler);
}

QString QVZRURLItem::URLDomain() const
{
    const QString host = URLHost(URLString());
    // A null domain tells the browsing methods below that there is nothing related to list.
    return host.isEmpty() ? QString() : QVZRRegistrableDomain(host);
}

bool QVZRURLItem::hasChildrenForDisplayContext(const QVZRDisplayContext *context, quint64 browseOptions) const
{
    Q_UNUSED(browseOptions)
    if (!context || !context->isBrowsingInfo() || infoBrowsingTag() != 2)
        return false;
    const std::shared_ptr<QVZRItemStore> store = configuration();
    const QString domain = URLDomain();
    // The item itself may be among those counted, so it takes two to be sure of another one. The
    // store is queried last, after the cheaper tests.
    return store && !domain.isEmpty() && store->numberOfItemsInURLDomain(domain) >= 2;
}

QVZRItemList QVZRURLItem::children(quint64 browseOptions, std::shared_ptr<QVZRItem> *preferred) const
{
    Q_UNUSED(browseOptions)
    Q_UNUSED(preferred)
    const std::shared_ptr<QVZRItemStore> store = configuration();
    const QString domain = URLDomain();
    if (!store || domain.isEmpty())
        return {};
    const QString host = URLHost(URLString());
    // Invisible items after the visible ones.
    constexpr qint64 invisibleAfterVisible = 2;
    QList<QPair<QString, std::shared_ptr<QVZRItem>>> keyed;
    const std::unique_ptr<QVZRItemEnumerator> enumerator = store->indexEnumeratorWithOptions(invisibleAfterVisible);
    // The loop ends at an empty optional, not at a null item; a null item fails the cast below and
    // is skipped.
    while (std::optional<std::shared_ptr<QVZRItem>> next = enumerator->nextObject()) {
        const auto url = std::dynamic_pointer_cast<QVZRURLItem>(*next);
        // This item is not filtered out, so it appears in its own list when it is indexed.
        if (!url || url->URLDomain() != domain)
            continue;
        const QString string = url->URLString();
        keyed.append({(URLHost(string) == host ? u'0' : u'1') + string, url});
    }
    // Items with the same URL are not merged. The stable sort compares keys alone and leaves such
    // items in enumeration order, the visible ones before the invisible.
    std::stable_sort(keyed.begin(), keyed.end(), [](const auto &a, const auto &b) { return a.first < b.first; });
    QVZRItemList result;
    result.reserve(keyed.size());
    for (const auto &entry : std::as_const(keyed))
        result.append(entry.second);
    return result;
}

QVZRItemList QVZRURLItem::additionalInfoItems() const
{
    const auto self = std::const_pointer_cast<QVZRItem>(std::static_pointer_cast<const QVZRItem>(shared_from_this()));
    const QString string = URLString();
    QVZRItemList items{
        QVZRInfoItem::infoItemWithString(string, QVLocalizedString(QStringLiteral("URL")), QVZRInfoItemTypeURL, self)};
    if (const auto group = std::dynamic_pointer_cast<QVZRItem>(parentObject());
        group && group->className() == QVZRBookmarkGroup::staticClassName())
        items.append(group);
    const QUrl url = URL();
    static const QStringList siteSchemes{QStringLiteral("http"), QStringLiteral("https"), QStringLiteral("ftp"),
                                         QStringLiteral("sftp")};
    // QUrl gives the scheme in lower case, so an exact lookup also matches "HTTPS:". The host test
    // leaves out URLs without a site to go to.
    if (siteSchemes.contains(url.scheme()) && !url.host().isEmpty()) {
        QUrl root;
        root.setScheme(url.scheme());
        root.setHost(url.host());
        root.setPath(QStringLiteral("/"));
        // A null result from the factory is left out of the list.
        if (std::shared_ptr<QVZRItem> rootItem = QVZRItemFactories::itemWithURLString(root.toString()))
            items.append(rootItem);
    }
    return items;
}

} // namespace zinnor

/*
 * Turns result dictionaries, with keys such as "title", "url", "action" and "children", into items
 * that can be listed, browsed, opened and put on a pasteboard. itemWithProperties() picks the kind
 * of item from the keys present, and building an item of this class calls it again for nested
 * children, passing the same script action down. Such an item keeps its dictionary, and most
 * accessors read it afresh on each call; the children, the info rows and the icon are stored.
 * Opening goes through the script action if the dictionary names an "action", otherwise through
 * the item's path, then its URL.
 */
#include "QVZRScriptActionResultItem.h"

#include "QVIconProvider.h"
#include "QVPasteboard.h"
#include "QVPropertyList.h"
#include "QVZRInfoItem.h"
#include "QVZRItemFactories.h"
#include "QVZRMutablePathRule.h"
#include "QVZRScriptAction.h"
#include "QVZRScriptResultProperties.h"
#include "QVZRURLItem.h"

namespace zinnor {

namespace {

using QVZRScriptResultProperties::stringValue;

// Only a value stored as a QVariantList counts. A missing key gives an invalid QVariant, whose
// type does not match, so the answer is false, as it is for a string or a dictionary.
bool nonEmptyList(const QVariantMap &properties, const QString &key)
{
    const QVariant value = properties.value(key);
    return value.typeId() == QMetaType::QVariantList && !value.toList().isEmpty();
}

// Result dictionaries narrow the item model's rules: "actionArgument" is a
// string or a dictionary, "actionReturnsItems" a number, "children" a list
// of result dictionaries.
class ResultItemValidation : public QVZRItemProperties
{
public:
    // Only the keys whose types differ from the general rules are answered here; others get the
    // base class's answer.
    QStringList allowedTypesForProperty(const QString &key) const override
    {
        if (key == QLatin1String("actionArgument"))
            return {QStringLiteral("String"), QStringLiteral("Dictionary")};
        if (key == QLatin1String("actionReturnsItems"))
            return {QStringLiteral("Number")};
        if (key == QLatin1String("children"))
            return {QStringLiteral("Array")};
        return QVZRItemProperties::allowedTypesForProperty(key);
    }
    bool validateValue(const QVariant &value, const QString &key, QVError *error) const override
    {
        // Each element of "children" is a result dictionary itself, so the list goes to the check
        // for item lists instead of the check for a single value.
        if (key == QLatin1String("children"))
            return validateItemsProperties(value, error);
        return QVZRItemProperties::validateValue(value, key, error);
    }
};

} // namespace

const QVZRItemProperties &QVZRScriptActionResultItem::validation()
{
    // Built on the first call and kept for the rest of the program, so the returned reference
    // stays valid.
    static const ResultItemValidation rules;
    return rules;
}

bool QVZRScriptActionResultItem::shouldReturnActionItemForProperties(const QVariantMap &properties)
{
    return !stringValue(properties, QStringLiteral("actionBundleIdentifier")).isEmpty();
}

// One of these keys with content is enough. {"title": "A", "children": []} does not qualify
// because its list is empty, and "actionArgument" without "action" does not either.
bool QVZRScriptActionResultItem::shouldCreateScriptActionResultItemForProperties(const QVariantMap &properties)
{
    return !stringValue(properties, QStringLiteral("action")).isEmpty()
        || nonEmptyList(properties, QStringLiteral("children"))
        || nonEmptyList(properties, QStringLiteral("infoItems"));
}

std::shared_ptr<QVZRItem> QVZRScriptActionResultItem::existingActionWithBundleIdentifier(const QString &identifier)
{
    return QVZRScriptAction::actionForBundleIdentifier(identifier);
}

std::shared_ptr<QVZRItem>
QVZRScriptActionResultItem::itemWithProperties(const QVariantMap &properties,
                                               const std::shared_ptr<QVZRScriptAction> &scriptAction)
{
    // The order of the tests decides which keys win. With "actionBundleIdentifier" present the
    // lookup's result is returned as it is, even when null, and the other keys, such as "title" or
    // "children", are not looked at.
    if (shouldReturnActionItemForProperties(properties))
        return existingActionWithBundleIdentifier(stringValue(properties, QStringLiteral("actionBundleIdentifier")));
    if (shouldCreateScriptActionResultItemForProperties(properties))
        return scriptActionResultItemWithProperties(properties, scriptAction);
    // The caller's dictionary is const, so a changed icon goes into a copy.
    // resolveIconIdentifier() gives the path of an image in the action's bundle, or the identifier
    // unchanged; only a different result is written back.
    QVariantMap copy = properties;
    const QString icon = stringValue(properties, QStringLiteral("icon"));
    if (!icon.isEmpty() && scriptAction && scriptAction->scriptActionInfo()) {
        const QString resolved = scriptAction->scriptActionInfo()->resolveIconIdentifier(icon);
        if (resolved != icon)
            copy.insert(QStringLiteral("icon"), resolved);
    }
    return QVZRItemProperties::itemWithParent(nullptr, copy);
}

std::shared_ptr<QVZRScriptActionResultItem>
QVZRScriptActionResultItem::scriptActionResultItemWithProperties(const QVariantMap &properties,
                                                                 const std::shared_ptr<QVZRScriptAction> &scriptAction)
{
    QString locator;
    // The first of the three keys that holds a string supplies the locator, even if that string is
    // empty. {"title": 5, "path": "/tmp/a"} skips the number and yields "/tmp/a".
    for (const char *key : {"title", "path", "url"}) {
        const QVariant value = properties.value(QString::fromLatin1(key));
        if (value.typeId() == QMetaType::QString) {
            locator = value.toString();
            break;
        }
    }
    // The test is for null, not for empty: an item with an empty title is still created, while a
    // dictionary with none of the three as a string gives no item.
    if (locator.isNull())
        return nullptr;
    auto item = QVZRItem::create<QVZRScriptActionResultItem>(nullptr, locator);
    // Must run before the item is handed out, because the accessors read the dictionary and the
    // script action that are set here.
    item->initWithProperties(properties, scriptAction);
    return item;
}

void QVZRScriptActionResultItem::initWithProperties(const QVariantMap &properties,
                                                    const std::shared_ptr<QVZRScriptAction> &scriptAction)
{
    m_properties = properties;
    m_scriptAction = scriptAction;

    QVZRItemList children;
    for (const QVariant &element : properties.value(QStringLiteral("children")).toList()) {
        if (element.typeId() != QMetaType::QVariantMap)
            continue;
        // Recurses through the same choice of item kind, so children can have children of their
        // own. An element that yields no item is dropped without affecting its siblings: of a
        // number, a dictionary without a locator and {"title": "A"}, only the last can become a
        // child.
        if (std::shared_ptr<QVZRItem> child = itemWithProperties(element.toMap(), scriptAction))
            children.append(std::move(child));
    }
    // Left unset when no child was made, since hasChildrenForDisplayContext() tests whether a
    // value is present and not whether the list is empty.
    if (!children.isEmpty())
        m_children = children;

    QVZRItemList rows;
    for (const QVariant &element : properties.value(QStringLiteral("infoItems")).toList()) {
        if (element.typeId() != QMetaType::QVariantMap)
            continue;
        const QVariantMap row = element.toMap();
        const QString title = stringValue(row, QStringLiteral("title"));
        const QString url = stringValue(row, QStringLiteral("url"));
        // A row that has a "url" becomes a link item; a row without one becomes a plain title and
        // label.
        if (!url.isNull()) {
            const QVImage icon = QVIconProvider::sharedInstance()
                                     .iconForIdentifier(stringValue(row, QStringLiteral("icon")))
                                     .toImage();
            std::shared_ptr<QVZRItem> item = icon.isNull()
                ? QVZRItemFactories::itemWithURLString(url, title, QVZRItemSource::Scripts)
                : QVZRItemFactories::itemWithURLString(url, title, QString(), icon);
            // The overload that takes an icon has no source parameter, so the source is set
            // afterwards for both cases. The cast gives null for other kinds of item and for a
            // null item, which are left alone.
            if (auto urlItem = std::dynamic_pointer_cast<QVZRURLItem>(item))
                urlItem->setSource(QVZRItemSource::Scripts);
            if (item)
                rows.append(item);
        } else {
            rows.append(QVZRInfoItem::infoItemWithString(title, stringValue(row, QStringLiteral("label"))));
        }
    }
    // An unset value also tells infoItems() that it may use the rows of the item at the path.
    if (!rows.isEmpty())
        m_infoItems = rows;
}

QString QVZRScriptActionResultItem::originalName() const
{
    return stringValue(m_properties, QStringLiteral("title"));
}

QUrl QVZRScriptActionResultItem::URL() const
{
    const QString string = stringValue(m_properties, QStringLiteral("url"));
    if (string.isEmpty())
        return QUrl();
    const QUrl url(string);
    // Text that does not parse as a URL is treated like a missing one, so callers need only test
    // isEmpty().
    return url.isValid() ? url : QUrl();
}

QString QVZRScriptActionResultItem::path() const
{
    const QString path = stringValue(m_properties, QStringLiteral("path"));
    // An empty path is returned untouched, which keeps the isEmpty() tests of the callers
    // meaningful.
    return path.isEmpty() ? path : QVZRStringByExpandingTildeInPath(path);
}

QString QVZRScriptActionResultItem::actionName() const
{
    return stringValue(m_properties, QStringLiteral("action"));
}

QVariant QVZRScriptActionResultItem::actionArgument() const
{
    const QVariant value = m_properties.value(QStringLiteral("actionArgument"));
    // Accepts the same two types as the validation rules. A value such as the number 5 comes back
    // as an invalid QVariant.
    return value.typeId() == QMetaType::QString || value.typeId() == QMetaType::QVariantMap ? value : QVariant();
}

// Keeps three cases apart: a missing or unusable "actionRunsInBackground" is unspecified, true is
// background and false is foreground. Reading a missing value as false would turn "no preference"
// into a foreground request.
QVZRScriptLaunchMode QVZRScriptActionResultItem::actionLaunchMode() const
{
    const std::optional<bool> background
        = QVZRScriptInfo::booleanValue(m_properties.value(QStringLiteral("actionRunsInBackground")));
    if (!background)
        return QVZRScriptLaunchModeUnspecified;
    return *background ? QVZRScriptLaunchModeBackground : QVZRScriptLaunchModeForeground;
}

// The flag counts only together with an action name, because without one there is nothing to run
// for the items; children() then uses the stored list.
bool QVZRScriptActionResultItem::actionReturnsItems() const
{
    return QVZRScriptInfo::booleanValue(m_properties.value(QStringLiteral("actionReturnsItems"))).value_or(false)
        && !actionName().isEmpty();
}

QString QVZRScriptActionResultItem::searchSuffix() const
{
    const QString label = stringValue(m_properties, QStringLiteral("label"));
    const QString badge = stringValue(m_properties, QStringLiteral("badge"));
    // With label "Inbox" and badge "3" the suffix is "Inbox 3". With only one of them it is that
    // one, without a space, and with neither it is null.
    if (!label.isNull() && !badge.isNull())
        return label + u' ' + badge;
    return !badge.isNull() ? badge : label;
}

QString QVZRScriptActionResultItem::subtitleForDisplayContext(const QVZRDisplayContext *context) const
{
    Q_UNUSED(context)
    return stringValue(m_properties, QStringLiteral("subtitle"));
}

bool QVZRScriptActionResultItem::shouldShowItemListSubtitleForDisplayContext(const QVZRDisplayContext *context) const
{
    const QVariant always = m_properties.value(QStringLiteral("alwaysShowsSubtitle"));
    // Strings are interpreted here: "YES", "True" and "2" count as true, while "no" converts to
    // the number 0 and counts as false. Values of other types go through booleanValue().
    const std::optional<bool> flag = always.typeId() == QMetaType::QString
        ? std::optional<bool>(always.toString().compare(QLatin1String("yes"), Qt::CaseInsensitive) == 0
                              || always.toString().compare(QLatin1String("true"), Qt::CaseInsensitive) == 0
                              || always.toString().toLongLong() != 0)
        : QVZRScriptInfo::booleanValue(always);
    // The flag can only switch the subtitle on. When it is false or missing, the base class
    // decides.
    if (flag.value_or(false))
        return true;
    return QVZRItem::shouldShowItemListSubtitleForDisplayContext(context);
}

QString QVZRScriptActionResultItem::itemListLabeledExtraDetailsForDisplayContext(const QVZRDisplayContext *context,
                                                                                 QVRange *deemphasizedRange) const
{
    Q_UNUSED(context)
    Q_UNUSED(deemphasizedRange)
    return stringValue(m_properties, QStringLiteral("badge"));
}

void QVZRScriptActionResultItem::getItemListExtraDetails(QString *details, double *truncatability,
                                                         QVariantMap *proposedAttributes,
                                                         const QVZRDisplayContext *context) const
{
    // Only the label is reported, and only if the caller passed a place for it; the other output
    // parameters keep the caller's values. The badge is delivered by
    // itemListLabeledExtraDetailsForDisplayContext().
    Q_UNUSED(truncatability)
    Q_UNUSED(proposedAttributes)
    Q_UNUSED(context)
    if (details)
        *details = stringValue(m_properties, QStringLiteral("label"));
}

QVImage QVZRScriptActionResultItem::iconWithSize(const QSizeF &size, bool highlighted) const
{
    Q_UNUSED(size)
    Q_UNUSED(highlighted)
    if (!m_iconResolved) {
        // Set before the lookup, so a lookup that finds nothing is not repeated on later calls.
        // The one stored image serves all sizes and both highlight states.
        m_iconResolved = true;
        const QString icon = stringValue(m_properties, QStringLiteral("icon"));
        // A named icon rules out the file icon of the path, even when no image is found for the
        // name; the result is then the general action image.
        if (!icon.isNull()) {
            if (m_scriptAction && m_scriptAction->scriptActionInfo())
                m_icon = m_scriptAction->scriptActionInfo()->iconForIdentifier(icon);
            const std::optional<bool> isTemplate
                = QVZRScriptInfo::booleanValue(m_properties.value(QStringLiteral("iconIsTemplate")));
            // Without "iconIsTemplate" the image keeps its own template setting; an explicit false
            // clears it.
            if (!m_icon.isNull() && isTemplate)
                m_icon.setTemplate(*isTemplate);
        } else if (!path().isEmpty()) {
            m_icon = QVIconProvider::sharedInstance().iconForFile(path()).toImage();
        }
    }
    // The fallback is not stored in m_icon, so a null m_icon keeps meaning that nothing was found.
    return m_icon.isNull() ? QVZRItemIconImageNamed(QStringLiteral("ActionTemplate")) : m_icon;
}

QVZRLaunchOptions QVZRScriptActionResultItem::launchOptionsForModifierFlags(Qt::KeyboardModifiers modifiers,
                                                                            bool instantOpen) const
{
    return QVZRItem::compactLaunchOptionsForModifierFlags(modifiers, instantOpen);
}

QVZRActionResponse QVZRScriptActionResultItem::openInDisplayContext(const QVZRDisplayContext *context,
                                                                    const std::shared_ptr<QVZRItem> &argument,
                                                                    QVZRLaunchOptions options, QVZRItemList *items)
{
    if (!actionName().isEmpty() && m_scriptAction) {
        // The action receives this item as its argument in place of the one passed in.
        // shared_from_this() requires that a shared pointer already owns the item.
        const auto self = std::static_pointer_cast<QVZRItem>(shared_from_this());
        return m_scriptAction->openInDisplayContext(context, self, options, items);
    }
    if (!path().isEmpty()) {
        // When no item can be made for the path, control falls through to the URL, and from there
        // to the base class.
        if (const std::shared_ptr<QVZRItem> item = QVZRItem::itemWithPath(path(), QString()))
            return item->openInDisplayContext(context, argument, options, items);
    }
    if (!URL().isEmpty()) {
        if (const std::shared_ptr<QVZRItem> item
            = QVZRItemFactories::itemWithURLString(URL().toString(), QVZRItemSource::Scripts))
            return item->openInDisplayContext(context, argument, options, items);
    }
    return QVZRItem::openInDisplayContext(context, argument, options, items);
}

bool QVZRScriptActionResultItem::hasChildrenForDisplayContext(const QVZRDisplayContext *context,
                                                              quint64 browseOptions) const
{
    // Answers without running the action, so an item that promises children this way may still
    // return an empty list from children().
    Q_UNUSED(context)
    Q_UNUSED(browseOptions)
    return actionReturnsItems() || m_children.has_value();
}

QVZRItemList QVZRScriptActionResultItem::children(quint64 browseOptions, std::shared_ptr<QVZRItem> *preferred) const
{
    Q_UNUSED(preferred)
    if (actionReturnsItems() && m_scriptAction) {
        // Only the low four bits of the browse options are passed on as launch options: 19 becomes
        // 3.
        const QVZRLaunchOptions options = browseOptions & 15;
        QVZRItemList items;
        // This method is const, so shared_from_this() yields a pointer to a const item; the cast
        // is needed because openInDisplayContext() takes a non-const one.
        const auto self
            = std::const_pointer_cast<QVZRItem>(std::static_pointer_cast<const QVZRItem>(shared_from_this()));
        // There is no display context when browsing. The result is not stored, so each call for
        // children opens the action again.
        const QVZRActionResponse response = m_scriptAction->openInDisplayContext(nullptr, self, options, &items);
        // A negative response discards whatever was already put into the list, so partial results
        // are not shown.
        return response >= 0 ? items : QVZRItemList();
    }
    return m_children.value_or(QVZRItemList());
}

QVZRItemList QVZRScriptActionResultItem::infoItems() const
{
    // The rows of the item at the path stand in only when the dictionary supplied no usable rows.
    // Its own rows are delivered by additionalInfoItems(), while this method then returns the base
    // class's.
    if (!m_infoItems && !path().isEmpty()) {
        if (const std::shared_ptr<QVZRItem> item = QVZRItem::itemWithPath(path(), QString()))
            return item->infoItems();
    }
    return QVZRItem::infoItems();
}

QVZRItemList QVZRScriptActionResultItem::additionalInfoItems() const
{
    return m_infoItems.value_or(QVZRItemList());
}

QList<QUrl> QVZRScriptActionResultItem::quickLookURLs() const
{
    const QUrl quickLook(stringValue(m_properties, QStringLiteral("quickLookURL")));
    // An explicit "quickLookURL" wins over the item's URL; a missing or invalid one falls through
    // to it, and then to the base class.
    if (quickLook.isValid() && !quickLook.isEmpty())
        return {quickLook};
    if (!URL().isEmpty())
        return {URL()};
    return QVZRItem::quickLookURLs();
}

QString QVZRScriptActionResultItem::pasteboardString() const
{
    const QString url = URL().toString();
    return url.isEmpty() ? QVZRItem::pasteboardString() : url;
}

QStringList QVZRScriptActionResultItem::availableTypesForPasteboard(const QVPasteboard *pasteboard,
                                                                    const std::optional<QStringList> &types) const
{
    QStringList available = QVZRItem::availableTypesForPasteboard(pasteboard, types);
    // The type with URL and title is offered only for an item that has a URL, and only if the
    // caller set no filter or the filter names this type.
    if (!URL().isEmpty() && (!types || types->contains(QVZRWebURLsWithTitlesPboardType)))
        available.append(QVZRWebURLsWithTitlesPboardType);
    return available;
}

bool QVZRScriptActionResultItem::providePasteboardDataForType(QVPasteboard &pasteboard, const QString &type) const
{
    // The base class goes first; this class adds data only for the one type that it offers itself.
    if (QVZRItem::providePasteboardDataForType(pasteboard, type))
        return true;
    if (type != QVZRWebURLsWithTitlesPboardType)
        return false;
    const QString url = URL().toString();
    const QString name = displayName();
    if (url.isEmpty() || name.isEmpty())
        return false;
    const QVariantList list{QVariantList{url}, QVariantList{name}};
    pasteboard.setData(QVPropertyList::toData(list, QVPropertyList::Format::XML), type);
    return true;
}

} // namespace zinnor

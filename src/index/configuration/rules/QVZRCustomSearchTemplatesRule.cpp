/*
 * Keeps the user's search templates as the rule's visible items and converts them to and from the
 * list stored under "templates". There is no second copy of that list: templates() builds it from
 * the items on each read, and setTemplates() replaces the items from it. New templates come from
 * createItem() or from links on the pasteboard, and each gets a fresh identifier.
 */
#include "QVZRCustomSearchTemplatesRule.h"

#include "QVLocalization.h"
#include "QVPasteboard.h"
#include "QVPasteboardWebURLs.h"
#include "QVZRItemFactories.h"
#include "QVZRSearchTemplateItem.h"

#include <QUuid>

namespace zinnor {

namespace {

const QString TemplatesKey = QStringLiteral("templates");

QString newIdentifier()
{
    return QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper();
}

} // namespace

QString QVZRCustomSearchTemplatesRule::localizedDetailsColumnHeaderTitle() const
{
    return QVLocalizedStringFromTable(QStringLiteral("Template URL"), localizationTable());
}

// Makes sure the key is present even when the base class leaves it out, so a rule without
// templates still has an empty list.
QVariantMap QVZRCustomSearchTemplatesRule::properties() const
{
    QVariantMap properties = QVZRSearchTemplatesRule::properties();
    if (!properties.contains(TemplatesKey))
        properties.insert(TemplatesKey, QVariantList());
    return properties;
}

QVariant QVZRCustomSearchTemplatesRule::valueForKey(const QString &key) const
{
    if (key == TemplatesKey)
        return templates();
    return QVZRSearchTemplatesRule::valueForKey(key);
}

void QVZRCustomSearchTemplatesRule::setValueForKey(const QVariant &value, const QString &key)
{
    if (key == TemplatesKey) {
        // A value that can't be read as a list becomes an empty one, which removes the visible
        // templates.
        setTemplates(value.toList());
        return;
    }
    QVZRSearchTemplatesRule::setValueForKey(value, key);
}

QVariantList QVZRCustomSearchTemplatesRule::templates() const
{
    QVariantList list;
    for (const std::shared_ptr<QVZRItem> &item : items()) {
        // Items of other kinds are left out of the stored form.
        const auto searchTemplate = std::dynamic_pointer_cast<QVZRSearchTemplateItem>(item);
        if (!searchTemplate)
            continue;
        // These three keys are the ones setTemplates() reads, so both methods must change
        // together.
        list.append(QVariantMap{{QStringLiteral("uuid"), searchTemplate->resourceLocator()},
                                {QStringLiteral("name"), searchTemplate->originalName()},
                                {QStringLiteral("templateURL"), searchTemplate->URLString()}});
    }
    return list;
}

void QVZRCustomSearchTemplatesRule::setTemplates(const QVariantList &templates)
{
    const auto self = shared_from_this();
    QVZRItemList items;
    for (const QVariant &entry : templates) {
        const QVariantMap properties = entry.toMap();
        const QString templateURL = properties.value(QStringLiteral("templateURL")).toString();
        QString uuid = properties.value(QStringLiteral("uuid")).toString();
        // The template text stands in for a missing identifier, so such an entry gets the same one
        // on each load. Two entries without identifiers but with equal text therefore share one.
        if (uuid.isEmpty())
            uuid = templateURL;
        // An entry with neither identifier nor template names nothing to
        // search: it is dropped rather than given an identifier of chance.
        if (uuid.isEmpty())
            continue;
        items.append(QVZRItemFactories::searchTemplateItemWithParent(
            self, uuid, properties.value(QStringLiteral("name")).toString(), templateURL));
    }
    replaceVisibleItems(items);
}

// Only builds the item and returns it; nothing is added to the list here.
std::shared_ptr<QVZRItem> QVZRCustomSearchTemplatesRule::createItem()
{
    return QVZRItemFactories::searchTemplateItemWithParent(
        shared_from_this(), newIdentifier(),
        QVLocalizedStringFromTable(QStringLiteral("New Search Template"), localizationTable()),
        QStringLiteral("https://www.example.com/search?q=*"));
}

bool QVZRCustomSearchTemplatesRule::canAddItemsFromPasteboard(const QVPasteboard &pasteboard) const
{
    return containsWebURLsWithTitles(pasteboard);
}

bool QVZRCustomSearchTemplatesRule::addItemsFromPasteboard(const QVPasteboard &pasteboard)
{
    if (!canAddItemsFromPasteboard(pasteboard))
        return false;
    const QVariant value = webURLsWithTitles(pasteboard);
    const QVariantList lists = value.toList();
    // Expects exactly two lists, the URLs and the titles. The size is tested before at() is used,
    // as reading a missing element isn't allowed.
    if (value.typeId() != QMetaType::QVariantList || lists.size() != 2
        || lists.at(0).typeId() != QMetaType::QVariantList || lists.at(1).typeId() != QMetaType::QVariantList)
        return false;
    const QVariantList urls = lists.at(0).toList();
    const QVariantList titles = lists.at(1).toList();
    // URLs and titles belong together by position. Two URLs with one title are refused as a whole,
    // and since items are added only after all checks, the list stays unchanged.
    if (urls.size() != titles.size())
        return false;
    const auto self = shared_from_this();
    QVZRItemList items;
    // Each link gets its own new identifier, so pasting the same link twice makes two separate
    // templates.
    for (qsizetype i = 0; i < urls.size(); ++i)
        items.append(QVZRItemFactories::searchTemplateItemWithParent(self, newIdentifier(), titles.at(i).toString(),
                                                                     urls.at(i).toString()));
    addItems(items);
    return true;
}

} // namespace zinnor

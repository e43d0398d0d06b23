/*
 * Turns a property list of search templates into index items, localizing their names on the way. A
 * scan replaces the previous items, while the start timestamp is fixed at construction, so it does
 * not move when scan() is called later or again.
 */
#include "QVZRSearchTemplatesScanner.h"

#include "QVBundle.h"
#include "QVLocalization.h"
#include "QVPropertyList.h"
#include "QVTimestamp.h"
#include "QVZRItemFactories.h"
#include "QVZRManagedSearchTemplatesRule.h"
#include "QVZRSearchTemplateItem.h"

#include <QDateTime>

namespace zinnor {

QVZRSearchTemplatesScanner::QVZRSearchTemplatesScanner(const std::shared_ptr<QVZRManagedSearchTemplatesRule> &rule)
    : m_rule(rule)
    , m_indexingStartTimestamp(QVTimestamp::now())
{ }

bool QVZRSearchTemplatesScanner::scan(const QString &resourcePath)
{
    // Cleared before anything can fail, so a failed scan leaves no items of an earlier one.
    m_items.clear();
    QString path = resourcePath;
    if (path.isEmpty()) {
        if (const std::shared_ptr<QVBundle> bundle = QVBundle::resourceBundle())
            path = bundle->pathForResource(QStringLiteral("SearchTemplates"), QStringLiteral("plist"));
    }
    if (path.isEmpty())
        return false;
    QVError error;
    const QVariant list = QVPropertyList::readFile(path, &error);
    if (list.typeId() != QMetaType::QVariantList)
        return false;
    // Locked once for the whole loop, which keeps the rule alive meanwhile; the pointer is null if
    // the rule is already gone.
    const std::shared_ptr<QVZRManagedSearchTemplatesRule> rule = m_rule.lock();
    for (const QVariant &entry : list.toList()) {
        const QVariantMap properties = entry.toMap();
        const QString templateURL = properties.value(QStringLiteral("templateURL")).toString();
        // Also catches entries that are not dictionaries, since toMap() makes them empty.
        if (templateURL.isEmpty())
            continue;
        QString uuid = properties.value(QStringLiteral("uuid")).toString();
        // The template stands in as identifier, so two entries without a uuid but with the same
        // template share one.
        if (uuid.isEmpty())
            uuid = templateURL;
        const QString name = properties.value(QStringLiteral("name")).toString();
        // An empty name skips the table lookup and stays empty.
        const QString localized
            = name.isEmpty() ? name : QVLocalizedStringFromTable(name, QStringLiteral("SearchTemplates"));
        m_items.append(QVZRItemFactories::searchTemplateItemWithParent(rule, uuid, localized, templateURL,
                                                                       QVZRItemSource::OwnResources));
    }
    return true;
}

} // namespace zinnor

#include "QVZRTypeCollection.h"

#include "QVLocalization.h"
#include "QVZRConfiguration.h"

namespace {

const QString IdentifierKey = QStringLiteral("identifier");
const QString NameKey = QStringLiteral("name");
const QString DefinitionKey = QStringLiteral("definition");

QVariant stringValue(const QString &string)
{
    return string.isNull() ? QVariant() : QVariant(string);
}

} // namespace

QString QVZRTypeCollection::undoActionSubject(qsizetype count) const
{
    if (count == 1)
        return QVLocalizedString(QStringLiteral("Filetype Collection"));
    return QVLocalizedString(QStringLiteral("%lu %@"))
        .replace(QLatin1String("%lu"), QString::number(count))
        .replace(QLatin1String("%@"), QVLocalizedString(QStringLiteral("Filetype Collections")));
}

QVariant QVZRTypeCollection::valueForKey(const QString &key) const
{
    if (key == IdentifierKey)
        return stringValue(m_identifier);
    if (key == NameKey)
        return stringValue(m_name);
    if (key == DefinitionKey)
        return stringValue(m_definition);
    return QVZRModelObject::valueForKey(key);
}

void QVZRTypeCollection::setValueForKey(const QVariant &value, const QString &key)
{
    if (key == IdentifierKey)
        setIdentifier(value.toString());
    else if (key == NameKey)
        setName(value.toString());
    else if (key == DefinitionKey)
        setDefinition(value.toString());
    else
        QVZRModelObject::setValueForKey(value, key);
}

void QVZRTypeCollection::setIdentifier(const QString &identifier)
{
    changeValue(m_identifier, identifier, IdentifierKey);
}

QString QVZRTypeCollection::name() const
{
    return m_name.isNull() ? QStringLiteral("") : m_name;
}

void QVZRTypeCollection::setName(const QString &name)
{
    changeValue(m_name, name, NameKey);
}

QString QVZRTypeCollection::definition() const
{
    return m_definition.isNull() ? QStringLiteral("") : m_definition;
}

void QVZRTypeCollection::setDefinition(const QString &definition)
{
    changeValue(m_definition, definition, DefinitionKey);
}

QList<std::shared_ptr<QVZRIndexingRule>> QVZRTypeCollection::referringIndexingRules() const
{
    static const QString TypeCollectionIdentifierKey = QStringLiteral("typeCollectionIdentifier");
    QList<std::shared_ptr<QVZRIndexingRule>> rules;
    const std::shared_ptr<QVZRConfiguration> configuration = modelConfiguration();
    if (!configuration || m_identifier.isEmpty())
        return rules;
    for (const std::shared_ptr<QVZRIndexingRule> &rule : configuration->indexingRules()) {
        if (rule->properties().contains(TypeCollectionIdentifierKey)
            && rule->valueForKey(TypeCollectionIdentifierKey).toString() == m_identifier)
            rules.append(rule);
    }
    return rules;
}

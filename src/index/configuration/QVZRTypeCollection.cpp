#include "QVZRTypeCollection.h"

#include "QVApplicationUtilities.h"
#include "QVFieldEnumerator.h"
#include "QVFileType.h"
#include "QVFileTypeSets.h"
#include "QVLocalization.h"
#include "QVStringExtensions.h"
#include "QVZRConfiguration.h"

#include <algorithm>

namespace zinnor {

namespace {

const QString IdentifierKey = QStringLiteral("identifier");
const QString CollectionNameKey = QStringLiteral("name");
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
    if (key == CollectionNameKey)
        return stringValue(m_name);
    if (key == DefinitionKey)
        return stringValue(m_definition);
    return QVZRModelObject::valueForKey(key);
}

void QVZRTypeCollection::setValueForKey(const QVariant &value, const QString &key)
{
    if (key == IdentifierKey)
        setIdentifier(value.toString());
    else if (key == CollectionNameKey)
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
    const QString trimmed = stringByTrimmingWhitespaceCharacters(name);
    if (trimmed.isEmpty() || trimmed == m_name)
        return;
    QList<std::shared_ptr<QVZRTypeCollection>> others;
    if (const std::shared_ptr<QVZRConfiguration> configuration = modelConfiguration())
        others = configuration->typeCollections();
    changeValue(m_name, QVZRUniqueName(trimmed, this, others), CollectionNameKey);
}

QString QVZRTypeCollection::displayName() const
{
    return isEditable() ? name() : QVLocalizedString(name());
}

QVComparisonResult QVZRTypeCollection::compareName(const QVZRTypeCollection &other) const
{
    const int order = name().compare(other.name(), Qt::CaseInsensitive);
    return order < 0 ? QVComparisonResult::Ascending
                     : (order > 0 ? QVComparisonResult::Descending : QVComparisonResult::Same);
}

QString QVZRTypeCollection::definition() const
{
    return m_definition.isNull() ? QStringLiteral("") : m_definition;
}

void QVZRTypeCollection::setDefinition(const QString &definition)
{
    const QStringList fields = normalizedFields(definition);
    m_types = typesOfFields(fields);
    changeValue(m_definition, fields.join(QStringLiteral(", ")), DefinitionKey);
}

QStringList QVZRTypeCollection::normalizedFields(const QString &definition)
{
    QSet<QString> fields;
    QVFieldEnumerator enumerator(definition, QStringLiteral("'"), false);
    while (std::optional<QString> field = enumerator.nextObject()) {
        QString value = *field;
        const bool typeCode = value.size() == 6 && value.front() == u'\'' && value.back() == u'\'';
        if (!typeCode) {
            // A quote anywhere else is a malformed type code.
            if (value.contains(u'\''))
                continue;
            value = value.toLower();
            if (value.startsWith(u'.'))
                value.remove(0, 1);
        }
        if (!value.isEmpty())
            fields.insert(value);
    }
    QStringList sorted(fields.cbegin(), fields.cend());
    std::sort(sorted.begin(), sorted.end(), [](const QString &a, const QString &b) { return a.compare(b) < 0; });
    return sorted;
}

QSet<QString> QVZRTypeCollection::typesOfFields(const QStringList &fields)
{
    QSet<QString> types;
    for (const QString &field : fields) {
        if (field == QLatin1String("<folder>"))
            types.unite({QVFileTypeFolder, QVFileTypeFramework, QVFileTypeVolume, QVFileTypeRemovableVolume});
        else if (field == QLatin1String("<document>"))
            types.insert(QStringLiteral("QVZRDocumentFileType"));
        else if (field == QLatin1String("<text-filetypes>"))
            types.unite(QVTextFileTypes());
        else if (field == QLatin1String("<image-filetypes>"))
            types.unite(QVImageFileTypes());
        else if (field == QLatin1String("<audio-filetypes>"))
            types.unite(QVSoundFileTypes());
        else if (field == QLatin1String("<movie-filetypes>"))
            types.unite(QVMovieFileTypes());
        else
            types.insert(field);
    }
    return types;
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

} // namespace zinnor

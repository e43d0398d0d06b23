/*
 * Gives controls a QObject face for one indexing rule at a time, held in m_rule. Reads go straight
 * to the rule; writes meet in setValues(), which emits nothing itself, as changed() follows from
 * the configuration's announcement. Properties known only to folder rules read as empty for other
 * rules.
 */
#include "QVZRRuleProperties.h"

#include "QVZRConfiguration.h"
#include "QVZRFolderContentsRule.h"
#include "QVZRIndexingRule.h"

namespace zinnor {

QVZRRuleProperties::QVZRRuleProperties(QObject *parent)
    : QObject(parent)
{
    // Undo, redo and other windows change the rule too: every announced change
    // of a rule is shown.
    connect(&QVZRConfiguration::announcements(), &QVZRModelObjectsAnnouncements::modelObjectsDidChange, this,
            [this](QVZRConfiguration *, const QVZRModelObjectsChange &change) {
                if (m_rule && change.className == QVZRIndexingRule::staticClassName())
                    emit changed();
            });
}

QVZRRuleProperties::~QVZRRuleProperties() = default;

void QVZRRuleProperties::setRule(const std::shared_ptr<QVZRIndexingRule> &rule)
{
    if (rule == m_rule)
        return;
    // The rule is stored before the signal, so listeners that read back already get the new rule's
    // values.
    m_rule = rule;
    emit changed();
}

QVariant QVZRRuleProperties::value(const QString &key) const
{
    return m_rule ? m_rule->valueForKey(key) : QVariant();
}

void QVZRRuleProperties::setValues(const QVariantMap &values)
{
    if (!m_rule)
        return;
    // A rule outside a configuration takes the values directly.
    const auto configuration = std::dynamic_pointer_cast<QVZRConfiguration>(m_rule->configuration());
    if (configuration)
        configuration->updateObject(m_rule, values);
    else
        m_rule->setValuesForKeysWithDictionary(values);
}

void QVZRRuleProperties::setSubfolderLevels(const QVariant &levels)
{
    // An invalid value would convert to 0 and be written as a depth of 0, so it is dropped here.
    if (levels.isValid())
        setValues({{QStringLiteral("subfolderLevels"), levels.toLongLong()}});
}

QVariant QVZRRuleProperties::typeCollectionBindingIdentifier() const
{
    // The cast gives null both for no rule and for a rule of another class, so one test covers
    // both.
    const auto folderRule = std::dynamic_pointer_cast<QVZRFolderContentsRule>(m_rule);
    return folderRule ? QVariant(folderRule->typeCollectionBindingIdentifier()) : QVariant();
}

void QVZRRuleProperties::setTypeCollectionBindingIdentifier(const QVariant &identifier)
{
    // "@any" is what the pop-up shows for no collection; the rule stores none.
    QString stored = identifier.toString();
    if (stored == QVZRFolderContentsRule::anyItemTypeCollectionIdentifier())
        stored = QString();
    // The key written differs from the property's name: reading uses the binding form, which has a
    // value for "no collection", while the rule stores the plain identifier.
    setValues({{QStringLiteral("typeCollectionIdentifier"), stored}});
}

QString QVZRRuleProperties::skipInfo() const
{
    const auto folderRule = std::dynamic_pointer_cast<QVZRFolderContentsRule>(m_rule);
    return folderRule ? folderRule->skipInfo() : QString();
}

QString QVZRRuleProperties::excludeInfo() const
{
    const auto folderRule = std::dynamic_pointer_cast<QVZRFolderContentsRule>(m_rule);
    return folderRule ? folderRule->excludeInfo() : QString();
}

} // namespace zinnor

#include "moc_QVZRRuleProperties.cpp"

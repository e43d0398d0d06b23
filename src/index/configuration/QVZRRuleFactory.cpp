#include "QVZRRuleFactory.h"

#include "QVBundle.h"
#include "QVFile.h"
#include "QVFileType.h"
#include "QVLocalization.h"
#include "QVPropertyList.h"
#include "QVZRConfiguration.h"
#include "QVZRFolderContentsRule.h"
#include "QVZRIndexingRule.h"
#include "QVZRMutablePathRule.h"

#include <QFileInfo>

namespace zinnor {

namespace {

const QString StringTable = QStringLiteral("RuleFactory");
const QString EntryClassNameKey = QStringLiteral("className");
const QString PropertiesKey = QStringLiteral("properties");
const QString SubmenuItemsKey = QStringLiteral("submenuItems");
const QString EntryAliasNameKey = QStringLiteral("aliasName");

std::optional<QVariantList> &replacedEntries()
{
    static std::optional<QVariantList> entries;
    return entries;
}

// The value of a key the object may not answer; invalid when it does not.
QVariant optionalValueForKey(const QVZRObject &object, const QString &key)
{
    try {
        return object.valueForKey(key);
    } catch (const std::exception &) {
        return {};
    }
}

QString entryClassName(const QVariantMap &entry)
{
    const QString className = entry.value(EntryClassNameKey).toString();
    if (!className.isEmpty())
        return className;
    const QVariant properties = entry.value(PropertiesKey);
    return properties.typeId() == QMetaType::QVariantMap ? properties.toMap().value(EntryClassNameKey).toString()
                                                         : QString();
}

// An instance of the kind, to ask what the class answers.
std::shared_ptr<QVZRIndexingRule> prototypeOfClass(const QString &className,
                                                   const std::shared_ptr<QVZRConfiguration> &configuration)
{
    if (!QVZRModelObject::isModelClassKindOf(className, QVZRIndexingRule::staticClassName()))
        return nullptr;
    return std::dynamic_pointer_cast<QVZRIndexingRule>(
        QVZRModelObject::modelObjectWithConfiguration(className, configuration, {}));
}

bool isOffered(const QVariantMap &entry, const std::shared_ptr<QVZRConfiguration> &configuration)
{
    if (entry.contains(QStringLiteral("enabled")) && !entry.value(QStringLiteral("enabled")).toBool())
        return false;
    const QString className = entryClassName(entry);
    if (className.isEmpty())
        return true;
    const std::shared_ptr<QVZRIndexingRule> prototype = prototypeOfClass(className, configuration);
    return prototype && prototype->isAvailable();
}

QList<std::shared_ptr<QVZRIndexingRule>> rulesFromProperties(const QVariant &properties,
                                                             const std::shared_ptr<QVZRConfiguration> &configuration)
{
    const QVariantList dictionaries
        = properties.typeId() == QMetaType::QVariantMap ? QVariantList{properties} : properties.toList();
    QList<std::shared_ptr<QVZRIndexingRule>> rules;
    for (const QVariant &value : dictionaries) {
        QVariantMap dictionary = value.toMap();
        const QString className = dictionary.value(EntryClassNameKey).toString();
        if (!QVZRModelObject::isModelClassKindOf(className, QVZRIndexingRule::staticClassName()))
            continue;
        if (dictionary.contains(EntryAliasNameKey))
            dictionary.insert(EntryAliasNameKey,
                              QVLocalizedStringFromTable(dictionary.value(EntryAliasNameKey).toString(), StringTable));
        if (auto rule = std::dynamic_pointer_cast<QVZRIndexingRule>(
                QVZRModelObject::modelObjectWithConfiguration(className, configuration, dictionary)))
            rules.append(rule);
    }
    return rules;
}

void collectFactoryRules(const QVariantList &entries, const std::shared_ptr<QVZRConfiguration> &configuration,
                         QList<std::shared_ptr<QVZRIndexingRule>> &rules)
{
    for (const QVariant &value : entries) {
        const QVariantMap entry = value.toMap();
        if (!isOffered(entry, configuration) || entry.value(QStringLiteral("excludeFromFactoryConfiguration")).toBool())
            continue;
        if (entry.contains(PropertiesKey)) {
            for (const std::shared_ptr<QVZRIndexingRule> &rule :
                 rulesFromProperties(entry.value(PropertiesKey), configuration)) {
                if (rule->shouldBeIncludedInFactoryConfiguration())
                    rules.append(rule);
            }
        } else {
            collectFactoryRules(entry.value(SubmenuItemsKey).toList(), configuration, rules);
        }
    }
}

QList<QVZRRuleFactoryMenuItem> buildMenu(const QVariantList &entries,
                                         const std::shared_ptr<QVZRConfiguration> &configuration)
{
    QList<QVZRRuleFactoryMenuItem> menu;
    for (const QVariant &value : entries) {
        const QVariantMap entry = value.toMap();
        if (!isOffered(entry, configuration))
            continue;
        QVZRRuleFactoryMenuItem item;
        if (entry.isEmpty()) {
            item.isSeparator = true;
            menu.append(item);
            continue;
        }
        const QString titleKey = entry.value(QStringLiteral("menuItemTitle")).toString();
        if (!titleKey.isEmpty()) {
            item.title = QVLocalizedStringFromTable(titleKey, StringTable);
        } else if (const auto prototype = prototypeOfClass(entryClassName(entry), configuration)) {
            item.title = prototype->originalRuleName();
        }
        const QVariantList submenu = entry.value(SubmenuItemsKey).toList();
        if (!submenu.isEmpty())
            item.submenu = buildMenu(submenu, configuration);
        // A submenu whose entries are all hidden still stays a submenu, never
        // an item that adds nothing.
        if (!submenu.isEmpty() && item.submenu.isEmpty())
            continue;
        item.entry = entry;
        menu.append(item);
    }
    return menu;
}

} // namespace

QVZRRuleFactory::QVZRRuleFactory(std::weak_ptr<QVZRConfigurationWindowController> windowController)
    : m_windowController(std::move(windowController))
{ }

QVariantList QVZRRuleFactory::factoryEntries()
{
    if (replacedEntries())
        return *replacedEntries();
    const QString path = QVBundle::resourceBundle()->pathForResource(StringTable, QStringLiteral("plist"));
    return path.isEmpty() ? QVariantList() : QVPropertyList::readFile(path).toList();
}

void QVZRRuleFactory::setFactoryEntries(const QVariant &entries)
{
    if (entries.isValid())
        replacedEntries() = entries.toList();
    else
        replacedEntries().reset();
}

QList<std::shared_ptr<QVZRIndexingRule>>
QVZRRuleFactory::factoryRulesForConfiguration(const std::shared_ptr<QVZRConfiguration> &configuration)
{
    QList<std::shared_ptr<QVZRIndexingRule>> rules;
    collectFactoryRules(factoryEntries(), configuration, rules);
    return rules;
}

std::shared_ptr<QVZRConfiguration> QVZRRuleFactory::configuration() const
{
    const std::shared_ptr<QVZRConfigurationWindowController> controller = m_windowController.lock();
    return controller ? controller->configuration() : nullptr;
}

QList<QVZRRuleFactoryMenuItem> QVZRRuleFactory::ruleFactoryMenu() const
{
    return buildMenu(factoryEntries(), configuration());
}

std::shared_ptr<QVZRIndexingRule> QVZRRuleFactory::existingRuleOfClass(const QString &className) const
{
    const std::shared_ptr<QVZRConfiguration> configuration = this->configuration();
    if (!configuration)
        return nullptr;
    for (const std::shared_ptr<QVZRIndexingRule> &rule : configuration->indexingRules()) {
        if (rule->className() == className)
            return rule;
    }
    return nullptr;
}

bool QVZRRuleFactory::validateMenuItem(const QVZRRuleFactoryMenuItem &item) const
{
    if (!item.hasAction())
        return true;
    const QVariant properties = item.entry.value(PropertiesKey);
    if (properties.typeId() != QMetaType::QVariantMap)
        return true;
    const std::shared_ptr<QVZRConfiguration> configuration = this->configuration();
    const QString className = entryClassName(item.entry);
    const std::shared_ptr<QVZRIndexingRule> prototype = prototypeOfClass(className, configuration);
    if (!prototype || !configuration)
        return false;
    if (!prototype->allowsMultipleInstances()) {
        const std::shared_ptr<QVZRIndexingRule> existing = existingRuleOfClass(className);
        return !existing || !existing->isEnabled();
    }
    for (const std::shared_ptr<QVZRIndexingRule> &rule : rulesFromProperties(properties, configuration)) {
        for (const std::shared_ptr<QVZRIndexingRule> &existing : configuration->indexingRules()) {
            if (existing->isSimilarToRule(*rule))
                return !existing->isEnabled();
        }
    }
    return true;
}

void QVZRRuleFactory::select(const QVZRRuleFactoryMenuItem &item)
{
    const std::shared_ptr<QVZRConfiguration> configuration = this->configuration();
    if (!configuration || !item.hasAction())
        return;
    QList<std::shared_ptr<QVZRIndexingRule>> kept;
    for (const std::shared_ptr<QVZRIndexingRule> &rule :
         rulesFromProperties(item.entry.value(PropertiesKey), configuration)) {
        std::shared_ptr<QVZRIndexingRule> similar;
        for (const std::shared_ptr<QVZRIndexingRule> &existing : configuration->indexingRules()) {
            if (existing->isSimilarToRule(*rule)) {
                similar = existing;
                break;
            }
        }
        if (!similar) {
            kept.append(rule);
        } else if (!similar->isEnabled()) {
            // Through the property, so that turning it on can be undone.
            similar->setValueForKey(true, QStringLiteral("enabled"));
        }
    }
    if (!kept.isEmpty()
        && QVZRModelObject::isModelClassKindOf(kept.last()->className(), QVZRMutablePathRule::staticClassName())
        && kept.last()->valueForKey(QStringLiteral("abbreviatedPath")).toString().isEmpty()) {
        runOpenPanelForMutablePathRule(kept.last());
        return;
    }
    addRulesToConfiguration(kept);
}

void QVZRRuleFactory::addRulesToConfiguration(const QList<std::shared_ptr<QVZRIndexingRule>> &rules)
{
    const std::shared_ptr<QVZRConfiguration> configuration = this->configuration();
    if (!configuration || rules.isEmpty())
        return;
    for (const std::shared_ptr<QVZRIndexingRule> &rule : rules)
        rule->setEnabled(true);
    configuration->addIndexingRules(rules);
}

void QVZRRuleFactory::runOpenPanelForMutablePathRule(const std::shared_ptr<QVZRIndexingRule> &rule)
{
    const std::shared_ptr<QVZRConfigurationWindowController> controller = m_windowController.lock();
    if (!controller)
        return;
    // What the rule accepts; a kind that does not say takes folders.
    const QVariant acceptsFolders = optionalValueForKey(*rule, QStringLiteral("acceptsFolders"));
    const QVariant acceptsFiles = optionalValueForKey(*rule, QStringLiteral("acceptsFiles"));
    QVZRConfigurationWindowController::ChoosePathOptions options;
    options.canChooseFolders = acceptsFolders.isValid() ? acceptsFolders.toBool() : true;
    options.canChooseFiles = acceptsFiles.isValid() && acceptsFiles.toBool();
    options.prompt = QVLocalizedStringFromTable(QStringLiteral("Choose"), StringTable);
    const std::weak_ptr<QVZRConfigurationWindowController> weakController = m_windowController;
    // The completion may come after the factory is gone: it holds only the
    // window's controller, weakly.
    controller->choosePath(options, [rule, weakController](const QString &path) {
        const std::shared_ptr<QVZRConfigurationWindowController> controller = weakController.lock();
        const std::shared_ptr<QVZRConfiguration> configuration = controller ? controller->configuration() : nullptr;
        // A cancelled panel adds nothing; neither does one whose window went.
        if (path.isNull() || !configuration)
            return;
        rule->setValueForKey(path, QStringLiteral("path"));
        rule->setEnabled(true);
        configuration->addIndexingRules({rule});
    });
}

QList<std::shared_ptr<QVZRIndexingRule>> QVZRRuleFactory::addIndexingRulesForPaths(const QStringList &paths)
{
    QList<std::shared_ptr<QVZRIndexingRule>> rules;
    const std::shared_ptr<QVZRConfiguration> configuration = this->configuration();
    if (!configuration)
        return rules;
    for (const QString &path : paths) {
        const QString name = QFileInfo(path).fileName().isEmpty() ? path : QFileInfo(path).fileName();
        const std::shared_ptr<QVFile> file = QVFile::fileWithPath(path);
        const std::shared_ptr<QVFile> resolved = file ? file->fileByResolvingAliasFile() : nullptr;
        if (!resolved || !QVFileTypeIsContainer(resolved->typeOfResolvedFile()))
            continue;
        if (auto rule = std::dynamic_pointer_cast<QVZRIndexingRule>(QVZRModelObject::modelObjectWithConfiguration(
                QVZRFolderContentsRule::staticClassName(), configuration,
                {{QStringLiteral("className"), QVZRFolderContentsRule::staticClassName()},
                 {QStringLiteral("abbreviatedPath"), resolved->path()},
                 {EntryAliasNameKey, name}})))
            rules.append(rule);
    }
    if (!rules.isEmpty()) {
        if (const std::shared_ptr<QVZRConfigurationWindowController> controller = m_windowController.lock())
            controller->showWindow();
        addRulesToConfiguration(rules);
    }
    return rules;
}

void QVZRRuleFactory::createFolderContentsRule()
{
    const std::shared_ptr<QVZRConfiguration> configuration = this->configuration();
    if (!configuration)
        return;
    if (auto rule = std::dynamic_pointer_cast<QVZRIndexingRule>(QVZRModelObject::modelObjectWithConfiguration(
            QVZRFolderContentsRule::staticClassName(), configuration, {})))
        runOpenPanelForMutablePathRule(rule);
}

} // namespace zinnor

// Every rule the user can add, as the bundle resource "RuleFactory.plist"
// describes them: it builds the index window's Add Rule menu, turns a chosen
// menu entry into rules (asking for a folder or file when a path rule has no
// path yet), turns dropped folders into folder rules, and gives a new
// configuration its factory rules (factoryRulesForConfiguration, called while
// the configuration builds its default configuration).
//
// The file is an array of entries; an entry is a dictionary with any of
// "menuItemTitle" (a key of the "RuleFactory" string table), "submenuItems"
// (entries), "properties" (a rule dictionary, or an array of them),
// "enabled" (false hides the entry everywhere), "className" (the class whose
// availability decides) and "excludeFromFactoryConfiguration". An empty
// dictionary is a separator. Rule kinds are found by class name; an entry
// naming a kind this program does not have is not offered.
#pragma once

#include "QVZRConfigurationWindowController.h"

#include <QList>
#include <QString>
#include <QVariant>
#include <memory>

namespace zinnor {

class QVZRConfiguration;
class QVZRIndexingRule;

// One entry of the Add Rule menu: a separator, a submenu, or an item that
// adds its entry's rules.
struct QVZRRuleFactoryMenuItem
{
    bool isSeparator = false;
    QString title;
    // Not empty: the item opens this submenu and has no action.
    QList<QVZRRuleFactoryMenuItem> submenu;
    // The entry of the file that the item adds (for items with an action).
    QVariantMap entry;

    bool hasAction() const { return !isSeparator && submenu.isEmpty(); }
};

class QVZRRuleFactory
{
public:
    explicit QVZRRuleFactory(std::weak_ptr<QVZRConfigurationWindowController> windowController);

    // The factory rules of a new configuration: new rules in no set yet, in
    // file order, submenus depth first.
    static QList<std::shared_ptr<QVZRIndexingRule>>
    factoryRulesForConfiguration(const std::shared_ptr<QVZRConfiguration> &configuration);
    // The entries of "RuleFactory.plist"; empty when the file is missing.
    static QVariantList factoryEntries();
    // Replaces the bundle's entries (tests); an invalid value goes back to
    // the bundle's file.
    static void setFactoryEntries(const QVariant &entries);

    // The Add Rule menu, built from the whole file.
    QList<QVZRRuleFactoryMenuItem> ruleFactoryMenu() const;
    // Whether a menu item can be chosen now.
    bool validateMenuItem(const QVZRRuleFactoryMenuItem &item) const;
    // Adds the rules of the chosen item's entry.
    void select(const QVZRRuleFactoryMenuItem &item);
    // One folder rule for each path that is (or is an alias of) a container,
    // named after it, added as one change; the new rules.
    QList<std::shared_ptr<QVZRIndexingRule>> addIndexingRulesForPaths(const QStringList &paths);
    // A new folder rule whose folder the user chooses.
    void createFolderContentsRule();

private:
    std::shared_ptr<QVZRConfiguration> configuration() const;
    void addRulesToConfiguration(const QList<std::shared_ptr<QVZRIndexingRule>> &rules);
    std::shared_ptr<QVZRIndexingRule> existingRuleOfClass(const QString &className) const;
    void runOpenPanelForMutablePathRule(const std::shared_ptr<QVZRIndexingRule> &rule);

    std::weak_ptr<QVZRConfigurationWindowController> m_windowController;
};

} // namespace zinnor

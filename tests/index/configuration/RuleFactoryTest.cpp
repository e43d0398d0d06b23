/*
 * Checks how factory entries become menu items, first-run rules and rules the user adds. An entry
 * nests a rule's settings under properties and may hold a submenu; choosing its menu item asks the
 * window controller for a path where one is needed and then changes the configuration as an
 * undoable step. One suite supplies its own entries, while the other loads the shipped ones and
 * prepares browser data, user folders and desktop files for them to find. The entries are set
 * through a static call and outlive a factory, so each suite must put its own in place. The tests
 * let the event loop run after a choice before they look at the configuration.
 */
#include "QVDesktopApplications.h"
#include "QVZRBookmarksRule.h"
#include "QVZRBrowserDataLocations.h"
#include "QVZRHistoryRule.h"
#include "QVZRInitialConfiguration.h"
#include "QVZRUndoManager.h"
#include "RuleKindStandIns.h"

#include "FakeNetworkManager.h"
#include "FakePrograms.h"
#include "PrivateBus.h"


#include <QFile>
#include <QFileInfo>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <functional>

namespace zinnor {

namespace {

// The index window as the factory sees it: a path chooser that answers what
// the test says.
class TestWindowController : public QVZRConfigurationWindowController
{
public:
    explicit TestWindowController(std::shared_ptr<QVZRConfiguration> configuration)
        : m_configuration(std::move(configuration))
    { }
    std::shared_ptr<QVZRConfiguration> configuration() const override { return m_configuration; }
    void showWindow() override { ++shown; }
    // Answers before it returns, so the factory must cope with a completion that runs inside its
    // own call. The options and the count are stored first, which lets a test see what was asked
    // even when the answer is a cancellation.
    void choosePath(const ChoosePathOptions &options, std::function<void(const QString &)> completion) override
    {
        lastOptions = options;
        ++asked;
        completion(answer);
    }

    int shown = 0;
    int asked = 0;
    // A null string stands for a choice that was cancelled.
    QString answer;
    ChoosePathOptions lastOptions;

private:
    std::shared_ptr<QVZRConfiguration> m_configuration;
};

// Builds one entry as the factory reads it: extra holds the menu side, such as title and submenu,
// and properties the rule's settings. className is inserted last and so wins over one in
// properties.
QVariantMap entryOf(const QString &className, const QVariantMap &extra = {}, const QVariantMap &properties = {})
{
    QVariantMap rule = properties;
    rule.insert(QStringLiteral("className"), className);
    QVariantMap entry = extra;
    entry.insert(QStringLiteral("properties"), rule);
    return entry;
}

// Goes one level deep: a separator becomes a dash and a submenu is represented by its parent's
// title alone, so tests call this again for the submenu.
QStringList titles(const QList<QVZRRuleFactoryMenuItem> &menu)
{
    QStringList result;
    for (const QVZRRuleFactoryMenuItem &item : menu)
        result.append(item.isSeparator ? QStringLiteral("-") : item.title);
    return result;
}

} // namespace

class RuleFactory : public RuleKindTest
{
protected:
    void SetUp() override
    {
        // The base fixture makes the configuration that the controller is given on the next line.
        RuleKindTest::SetUp();
        controller = std::make_shared<TestWindowController>(configuration);
        factory = std::make_unique<QVZRRuleFactory>(controller);
    }

    std::shared_ptr<TestWindowController> controller;
    std::unique_ptr<QVZRRuleFactory> factory;
};

TEST_F(RuleFactory, HiddenEntriesAreNeitherOfferedNorFactoryRulesEvenInASubmenu)
{
    const QVariantMap hidden{{QStringLiteral("enabled"), false}};
    // An empty map stands for a separator. Of the three submenu entries, Calendars is disabled and
    // Shortcuts is merely excluded from the factory configuration; the last entry names a class
    // that does not exist.
    QVZRRuleFactory::setFactoryEntries(QVariantList{
        entryOf(QStringLiteral("QVZRTagsRule"), {{QStringLiteral("menuItemTitle"), QStringLiteral("Tags")}}),
        QVariantMap(),
        QVariantMap{{QStringLiteral("menuItemTitle"), QStringLiteral("More")},
                    {QStringLiteral("submenuItems"),
                     QVariantList{entryOf(QStringLiteral("QVZRContactsRule"),
                                          {{QStringLiteral("menuItemTitle"), QStringLiteral("Contacts")}}),
                                  entryOf(QStringLiteral("QVZRCalendarsRule"),
                                          {{QStringLiteral("menuItemTitle"), QStringLiteral("Calendars")},
                                           {QStringLiteral("enabled"), false}}),
                                  entryOf(QStringLiteral("QVZRShortcutsRule"),
                                          {{QStringLiteral("menuItemTitle"), QStringLiteral("Shortcuts")},
                                           {QStringLiteral("excludeFromFactoryConfiguration"), true}})}}},
        entryOf(QStringLiteral("QVZRNoSuchRule"), {{QStringLiteral("menuItemTitle"), QStringLiteral("Nothing")}}),
    });
    const QList<QVZRRuleFactoryMenuItem> menu = factory->ruleFactoryMenu();
    EXPECT_EQ(titles(menu), (QStringList{QStringLiteral("Tags"), QStringLiteral("-"), QStringLiteral("More")}));
    ASSERT_EQ(menu.size(), 3);
    // An item that opens a submenu cannot be chosen itself.
    EXPECT_FALSE(menu.at(2).hasAction());
    // Shortcuts is still offered here, while the disabled Calendars has gone.
    EXPECT_EQ(titles(menu.at(2).submenu), (QStringList{QStringLiteral("Contacts"), QStringLiteral("Shortcuts")}));
    // The rules come as one flat list with the submenu's kinds in place. Being offered is not
    // enough: Shortcuts is in the menu but not in this list.
    EXPECT_EQ(classNames(QVZRRuleFactory::factoryRulesForConfiguration(configuration)),
              (QStringList{QStringLiteral("QVZRTagsRule"), QStringLiteral("QVZRContactsRule")}));
}

TEST_F(RuleFactory, ChoosingASingleKindThatIsThereDisabledEnablesIt)
{
    // No title or extra settings are needed: the bare class name is enough for an item that can be
    // chosen.
    QVZRRuleFactory::setFactoryEntries(QVariantList{entryOf(QStringLiteral("QVZRTagsRule"))});
    const QVZRRuleFactoryMenuItem item = factory->ruleFactoryMenu().value(0);
    EXPECT_TRUE(factory->validateMenuItem(item));
    factory->select(item);
    QVTest::spinEventLoop();
    ASSERT_EQ(classNames(configuration->indexingRules()), QStringList{QStringLiteral("QVZRTagsRule")});
    // Enabled and there: the item cannot be chosen again.
    EXPECT_FALSE(factory->validateMenuItem(item));
    const auto rule = configuration->indexingRules().first();
    // A kind that may exist once can be chosen again as soon as its rule is disabled, because
    // choosing it then has something to do.
    rule->setValueForKey(false, QStringLiteral("enabled"));
    QVTest::spinEventLoop();
    EXPECT_TRUE(factory->validateMenuItem(item));
    factory->select(item);
    QVTest::spinEventLoop();
    // The existing rule was switched on and no second one was added.
    EXPECT_EQ(configuration->indexingRules().size(), 1);
    EXPECT_TRUE(rule->isEnabled());
    // Choosing the item was recorded as a change of the enabled state, so one undo brings back the
    // disabled rule.
    configuration->undoManager().undo();
    EXPECT_FALSE(rule->isEnabled());
}

TEST_F(RuleFactory, DroppedFoldersBecomeRulesInOneUndoableChange)
{
    QTemporaryDir folder;
    ASSERT_TRUE(QDir().mkpath(folder.filePath(QStringLiteral("Alpha"))));
    ASSERT_TRUE(QDir().mkpath(folder.filePath(QStringLiteral("Beta"))));
    // A plain file between the two folders. It is passed over without an error, and the folders
    // around it keep their order.
    QFile file(folder.filePath(QStringLiteral("note.txt")));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();

    const auto rules = factory->addIndexingRulesForPaths({folder.filePath(QStringLiteral("Alpha")),
                                                          folder.filePath(QStringLiteral("note.txt")),
                                                          folder.filePath(QStringLiteral("Beta"))});
    QVTest::spinEventLoop();
    ASSERT_EQ(rules.size(), 2);
    EXPECT_EQ(rules.at(0)->name(), QStringLiteral("Alpha"));
    EXPECT_EQ(rules.at(1)->name(), QStringLiteral("Beta"));
    EXPECT_EQ(controller->shown, 1);
    EXPECT_EQ(configuration->indexingRules().size(), 2);
    // The name counts the rules that were made and not the paths that were dropped: three paths,
    // two rules.
    EXPECT_EQ(configuration->undoManager().undoActionName(), QStringLiteral("Add 2 Rules"));
    // A single undo takes back both rules, so they have to be added as one change.
    configuration->undoManager().undo();
    EXPECT_TRUE(configuration->indexingRules().isEmpty());

    // Nothing to add: the window stays where it is.
    EXPECT_TRUE(factory->addIndexingRulesForPaths({folder.filePath(QStringLiteral("note.txt"))}).isEmpty());
    EXPECT_EQ(controller->shown, 1);
}

TEST_F(RuleFactory, APathRuleWithoutPathAsksAndACancelledChoiceAddsNothing)
{
    QVZRRuleFactory::setFactoryEntries(QVariantList{entryOf(QStringLiteral("QVZRFolderContentsRule"))});
    const QVZRRuleFactoryMenuItem item = factory->ruleFactoryMenu().value(0);
    controller->answer = QString();
    factory->select(item);
    QVTest::spinEventLoop();
    EXPECT_EQ(controller->asked, 1);
    EXPECT_TRUE(controller->lastOptions.canChooseFolders);
    EXPECT_TRUE(configuration->indexingRules().isEmpty());
    // The cancelled choice must not leave an empty undo step behind, which the user would see as
    // an undo that does nothing.
    EXPECT_FALSE(configuration->undoManager().canUndo());

    controller->answer = QDir::homePath() + QStringLiteral("/Projects");
    factory->select(item);
    QVTest::spinEventLoop();
    // In this suite the class name QVZRFolderContentsRule yields a FolderRule, which has its path
    // in a plain member.
    const auto folders = configuration->rulesOfClass<FolderRule>();
    ASSERT_EQ(folders.size(), 1);
    EXPECT_EQ(folders.first()->abbreviatedPath, QStringLiteral("~/Projects"));
}

namespace {

// Every rule dictionary of the entries and their submenus, and every class
// an entry names for its availability.
void collectClassNames(const QVariantList &entries, QStringList &names)
{
    // A class can be named in three places: on the entry itself, in its properties and in its
    // submenu. An entry without a submenu gives an empty list here, which ends the recursion.
    for (const QVariant &value : entries) {
        const QVariantMap entry = value.toMap();
        if (entry.contains(QStringLiteral("className")))
            names.append(entry.value(QStringLiteral("className")).toString());
        const QVariant properties = entry.value(QStringLiteral("properties"));
        // properties may be one rule dictionary or a list of several, so a single one is wrapped
        // to let the loop treat both alike.
        const QVariantList dictionaries
            = properties.typeId() == QMetaType::QVariantMap ? QVariantList{properties} : properties.toList();
        for (const QVariant &dictionary : dictionaries)
            names.append(dictionary.toMap().value(QStringLiteral("className")).toString());
        collectClassNames(entry.value(QStringLiteral("submenuItems")).toList(), names);
    }
}

} // namespace

// The factory with the program's own rule kinds and the shipped file.
class ShippedRuleFactory : public ConfigurationTest
{
protected:
    void SetUp() override
    {
        ConfigurationTest::SetUp();
        // An invalid QVariant brings back the entries of the shipped file, unlike the empty list
        // set in TearDown, which leaves the factory with no entries at all.
        QVZRRuleFactory::setFactoryEntries(QVariant());
        controller = std::make_shared<TestWindowController>(configuration);
        factory = std::make_unique<QVZRRuleFactory>(controller);
        // Just the locations are noted here; a test that wants a browser to count as present has
        // to make its data there.
        firefox = QDir::homePath() + QStringLiteral("/.mozilla/firefox");
        chrome = QVZRChromeDataFolderPath();
    }
    void TearDown() override
    {
        // Runs after a failed ASSERT too. Browser data or a default browser left behind would
        // change which rules the next first-run configuration gets.
        QDir(firefox).removeRecursively();
        QDir(chrome).removeRecursively();
        QFile::remove(qEnvironmentVariable("XDG_CONFIG_HOME") + QStringLiteral("/mimeapps.list"));
        QDir(QDir::homePath() + QStringLiteral("/.local/share/applications")).removeRecursively();
        // Has to follow the removal of the desktop files, since cached applications would
        // otherwise still include them.
        QVDesktopApplications::invalidateCache();
        QVZRRuleFactory::setFactoryEntries(QVariantList());
        ConfigurationTest::TearDown();
    }

    // The abbreviated paths of the configuration's rules of the kind.
    static QStringList abbreviatedPathsOf(const std::shared_ptr<QVZRConfiguration> &configuration,
                                          const QString &className)
    {
        QStringList paths;
        for (const auto &rule : configuration->indexingRules()) {
            if (rule->className() == className)
                paths.append(rule->valueForKey(QStringLiteral("abbreviatedPath")).toString());
        }
        // Sorted so that the expected lists do not depend on the order of the rules in the
        // configuration.
        paths.sort();
        return paths;
    }

    std::shared_ptr<TestWindowController> controller;
    std::unique_ptr<QVZRRuleFactory> factory;
    QString firefox;
    QString chrome;
};

TEST_F(ShippedRuleFactory, EveryKindTheFileNamesIsMadeAndOffered)
{
    const QVariantList entries = QVZRRuleFactory::factoryEntries();
    ASSERT_FALSE(entries.isEmpty());
    QStringList names;
    collectClassNames(entries, names);
    // The same kind may be named by several entries, for instance one folder rule for each user
    // folder, and needs to be made once.
    names.removeDuplicates();
    ASSERT_FALSE(names.isEmpty());
    for (const QString &name : std::as_const(names)) {
        SCOPED_TRACE(name.toStdString());
        // The cast yields null both for a name that makes no object and for a class that is not a
        // rule, so the assertion below covers either mistake in the file.
        const auto rule = std::dynamic_pointer_cast<QVZRIndexingRule>(
            QVZRModelObject::modelObjectWithConfiguration(name, configuration, {}));
        ASSERT_TRUE(rule);
        EXPECT_EQ(rule->className(), name);
    }
    // Every entry of the menu is there: none is hidden for want of its kind.
    // The photo library's kind is offered where there are photos: a pictures
    // folder; the network connections' kind where the network service runs.
    PrivateBus bus;
    ASSERT_TRUE(bus.isValid());
    // Points lookups of the system bus at the private one, where the network service below is
    // offered. Declared after the bus, so it ends before the bus does.
    FakePrograms::EnvironmentGuard systemBus("DBUS_SYSTEM_BUS_ADDRESS", bus.address().toUtf8());
    FakeNetworkManager networkService(bus);
    ASSERT_TRUE(networkService.isValid());
    const QString pictures = QDir::homePath() + QStringLiteral("/Pictures");
    ASSERT_TRUE(QDir().mkpath(pictures));
    // Counts separators and parents as well as rules: a submenu with three entries adds four. It
    // is a std::function captured by reference because the lambda has to call itself.
    std::function<qsizetype(const QVariantList &)> countEntries = [&countEntries](const QVariantList &list) {
        qsizetype count = 0;
        for (const QVariant &value : list) {
            const QVariantMap entry = value.toMap();
            count += 1 + countEntries(entry.value(QStringLiteral("submenuItems")).toList());
        }
        return count;
    };
    // Must count in the same way as countEntries, or the comparison below would mean nothing.
    std::function<qsizetype(const QList<QVZRRuleFactoryMenuItem> &)> countItems
        = [&countItems](const QList<QVZRRuleFactoryMenuItem> &menu) {
              qsizetype count = 0;
              for (const QVZRRuleFactoryMenuItem &item : menu)
                  count += 1 + countItems(item.submenu);
              return count;
          };
    // An entry whose kind is unknown or unavailable gets no menu item, so a single one would make
    // the left side smaller.
    EXPECT_EQ(countItems(factory->ruleFactoryMenu()), countEntries(entries));
    QDir(pictures).removeRecursively();
}

TEST_F(ShippedRuleFactory, FirstRunConfigurationHasTheRulesOfTheBrowsersWithData)
{
    // installs.ini names the profile in use, and the history and bookmarks are looked for in that
    // profile's folder. Both files are needed for Firefox to count as a browser with data.
    QVTest::writeFile(firefox + QStringLiteral("/installs.ini"), "[4F96D1932A9F858E]\nDefault=Profiles/a.default\n");
    QVTest::writeFile(firefox + QStringLiteral("/Profiles/a.default/places.sqlite"));
    // The profile folder alone is enough for Chrome; no bookmarks or history file is put into it.
    QDir().mkpath(chrome + QStringLiteral("/Default"));
    QVDesktopApplications::invalidateCache();

    // No default browser that decides: the rules of every browser with data.
    const auto fresh = QVZRConfiguration::create(std::make_shared<QVZRInitialConfiguration>());
    EXPECT_EQ(abbreviatedPathsOf(fresh, QStringLiteral("QVZRBookmarksRule")),
              (QStringList{QStringLiteral("_chromeBookmarksPath"), QStringLiteral("_firefoxBookmarksPath")}));
    EXPECT_EQ(abbreviatedPathsOf(fresh, QStringLiteral("QVZRHistoryRule")),
              (QStringList{QStringLiteral("_chromeHistoryPath"), QStringLiteral("_firefoxHistoryPath")}));
    for (const auto &rule : fresh->indexingRules()) {
        SCOPED_TRACE(rule->className().toStdString());
        EXPECT_TRUE(rule->isEnabled());
    }
    // Taken as a list and not as a set, so that the counts below notice a kind that was added
    // twice.
    const QStringList kinds = [&fresh] {
        QStringList names;
        for (const auto &rule : fresh->indexingRules())
            names.append(rule->className());
        return names;
    }();
    // The folder rule appears once because this test makes none of the user folders, and a folder
    // that is missing gets no rule.
    for (const char *kind : {"QVZRApplicationsRule", "QVZRActionsRule", "QVZRSnippetsRule",
                             "QVZRManagedSearchTemplatesRule", "QVZRFolderContentsRule"})
        EXPECT_EQ(kinds.count(QString::fromLatin1(kind)), 1) << kind;
    EXPECT_FALSE(kinds.contains(QStringLiteral("QVZRListRule")));

    // Firefox as the default browser: only its rules.
    QVTest::writeFile(QDir::homePath() + QStringLiteral("/.local/share/applications/firefox.desktop"),
                      "[Desktop Entry]\nType=Application\nName=Firefox\nExec=true %u\n"
                      "MimeType=x-scheme-handler/http;\n");
    // A default browser takes both files: the desktop entry that declares the http scheme, and
    // this list that picks it for the scheme.
    QVTest::writeFile(qEnvironmentVariable("XDG_CONFIG_HOME") + QStringLiteral("/mimeapps.list"),
                      "[Default Applications]\nx-scheme-handler/http=firefox.desktop\n");
    // The applications were already looked up for the first configuration, so without this the new
    // default would go unnoticed.
    QVDesktopApplications::invalidateCache();
    const auto withFirefox = QVZRConfiguration::create(std::make_shared<QVZRInitialConfiguration>());
    // Chrome's data is still there, but a default browser that has rules of its own decides alone.
    EXPECT_EQ(abbreviatedPathsOf(withFirefox, QStringLiteral("QVZRBookmarksRule")),
              QStringList{QStringLiteral("_firefoxBookmarksPath")});
    EXPECT_EQ(abbreviatedPathsOf(withFirefox, QStringLiteral("QVZRHistoryRule")),
              QStringList{QStringLiteral("_firefoxHistoryPath")});

    // No browser data at all: no browser rules.
    QDir(firefox).removeRecursively();
    // Firefox is still the default browser at this point, which shows that being the default is
    // not enough without data.
    QDir(chrome).removeRecursively();
    const auto without = QVZRConfiguration::create(std::make_shared<QVZRInitialConfiguration>());
    EXPECT_TRUE(abbreviatedPathsOf(without, QStringLiteral("QVZRBookmarksRule")).isEmpty());
    EXPECT_TRUE(abbreviatedPathsOf(without, QStringLiteral("QVZRHistoryRule")).isEmpty());
}

TEST_F(ShippedRuleFactory, ADroppedFolderIsStoredByItsResolvedPathAndNamedAsDropped)
{
    QTemporaryDir place;
    ASSERT_TRUE(place.isValid());
    const QString real = place.filePath(QStringLiteral("Real Projects"));
    ASSERT_TRUE(QDir().mkpath(real));
    // The dropped path is a link whose name differs from that of its target, so the test can tell
    // which of the two ends up where.
    ASSERT_TRUE(QFile::link(real, place.filePath(QStringLiteral("Projects"))));
    // Canonical, because the temporary folder may itself be reached through a link, and a
    // comparison with the plain path would then fail.
    const QString resolved = QFileInfo(real).canonicalFilePath();

    const auto rules = factory->addIndexingRulesForPaths({place.filePath(QStringLiteral("Projects"))});
    QVTest::spinEventLoop();
    ASSERT_EQ(rules.size(), 1);
    const auto rule = rules.first();
    EXPECT_EQ(rule->className(), QStringLiteral("QVZRFolderContentsRule"));
    // The place lies outside the home folder, so the abbreviated form is the full path without a
    // tilde.
    EXPECT_EQ(rule->valueForKey(QStringLiteral("abbreviatedPath")).toString(), resolved);
    EXPECT_EQ(rule->valueForKey(QStringLiteral("path")).toString(), resolved);
    // The path now ends in Real Projects, so the name the user dropped has to be kept as the
    // alias.
    EXPECT_EQ(rule->aliasName(), QStringLiteral("Projects"));
    EXPECT_TRUE(rule->isEnabled());
    // The file keeps the resolved folder, which the rule reads back.
    const QVariantMap stored = rule->propertyListRepresentation();
    EXPECT_EQ(stored.value(QStringLiteral("abbreviatedPath")).toString(), resolved);
    const auto reread = std::dynamic_pointer_cast<QVZRIndexingRule>(
        QVZRModelObject::modelObjectWithConfiguration(QStringLiteral("QVZRFolderContentsRule"), configuration, stored));
    ASSERT_TRUE(reread);
    EXPECT_EQ(reread->valueForKey(QStringLiteral("path")).toString(), resolved);
    // The rule built from the stored form must be recognized as the same folder.
    EXPECT_TRUE(reread->isSimilarToRule(*rule));
}

TEST_F(ShippedRuleFactory, ANewConfigurationWalksTheUserFoldersDeepAndTheHomeShallow)
{
    // The desktop's folders, Documents under its German name.
    const QString home = QDir::cleanPath(QDir::homePath());
    const QString userDirs = qEnvironmentVariable("XDG_CONFIG_HOME") + QStringLiteral("/user-dirs.dirs");
    // Public is made as well but is missing from the expected list: the factory has no rule for
    // it.
    const QStringList made{QStringLiteral("Desktop"), QStringLiteral("Dokumente"), QStringLiteral("Downloads"),
                           QStringLiteral("Music"),   QStringLiteral("Pictures"),  QStringLiteral("Videos"),
                           QStringLiteral("Public")};
    // Set up before the first folder is made, so that a failed ASSERT on the way still cleans up.
    // It removes what exists and does not mind folders that were not made yet.
    const auto cleanUp = qScopeGuard([&] {
        QFile::remove(userDirs);
        for (const QString &name : made)
            QDir(home + u'/' + name).removeRecursively();
    });
    for (const QString &name : made)
        ASSERT_TRUE(QDir().mkpath(home + u'/' + name));
    ASSERT_TRUE(QVTest::writeFile(userDirs, "XDG_DOCUMENTS_DIR=\"$HOME/Dokumente\"\n"));

    // The folder rules of a configuration made from the factory rules, as
    // the application makes it at a start without a configuration file: the
    // folder, its name and how deep it is walked.
    const auto folderRules = [](const std::shared_ptr<QVZRConfiguration> &made) {
        QStringList rules;
        for (const auto &rule : made->indexingRules()) {
            // Each folder rule becomes one string of path, name and depth, so that a mismatch
            // shows all three at once.
            if (rule->className() == QLatin1String("QVZRFolderContentsRule"))
                rules.append(QStringLiteral("%1 %2 %3")
                                 .arg(rule->valueForKey(QStringLiteral("path")).toString(), rule->name())
                                 .arg(rule->valueForKey(QStringLiteral("subfolderLevels")).toLongLong()));
        }
        // A space sorts before a slash, so the rule of the home folder itself comes first and the
        // folders below it follow by name. The mid calls further down rely on this order.
        rules.sort();
        return rules;
    };
    // Documents shows that path and name are separate: the path ends in Dokumente, while the name
    // is that of the place.
    const QStringList expected{
        home + QStringLiteral(" Home Folder 1"),          home + QStringLiteral("/Desktop Desktop 2"),
        home + QStringLiteral("/Dokumente Documents 5"), home + QStringLiteral("/Downloads Downloads 2"),
        home + QStringLiteral("/Music Music 5"),         home + QStringLiteral("/Pictures Pictures 5"),
        home + QStringLiteral("/Videos Videos 5"),
    };
    // Without a configuration file, create takes the factory rules, so no file may be left at
    // configurationPath when this line runs.
    const auto fresh = QVZRConfiguration::create();
    EXPECT_EQ(folderRules(fresh), expected);
    for (const auto &rule : fresh->indexingRules())
        EXPECT_TRUE(rule->isEnabled()) << qPrintable(rule->name());

    // A folder that is not there gets no rule.
    QDir(home + QStringLiteral("/Videos")).removeRecursively();
    // Videos is last in the sorted list, so the first six are what must remain of the seven.
    EXPECT_EQ(folderRules(QVZRConfiguration::create()), expected.mid(0, 6));

    // A configuration the user has keeps its rules as they were.
    ASSERT_TRUE(QVPropertyList::writeFile(
        QVZRConfiguration::configurationPath(),
        QVariantMap{{QStringLiteral("version"), 20},
                    {QStringLiteral("rules"),
                     QVariantList{QVariantMap{{QStringLiteral("className"), QStringLiteral("QVZRFolderContentsRule")},
                                              {QStringLiteral("abbreviatedPath"), QStringLiteral("~")}}}}},
        QVPropertyList::Format::XML));
    // The stored rule gives no subfolderLevels, so the 1 in its line is the class's default and
    // not a depth set by the factory. The other user folders still exist but are not added to a
    // configuration that was read from a file.
    EXPECT_EQ(folderRules(QVZRConfiguration::create()), expected.mid(0, 1));
    // Removed because a later create would read this file in place of the factory rules.
    QFile::remove(QVZRConfiguration::configurationPath());
}

} // namespace zinnor

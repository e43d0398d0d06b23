#include "QVZRUndoManager.h"
#include "RuleKindStandIns.h"

#include <QFile>
#include <QTemporaryDir>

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
    void choosePath(const ChoosePathOptions &options, std::function<void(const QString &)> completion) override
    {
        lastOptions = options;
        ++asked;
        completion(answer);
    }

    int shown = 0;
    int asked = 0;
    QString answer;
    ChoosePathOptions lastOptions;

private:
    std::shared_ptr<QVZRConfiguration> m_configuration;
};

QVariantMap entryOf(const QString &className, const QVariantMap &extra = {}, const QVariantMap &properties = {})
{
    QVariantMap rule = properties;
    rule.insert(QStringLiteral("className"), className);
    QVariantMap entry = extra;
    entry.insert(QStringLiteral("properties"), rule);
    return entry;
}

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
    EXPECT_FALSE(menu.at(2).hasAction());
    EXPECT_EQ(titles(menu.at(2).submenu), (QStringList{QStringLiteral("Contacts"), QStringLiteral("Shortcuts")}));
    EXPECT_EQ(classNames(QVZRRuleFactory::factoryRulesForConfiguration(configuration)),
              (QStringList{QStringLiteral("QVZRTagsRule"), QStringLiteral("QVZRContactsRule")}));
}

TEST_F(RuleFactory, ChoosingASingleKindThatIsThereDisabledEnablesIt)
{
    QVZRRuleFactory::setFactoryEntries(QVariantList{entryOf(QStringLiteral("QVZRTagsRule"))});
    const QVZRRuleFactoryMenuItem item = factory->ruleFactoryMenu().value(0);
    EXPECT_TRUE(factory->validateMenuItem(item));
    factory->select(item);
    QVTest::spinEventLoop();
    ASSERT_EQ(classNames(configuration->indexingRules()), QStringList{QStringLiteral("QVZRTagsRule")});
    // Enabled and there: the item cannot be chosen again.
    EXPECT_FALSE(factory->validateMenuItem(item));
    const auto rule = configuration->indexingRules().first();
    rule->setValueForKey(false, QStringLiteral("enabled"));
    QVTest::spinEventLoop();
    EXPECT_TRUE(factory->validateMenuItem(item));
    factory->select(item);
    QVTest::spinEventLoop();
    EXPECT_EQ(configuration->indexingRules().size(), 1);
    EXPECT_TRUE(rule->isEnabled());
    configuration->undoManager().undo();
    EXPECT_FALSE(rule->isEnabled());
}

TEST_F(RuleFactory, DroppedFoldersBecomeRulesInOneUndoableChange)
{
    QTemporaryDir folder;
    ASSERT_TRUE(QDir().mkpath(folder.filePath(QStringLiteral("Alpha"))));
    ASSERT_TRUE(QDir().mkpath(folder.filePath(QStringLiteral("Beta"))));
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
    EXPECT_EQ(configuration->undoManager().undoActionName(), QStringLiteral("Add 2 Rules"));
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
    EXPECT_FALSE(configuration->undoManager().canUndo());

    controller->answer = QDir::homePath() + QStringLiteral("/Projects");
    factory->select(item);
    QVTest::spinEventLoop();
    const auto folders = configuration->rulesOfClass<FolderRule>();
    ASSERT_EQ(folders.size(), 1);
    EXPECT_EQ(folders.first()->abbreviatedPath, QStringLiteral("~/Projects"));
}

// Stand-ins, registered under the real class names, for rule kinds that the
// configuration file, its migration and the rule factory name: a folder rule
// (a path rule with a type collection) and single-instance kinds of any name.
// The fixture saves the registered classes first and puts them back after
// each test, so the stand-ins never replace a real kind for other tests.
#pragma once

#include "ConfigurationTestSupport.h"
#include "QVZRPathItem.h"
#include "QVZRRuleFactory.h"
#include "TestPaths.h"

namespace zinnor {

// A rule kind of the name it is made with, of which a configuration holds one.
class NamedRule : public TestRule
{
public:
    // The name is set on construction and not changed afterwards, so className() already gives the
    // right answer while initWithConfiguration() runs.
    explicit NamedRule(QString name = QString())
        : m_name(std::move(name))
    { }
    QString className() const override { return m_name; }
    bool allowsMultipleInstances() const override { return false; }

private:
    QString m_name;
};

// A folder rule: its folder in "abbreviatedPath" ("~" for the home folder),
// "path" expanded; rules of the same folder are similar.
class FolderRule : public TestRule
{
public:
    QString className() const override { return QStringLiteral("QVZRFolderContentsRule"); }
    // There is one stored path. "path" is worked out from it on each request, and an empty one
    // stays empty without going through the expansion. Keys not handled here fall through to
    // TestRule.
    QVariant valueForKey(const QString &key) const override
    {
        if (key == QLatin1String("abbreviatedPath"))
            return abbreviatedPath;
        if (key == QLatin1String("path"))
            return abbreviatedPath.isEmpty() ? QString() : QVZRPathItem::pathForResourceLocator(abbreviatedPath);
        if (key == QLatin1String("typeCollectionIdentifier"))
            return typeCollectionIdentifier;
        return TestRule::valueForKey(key);
    }
    // Both path keys write the same field. With a home folder of /home/u, "/home/u/Work" becomes
    // "~/Work" and "/home/u" becomes "~", while a value already starting with "~" is kept as
    // given.
    void setValueForKey(const QVariant &value, const QString &key) override
    {
        if (key == QLatin1String("abbreviatedPath") || key == QLatin1String("path")) {
            QString path = value.toString();
            const QString home = QDir::homePath();
            // The slash belongs to the comparison: without it "/home/u2/x" would pass as lying in
            // /home/u and turn into "~2/x".
            if (path == home || path.startsWith(home + u'/'))
                path = u'~' + path.mid(home.size());
            // Whichever of the two keys was set, the change is passed on as "abbreviatedPath", the
            // key of the stored field.
            changeValue(abbreviatedPath, path, QStringLiteral("abbreviatedPath"));
        } else if (key == QLatin1String("typeCollectionIdentifier")) {
            changeValue(typeCollectionIdentifier, value.toString(), key);
        } else {
            TestRule::setValueForKey(value, key);
        }
    }
    // Compares by class name and key, so any rule can be passed without a cast. The type
    // collection does not count: "@documents" and "@any" on "~/Work" are similar. Paths are
    // compared as text, so "~/Work" and "~/Work/" are not.
    bool isSimilarToRule(const QVZRIndexingRule &rule) const override
    {
        return rule.className() == className()
            && rule.valueForKey(QStringLiteral("abbreviatedPath")) == QVariant(abbreviatedPath);
    }

    // Open to tests directly. An assignment here skips both the shortening to "~" and the
    // changeValue() call that setValueForKey() makes.
    QString abbreviatedPath;
    QString typeCollectionIdentifier;
};

class RuleKindTest : public ConfigurationTest
{
protected:
    // The single-instance kinds the tests use.
    static QStringList singleKinds()
    {
        // SetUp() registers a NamedRule for each of these names and gives it an empty property
        // entry, so adding a name here is enough to make another kind available.
        return {QStringLiteral("QVZRContactsRule"),
                QStringLiteral("QVZRCalendarsRule"),
                QStringLiteral("QVZRReminderListsRule"),
                QStringLiteral("QVZRCloudDocumentsRule"),
                QStringLiteral("QVZRTagsRule"),
                QStringLiteral("QVZRShortcutsRule"),
                QStringLiteral("QVZRManagedSearchTemplatesRule"),
                QStringLiteral("QVZRApplicationsRule")};
    }

    void SetUp() override
    {
        m_restoreClasses = QVZRModelObject::saveModelClasses();
        ConfigurationTest::SetUp();
        const QString rule = QStringLiteral("QVZRIndexingRule");
        QVariantMap table = QVPropertyList::readFile(QVTest::resourceFolder()
                                                     + QStringLiteral("/ConfigurationProperties.plist"))
                                .toMap();
        table.insert(QStringLiteral("TestRule"),
                     QVariantMap{{QStringLiteral("depth"), 1},
                                 {QStringLiteral("flag"), true},
                                 {QStringLiteral("tags"), QVariantList{}}});
        table.insert(QStringLiteral("TestSubRule"), QVariantMap{{QStringLiteral("flag"), false}});
        for (const QString &name : singleKinds()) {
            // The name is captured by value, because the function is called long after the loop
            // variable is gone.
            QVZRModelObject::registerModelClass(name, rule, [name](const auto &configuration, const auto &properties) {
                auto object = std::make_shared<NamedRule>(name);
                object->initWithConfiguration(configuration, properties);
                return std::static_pointer_cast<QVZRModelObject>(object);
            });
            table.insert(name, QVariantMap{});
        }
        // By name the path rule stands between QVZRIndexingRule and the folder rule registered
        // next. In C++ there is no such step: this kind is a plain TestRule, and FolderRule
        // derives from TestRule directly.
        QVZRModelObject::registerModelClass(QStringLiteral("QVZRMutablePathRule"), rule,
                                            [](const auto &configuration, const auto &properties) {
                                                return std::static_pointer_cast<QVZRModelObject>(
                                                    QVZRModelObject::create<TestRule>(configuration, properties));
                                            });
        QVZRModelObject::registerModelClass(QStringLiteral("QVZRFolderContentsRule"),
                                            QStringLiteral("QVZRMutablePathRule"),
                                            [](const auto &configuration, const auto &properties) {
                                                return std::static_pointer_cast<QVZRModelObject>(
                                                    QVZRModelObject::create<FolderRule>(configuration, properties));
                                            });
        table.insert(QStringLiteral("QVZRMutablePathRule"),
                     QVariantMap{{QStringLiteral("abbreviatedPath"), QString()}});
        // The path is declared in the entry above and the type collection here, following the
        // chain of registered names.
        table.insert(QStringLiteral("QVZRFolderContentsRule"),
                     QVariantMap{{QStringLiteral("typeCollectionIdentifier"), QStringLiteral("@any")}});
        // Loaded once, when the map is complete. An entry for a further kind has to be inserted
        // before this call.
        QVZRModelObject::loadPropertyTable(table);
    }

    void TearDown() override
    {
        ConfigurationTest::TearDown();
        m_restoreClasses();
    }

    // Keeps the order of the rules and repeats a name for each rule of that class, so a test can
    // check order and duplicates in one comparison.
    static QStringList classNames(const QList<std::shared_ptr<QVZRIndexingRule>> &rules)
    {
        QStringList names;
        for (const auto &rule : rules)
            names.append(rule->className());
        return names;
    }

private:
    // Empty until SetUp() fills it, and calling an empty std::function throws. A derived fixture
    // with its own SetUp() must therefore call this one.
    std::function<void()> m_restoreClasses;
};

} // namespace zinnor

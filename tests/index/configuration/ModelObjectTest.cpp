/*
 * Checks the key-value layer beneath the configuration's rules: defaults come from a property
 * table keyed by class name, objects are written to and rebuilt from property lists, and observers
 * hear of changes key by key. Most checks set a value, write the object out and look at which keys
 * appear. The table is loaded through a static call and so is shared by the classes, which is why
 * a test that needs its own defaults loads them before it makes its rule.
 */
#include "ConfigurationTestSupport.h"
#include "QVZRModelObjectSet.h"
#include "QVZRTypeCollection.h"
#include "TestPaths.h"

#include <stdexcept>

namespace zinnor {

using ModelObjects = ConfigurationTest;

TEST_F(ModelObjects, NearestClassDefaultWinsAndPropertiesAreInherited)
{
    const auto base = makeRule<TestRule>();
    const auto sub = makeRule<TestSubRule>();
    EXPECT_TRUE(base->flag);
    EXPECT_FALSE(sub->flag);
    // flag differs between the two classes, so depth and the enabled state are checked beside it
    // to show that one differing default leaves the other values readable on the subclass.
    EXPECT_EQ(sub->depth, 1);
    EXPECT_TRUE(sub->isEnabled());
    const QVariantMap properties = sub->properties();
    EXPECT_TRUE(properties.contains(QStringLiteral("periodicIndexUpdateInterval")));
    EXPECT_EQ(properties.value(QStringLiteral("flag")), QVariant(false));
}

TEST_F(ModelObjects, OnlyValuesThatDifferFromTheirDefaultsAreWritten)
{
    const auto rule = makeRule();
    // An untouched rule still writes its className, since the list that holds rules needs it to
    // know what to make. The type collection at the end of this test writes nothing at all.
    EXPECT_EQ(rule->propertyListRepresentation(),
              (QVariantMap{{QStringLiteral("className"), QStringLiteral("TestRule")}}));

    rule->setAliasName(QStringLiteral("Mine"));
    rule->setValueForKey(5, QStringLiteral("depth"));
    rule->setValueForKey(QVariantList{1, 2}, QStringLiteral("tags"));
    const QVariantMap written = rule->propertyListRepresentation();
    EXPECT_EQ(written.value(QStringLiteral("aliasName")), QVariant(QStringLiteral("Mine")));
    EXPECT_EQ(written.value(QStringLiteral("depth")), QVariant(qint64(5)));
    // The four are className, aliasName, depth and tags; flag is left out because it still has its
    // default.
    EXPECT_EQ(written.size(), 4);

    // Read back, every value returns; what was not written is the default.
    const auto copy = makeRule(written);
    EXPECT_EQ(copy->aliasName(), QStringLiteral("Mine"));
    EXPECT_EQ(copy->depth, 5);
    EXPECT_TRUE(copy->flag);

    const auto collection = QVZRModelObject::create<QVZRTypeCollection>(configuration);
    EXPECT_TRUE(collection->propertyListRepresentation().isEmpty());
}

TEST_F(ModelObjects, EquivalentArraysAreNotWritten)
{
    QVariantMap table = QVPropertyList::readFile(QVTest::resourceFolder()
                                                 + QStringLiteral("/ConfigurationProperties.plist"))
                            .toMap();
    // insert replaces the whole entry for TestRule, so tags with 1, 2, 3 is the one default this
    // entry gives.
    table.insert(QStringLiteral("TestRule"), QVariantMap{{QStringLiteral("tags"), QVariantList{1, 2, 3}}});
    QVZRModelObject::loadPropertyTable(table);
    const auto rule = makeRule();
    // The same elements in another order count as the default: 3, 1, 2 matches 1, 2, 3 and is left
    // out, while 3, 1 lacks the 2 and is written.
    rule->setValueForKey(QVariantList{3, 1, 2}, QStringLiteral("tags"));
    EXPECT_FALSE(rule->propertyListRepresentation().contains(QStringLiteral("tags")));
    rule->setValueForKey(QVariantList{3, 1}, QStringLiteral("tags"));
    EXPECT_TRUE(rule->propertyListRepresentation().contains(QStringLiteral("tags")));
}

TEST_F(ModelObjects, LegacyKeysAreReadAsTheirNewKeys)
{
    // The legacy key fills depth, while a key that belongs to no property is dropped without an
    // exception, so neither comes back when the rule is written.
    const auto rule = makeRule({{QStringLiteral("oldDepth"), 7}, {QStringLiteral("unknown"), 1}});
    EXPECT_EQ(rule->depth, 7);
    const QVariantMap written = rule->propertyListRepresentation();
    EXPECT_EQ(written.value(QStringLiteral("depth")), QVariant(qint64(7)));
    EXPECT_FALSE(written.contains(QStringLiteral("oldDepth")));
    EXPECT_FALSE(written.contains(QStringLiteral("unknown")));
}

TEST_F(ModelObjects, PropertyTableNamesModelSubclassesOnly)
{
    // The base class is refused just like an unknown name, since it is not a subclass of itself.
    // Each table has a single key, so firstKey below is the name the message must give.
    const QVariantMap badEntries[] = {
        {{QStringLiteral("NoSuchClass"), QVariantMap()}},
        {{QStringLiteral("QVZRModelObject"), QVariantMap()}},
    };
    for (const QVariantMap &table : badEntries) {
        try {
            QVZRModelObject::loadPropertyTable(table);
            ADD_FAILURE() << "no exception";
        } catch (const std::invalid_argument &error) {
            EXPECT_EQ(QString::fromUtf8(error.what()),
                      QStringLiteral("Class %1 is not subclass of QVZRModelObject").arg(table.firstKey()));
        }
    }
    // A class without an entry of its own has no properties.
    QVZRModelObject::loadPropertyTable(
        {{QStringLiteral("QVZRIndexingRule"), QVariantMap{{QStringLiteral("enabled"), true}}}});
    EXPECT_TRUE(QVZRModelObject::propertiesOfClass(QStringLiteral("TestRule")).isEmpty());
    // Kinship is answered from the class hierarchy and not from the table, which has no entry for
    // TestSubRule at this point.
    EXPECT_TRUE(QVZRModelObject::isModelClassKindOf(QStringLiteral("TestSubRule"), QStringLiteral("QVZRIndexingRule")));
    EXPECT_FALSE(
        QVZRModelObject::isModelClassKindOf(QStringLiteral("QVZRTypeCollection"), QStringLiteral("QVZRIndexingRule")));
}

namespace {

// Keeps the key of every notification in order, so a member observed twice would show up as a
// repeated key.
class CountingObserver : public QVZRModelObjectObserver
{
public:
    void observeValueForKey(QVZRModelObject &, const QString &key, const QVariant &, const QVariant &) override
    {
        keys.append(key);
    }
    QStringList keys;
};

} // namespace

TEST_F(ModelObjects, SetObservesEachMemberOnceAndStopsWhenItLeaves)
{
    // Declared outside the inner scope because the set holds a pointer to it and must be gone
    // first.
    CountingObserver observer;
    const auto rule = makeRule();
    const auto stranger = makeRule();
    {
        QVZRModelObjectSet set(2, &observer);
        EXPECT_TRUE(set.addObject(rule));
        EXPECT_FALSE(set.addObject(rule));
        // One observation for each property, and the refused second add has not doubled them.
        EXPECT_EQ(rule->observationCount(), rule->properties().size());
        rule->setValueForKey(9, QStringLiteral("depth"));
        EXPECT_EQ(observer.keys, QStringList{QStringLiteral("depth")});

        // Removing an object that is no member must not touch the observations of the real one.
        EXPECT_FALSE(set.removeObject(stranger));
        EXPECT_EQ(rule->observationCount(), rule->properties().size());
        EXPECT_EQ(set.count(), 1);
    }
    // The set's end ends the observation.
    EXPECT_EQ(rule->observationCount(), 0);
    rule->setValueForKey(10, QStringLiteral("depth"));
    EXPECT_EQ(observer.keys.size(), 1);
}

} // namespace zinnor

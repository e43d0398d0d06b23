/*
 * Checks what the index enumerators give for a set of option bits, in which order, and how a walk
 * behaves while the index changes. An enumerator is used up as it is read and keeps its position
 * between readers, so helpers, ranges and searches that share one go on where the last stopped. It
 * works on the items present when it was made. Further checks cover the numbers that tell whether
 * a rule's part of the index, or the index as a whole, has changed since they were last read.
 */
#include "ConfigurationTestSupport.h"
#include "QVAbbreviationMatcher.h"
#include "QVZRCategoriesRule.h"
#include "QVZRIndexingRuleEnumerator.h"
#include "QVZRItemSorting.h"

namespace zinnor {

using IndexEnumeration = ConfigurationTest;

namespace {

// Reads the enumerator to its end, so calling this again on the same one gives an empty list;
// callers that want the walk twice make a new enumerator.
QStringList enumeratedNames(QVZRItemEnumerator &enumerator)
{
    QStringList names;
    for (const std::shared_ptr<QVZRItem> &item : QVZRItemsOfEnumerator(enumerator))
        names.append(item->displayName());
    return names;
}

} // namespace

// A configuration with an enabled rule (two visible items, one of them
// disabled, and an invisible item), a disabled rule, a sub-search-only rule
// with a disabled rule item, and the categories rule among the rules.
class IndexEnumerationOptions : public ConfigurationTest
{
protected:
    void SetUp() override
    {
        ConfigurationTest::SetUp();
        main = addRule({{QStringLiteral("aliasName"), QStringLiteral("Main")}});
        const auto target = makeItem(main, QStringLiteral("Target"));
        target->sendToTarget = true;
        const auto off = makeItem(main, QStringLiteral("Off"));
        scan(main,
             {makeItem(main, QStringLiteral("Plain")), off, target, makeItem(main, QStringLiteral("Hidden"), true)});
        // The rule had no items before the scan and so took over these very objects, which lets
        // this call reach the entry in its list.
        off->setEnabled(false);

        disabled
            = addRule({{QStringLiteral("aliasName"), QStringLiteral("Disabled")}, {QStringLiteral("enabled"), false}});
        scan(disabled, {makeItem(disabled, QStringLiteral("Dormant"))});

        subsearch
            = addRule({{QStringLiteral("aliasName"), QStringLiteral("Sub")}, {QStringLiteral("subsearchOnly"), true}});
        subsearch->precedence = 2;
        scan(subsearch, {makeItem(subsearch, QStringLiteral("Inside"))});
        // Switched off so that option 1 leaves Sub out while 17 still lists it: with bit 16 the
        // rule item stands in for the items inside, and its own switch does not count.
        subsearch->ruleItem()->setEnabled(false);

        configuration->addIndexingRules({configuration->categoriesRule()});
        scan(configuration->categoriesRule(), {makeItem(configuration->categoriesRule(), QStringLiteral("Category"))});
    }

    // The enumerator is a temporary and lives until the full expression ends, which covers the
    // reading of the names.
    QStringList walk(qint64 options) { return enumeratedNames(*configuration->indexEnumeratorWithOptions(options)); }

    std::shared_ptr<TestRule> main;
    std::shared_ptr<TestRule> disabled;
    std::shared_ptr<TestRule> subsearch;
};

TEST_F(IndexEnumerationOptions, OptionBitsChooseTheItems)
{
    // As the cases show, bit 1 adds rule items, 2 invisible items, 4 the categories rule and 8
    // disabled rules; 16 leaves out the items inside a sub-search-only rule, 32 keeps what takes a
    // target, and 64 drops items of other rules, of which there are none here. Sums combine: 21 is
    // 16 + 4 + 1, so Main and Sub appear as rule items, Inside does not, and Categories and
    // Category join in. Off is in no list, since 8 concerns disabled rules, not disabled items.
    struct Case
    {
        qint64 options;
        QStringList names;
    } cases[] = {
        {0, {"Plain", "Target", "Inside"}},
        {1, {"Main", "Plain", "Target", "Inside"}},
        {2, {"Plain", "Target", "Hidden", "Inside"}},
        {4, {"Plain", "Target", "Inside", "Category"}},
        {8, {"Plain", "Target", "Dormant", "Inside"}},
        {16, {"Plain", "Target"}},
        {17, {"Main", "Plain", "Target", "Sub"}},
        {21, {"Main", "Plain", "Target", "Sub", "Categories", "Category"}},
        {32, {"Target"}},
        {49, {"Main", "Target", "Sub"}},
        {64, {"Plain", "Target", "Inside"}},
        {15, {"Main", "Plain", "Target", "Hidden", "Disabled", "Dormant", "Inside", "Categories", "Category"}},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(walk(c.options), c.names) << "options " << c.options;
        // The same walk taking copies, and taking copies and references in turn.
        for (const bool alternate : {false, true}) {
            // Both kinds of step move the same position, so alternating must neither repeat nor
            // skip an item. A walk uses its enumerator up, hence a new one for each round.
            const auto enumerator = configuration->indexEnumeratorWithOptions(c.options);
            QStringList names;
            for (int step = 0;; ++step) {
                std::shared_ptr<QVZRItem> item;
                if (alternate && step % 2 == 1) {
                    const std::shared_ptr<QVZRItem> *held = enumerator->nextObjectPointer();
                    item = held ? *held : nullptr;
                } else {
                    item = enumerator->nextObject().value_or(nullptr);
                }
                if (!item)
                    break;
                names.append(item->displayName());
            }
            EXPECT_EQ(names, c.names) << "options " << c.options
                                      << (alternate ? ", copies and references" : ", copies");
        }
        // The same walk a rule at a time, each part stamped by its rule.
        QStringList names;
        for (const QVZRItemStore::IndexPart &part : configuration->indexPartsWithOptions(c.options)) {
            EXPECT_NE(part.stamp, 0u);
            names += enumeratedNames(*part.items);
        }
        EXPECT_EQ(names, c.names) << "options " << c.options << ", in parts";
    }
}

// A rule's part of the index takes a new stamp when what it gives changes
// on the rule's own (its items merged, sorted, added or deleted, the rule
// switched on or off or made sub-search only), and the other rules keep
// theirs. A change that any part may show (an item switched off, an item's
// characters dropped) changes the index's shared number instead.
TEST_F(IndexEnumerationOptions, APartsStampChangesWithWhatItsRuleGives)
{
    // The cases run one after another on the same rules, so their order counts. Main holds two
    // visible items after the first scan, three after the addition and two after the deletion,
    // which leaves something for last() and first() to return in the cases that change an item.
    const struct
    {
        const char *change;
        std::function<void()> make;
        std::vector<std::shared_ptr<TestRule>> stamped;
        bool shared;
    } cases[] = {
        {"scan of the main rule",
         [&] { scan(main, {makeItem(main, QStringLiteral("Plain")), makeItem(main, QStringLiteral("New"))}); },
         {main},
         false},
        {"the same scan again", [&] { scan(subsearch, {makeItem(subsearch, QStringLiteral("Inside"))}); }, {subsearch}, false},
        {"items added", [&] { main->addItems({makeItem(main, QStringLiteral("Added"))}); }, {main}, false},
        {"items deleted", [&] { main->deleteItems({main->items().first()}); }, {main}, false},
        {"sorted", [&] { main->itemsSortedBy(QVZRSortOrderingNameDescending); }, {main}, false},
        {"rule switched on", [&] { disabled->setEnabled(true); }, {disabled}, false},
        {"sub-search only", [&] { subsearch->setSubsearchOnly(false); }, {subsearch}, false},
        {"an item switched off", [&] { main->items().last()->setEnabled(false); }, {}, true},
        {"an item's characters dropped",
         [&] {
             // Builds the characters first, so that the next call has something to drop.
             main->items().first()->getSearchCharacters();
             main->items().first()->invalidateSearchCharacters();
         },
         {},
         true},
    };
    const std::vector<std::shared_ptr<TestRule>> rules{main, disabled, subsearch};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.change);
        std::vector<quint64> stamps;
        for (const auto &rule : rules)
            stamps.push_back(rule->indexPartStamp());
        const quint64 shared = QVZRItemStore::indexSharedContentGeneration();
        const quint64 content = QVZRItemStore::indexContentGeneration();
        c.make();
        // Rules outside the list are checked as well: a stamp that moves for a neighbour's change
        // fails the case.
        for (size_t r = 0; r < rules.size(); ++r) {
            const bool expected = std::find(c.stamped.begin(), c.stamped.end(), rules[r]) != c.stamped.end();
            EXPECT_EQ(rules[r]->indexPartStamp() != stamps[r], expected) << rules[r]->name().toStdString();
        }
        EXPECT_EQ(QVZRItemStore::indexSharedContentGeneration() != shared, c.shared);
        EXPECT_NE(QVZRItemStore::indexContentGeneration(), content);
    }
}

TEST_F(IndexEnumerationOptions, SubsearchOnlyRuleWhoseRuleItemTakesNothingGivesNothing)
{
    const auto rule = addRule<TestRule>({{QStringLiteral("subsearchOnly"), true}});
    // The rule item made under this flag takes no target, so bit 32 in 49 (32 + 16 + 1) drops it,
    // while bit 16 keeps Deep out; nothing is left. With 17 the target condition is gone and the
    // rule item shows.
    rule->plainRuleItem = true;
    scan(rule, {makeItem(rule, QStringLiteral("Deep"))});
    EXPECT_EQ(enumeratedNames(*rule->indexEnumeratorWithOptions(49)), QStringList());
    EXPECT_EQ(enumeratedNames(*rule->indexEnumeratorWithOptions(17)), QStringList{QStringLiteral("Rule Item")});
}

TEST_F(IndexEnumerationOptions, DisabledRuleItemIsSkippedOutsideSubsearches)
{
    main->ruleItem()->setEnabled(false);
    EXPECT_EQ(enumeratedNames(*main->indexEnumeratorWithOptions(1)), (QStringList{"Plain", "Target"}));
}

TEST_F(IndexEnumeration, OwnedItemsOnlyWhereRulesCanHoldOthersItems)
{
    const auto owner = addRule();
    const auto collector = addRule();
    // The flag marks a rule whose list may hold items that belong to others. Foreign has owner as
    // its parent, so bit 64 leaves it out here; 65 is 64 + 1 and puts the rule item ahead of what
    // remains.
    collector->containsUnownedItems = true;
    const auto foreign = makeItem(owner, QStringLiteral("Foreign"));
    scan(collector, {foreign, makeItem(collector, QStringLiteral("Own"))});
    EXPECT_EQ(enumeratedNames(*collector->indexEnumeratorWithOptions(64)), QStringList{QStringLiteral("Own")});
    EXPECT_EQ(enumeratedNames(*collector->indexEnumeratorWithOptions(0)), (QStringList{"Foreign", "Own"}));
    EXPECT_EQ(enumeratedNames(*collector->indexEnumeratorWithOptions(65)), (QStringList{"Test Rule", "Own"}));
}

TEST_F(IndexEnumeration, InvisibleItemsFollowAnEmptyVisibleList)
{
    const auto rule = addRule();
    scan(rule, {makeItem(rule, QStringLiteral("Only Hidden"), true)});
    EXPECT_EQ(enumeratedNames(*rule->indexEnumeratorWithOptions(2)), QStringList{QStringLiteral("Only Hidden")});
    EXPECT_TRUE(enumeratedNames(*rule->indexEnumeratorWithOptions(0)).isEmpty());
}

TEST_F(IndexEnumeration, EmptyConfigurationEndsAtOnceAndStaysAtTheEnd)
{
    // 21 asks for rule items and categories too, yet there is no rule to give one. The second call
    // checks that an enumerator at its end can be asked again.
    const auto enumerator = configuration->indexEnumeratorWithOptions(21);
    EXPECT_FALSE(enumerator->nextObject());
    EXPECT_FALSE(enumerator->nextObject());
}

TEST_F(IndexEnumeration, WalkKeepsTheItemsItStartedWith)
{
    const auto rule = addRule();
    scan(rule, {makeItem(rule, QStringLiteral("Old One")), makeItem(rule, QStringLiteral("Old Two"))});
    const auto enumerator = configuration->indexEnumeratorWithOptions(0);
    EXPECT_EQ((*enumerator->nextObject())->displayName(), QStringLiteral("Old One"));
    // The scan replaces the rule's list while the walk stands between its two items; Old Two must
    // still come, and New must not.
    scan(rule, {makeItem(rule, QStringLiteral("New"))});
    EXPECT_EQ((*enumerator->nextObject())->displayName(), QStringLiteral("Old Two"));
    EXPECT_FALSE(enumerator->nextObject());
    // Rules added after the walk started are not seen either.
    const auto later = configuration->indexEnumeratorWithOptions(0);
    addRule();
    EXPECT_EQ(enumeratedNames(*later), QStringList{QStringLiteral("New")});
}

TEST_F(IndexEnumeration, AbbreviationSearchFindsIndexedItems)
{
    const auto apps = addRule({{QStringLiteral("aliasName"), QStringLiteral("Applications")}});
    const auto terminal = makeItem(apps, QStringLiteral("Terminal"));
    const auto textEdit = makeItem(apps, QStringLiteral("Text Editor"));
    const auto tetris = makeItem(apps, QStringLiteral("Tetris"));
    scan(apps, {terminal, textEdit, tetris, makeItem(apps, QStringLiteral("Calculator"))});
    // Tetris would match "te" as well, so its absence from the result shows that this search
    // leaves disabled items out.
    tetris->setEnabled(false);

    QVAbbreviationSearchOptions<std::shared_ptr<QVZRItem>> options;
    QVUseSearchCharactersProviderFilters(options);
    options.switches = QVAbbreviationSearchSwitches{};
    const auto enumerator = configuration->indexEnumeratorWithOptions(QVZRIndexEnumerationSearch);
    const auto found = objectsForAbbreviation(QVZRItemsOfEnumerator(*enumerator), QStringLiteral("te"), options);
    ASSERT_TRUE(found);
    EXPECT_EQ(QSet<std::shared_ptr<QVZRItem>>(found->cbegin(), found->cend()),
              (QSet<std::shared_ptr<QVZRItem>>{terminal, textEdit}));
}

// A search stopped by its break count leaves the index enumerator right after
// the last item it examined: searching again over the same enumerator goes on
// with the next item, until every item was examined exactly once.
TEST_F(IndexEnumeration, SearchStoppedByBreakCountContinuesWithTheNextItem)
{
    const auto rule = addRule({{QStringLiteral("aliasName"), QStringLiteral("Tools")}});
    QVZRItemList items;
    QStringList names;
    for (int i = 0; i < 10; ++i) {
        names.append(QStringLiteral("Tool %1").arg(i));
        items.append(makeItem(rule, names.last()));
    }
    // One that the abbreviation does not match is examined all the same.
    names.insert(4, QStringLiteral("Notes"));
    // Inserted at the same place in both lists, so names keeps the order of the walk: Tool 0 to
    // Tool 3, Notes, Tool 4 to Tool 9.
    items.insert(4, makeItem(rule, QStringLiteral("Notes")));
    scan(rule, items);

    QVAbbreviationSearchOptions<std::shared_ptr<QVZRItem>> options;
    QVUseSearchCharactersProviderFilters(options);
    options.switches = QVAbbreviationSearchSwitches{};
    // The count is of items examined, not of matches: the second search looks at Tool 3, Notes and
    // Tool 4 and stops, though Notes does not match.
    options.breakCount = 3;
    QStringList examined;
    // The old filter is copied into the capture before the assignment replaces it, so the new one
    // can call it without calling itself. The name is noted before the filter decides, which lists
    // rejected items too.
    options.hashFilter = [&examined, mask = options.hashFilter](const std::shared_ptr<QVZRItem> &item) {
        examined.append(item->displayName());
        return mask(item);
    };
    // A replaced filter is called only when the matcher does not read the
    // providers directly.
    options.readsSearchCharactersProviders = false;

    const auto enumerator = configuration->indexEnumeratorWithOptions(0);
    QList<QStringList> walks;
    QStringList found;
    for (int search = 0; search < 5; ++search) {
        examined.clear();
        const auto result = objectsForAbbreviation(QVZRItemsOfEnumerator(*enumerator), QStringLiteral("to"), options);
        ASSERT_TRUE(result);
        walks.append(examined);
        for (const std::shared_ptr<QVZRItem> &item : *result)
            found.append(item->displayName());
    }
    // Eleven items in threes make walks of 3, 3, 3 and 2; the fifth search finds the enumerator at
    // its end and examines nothing.
    EXPECT_EQ(walks, (QList<QStringList>{names.mid(0, 3), names.mid(3, 3), names.mid(6, 3), names.mid(9, 2), {}}));
    // Single digits sort as text in numerical order, so the sorted hits line up with names.
    found.sort();
    names.removeAll(QStringLiteral("Notes"));
    EXPECT_EQ(found, names);
    EXPECT_FALSE(enumerator->nextObject());
}

// Stepping past an item takes that item from the enumerator and no other: the
// next one is asked for only when the walk looks at it.
TEST_F(IndexEnumeration, RangeTakesItemsOnlyAsTheWalkReachesThem)
{
    const auto rule = addRule();
    scan(rule,
         {makeItem(rule, QStringLiteral("One")), makeItem(rule, QStringLiteral("Two")),
          makeItem(rule, QStringLiteral("Three"))});
    const auto enumerator = configuration->indexEnumeratorWithOptions(0);
    const auto range = QVZRItemsOfEnumerator(*enumerator);
    auto position = range.begin();
    ASSERT_FALSE(position == range.end());
    EXPECT_EQ((*position)->displayName(), QStringLiteral("One"));
    // Moving on does not fetch Two yet. If it did, Two would be held by position and missing from
    // the walk that starts on the same enumerator below.
    ++position;
    EXPECT_EQ(enumeratedNames(*enumerator), (QStringList{QStringLiteral("Two"), QStringLiteral("Three")}));
}

} // namespace zinnor

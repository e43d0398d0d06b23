/*
 * Checks how the configuration's categories rule counts other rules' items by category name, URL
 * domain and mail domain. A test puts items from kindItem into rules, runs a QVZRCategoryScanner
 * over the index and hands the result to the rule; the counts change only at that last step. The
 * scan itself may run on another thread. Requests for a new scan are read from the recording
 * centre's list, which tests clear beforehand so that set-up requests don't count, and after a
 * change of options they turn the event loop before looking.
 */
#include "ConfigurationTestSupport.h"
#include "QVZRCategoriesRule.h"
#include "QVZRCategory.h"
#include "QVZRCategoryScanner.h"
#include "QVZRInfoItem.h"
#include "QVZRRecentItemsRule.h"

#include <QCoreApplication>
#include <QThread>
#include <atomic>
#include <thread>

namespace zinnor {

namespace {

// An item with the category names and domains a test gives it.
class KindItem : public TestItem
{
public:
    using TestItem::TestItem;
    // Cuts the list at maxCount without checking how many names there are: mid gives the whole
    // list when it is shorter.
    QStringList categoryNames(qsizetype maxCount) const override { return names.mid(0, maxCount); }
    // Counts the questions asked on the main thread.
    std::shared_ptr<QVZRItemRule> indexingRule() const override
    {
        // Scans call this from a worker thread as well, so the thread is compared on each call and
        // only main thread calls are counted.
        if (QThread::currentThread() == QCoreApplication::instance()->thread())
            ++ownerAskedOnMainThread;
        return TestItem::indexingRule();
    }
    // Shared by all KindItems, so a test sets it to 0 before the part it measures. It is atomic
    // because items can be asked from several threads.
    static inline std::atomic<int> ownerAskedOnMainThread = 0;
    QString URLDomain() const override { return urlDomain; }
    QString emailDomain() const override { return mailDomain; }

    // A scan on a worker thread reads these three without a lock, so they are filled in before the
    // item is given to a rule.
    QStringList names;
    QString urlDomain;
    QString mailDomain;
};

} // namespace

class CategoriesRule : public ConfigurationTest
{
protected:
    void SetUp() override
    {
        // Has to come first, since the next line already uses the configuration.
        ConfigurationTest::SetUp();
        categories = configuration->categoriesRule();
        ASSERT_TRUE(categories);
    }

    // Makes an item that belongs to the rule but doesn't put it in the rule's list; scan does
    // that. The lower-cased name serves as the identifier argument, so "One" gives "one", and two
    // items named alike under different rules get the same one.
    std::shared_ptr<KindItem> kindItem(const std::shared_ptr<QVZRObject> &rule, const QString &name,
                                       const QStringList &names, const QString &urlDomain = QString(),
                                       const QString &mailDomain = QString(), bool invisible = false)
    {
        auto item = QVZRItem::create<KindItem>(rule, name.toLower(), name);
        item->setInvisible(invisible);
        item->names = names;
        item->urlDomain = urlDomain;
        item->mailDomain = mailDomain;
        return item;
    }

    // One whole scan of the categories, on this thread.
    void countCategories()
    {
        // A new scanner for each count, so nothing is carried over from an earlier scan. The scan
        // must have finished before the rule takes its result.
        QVZRCategoryScanner scanner(categories);
        ASSERT_TRUE(scanner.scan());
        categories->takeItemsFromScanner(&scanner);
    }

    // Asking for an unknown name makes the category, so a test that wants to know whether one
    // exists must look through categories() instead.
    std::shared_ptr<QVZRCategory> category(const QString &name)
    {
        return std::dynamic_pointer_cast<QVZRCategory>(configuration->categoryWithName(name));
    }

    // True if any request since the list was last cleared names the categories rule. Requests for
    // other rules are passed over.
    bool requestedCategoriesScan() const
    {
        return std::any_of(center->requests.cbegin(), center->requests.cend(),
                           [this](const auto &request) { return request.first == categories; });
    }

    // Held so that tests can compare by pointer: a configuration keeps this one instance even when
    // a stored entry is read.
    std::shared_ptr<QVZRCategoriesRule> categories;
};

TEST_F(CategoriesRule, DomainsCountFromTwoItems)
{
    const auto rule = addRule();
    scan(rule,
         {kindItem(rule, "A", {}, "example.com"), kindItem(rule, "B", {}, "example.com"),
          kindItem(rule, "C", {}, "single.org"), kindItem(rule, "D", {}, QString(), "mail.net"),
          kindItem(rule, "E", {}, QString(), "mail.net"), kindItem(rule, "F", {}, QString(), "alone.net")});
    countCategories();

    // A and B share example.com, which gives 2. C is alone in single.org, and a single item is
    // reported as 0, just like a domain that no item has.
    EXPECT_EQ(configuration->numberOfItemsInURLDomain("example.com"), 2);
    EXPECT_EQ(configuration->numberOfItemsInURLDomain("single.org"), 0);
    EXPECT_EQ(configuration->numberOfItemsInURLDomain("never.seen"), 0);
    EXPECT_EQ(configuration->numberOfItemsInEmailDomain("mail.net"), 2);
    EXPECT_EQ(configuration->numberOfItemsInEmailDomain("alone.net"), 0);
    // The URL and mail sets are separate.
    EXPECT_EQ(configuration->numberOfItemsInEmailDomain("example.com"), 0);
}

TEST_F(CategoriesRule, CategoryAskedBeforeTheFirstScanKeepsItsIdentity)
{
    // Nothing has been scanned, yet a category comes back with a count of 0. It stays out of the
    // rule's items until a scan has counted a member.
    const auto early = category("Song");
    ASSERT_TRUE(early);
    EXPECT_EQ(early->numberOfItems(), 0u);
    EXPECT_EQ(early->displayName(), QStringLiteral("Songs"));
    EXPECT_EQ(early->parentObject(), std::static_pointer_cast<QVZRObject>(categories));
    EXPECT_TRUE(categories->items().isEmpty());

    const auto rule = addRule();
    const auto one = kindItem(rule, "One", {"Song"});
    const auto two = kindItem(rule, "Two", {"Song", "Unplayed Song"});
    scan(rule, {one, two, kindItem(rule, "Three", {"Folder"})});
    countCategories();

    // The same object, not an equal one: callers may hold a category from before the scan and must
    // see its count change. One and Two are in Song, so the count is 2.
    EXPECT_EQ(category("Song"), early);
    EXPECT_EQ(early->numberOfItems(), 2u);
    EXPECT_EQ(category("Unplayed Song")->numberOfItems(), 1u);
    EXPECT_TRUE(categories->items().contains(early));
    // Browsing finds the members among the other rules' items.
    EXPECT_EQ(early->items(), (QVZRItemList{one, two}));
}

TEST_F(CategoriesRule, CategoryWhoseLastMemberWentStaysWithoutCount)
{
    const auto rule = addRule();
    scan(rule, {kindItem(rule, "One", {"Song"}), kindItem(rule, "Two", {"Folder"})});
    countCategories();
    const auto song = category("Song");
    ASSERT_EQ(song->numberOfItems(), 1u);

    // Replaces the rule's whole list, so One is gone and Song has no member left.
    scan(rule, {kindItem(rule, "Two", {"Folder"})});
    countCategories();
    EXPECT_EQ(category("Song"), song);
    EXPECT_EQ(song->numberOfItems(), 0u);
    EXPECT_FALSE(categories->items().contains(song));

    QVZRItemList found;
    // Appends to the list it is given, and only when the count is above 0: Song adds nothing,
    // Folder adds its category.
    categories->addNonEmptyCategoryWithName("Song", found);
    EXPECT_TRUE(found.isEmpty());
    categories->addNonEmptyCategoryWithName("Folder", found);
    EXPECT_EQ(found, (QVZRItemList{category("Folder")}));
}

TEST_F(CategoriesRule, DisablingARuleRescansOtherOptionsDoNot)
{
    const auto rule = addRule();
    scan(rule, {kindItem(rule, "One", {"Song"})});
    countCategories();
    // Adding the rule and scanning it already asked for a scan of the categories; without this the
    // next check would fail.
    center->requests.clear();

    configuration->updateObject(rule, {{"depth", 5}});
    // Option changes are announced when the event loop turns, so the list would be empty here for
    // the wrong reason without it.
    QVTest::spinEventLoop();
    EXPECT_FALSE(requestedCategoriesScan());

    configuration->updateObject(rule, {{"enabled", false}});
    QVTest::spinEventLoop();
    EXPECT_TRUE(requestedCategoriesScan());
    // A disabled rule's items are not counted.
    countCategories();
    EXPECT_EQ(category("Song")->numberOfItems(), 0u);
}

TEST_F(CategoriesRule, OtherRulesNewItemsRescanItsOwnDoNot)
{
    const auto rule = addRule();
    center->requests.clear();
    // Taking the scan's result changes the categories rule's own items. If that asked for a new
    // scan, each scan would bring on the next without end.
    countCategories();
    EXPECT_FALSE(requestedCategoriesScan());

    scan(rule, {kindItem(rule, "One", {"Song"})});
    ASSERT_TRUE(requestedCategoriesScan());
    EXPECT_EQ(center->requests.last().second, QStringLiteral("rule items changed"));

    center->requests.clear();
    // Adding a rule is enough for a request, even before it has any items.
    addRule();
    EXPECT_TRUE(requestedCategoriesScan());
}

TEST_F(CategoriesRule, StoredEntryChangesTheOneRule)
{
    // The entry is applied to the existing rule and that rule is returned, so reading a stored
    // configuration doesn't leave two categories rules.
    const auto made = QVZRModelObject::modelObjectWithConfiguration(
        QStringLiteral("QVZRCategoriesRule"), configuration, {{QStringLiteral("aliasName"), QStringLiteral("Kinds")}});
    EXPECT_EQ(made, std::static_pointer_cast<QVZRModelObject>(categories));
    EXPECT_EQ(categories->name(), QStringLiteral("Kinds"));
    EXPECT_EQ(configuration->categoriesRule(), categories);
}

TEST_F(CategoriesRule, IsCountedWhateverItsStateAndLast)
{
    // Disabled first, so that the next check shows the requirement doesn't depend on the enabled
    // state.
    categories->setEnabled(false);
    EXPECT_TRUE(categories->meetsRequirementsForUpdatingIndex());
    EXPECT_EQ(categories->indexingPriority(), 0);
    EXPECT_EQ(categories->ruleIconName(QVariant()), QStringLiteral("CategoryTemplate"));
    EXPECT_EQ(categories->ruleHelpAnchor(), QStringLiteral("ir-categories"));
    // Its observer is never switched off.
    categories->performIndexObservation(false);
    center->requests.clear();
    scan(addRule(), {});
    EXPECT_TRUE(requestedCategoriesScan());
}

// The scan reads the items on its own thread while the main thread goes on
// asking for categories; what the scan counted appears only when the rule
// takes it, on the main thread.
TEST_F(CategoriesRule, WorkerThreadScanChangesNothingUntilApplied)
{
    const auto rule = addRule();
    scan(rule, {kindItem(rule, "One", {"Song"}), kindItem(rule, "Two", {"Song"}), kindItem(rule, "Three", {"Song"})});
    countCategories();
    const auto song = category("Song");
    ASSERT_EQ(song->numberOfItems(), 3u);
    const QVZRItemList itemsBefore = categories->items();

    // From here the index and the counts differ: Two and Three have left Song, while Four and Five
    // are in Folder and share a domain. The checks below tell an old count from a new one by this.
    scan(rule,
         {kindItem(rule, "One", {"Song"}), kindItem(rule, "Four", {"Folder"}, "example.com"),
          kindItem(rule, "Five", {"Folder"}, "example.com")});
    // Made on the main thread before the worker starts. It outlives the worker, because the rule
    // takes the result from it afterwards.
    QVZRCategoryScanner scanner(categories);
    std::atomic<bool> finished = false;
    std::thread worker([&] { finished = scanner.scan(); });
    // Each name is new, so the main thread adds categories while the worker is reading the index.
    for (int index = 0; index < 200; ++index)
        ASSERT_TRUE(configuration->categoryWithName(QStringLiteral("Asked %1").arg(index)));
    worker.join();

    ASSERT_TRUE(finished);
    EXPECT_EQ(song->numberOfItems(), 3u);
    EXPECT_EQ(categories->items(), itemsBefore);
    EXPECT_EQ(configuration->numberOfItemsInURLDomain("example.com"), 0);
    // Goes through the known categories because category("Folder") would make the very one whose
    // absence is checked.
    for (const auto &known : categories->categories())
        EXPECT_NE(known->resourceLocator(), QStringLiteral("Folder"));

    categories->takeItemsFromScanner(&scanner);
    // One is the only Song left, Four and Five make 2 for Folder, and the same two make 2 for
    // example.com.
    EXPECT_EQ(song->numberOfItems(), 1u);
    EXPECT_EQ(category("Folder")->numberOfItems(), 2u);
    EXPECT_EQ(configuration->numberOfItemsInURLDomain("example.com"), 2);
}

// The scan walks the index on its own thread (made on the main thread, the
// scanner asks no item anything) and counts what the index's walk for the
// categories gives: rule items first, enabled items only, visible before
// invisible, a collecting rule's own items only, no disabled rule.
TEST_F(CategoriesRule, ScanWalksTheIndexOffTheMainThreadAsTheIndexWalkDoes)
{
    const auto owner = addRule({{QStringLiteral("aliasName"), QStringLiteral("Owner")}});
    const auto off = kindItem(owner, "Off", {"Song"}, "example.com");
    const auto foreign = kindItem(owner, "Foreign", {"Album", "Song"}, "example.org");
    scan(owner, {kindItem(owner, "One", {"Song", "Folder"}, "example.com"), off, foreign,
                 kindItem(owner, "Two", {"Folder"}, "example.com", "mail.example"),
                 kindItem(owner, "Hidden", {"Hidden Kind"}, "example.org", "mail.example", true)});
    // Disabled after the scan, so it is still in the owner's list and the walk itself has to pass
    // over it.
    off->setEnabled(false);
    const auto collector = addRule({{QStringLiteral("aliasName"), QStringLiteral("Collector")}});
    // Makes this a collecting rule: it lists Foreign, which belongs to Owner, and the walk must
    // give Foreign once, under Owner.
    collector->containsUnownedItems = true;
    scan(collector, {foreign, kindItem(collector, "Own", {"Song"}, "example.org"),
                     kindItem(collector, "One", {"Folder"}, QString(), "mail.example")});
    const auto dormant = addRule({{QStringLiteral("aliasName"), QStringLiteral("Dormant")}, {QStringLiteral("enabled"), false}});
    scan(dormant, {kindItem(dormant, "Asleep", {"Song"}, "example.com")});
    // Disables only the collector's rule item, not the rule. Its name is therefore missing from
    // the walk while its own items still appear.
    collector->ruleItem()->setEnabled(false);

    // What the walk on the main thread gives.
    QList<std::pair<QString, qint64>> expectedCounts;
    QHash<QString, QSet<QString>> identifiers;
    QHash<QString, qint64> urlDomains;
    QHash<QString, qint64> mailDomains;
    const std::unique_ptr<QVZRItemEnumerator> walk = categories->unfilteredCategoryItems();
    QStringList walked;
    while (const auto item = walk->nextObject()) {
        walked.append((*item)->displayName());
        for (const QString &name : (*item)->categoryNames(8)) {
            if (!identifiers.contains(name))
                expectedCounts.append({name, 0});
            // A set counts items with the same identifier once, however many rules list one.
            // Domains below are counted per item instead.
            identifiers[name].insert((*item)->itemIdentifier().toString());
        }
        if (!(*item)->URLDomain().isEmpty())
            ++urlDomains[(*item)->URLDomain()];
        if (!(*item)->emailDomain().isEmpty())
            ++mailDomains[(*item)->emailDomain()];
    }
    for (auto &[name, count] : expectedCounts)
        count = identifiers.value(name).size();
    // Drops domains with one item, as the scanner does. One and Two keep example.com at 2, because
    // Off and Asleep are not walked; Foreign, Hidden and Own give example.org 3.
    urlDomains.removeIf([](const auto entry) { return entry.value() < 2; });
    mailDomains.removeIf([](const auto entry) { return entry.value() < 2; });
    ASSERT_EQ(walked, (QStringList{"Owner", "One", "Foreign", "Two", "Hidden", "Own", "One"}));

    // The walk above asked items on this thread, so the count starts again here.
    KindItem::ownerAskedOnMainThread = 0;
    QVZRCategoryScanner scanner(categories);
    EXPECT_EQ(KindItem::ownerAskedOnMainThread.load(), 0);
    bool finished = false;
    std::thread worker([&] { finished = scanner.scan(); });
    worker.join();
    ASSERT_TRUE(finished);
    EXPECT_EQ(KindItem::ownerAskedOnMainThread.load(), 0);
    EXPECT_EQ(scanner.categoryCounts(), expectedCounts);
    EXPECT_EQ(scanner.URLDomainCounts(), urlDomains);
    EXPECT_EQ(scanner.emailDomainCounts(), mailDomains);
}

// The recent items list every item the user opens or copies, but count only
// those they own: opening an item of another rule (a search, then a launch
// or a copy) leaves the counts as they are, and so must not walk the index
// again; a change of what they own, or a change while a scan is on its way,
// still does.
TEST_F(CategoriesRule, OpeningAnotherRulesItemRescansOnlyWhenTheRecentItemsOwnChange)
{
    // Reports every rule as being indexed while busy is set, which stands for a scan on its way
    // without running one.
    class BusyCenter : public RecordingCenter
    {
    public:
        bool ruleIsIndexing(const std::shared_ptr<QVZRIndexingRule> &) const override { return busy; }
        bool busy = false;
    };
    const auto busyCenter = std::make_shared<BusyCenter>();
    center = busyCenter;
    // Done before any rule is added, so that all requests land in this centre's list, the one
    // requestedCategoriesScan reads.
    QVZRIndexingCenter::setDefaultCenter(center);

    const auto rule = addRule();
    const auto song = kindItem(rule, "One", {"Song"});
    const auto other = kindItem(rule, "Two", {"Song"}, "example.com");
    scan(rule, {song, other});
    const auto recent = addRule<QVZRRecentItemsRule>();
    ASSERT_TRUE(recent->isEnabled());
    countCategories();
    center->requests.clear();

    // The third call moves song to the front instead of listing it twice, giving song, other. All
    // of that is a change of the list but not of what it owns.
    recent->noteUsage(song);
    recent->noteUsage(other);
    recent->noteUsage(song);
    ASSERT_EQ(recent->items(), (QVZRItemList{song, other}));
    EXPECT_FALSE(requestedCategoriesScan());

    // A file found outside the index is kept as the list's own item.
    const auto found = kindItem(recent, "Found", {"Document"}, "example.com");
    recent->noteUsage(found);
    ASSERT_TRUE(requestedCategoriesScan());
    countCategories();
    EXPECT_EQ(category("Document")->numberOfItems(), 1u);
    // Only Two had this domain before, which is reported as 0. Found brings it to 2.
    EXPECT_EQ(configuration->numberOfItemsInURLDomain("example.com"), 2);

    center->requests.clear();
    recent->noteUsage(other);
    // The list owns Found already, so using it again only changes the order and needs no scan.
    recent->noteUsage(found);
    EXPECT_FALSE(requestedCategoriesScan());

    center->requests.clear();
    busyCenter->busy = true;
    recent->noteUsage(song);
    EXPECT_TRUE(requestedCategoriesScan());
}

TEST_F(CategoriesRule, StoppedScanChangesNothing)
{
    const auto rule = addRule();
    scan(rule, {kindItem(rule, "One", {"Song"}, "example.com"), kindItem(rule, "Two", {"Song"}, "example.com")});
    countCategories();
    const QVZRItemList itemsBefore = categories->items();

    scan(rule, {kindItem(rule, "Three", {"Folder"})});
    QVZRCategoryScanner scanner(categories);
    // Set before the scan starts, so the scan gives up and returns false whatever the index holds.
    const std::atomic<bool> stop = true;
    EXPECT_FALSE(scanner.scan(&stop));
    // Taking from a scanner that didn't finish must leave the earlier counts: Song stays at 2
    // although the index now holds only Three.
    categories->takeItemsFromScanner(&scanner);

    EXPECT_EQ(category("Song")->numberOfItems(), 2u);
    EXPECT_EQ(categories->items(), itemsBefore);
    EXPECT_EQ(configuration->numberOfItemsInURLDomain("example.com"), 2);
}

TEST_F(CategoriesRule, CategoriesAskedFromTwoThreadsAreTheSame)
{
    constexpr int Count = 2000;
    // Sized beforehand, so each thread writes to places in its own vector and the only thing they
    // share is the categories rule.
    std::vector<std::shared_ptr<QVZRCategory>> first(Count);
    std::vector<std::shared_ptr<QVZRCategory>> second(Count);
    const auto ask = [this](std::vector<std::shared_ptr<QVZRCategory>> &found) {
        for (int index = 0; index < Count; ++index)
            found[index] = categories->categoryWithName(QStringLiteral("Kind %1").arg(index));
    };
    std::thread one(ask, std::ref(first));
    std::thread two(ask, std::ref(second));
    one.join();
    two.join();
    for (int index = 0; index < Count; ++index)
        ASSERT_EQ(first[index], second[index]) << index;
    // Exactly one category for each name: two threads asking for the same new name at once must
    // not make two.
    EXPECT_EQ(categories->categories().size(), Count);
}

TEST_F(CategoriesRule, EmptyCategoryGivesAKindInformationItem)
{
    const auto rule = addRule();
    // Of the two names only "Song" shows up as a kind below; "Item" gives no information item.
    const auto song = kindItem(rule, "Tune", {"Item", "Song"});
    scan(rule, {song});

    // Not counted yet: the category is empty.
    const auto kinds = [](const QVZRItemList &items) {
        QStringList found;
        for (const auto &item : items) {
            const auto info = std::dynamic_pointer_cast<QVZRInfoItem>(item);
            if (info && info->label() == QStringLiteral("Kind"))
                found.append(info->string());
        }
        return found;
    };
    QVZRItemList info = song->infoItems();
    EXPECT_EQ(kinds(info), QStringList{"Song"});
    EXPECT_FALSE(info.contains(category("Song")));

    countCategories();
    info = song->infoItems();
    // Once counted, the category itself takes the place of the text, so the kind is shown one way
    // or the other but not both.
    EXPECT_TRUE(kinds(info).isEmpty());
    EXPECT_TRUE(info.contains(category("Song")));
}

TEST_F(CategoriesRule, ChangesOfAnotherConfigurationAreNotItsBusiness)
{
    // Both configurations use the same default centre, so a request caused by this one would show
    // up in the list.
    const auto other = QVZRConfiguration::create();
    const auto foreign = QVZRModelObject::create<TestRule>(other);
    center->requests.clear();
    other->addIndexingRules({foreign});
    QVTest::spinEventLoop();
    scan(foreign, {kindItem(foreign, "Foreign", {"Song"})});
    EXPECT_FALSE(requestedCategoriesScan());
}

} // namespace zinnor

// The configuration's own scanners run by the engine: the categories rule's
// count and the built-in search templates, made by the engine's scanner
// base and taken by their rules as the rules' own scans.
#include "EngineTestSupport.h"
#include "QVZRCategoriesRule.h"
#include "QVZRCategory.h"
#include "QVZRManagedSearchTemplatesRule.h"
#include "QVZRRuleScanners.h"

namespace zinnor {

using RuleScanners = EngineTest;

namespace {

class SongItem : public TestItem
{
public:
    using TestItem::TestItem;
    QStringList categoryNames(qsizetype maxCount) const override
    {
        return QStringList{QStringLiteral("Song")}.mid(0, maxCount);
    }
};

} // namespace

TEST_F(RuleScanners, CategoriesAreCountedOnTheScanThreadAndTakenByTheRule)
{
    const auto rule = addRule();
    scan(rule,
         {QVZRItem::create<SongItem>(rule, QStringLiteral("one"), QStringLiteral("One")),
          QVZRItem::create<SongItem>(rule, QStringLiteral("two"), QStringLiteral("Two"))});
    const std::shared_ptr<QVZRCategoriesRule> categories = configuration->categoriesRule();
    ASSERT_TRUE(categories);

    const auto scanner = QVZRIndexScannerBase::make<QVZREngineCategoryScanner>(categories);
    std::atomic<bool> details = false;
    std::atomic<bool> stop = false;
    scanner->timedScanItems(nullptr, &details, &stop);
    EXPECT_EQ(scanner->status(), QVZRIndexScannerBase::Completed);
    // As the engine hands it over: through its scanner base.
    categories->takeItemsFromScanner(static_cast<QVZRIndexScannerBase *>(scanner.get()));

    const auto song = std::dynamic_pointer_cast<QVZRCategory>(configuration->categoryWithName(QStringLiteral("Song")));
    ASSERT_TRUE(song);
    EXPECT_EQ(song->numberOfItems(), 2u);
}

TEST_F(RuleScanners, BuiltInSearchTemplatesAreRead)
{
    const auto rule = makeRule<QVZRManagedSearchTemplatesRule>();
    const auto scanner = QVZRIndexScannerBase::make<QVZREngineSearchTemplatesScanner>(rule);
    std::atomic<bool> details = false;
    std::atomic<bool> stop = false;
    scanner->timedScanItems(nullptr, &details, &stop);
    EXPECT_EQ(scanner->status(), QVZRIndexScannerBase::Completed);
    EXPECT_FALSE(scanner->items().isEmpty());
    rule->takeItemsFromScanner(static_cast<QVZRIndexScannerBase *>(scanner.get()));
    EXPECT_EQ(rule->items().size(), scanner->items().size());
}

} // namespace zinnor

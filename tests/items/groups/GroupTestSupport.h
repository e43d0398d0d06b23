// Rules, items and a fixture for the tests of groups and categories: a rule
// that hands out the items a test gives it, items whose category names,
// precedence and birthday a test sets, and the application's own string
// tables in English for every test.
#pragma once

#include "ItemTestSupport.h"
#include "QVBundle.h"
#include "QVLocalization.h"
#include "QVZRItemClock.h"
#include "TestPaths.h"

namespace zinnor {

// A rule whose enumerations hand out the lists a test sets.
class ListRule : public FakeRule
{
public:
    std::unique_ptr<QVZRItemEnumerator> indexEnumeratorWithOptions(qint64 options) override
    {
        askedOptions = options;
        return std::make_unique<QVListEnumerator<std::shared_ptr<QVZRItem>>>(ruleItems);
    }
    std::unique_ptr<QVZRItemEnumerator> unfilteredCategoryItems() override
    {
        return std::make_unique<QVListEnumerator<std::shared_ptr<QVZRItem>>>(candidates);
    }

    QVZRItemList ruleItems;
    QVZRItemList candidates;
    qint64 askedOptions = -1;
};

// An item with the category names a test gives it; with a birthday, the
// members of the "Birthday" category sort from the context's day on.
class CategorizedItem : public TestItem
{
public:
    using TestItem::compareCategoryMember;
    using TestItem::TestItem;

    QStringList categoryNames(qsizetype maxCount) const override { return names.mid(0, maxCount); }
    QVComparisonResult compareCategoryMember(const QVZRItem &other, qint64 context) const override
    {
        const auto *birthdayOther = dynamic_cast<const CategorizedItem *>(&other);
        if (!birthday.isValid() || !birthdayOther || !birthdayOther->birthday.isValid())
            return TestItem::compareCategoryMember(other, context);
        const qint64 mine = distanceFrom(birthday, context);
        const qint64 theirs = distanceFrom(birthdayOther->birthday, context);
        return mine < theirs ? QVComparisonResult::Ascending
            : mine > theirs  ? QVComparisonResult::Descending
                             : QVComparisonResult::Same;
    }

    QStringList names;
    QDate birthday;

private:
    // Days of the year as month × 32 + day, counted on from the context.
    static qint64 distanceFrom(const QDate &date, qint64 context)
    {
        const qint64 key = date.month() * 32 + date.day();
        return (key - context + 13 * 32) % (13 * 32);
    }
};

// The application's string tables, in English unless a test switches.
class GroupTest : public ItemTest
{
protected:
    static void SetUpTestSuite()
    {
        qputenv("ZINNOR_RESOURCE_DIR", QVTest::resourceFolder().toLocal8Bit());
        QVBundle::setResourceBundle(nullptr);
    }

    void SetUp() override
    {
        ItemTest::SetUp();
        setLanguages({QStringLiteral("en")});
    }

    void TearDown() override
    {
        QVZRItemSetCurrentDateFunction(nullptr);
        QVBundle::setPreferredLanguages({});
        QVBundle::setResourceBundle(nullptr);
        QVLocalization::resetForTesting();
        ItemTest::TearDown();
    }

    static void setLanguages(const QStringList &languages)
    {
        QVBundle::setPreferredLanguages(languages);
        QVLocalization::resetForTesting();
    }

    std::shared_ptr<ListRule> makeRule()
    {
        auto rule = std::make_shared<ListRule>();
        rule->store = store;
        return rule;
    }

    std::shared_ptr<CategorizedItem> makeCategorized(const QString &name, const QStringList &names,
                                                     const std::shared_ptr<QVZRObject> &parent = nullptr)
    {
        auto item = QVZRItem::create<CategorizedItem>(parent, name.toLower(), name);
        item->names = names;
        return item;
    }
};

} // namespace zinnor

#include "ItemTestSupport.h"
#include "QVZRParentReference.h"

#include <gtest/gtest.h>
#include <new>
#include <thread>
#include <vector>

namespace zinnor {

using ParentReference = ItemTest;

namespace {

class Parent : public QVZRObject
{
public:
    QString className() const override { return QStringLiteral("TestParent"); }
};

} // namespace

// References to one parent share its slot; they answer the parent while it
// lives and null once it is gone, and the slot goes with the last of them.
TEST_F(ParentReference, AnswersTheParentWhileItLivesAndFreesItsSlotWithTheLastReference)
{
    const qsizetype before = QVZRParentReference::slotCountForTesting();
    std::shared_ptr<QVZRObject> parent = std::make_shared<Parent>();
    QVZRParentReference first(parent);
    QVZRParentReference second(parent);
    EXPECT_EQ(first.lock(), parent);
    EXPECT_EQ(second.lock(), parent);
    EXPECT_EQ(QVZRParentReference::slotCountForTesting(), before + 1);

    const std::weak_ptr<QVZRObject> watched = parent;
    parent.reset();
    EXPECT_TRUE(watched.expired());
    EXPECT_EQ(first.lock(), nullptr);
    EXPECT_FALSE(first.isNull());

    first.reset();
    EXPECT_TRUE(first.isNull());
    EXPECT_EQ(QVZRParentReference::slotCountForTesting(), before + 1);
    second = QVZRParentReference();
    EXPECT_EQ(QVZRParentReference::slotCountForTesting(), before);
    EXPECT_EQ(QVZRParentReference(nullptr).lock(), nullptr);
    EXPECT_TRUE(QVZRParentReference(nullptr).isNull());
}

// An object made where a gone parent was, while references to the gone one
// remain: it gets a slot of its own, and the old references stay null even
// after the new object's references were made and the old ones dropped.
TEST_F(ParentReference, ANewObjectAtAGoneParentsAddressIsAnotherParent)
{
    const qsizetype before = QVZRParentReference::slotCountForTesting();
    alignas(Parent) unsigned char storage[sizeof(Parent)];
    const auto destroy = [](QVZRObject *object) { object->~QVZRObject(); };
    std::shared_ptr<QVZRObject> gone(new (storage) Parent, destroy);
    QVZRParentReference old(gone);
    gone.reset();

    const std::shared_ptr<QVZRObject> again(new (storage) Parent, destroy);
    QVZRParentReference fresh(again);
    EXPECT_EQ(fresh.lock(), again);
    EXPECT_EQ(old.lock(), nullptr);
    EXPECT_EQ(QVZRParentReference::slotCountForTesting(), before + 2);

    old.reset();
    const QVZRParentReference another(again);
    EXPECT_EQ(another.lock(), again);
    EXPECT_EQ(fresh.lock(), again);
    EXPECT_EQ(QVZRParentReference::slotCountForTesting(), before + 1);
}

TEST_F(ParentReference, MovesHandOverTheReference)
{
    const auto parent = std::make_shared<Parent>();
    const auto other = std::make_shared<Parent>();
    QVZRParentReference source(parent);
    QVZRParentReference moved(std::move(source));
    EXPECT_TRUE(source.isNull());
    EXPECT_EQ(moved.lock(), parent);

    QVZRParentReference target(other);
    target = std::move(moved);
    EXPECT_TRUE(moved.isNull());
    EXPECT_EQ(target.lock(), parent);
    QVZRParentReference &self = target;
    target = std::move(self);
    EXPECT_EQ(target.lock(), parent);
}

// The items of a rule share its slot; an item's parent reads null once the
// parent is gone (the configuration then is the shared one), and a new or
// dropped parent takes effect.
TEST_F(ParentReference, ItemsFollowTheirParent)
{
    const qsizetype before = QVZRParentReference::slotCountForTesting();
    auto rule = std::make_shared<FakeRule>();
    auto ruleStore = std::make_shared<FakeItemStore>();
    rule->store = ruleStore;
    std::vector<std::shared_ptr<TestItem>> items;
    for (int n = 0; n < 100; ++n)
        items.push_back(makeItem(QStringLiteral("Item %1").arg(n), QString(), rule));
    EXPECT_EQ(QVZRParentReference::slotCountForTesting(), before + 1);
    EXPECT_EQ(items[7]->parentObject(), rule);
    EXPECT_EQ(items[7]->configuration(), ruleStore);

    const auto other = std::make_shared<FakeRule>();
    items[8]->setParentObject(other);
    EXPECT_EQ(items[8]->parentObject(), other);
    items[9]->invalidateParentObject();
    EXPECT_EQ(items[9]->parentObject(), nullptr);
    EXPECT_EQ(QVZRParentReference::slotCountForTesting(), before + 2);

    rule.reset();
    EXPECT_EQ(items[7]->parentObject(), nullptr);
    EXPECT_EQ(items[7]->configuration(), store);
    EXPECT_EQ(items[8]->parentObject(), other);

    items.clear();
    EXPECT_EQ(QVZRParentReference::slotCountForTesting(), before);
}

// Threads make, read and drop references to parents they share and to
// their own at once: each reads its parents, and no slot is left over.
TEST_F(ParentReference, ThreadsShareTheTable)
{
    const qsizetype before = QVZRParentReference::slotCountForTesting();
    const std::shared_ptr<QVZRObject> shared = std::make_shared<Parent>();
    constexpr int Threads = 4;
    std::vector<int> wrong(Threads, 0);
    std::vector<std::thread> threads;
    for (int t = 0; t < Threads; ++t) {
        threads.emplace_back([t, &shared, &wrong] {
            for (int round = 0; round < 50; ++round) {
                const std::shared_ptr<QVZRObject> own = std::make_shared<Parent>();
                std::vector<QVZRParentReference> references;
                for (int n = 0; n < 100; ++n)
                    references.emplace_back(n % 2 ? shared : own);
                for (int n = 0; n < 100; ++n) {
                    if (references[std::size_t(n)].lock() != (n % 2 ? shared : own))
                        ++wrong[std::size_t(t)];
                }
            }
        });
    }
    for (std::thread &thread : threads)
        thread.join();
    EXPECT_EQ(wrong, std::vector<int>(Threads, 0));
    EXPECT_EQ(QVZRParentReference::slotCountForTesting(), before);
}

} // namespace zinnor

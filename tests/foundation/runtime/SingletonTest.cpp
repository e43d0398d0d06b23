/*
 * Exercises three ways of keeping objects beyond one scope: a shared instance per class, values
 * attached to an owner's address, and a cached pointer that a timer clears. The singleton tests
 * work on process-wide instances and one set-up counter, so their checks must hold whichever test
 * runs first.
 */
#include "QVAssociatedObjects.h"
#include "QVDelayedRelease.h"
#include "QVSingleton.h"
#include "TestSupport.h"

#include <QObject>
#include <atomic>
#include <gtest/gtest.h>
#include <thread>
#include <vector>

class SecondService;

namespace zinnor {

namespace {

// Counts every run of FirstService's set-up, including the one DerivedService inherits.
int firstInitCount = 0;

class FirstService : public QVShared<FirstService>
{
public:
    int value = 0;

protected:
    void initSharedInstance() override
    {
        ++firstInitCount;
        value = 1;
    }

    // Protected rather than private, so that DerivedService can construct its base while outside
    // code cannot.
    FirstService() = default;

private:
    friend class QVShared<FirstService>;
};

class DerivedService : public QVShared<DerivedService, FirstService>
{
private:
    friend class QVShared<DerivedService, FirstService>;
    DerivedService() = default;
};

// Its set-up asks another class for its shared instance, under the same lock.
class DependentService : public QVShared<DependentService>
{
public:
    FirstService *first = nullptr;

protected:
    void initSharedInstance() override { first = &FirstService::sharedInstance(); }

private:
    friend class QVShared<DependentService>;
    DependentService() = default;
};

} // namespace

TEST(Singleton, EachClassHasOneInstance)
{
    FirstService &first = FirstService::sharedInstance();
    DerivedService &derived = DerivedService::sharedInstance();
    EXPECT_NE(static_cast<void *>(&first), static_cast<void *>(&derived));
    // Alternating look-ups pass the one-entry cache both ways.
    EXPECT_EQ(&FirstService::sharedInstance(), &first);
    EXPECT_EQ(&DerivedService::sharedInstance(), &derived);
    EXPECT_EQ(&FirstService::sharedInstance(), &first);
    // The derived instance ran the inherited set-up for itself; the base ran once.
    EXPECT_EQ(first.value, 1);
    EXPECT_EQ(derived.value, 1);
    // One run for each class. The sum is 2 even if another test made FirstService earlier, since
    // its set-up does not run again.
    EXPECT_EQ(firstInitCount, 2);
}

TEST(Singleton, SetUpMayAskForAnotherSharedInstance)
{
    // If no earlier test has made FirstService, it is made inside this call, while
    // DependentService is still being set up.
    DependentService &dependent = DependentService::sharedInstance();
    EXPECT_EQ(dependent.first, &FirstService::sharedInstance());
}

TEST(Singleton, ConcurrentFirstUseMakesOneInstance)
{
    // Local to this test, so no other test can have made the instance before the threads race for
    // it.
    class Racer : public QVShared<Racer>
    {
        friend class QVShared<Racer>;
        Racer() = default;
    };
    std::vector<std::thread> threads;
    // Sized before the threads start: each writes only its own slot, and the vector never
    // reallocates under them.
    std::vector<Racer *> seen(8);
    for (int i = 0; i < 8; ++i)
        threads.emplace_back([&, i] { seen[i] = &Racer::sharedInstance(); });
    for (auto &thread : threads)
        thread.join();
    for (Racer *instance : seen)
        EXPECT_EQ(instance, seen[0]);
}

TEST(AssociatedObjects, ValuesAreKeyedByOwnerAndKeyAddress)
{
    static const char keyA = 0;
    static const char keyB = 0; // same content, different address
    int ownerOne = 0, ownerTwo = 0;
    QVAssociatedObjects::set(&ownerOne, &keyA, QStringLiteral("one-a"));
    QVAssociatedObjects::set(&ownerOne, &keyB, 42);
    QVAssociatedObjects::set(&ownerTwo, &keyA, QStringLiteral("two-a"));

    EXPECT_EQ(QVAssociatedObjects::get<QString>(&ownerOne, &keyA), QStringLiteral("one-a"));
    EXPECT_EQ(QVAssociatedObjects::get<int>(&ownerOne, &keyB), 42);
    EXPECT_EQ(QVAssociatedObjects::get<QString>(&ownerTwo, &keyA), QStringLiteral("two-a"));
    // A type mismatch yields a default value, here 0, rather than a conversion.
    EXPECT_EQ(QVAssociatedObjects::get<int>(&ownerOne, &keyA), 0); // another type stored

    QVAssociatedObjects::remove(&ownerOne, &keyA);
    EXPECT_FALSE(QVAssociatedObjects::value(&ownerOne, &keyA).has_value());
    // The owners are plain ints that cannot announce their end, so their values are removed by
    // hand; a later object at the same address could otherwise find them.
    QVAssociatedObjects::removeAll(&ownerOne);
    EXPECT_FALSE(QVAssociatedObjects::value(&ownerOne, &keyB).has_value());
    QVAssociatedObjects::removeAll(&ownerTwo);
}

TEST(AssociatedObjects, ObjectValuesAreReleasedWithTheirQObject)
{
    static const char key = 0;
    auto payload = std::make_shared<int>(7);
    std::weak_ptr<int> watch = payload;
    auto *owner = new QObject;
    // Moved, not copied: a reference left in this test would keep the payload alive after the
    // owner is deleted.
    QVAssociatedObjects::setForObject(owner, &key, std::move(payload));
    EXPECT_FALSE(watch.expired());
    delete owner;
    EXPECT_TRUE(watch.expired());
}

TEST(DelayedRelease, ValueServesTheCurrentTurnAndIsDroppedAfterTheTimer)
{
    // Static, so that the variable is still there when the timer clears it.
    static std::shared_ptr<QString> cached;
    cached = std::make_shared<QString>(QStringLiteral("first"));
    std::weak_ptr<QString> first = cached;
    QVReleaseAfterDelay(cached);
    EXPECT_TRUE(cached); // still there in this turn
    // Replaced in between: the replacement is what the timer releases.
    cached = std::make_shared<QString>(QStringLiteral("second"));
    // The first string goes as soon as it is replaced, which shows that the pending release holds
    // no reference of its own.
    EXPECT_TRUE(first.expired());
    EXPECT_TRUE(QVTest::waitUntil([] { return !cached; }));
}

} // namespace zinnor

/*
 * Drives notification centers that live inside each test, with lambdas as observers that record
 * what they hear in local variables. A post made on the test's own thread runs the matching
 * observers before it returns, while one made on a worker thread is held until the test's thread
 * gets to deliver it. The tests therefore check counters straight after a post in the first case
 * and wait in the second.
 */
#include "QVNotificationCenter.h"
#include "TestSupport.h"

#include <QThread>
#include <gtest/gtest.h>
#include <thread>

TEST(NotificationCenter, PostOnMainThreadDeliversBeforeReturning)
{
    QVNotificationCenter center;
    QObject context;
    QStringList heard;
    center.addObserver(QStringLiteral("ThingDidChangeNotification"), &context,
                       [&](const QVNotification &note) { heard << note.userInfo.value("what").toString(); });
    center.post(QStringLiteral("OtherNotification"));
    center.post(QStringLiteral("ThingDidChangeNotification"), nullptr, {{"what", "a"}});
    // An unwanted call for the other name would show as a second entry, since its missing "what"
    // appends an empty string.
    EXPECT_EQ(heard, QStringList{"a"});
}

TEST(NotificationCenter, ObjectFilterAndAllNames)
{
    QVNotificationCenter center;
    int senderA = 0, senderB = 0;
    int fromA = 0, everything = 0;
    center.addObserver(
        QStringLiteral("PingNotification"), nullptr, [&](const QVNotification &) { ++fromA; }, &senderA);
    center.addObserver(QString(), nullptr, [&](const QVNotification &) { ++everything; });
    center.post(QStringLiteral("PingNotification"), &senderA);
    center.post(QStringLiteral("PingNotification"), &senderB);
    center.post(QStringLiteral("PongNotification"), &senderA);
    // Of the three posts, one has both the name and the sender asked for; the null name and absent
    // sender let the other observer count all three.
    EXPECT_EQ(fromA, 1);
    EXPECT_EQ(everything, 3);
}

TEST(NotificationCenter, PostFromAnotherThreadArrivesOnTheMainThread)
{
    QVNotificationCenter center;
    QThread *deliveredOn = nullptr;
    center.addObserver(QStringLiteral("BackgroundNotification"), nullptr,
                       [&](const QVNotification &) { deliveredOn = QThread::currentThread(); });
    std::thread worker([&] { center.post(QStringLiteral("BackgroundNotification")); });
    // Joining first means the post has returned before deliveredOn is read.
    worker.join();
    EXPECT_EQ(deliveredOn, nullptr); // queued, not yet delivered
    EXPECT_TRUE(QVTest::waitUntil([&] { return deliveredOn != nullptr; }));
    EXPECT_EQ(deliveredOn, QThread::currentThread());
}

TEST(NotificationCenter, RemovedAndDestroyedObserversHearNothing)
{
    QVNotificationCenter center;
    int byToken = 0, byContext = 0, destroyed = 0, selfRemoving = 0;
    auto token = center.addObserver(QStringLiteral("N"), nullptr, [&](const QVNotification &) { ++byToken; });
    QObject context;
    center.addObserver(QStringLiteral("N"), &context, [&](const QVNotification &) { ++byContext; });
    auto *shortLived = new QObject;
    center.addObserver(QStringLiteral("N"), shortLived, [&](const QVNotification &) { ++destroyed; });
    // Declared before the observer that captures it by reference: the lambda reads the token when
    // it runs, after the assignment.
    QVNotificationCenter::Token selfToken = 0;
    selfToken = center.addObserver(QStringLiteral("N"), nullptr, [&](const QVNotification &) {
        ++selfRemoving;
        center.removeObserver(selfToken);
    });

    center.post(QStringLiteral("N"));
    center.removeObserver(token);
    center.removeObserver(&context);
    delete shortLived;
    // Each of the four observers has gone by another route by now, one of them during its own
    // delivery, so every count stays at 1.
    center.post(QStringLiteral("N"));

    EXPECT_EQ(byToken, 1);
    EXPECT_EQ(byContext, 1);
    EXPECT_EQ(destroyed, 1);
    EXPECT_EQ(selfRemoving, 1);
}

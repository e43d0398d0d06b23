// The look at the application's own waiting key events that lets a search
// give way where the display's raw key presses cannot be read: a key that
// types ends the search, and every event it held back reaches its receiver
// afterwards, in its order.
#include "QVPendingKeyEvents.h"
#include "TestSupport.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QKeyEvent>
#include <QThread>
#include <QTimer>
#include <gtest/gtest.h>

namespace zinnor {

namespace {

class Receiver : public QObject
{
public:
    bool event(QEvent *event) override
    {
        if (event->type() == QEvent::KeyPress || event->type() == QEvent::KeyRelease)
            received.append(QStringLiteral("%1 %2")
                                .arg(event->type() == QEvent::KeyPress ? QStringLiteral("press") : QStringLiteral("release"),
                                     static_cast<QKeyEvent *>(event)->text()));
        return QObject::event(event);
    }
    QStringList received;
};

class PendingKeyEvents : public ::testing::Test
{
protected:
    void SetUp() override { QVPendingKeyEvents::setPassIntervalForTesting(std::chrono::milliseconds(0)); }
    void TearDown() override { QVPendingKeyEvents::setPassIntervalForTesting(QVPendingKeyEvents::passInterval); }

    static void post(QObject *receiver, QEvent::Type type, Qt::Key key, const QString &text,
                     Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        QCoreApplication::postEvent(receiver, new QKeyEvent(type, key, modifiers, text));
    }
};

TEST_F(PendingKeyEvents, TypingKeyEndsTheSearchAndEveryHeldEventArrivesAfterIt)
{
    Receiver receiver;
    post(&receiver, QEvent::KeyPress, Qt::Key_Shift, QString(), Qt::ShiftModifier);
    post(&receiver, QEvent::KeyPress, Qt::Key_X, QStringLiteral("x"));
    post(&receiver, QEvent::KeyRelease, Qt::Key_X, QStringLiteral("x"));
    bool timerFired = false;
    QTimer::singleShot(1, [&timerFired] { timerFired = true; });
    // Until the timer is due: the search must hold it back all the same.
    QDeadlineTimer due(2);
    while (!due.hasExpired())
        QThread::yieldCurrentThread();
    {
        QVPendingKeyEvents pending;
        EXPECT_TRUE(pending.keyTyped());
        // Held, not delivered; a timer that is due waits for the search's
        // end.
        EXPECT_TRUE(receiver.received.isEmpty());
        EXPECT_FALSE(timerFired);
    }
    EXPECT_TRUE(QVTest::waitUntil([&] { return timerFired && receiver.received.size() == 3; }));
    EXPECT_EQ(receiver.received, (QStringList{QStringLiteral("press "), QStringLiteral("press x"), QStringLiteral("release x")}));
    EXPECT_TRUE(timerFired);
}

TEST_F(PendingKeyEvents, KeysThatTypeNothingLetTheSearchGoOn)
{
    Receiver receiver;
    post(&receiver, QEvent::KeyPress, Qt::Key_Down, QString());
    post(&receiver, QEvent::KeyPress, Qt::Key_C, QStringLiteral("\x03"), Qt::ControlModifier);
    post(&receiver, QEvent::KeyPress, Qt::Key_V, QStringLiteral("v"), Qt::MetaModifier);
    {
        QVPendingKeyEvents pending;
        EXPECT_FALSE(pending.keyTyped());
        EXPECT_FALSE(pending.keyTyped());
    }
    EXPECT_TRUE(QVTest::waitUntil([&] { return receiver.received.size() == 3; }));
    // Backspace changes an abbreviation.
    QKeyEvent backspace(QEvent::KeyPress, Qt::Key_Backspace, Qt::NoModifier, QStringLiteral("\b"));
    EXPECT_TRUE(QVPendingKeyEvents::isTypingKey(backspace));
}

TEST_F(PendingKeyEvents, EventsOfAReceiverThatWentAreDropped)
{
    auto receiver = std::make_unique<Receiver>();
    post(receiver.get(), QEvent::KeyPress, Qt::Key_X, QStringLiteral("x"));
    {
        QVPendingKeyEvents pending;
        EXPECT_TRUE(pending.keyTyped());
        receiver.reset();
    }
    QVTest::spinEventLoop(20);
}

} // namespace

} // namespace zinnor

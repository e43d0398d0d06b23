// The peek at typed keys that lets the abbreviation search give way: keys
// typed by another client (xdotool) into the virtual display, read without
// waiting for the event loop.
#include "QVTypedKeyPeek.h"
#include "QVX11RawInput.h"
#include "TestSupport.h"
#include "X11TestDisplay.h"

#include <QElapsedTimer>
#include <QThread>
#include <xkbcommon/xkbcommon.h>

namespace zinnor {

namespace {

class TypedKeyPeek : public ::testing::Test
{
protected:
    void SetUp() override
    {
        REQUIRE_X11_DISPLAY();
        peek = QVTypedKeyPeek::shared();
        ASSERT_NE(peek, nullptr);
        ASSERT_TRUE(peek->isListening());
    }

    // Types with xdotool and waits until the display has answered it, but
    // hands nothing to the listeners: only the peek reads it.
    void type(const QString &arguments)
    {
        ASSERT_EQ(X11TestDisplay::run("xdotool", arguments.split(' ')), 0) << arguments.toStdString();
    }

    // Asks the peek until it sees a typed key, without running the event
    // loop: as a search on the main thread asks it.
    bool seenWithoutEventLoop()
    {
        QElapsedTimer timer;
        timer.start();
        while (timer.elapsed() < 2000) {
            if (peek->keyTypedSinceBegin())
                return true;
            QThread::msleep(5);
        }
        return false;
    }

    QVTypedKeyPeek *peek = nullptr;
};

} // namespace

TEST_F(TypedKeyPeek, TellsTypingKeysFromChordsAndCommandKeys)
{
    struct Case
    {
        const char *typed;
        bool typing;
    };
    const Case cases[] = {
        {"key a", true},           {"key shift+a", true},  {"key 7", true},     {"key BackSpace", true},
        {"key period", true},      {"key ctrl+a", false},  {"key super+a", false}, {"key Return", false},
        {"key Escape", false},     {"key Down", false},    {"key F5", false},   {"key space", false},
        {"key shift", false},      {"key alt+n", true},
    };
    for (const Case &test : cases) {
        SCOPED_TRACE(test.typed);
        peek->begin();
        EXPECT_FALSE(peek->keyTypedSinceBegin());
        type(QString::fromLatin1(test.typed));
        if (test.typing) {
            EXPECT_TRUE(seenWithoutEventLoop());
        } else {
            QVX11RawInput::shared()->synchronize();
            EXPECT_FALSE(peek->keyTypedSinceBegin());
        }
    }
}

TEST_F(TypedKeyPeek, BeginForgetsKeysTypedBefore)
{
    type(QStringLiteral("key b"));
    QVX11RawInput::shared()->synchronize();
    peek->begin();
    EXPECT_FALSE(peek->keyTypedSinceBegin());
    type(QStringLiteral("key c"));
    EXPECT_TRUE(seenWithoutEventLoop());
}

TEST(TypedKeyClassification, ControlOrSuperMakesAnyKeyAChord)
{
    EXPECT_TRUE(QVTypedKeyPeek::isTypingKey(XKB_KEY_a, false));
    EXPECT_FALSE(QVTypedKeyPeek::isTypingKey(XKB_KEY_a, true));
    EXPECT_TRUE(QVTypedKeyPeek::isTypingKey(XKB_KEY_KP_1, false));
    EXPECT_TRUE(QVTypedKeyPeek::isTypingKey(XKB_KEY_Delete, false));
    EXPECT_FALSE(QVTypedKeyPeek::isTypingKey(XKB_KEY_Tab, false));
    EXPECT_FALSE(QVTypedKeyPeek::isTypingKey(XKB_KEY_Control_L, false));
    EXPECT_FALSE(QVTypedKeyPeek::isTypingKey(XKB_KEY_NoSymbol, false));
}

} // namespace zinnor

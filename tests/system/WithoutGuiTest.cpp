// A program without a graphical interface, whose application object is a
// plain QCoreApplication: these tests run in a process of their own that has
// no display and no QGuiApplication (see X11TestDisplay.h).
#include "HotKeyResponders.h"
#include "QVHotKey.h"
#include "QVHotKeyCenter.h"
#include "QVHotKeyResponder.h"
#include "QVKeyCodes.h"
#include "QVKeySynthesizer.h"
#include "QVKeyboardShortcut.h"
#include "QVX11Keyboard.h"
#include "TestSupport.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <gtest/gtest.h>

namespace zinnor {

namespace {

using HotKeyTest::CountingResponder;

} // namespace

TEST(WithoutGui, KeyboardServicesSeeNoDisplay)
{
    ASSERT_NE(QCoreApplication::instance(), nullptr);
    ASSERT_EQ(qobject_cast<QGuiApplication *>(QCoreApplication::instance()), nullptr);

    QVTest::LogCapture log;
    EXPECT_EQ(QVX11Keyboard::shared(), nullptr);
    EXPECT_EQ(QVX11Keyboard::shared(), nullptr);
    // Decided once, for the reason that holds.
    EXPECT_EQ(log.count("No X11 display: the application has no graphical interface"), 1);
    EXPECT_EQ(QVKeySynthesizer::shared(), nullptr);

    CountingResponder responder;
    const QVKeyboardShortcut commandSpace(QVKeyCode::Space, QVStoredModifier::command);
    QVError error;
    EXPECT_FALSE(QVHotKeyCenter::defaultCenter().registerHotKey(
        QVHotKey::hotKeyWithIdentifier("Quick", commandSpace, &responder), &error));
    EXPECT_EQ(error.domain(), QVHotKeyErrorDomain);
    EXPECT_EQ(error.code(), QVHotKeyErrorUnavailable);
    EXPECT_FALSE(QVHotKeyCenter::defaultCenter().isHotKeyGrabbed("Quick"));
    EXPECT_FALSE(commandSpace.isConflictingWithSystemShortcut());
    QVHotKeyCenter::defaultCenter().unregisterHotKeyResponder(&responder);
    EXPECT_EQ(responder.events, 0);
}

} // namespace zinnor

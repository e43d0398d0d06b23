// The virtual X11 display of the test programs that zinnor_add_test gives
// X11_SERVER. Under CTest the tests of a test program share one Xvfb, which a
// fixture starts; run by hand, the test program starts its own before it
// makes the application object (the shared main calls X11TestDisplay.cpp
// for it). Either way the tests never see the machine's real display, and
// the application runs on Qt's X11 platform connected to the virtual one.
// Tests that need the display call REQUIRE_X11_DISPLAY(); they are skipped,
// with the reason, only when Xvfb cannot start, and they fail instead when
// ZINNOR_TEST_XVFB=1 says it must.
//
// The tests named WithoutX11.* run in a process of their own without any
// display (ZINNOR_TEST_WITHOUT_X11=1), to show what the application does there;
// those named WithoutGui.* likewise, with a QCoreApplication in place of the
// QApplication (ZINNOR_TEST_WITHOUT_GUI=1), as a program without windows has.
#pragma once

#include <QString>
#include <QStringList>
#include <gtest/gtest.h>

namespace zinnor {

namespace X11TestDisplay {

// Whether this process runs on the virtual display.
bool isAvailable();
// Why the display is missing (empty when it is there).
QString unavailableReason();
// Whether the display had to start (ZINNOR_TEST_XVFB=1).
bool isRequired();

// Whether other test processes use the display too: the display the test
// program's tests share, which a CTest fixture starts. Tests that use it
// then take turns, each leaving it as it found it; a test that needs a
// server of its own (a window manager on it, for one) is named among its
// program's X11_OWN_SERVER tests (see zinnor_add_test).
bool isShared();
// Whether other tests use the shared display at this very time: this test
// was not named among those that take turns, so it must not use the
// display (its windows, input, focus, grabs, selections, root-window
// properties, keyboard layout). REQUIRE_X11_DISPLAY() and run() fail then.
bool isConcurrent();
// The failure message of a test that uses the display concurrently.
QString concurrentUseMessage();

// Runs a tool (xdotool, setxkbmap) against the virtual display and waits for
// it; returns its exit code (-1 when it could not run).
int run(const QString &program, const QStringList &arguments);
// Runs xdotool against the virtual display and gives its output, trimmed
// (empty when it failed).
QString xdotool(const QStringList &arguments);
// The visible windows of a process, as xdotool names them.
QStringList visibleWindowsOf(qint64 processId);

} // namespace X11TestDisplay

// Skips the current test, with the reason, when there is no display; fails it
// when the display was required, or when other tests use it at the same
// time. For use in a test body or SetUp().
#define REQUIRE_X11_DISPLAY()                                                                                          \
    do {                                                                                                               \
        if (X11TestDisplay::isConcurrent())                                                                            \
            FAIL() << X11TestDisplay::concurrentUseMessage().toStdString();                                            \
        if (!X11TestDisplay::isAvailable()) {                                                                          \
            if (X11TestDisplay::isRequired())                                                                          \
                FAIL() << "Xvfb is required here but did not start: "                                                  \
                       << X11TestDisplay::unavailableReason().toStdString();                                           \
            GTEST_SKIP() << "no virtual X11 display: " << X11TestDisplay::unavailableReason().toStdString();           \
        }                                                                                                              \
    } while (false)

} // namespace zinnor

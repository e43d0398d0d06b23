// The built zinnor started again over the index of an earlier run, on the
// virtual display: its hot key shows the window while the index is still
// being read, and letters typed at once (before the index has arrived) list
// the file as soon as it arrives, without being typed again; Return then
// opens it. The program's debug log (the settings' "DebugOptions") tells
// the test when the hot key is registered and when the index has arrived.
#include "RunningZinnor.h"
#include "X11TestDisplay.h"

#include "TestSupport.h"

#include <QFileInfo>
#include <gtest/gtest.h>

namespace zinnor {

namespace {

// Enough files that reading their index takes a moment.
constexpr int kFiles = 5000;

class IndexBehindWindow : public RunningZinnor
{
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(RunningZinnor::SetUp());
        // The text editor of this desktop records what it opens.
        ASSERT_TRUE(writeRecorder());
        ASSERT_TRUE(writeRecordingEntry(QStringLiteral("quillpad"), QStringLiteral("Quillpad"),
                                        QStringLiteral("quillpad"), QStringLiteral("%F"),
                                        QStringLiteral("MimeType=text/plain;\n")));
        ASSERT_TRUE(QVTest::writeFile(homeFile(QStringLiteral(".config/mimeapps.list")),
                                      "[Default Applications]\ntext/plain=quillpad.desktop\n"));
        // Documents of many projects, and one file no other name matches.
        for (int n = 0; n < kFiles; ++n) {
            ASSERT_TRUE(QVTest::writeFile(
                homeFile(QStringLiteral("Documents/Project %1/Report %2.txt").arg(n % 50).arg(n)), ""));
        }
        ASSERT_TRUE(QVTest::writeFile(homeFile(QStringLiteral("Documents/Project 7/Qjxzvkq Marker.txt")), "x\n"));
        ASSERT_TRUE(writeSettings({{QStringLiteral("DebugOptions"), 1}}));
    }

    QString openedFile() const { return recordFile(QStringLiteral("quillpad")); }
};

} // namespace

TEST_F(IndexBehindWindow, HotKeyShowsTheWindowAtOnceAndWhatWasTypedIsListedWhenTheIndexArrives)
{
    // The first run indexes the home and keeps the index.
    ASSERT_NO_FATAL_FAILURE(start());
    ASSERT_TRUE(waitForText("First indexing done", true, kIndexingTimeoutMs)) << "the first run did not index the home";
    QVTest::stopProgram(m_process);

    // Started again, it reads that index behind the window.
    ASSERT_NO_FATAL_FAILURE(start());
    ASSERT_TRUE(waitForText("start-up: hot keys registered", true, kStartUpTimeoutMs))
        << "the hot keys were not registered";
    ASSERT_FALSE(bringUpTheWindow().isEmpty());
    // Typed once, right away.
    ASSERT_NO_FATAL_FAILURE(type(QStringLiteral("qjxzvkq"), 20));

    // Once the index is there, a search of those seven letters lists the
    // file, and Return opens it.
    ASSERT_TRUE(waitForText("First indexing done", true, kIndexingTimeoutMs));
    ASSERT_TRUE(
        waitForLogLine(QRegularExpression(QStringLiteral("search: [1-9][0-9]* items for 7 characters")), kStepTimeoutMs))
        << "what was typed before the index arrived was not listed when it arrived";
    ASSERT_NO_FATAL_FAILURE(press(QStringLiteral("Return")));
    ASSERT_TRUE(QVTest::waitUntil([&] { return QFileInfo::exists(openedFile()); }, kStepTimeoutMs))
        << "Return opened nothing in the text editor";
    EXPECT_EQ(QString::fromUtf8(QVTest::readFile(openedFile())).trimmed(),
              homeFile(QStringLiteral("Documents/Project 7/Qjxzvkq Marker.txt")));
}

} // namespace zinnor

// A new user's first start of the built program: the welcome's first-run
// choices come before anything else, and what the user leaves ticked is what
// the saved index configuration holds; a second start shows no welcome.
#include "RunningZinnor.h"
#include "X11TestDisplay.h"

#include "QVPropertyList.h"
#include "TestSupport.h"

#include <QDir>
#include <gtest/gtest.h>

namespace zinnor {

namespace {

class WelcomeEndToEnd : public RunningZinnor
{
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(RunningZinnor::SetUp());
        m_startsPastTheWelcome = false;
        ASSERT_TRUE(QDir().mkpath(homeFile(QStringLiteral("Documents"))));
        ASSERT_TRUE(QDir().mkpath(homeFile(QStringLiteral("Downloads"))));
        ASSERT_TRUE(writeSettings());
    }

    QString configurationFile() const { return homeFile(QStringLiteral(".local/share/Zinnor/Configuration.plist")); }

    // The titles of zinnor's visible windows.
    QStringList visibleTitles() const
    {
        QStringList titles;
        for (const QString &window : visibleWindows())
            titles << X11TestDisplay::xdotool({QStringLiteral("getwindowname"), window});
        return titles;
    }

    // The folders of the stored folder rules.
    QStringList storedFolderRules() const
    {
        QStringList folders;
        const QVariantMap configuration = QVPropertyList::readFile(configurationFile()).toMap();
        for (const QVariant &rule : configuration.value(QStringLiteral("rules")).toList()) {
            const QVariantMap properties = rule.toMap();
            if (properties.value(QStringLiteral("className")).toString() != QLatin1String("QVZRFolderContentsRule"))
                continue;
            const QString path = properties.value(QStringLiteral("path")).toString();
            folders << (path.isEmpty() ? properties.value(QStringLiteral("abbreviatedPath")).toString() : path);
        }
        return folders;
    }
};

} // namespace

TEST_F(WelcomeEndToEnd, ANewUsersChoicesShapeTheIndexAndTheWelcomeShowsOnce)
{
    ASSERT_NO_FATAL_FAILURE(start());
    ASSERT_TRUE(QVTest::waitUntil([&] { return visibleTitles().contains(QStringLiteral("Welcome to Zinnor")); },
                                  kStepTimeoutMs))
        << qPrintable(visibleTitles().join(u','));
    EXPECT_FALSE(waitForText("instance: ", false, 0)) << "the start-up went on before the welcome ended";
    // Next; on the sources page the keyboard starts at the first folder
    // (Documents): Tab to Downloads, Space unticks it; Next, Done.
    ASSERT_NO_FATAL_FAILURE(press(QStringLiteral("Return")));
    ASSERT_NO_FATAL_FAILURE(press(QStringLiteral("Tab")));
    ASSERT_NO_FATAL_FAILURE(press(QStringLiteral("space")));
    ASSERT_NO_FATAL_FAILURE(press(QStringLiteral("Return")));
    ASSERT_NO_FATAL_FAILURE(press(QStringLiteral("Return")));
    ASSERT_TRUE(waitForText("instance: ", false, kStartUpTimeoutMs)) << "zinnor did not finish its start-up";
    ASSERT_TRUE(QVTest::waitUntil([&] { return QFileInfo::exists(configurationFile()); }, kStepTimeoutMs));
    const QStringList folders = storedFolderRules();
    EXPECT_TRUE(folders.contains(QStringLiteral("~")) || folders.contains(home())) << qPrintable(folders.join(u','));
    EXPECT_TRUE(folders.filter(QStringLiteral("Documents")).size() == 1) << qPrintable(folders.join(u','));
    EXPECT_TRUE(folders.filter(QStringLiteral("Downloads")).isEmpty()) << qPrintable(folders.join(u','));
    EXPECT_EQ(QVPropertyList::readFile(settingsFile()).toMap().value(QStringLiteral("WelcomeWindowVersion")).toInt(),
              2);

    // The second start shows no welcome.
    QVTest::stopProgram(m_process);
    ASSERT_NO_FATAL_FAILURE(startAndWaitForStartUp());
    QVTest::spinEventLoop(500);
    EXPECT_FALSE(visibleTitles().contains(QStringLiteral("Welcome to Zinnor")));
}

} // namespace zinnor

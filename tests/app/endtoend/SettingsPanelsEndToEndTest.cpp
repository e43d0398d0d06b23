// The desktop's settings panels, as a new user on a GNOME desktop reaches
// them: the first letters of a panel and Return open that panel, and a
// panel installed while zinnor runs is found without a restart.
//
// The panels are desktop entries of the kind the settings application
// installs (hidden from menus, in its panel category), whose command records
// its arguments, so the test sees which panel was asked for.
#include "RunningZinnor.h"
#include "X11TestDisplay.h"

#include "TestSupport.h"

#include <QDir>
#include <QFileInfo>
#include <QWidget>
#include <gtest/gtest.h>

namespace zinnor {

namespace {

class SettingsPanels : public RunningZinnor
{
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(RunningZinnor::SetUp());
        ASSERT_TRUE(writeRecorder());
        ASSERT_NO_FATAL_FAILURE(writePanel(QStringLiteral("gnome-wifi-panel"), QStringLiteral("Wi-Fi"),
                                           QStringLiteral("wifi"), QStringLiteral("OnlyShowIn=GNOME;\n")));
        // A panel of the other desktop is not offered here.
        ASSERT_NO_FATAL_FAILURE(writePanel(QStringLiteral("kcm_kscreen"), QStringLiteral("Wireless Display"),
                                           QStringLiteral("kscreen"), QStringLiteral("OnlyShowIn=KDE;\n")));
        ASSERT_TRUE(writeSettings({{QStringLiteral("DebugOptions"), 1}}));
    }

    QProcessEnvironment environment() const override
    {
        QProcessEnvironment environment = RunningZinnor::environment();
        environment.insert(QStringLiteral("XDG_CURRENT_DESKTOP"), QStringLiteral("GNOME"));
        return environment;
    }

    QString argumentsFile(const QString &panel) const { return recordFile(panel); }

    // A panel entry whose command records the panel's argument.
    void writePanel(const QString &id, const QString &name, const QString &argument, const QString &more)
    {
        ASSERT_TRUE(writeRecordingEntry(
            id, name, argument, argument,
            QStringLiteral("NoDisplay=true\nCategories=GNOME;GTK;Settings;X-GNOME-Settings-Panel;\n") + more));
    }

    std::optional<QStringList> waitForArguments(const QString &panel) const
    {
        const QString path = argumentsFile(panel);
        if (!QVTest::waitUntil([&] { return QFileInfo::exists(path); }, kStepTimeoutMs))
            return std::nullopt;
        return QString::fromUtf8(QVTest::readFile(path)).split(u'\n', Qt::SkipEmptyParts);
    }

    // Hot key, the letters, Return: the panel is started with its argument
    // and the window goes away.
    void openPanelByTyping(const QString &letters, const QString &argument)
    {
        ASSERT_FALSE(bringUpTheWindow().isEmpty());
        ASSERT_NO_FATAL_FAILURE(type(letters));
        ASSERT_NO_FATAL_FAILURE(press(QStringLiteral("Return")));
        const std::optional<QStringList> arguments = waitForArguments(argument);
        ASSERT_TRUE(arguments) << "the panel was not started after \"" << qPrintable(letters) << "\"";
        EXPECT_EQ(*arguments, QStringList{argument});
        EXPECT_TRUE(QVTest::waitUntil([&] { return visibleWindows().isEmpty(); }, kStepTimeoutMs))
            << "the window stayed up: " << qPrintable(visibleWindows().join(u','));
    }

    static const inline QRegularExpression SettingsIndexed{QStringLiteral("indexing (System )?Settings completed")};
    // How often the log said so far that the settings were indexed.
    int settingsIndexings() const
    {
        int count = 0;
        for (auto matches = SettingsIndexed.globalMatch(QString::fromUtf8(m_errors)); matches.hasNext(); matches.next())
            ++count;
        return count;
    }
};

TEST_F(SettingsPanels, TheFirstLettersOfAPanelOpenItAndANewPanelIsFoundWithoutARestart)
{
    QWidget other;
    ASSERT_NO_FATAL_FAILURE(startAndWaitForStartUp());
    ASSERT_TRUE(waitForLogLine(SettingsIndexed, kIndexingTimeoutMs)) << "the settings panels were not indexed";
    ASSERT_NO_FATAL_FAILURE(sendTheWindowAwayBehind(other));

    ASSERT_NO_FATAL_FAILURE(openPanelByTyping(QStringLiteral("wi"), QStringLiteral("wifi")));
    EXPECT_FALSE(QFileInfo::exists(argumentsFile(QStringLiteral("kscreen"))));

    // A panel installed now: the installed applications change, and the
    // settings are indexed again.
    readOutput();
    const int indexedBefore = settingsIndexings();
    ASSERT_NO_FATAL_FAILURE(writePanel(QStringLiteral("gnome-bluetooth-panel"), QStringLiteral("Bluetooth"),
                                       QStringLiteral("bluetooth"), QString()));
    ASSERT_TRUE(QVTest::waitUntil(
        [&] {
            readOutput();
            return settingsIndexings() > indexedBefore;
        },
        kIndexingTimeoutMs))
        << "the settings were not indexed again after a panel was installed";
    ASSERT_NO_FATAL_FAILURE(openPanelByTyping(QStringLiteral("bluet"), QStringLiteral("bluetooth")));
}

} // namespace

} // namespace zinnor

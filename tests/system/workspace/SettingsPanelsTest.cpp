/*
 * Checks which desktop entries are listed as panels of the desktop's settings, and with which
 * name, icon and path. The fixture points both XDG data variables into a temporary folder with a
 * GNOME panel, a KDE module and an ordinary program, which keeps the machine's own entries out.
 * The tests set XDG_CURRENT_DESKTOP and call installedPanels(). Its argument selects the kind of
 * panel, while the variable decides which entries may show, so a result depends on both.
 */
#include "QVSettingsPanels.h"

#include "FakePrograms.h"
#include "TestSupport.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace zinnor {

using FakePrograms::EnvironmentGuard;

namespace {

bool writeEntry(const QString &path, const QByteArray &data)
{
    // The applications folders do not exist at first, and opening a file does not create them.
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    // Truncating matters because one test writes the same entry again and again. A short write
    // counts as failure.
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(data) == data.size();
}

class SettingsPanels : public ::testing::Test
{
protected:
    // Declared before the guards, which use its path. It is destroyed after them, so the variables
    // no longer point into the folder when it is deleted.
    QTemporaryDir root;
    EnvironmentGuard dataHome{"XDG_DATA_HOME", root.filePath(QStringLiteral("home")).toUtf8()};
    EnvironmentGuard dataDirs{"XDG_DATA_DIRS", root.filePath(QStringLiteral("system")).toUtf8()};

    QString systemEntry(const QString &name) const
    {
        return root.filePath(QStringLiteral("system/applications/") + name);
    }
    QString userEntry(const QString &name) const { return root.filePath(QStringLiteral("home/applications/") + name); }

    void SetUp() override
    {
        // NoDisplay=true is set here and in the KDE entry, yet both are expected as panels, so
        // that key must not exclude them.
        ASSERT_TRUE(writeEntry(systemEntry(QStringLiteral("gnome-wifi-panel.desktop")),
                               "[Desktop Entry]\nName=Wi-Fi\nName[de]=WLAN\nIcon=network-wireless-symbolic\n"
                               "Exec=gnome-control-center wifi\nType=Application\nNoDisplay=true\n"
                               "Categories=GTK;GNOME;Settings;X-GNOME-NetworkSettings;X-GNOME-Settings-Panel;\n"
                               "OnlyShowIn=GNOME;Unity;\n"));
        // There is no panel category in this entry, so a KDE module has to be recognised by
        // something other than what marks the GNOME panel.
        ASSERT_TRUE(writeEntry(systemEntry(QStringLiteral("kcm_kscreen.desktop")),
                               "[Desktop Entry]\nName=Display Configuration\nIcon=preferences-desktop-display\n"
                               "Exec=systemsettings kcm_kscreen\nType=Application\nNoDisplay=true\n"
                               "X-KDE-AliasFor=systemsettings\nOnlyShowIn=KDE;\n"));
        // Free to show on every desktop but not a panel, so it must not turn up in a result.
        ASSERT_TRUE(writeEntry(systemEntry(QStringLiteral("org.example.Editor.desktop")),
                               "[Desktop Entry]\nName=Editor\nExec=editor %F\nType=Application\n"));
    }
};

QStringList panelIdentifiers(const QList<QVSettingsPanel> &panels)
{
    QStringList ids;
    for (const QVSettingsPanel &panel : panels)
        ids.append(panel.identifier);
    return ids;
}

} // namespace

TEST_F(SettingsPanels, AreThePanelEntriesOfTheRunningDesktop)
{
    struct Case {
        QByteArray currentDesktop;
        QVSettingsDesktop desktop;
        QStringList panels;
    };
    // XDG_CURRENT_DESKTOP may hold several names separated by colons. For "ubuntu:GNOME" it is
    // enough that one of them is in OnlyShowIn.
    const QList<Case> cases{
        {"GNOME", QVSettingsDesktop::gnome, {QStringLiteral("gnome-wifi-panel.desktop")}},
        {"ubuntu:GNOME", QVSettingsDesktop::gnome, {QStringLiteral("gnome-wifi-panel.desktop")}},
        {"KDE", QVSettingsDesktop::kde, {QStringLiteral("kcm_kscreen.desktop")}},
        // A GNOME panel that may not show on this desktop.
        {"XFCE", QVSettingsDesktop::gnome, {}},
        {"XFCE", QVSettingsDesktop::unknown, {}},
    };
    for (const Case &c : cases) {
        EnvironmentGuard desktop("XDG_CURRENT_DESKTOP", c.currentDesktop);
        EXPECT_EQ(panelIdentifiers(QVSettingsPanels::installedPanels(c.desktop)), c.panels) << c.currentDesktop.data();
    }
    EnvironmentGuard desktop("XDG_CURRENT_DESKTOP", "GNOME");
    const QList<QVSettingsPanel> panels = QVSettingsPanels::installedPanels(QVSettingsDesktop::gnome);
    ASSERT_EQ(panels.size(), 1);
    // The name without a language, although the entry also has a German one, so the test expects
    // to run in another language.
    EXPECT_EQ(panels[0].name, QStringLiteral("Wi-Fi"));
    EXPECT_EQ(panels[0].iconName, QStringLiteral("network-wireless-symbolic"));
    EXPECT_EQ(panels[0].path, systemEntry(QStringLiteral("gnome-wifi-panel.desktop")));
}

TEST_F(SettingsPanels, FollowTheKeysThatHideEntries)
{
    EnvironmentGuard desktop("XDG_CURRENT_DESKTOP", "GNOME");
    // Has neither a name nor a rule about desktops; each case appends its lines to this one group,
    // so a different result comes from those lines alone.
    const QByteArray panel = "[Desktop Entry]\nType=Application\nExec=gnome-control-center x\n"
                             "Categories=X-GNOME-Settings-Panel;\n";
    struct Case {
        const char *what;
        QByteArray extra;
        bool listed;
    };
    const QList<Case> cases{
        {"plain", "Name=Sound\n", true},
        {"without a name", "", true},
        {"not on this desktop", "Name=Sound\nNotShowIn=GNOME;\n", false},
        {"hidden", "Name=Sound\nHidden=true\n", false},
        {"its program missing", "Name=Sound\nTryExec=zinnor-no-such-program\n", false},
        {"its program there", "Name=Sound\nTryExec=sh\n", true},
    };
    for (const Case &c : cases) {
        // Each round overwrites the same file, so the result has to reflect what is on disk now
        // and not an earlier reading.
        ASSERT_TRUE(writeEntry(systemEntry(QStringLiteral("gnome-sound-panel.desktop")), panel + c.extra));
        const QList<QVSettingsPanel> panels = QVSettingsPanels::installedPanels(QVSettingsDesktop::gnome);
        const bool listed = panelIdentifiers(panels).contains(QStringLiteral("gnome-sound-panel.desktop"));
        EXPECT_EQ(listed, c.listed) << c.what;
        // Only the case without a name adds nothing. As the panel is known to be listed, the
        // search below finds it and the iterator can be used.
        if (listed && c.extra.isEmpty()) {
            const auto sound = std::find_if(panels.cbegin(), panels.cend(), [](const QVSettingsPanel &panel) {
                return panel.identifier == QStringLiteral("gnome-sound-panel.desktop");
            });
            EXPECT_EQ(sound->name, QStringLiteral("Unknown"));
        }
    }
    // The user's entry of an id replaces the system's.
    ASSERT_TRUE(writeEntry(systemEntry(QStringLiteral("gnome-sound-panel.desktop")), panel + "Name=Sound\n"));
    // The system's entry alone would be listed. The user's hidden one takes over the identifier
    // completely, so there is no falling back to the system's.
    ASSERT_TRUE(writeEntry(userEntry(QStringLiteral("gnome-sound-panel.desktop")), panel + "Name=Sound\nHidden=true\n"));
    EXPECT_FALSE(panelIdentifiers(QVSettingsPanels::installedPanels(QVSettingsDesktop::gnome))
                     .contains(QStringLiteral("gnome-sound-panel.desktop")));
}

} // namespace zinnor

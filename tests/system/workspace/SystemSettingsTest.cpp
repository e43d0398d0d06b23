#include "QVSystemSettings.h"

#include "FakePrograms.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

namespace zinnor {

using Pane = QVSystemSettings::Pane;

// The high byte tells the kind of value and the low byte its number within that kind. The
// keyboard's shortcuts anchor is 2 * 256 + 5 = 517 and the security anchor for contacts is 1 * 256
// + 6 = 262. A pane without an anchor has a number of its own, such as 10 for the keyboard. These
// numbers are a stored form, so reordering the enumerators would change what saved values mean.
TEST(SystemSettings, StoredFormOfPanesAndAnchors)
{
    struct Case
    {
        QVSystemSettings value;
        quint16 raw;
    };
    const QList<Case> cases = {
        {QVSystemSettings::keyboard(QVSystemSettings::KeyboardAnchor::shortcuts), 517},
        {QVSystemSettings::security(QVSystemSettings::SecurityAnchor::contacts), 262},
        {QVSystemSettings::keyboard(), 2 << 8 | 10},
        {QVSystemSettings::accessibility(QVSystemSettings::AccessibilityAnchor::overview), 0},
        {QVSystemSettings::accessibility(), 27},
        {QVSystemSettings::desktopAndDock(QVSystemSettings::DesktopAnchor::windows), 3 << 8 | 8},
        {QVSystemSettings(Pane::about), 4 << 8},
        {QVSystemSettings(Pane::wifi), 4 << 8 | 48},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(c.value.rawValue(), c.raw);
        EXPECT_EQ(QVSystemSettings::fromRawValue(c.raw), c.value) << c.raw;
    }
    // One past the last number of a kind must be refused: wifi is 48 among the plain panes, so 49
    // fails, as does 11 for the keyboard. High byte 5 belongs to no kind.
    for (const quint16 invalid : {quint16(4 << 8 | 49), quint16(2 << 8 | 11), quint16(5 << 8)})
        EXPECT_FALSE(QVSystemSettings::fromRawValue(invalid).has_value()) << invalid;
    // Every stored value reads back as itself.
    int values = 0;
    // The counter is wider than the stored type because a quint16 would wrap from 0xffff to 0 and
    // the loop would not end.
    for (quint32 raw = 0; raw <= 0xffff; ++raw) {
        if (const auto value = QVSystemSettings::fromRawValue(quint16(raw))) {
            EXPECT_EQ(value->rawValue(), raw);
            ++values;
        }
    }
    // The sum goes by high byte from 0 to 4, for instance 28 for accessibility, numbered 0 to 27.
    // Adding an anchor or a pane changes its term here.
    EXPECT_EQ(values, 28 + 34 + 11 + 10 + 49);
}

TEST(SystemSettings, AnchorNamesConvertBothWays)
{
    EXPECT_EQ(QVSecurityAnchorName(QVSystemSettings::SecurityAnchor::fullDiskAccess),
              QStringLiteral("Privacy_AllFiles"));
    EXPECT_EQ(QVKeyboardAnchorName(QVSystemSettings::KeyboardAnchor::shortcuts), QStringLiteral("Shortcuts"));
    EXPECT_EQ(QVDesktopAnchorName(QVSystemSettings::DesktopAnchor::hotCorners), QStringLiteral("HotCorners"));
    // The names differ from the enumerators, so they cannot be derived from them: inputMonitoring
    // is stored as Privacy_ListenEvent.
    EXPECT_EQ(QVSecurityAnchorFromName(QStringLiteral("Privacy_ListenEvent")),
              QVSystemSettings::SecurityAnchor::inputMonitoring);
    EXPECT_EQ(QVKeyboardAnchorFromName(QStringLiteral("ModifierKeys")), QVSystemSettings::KeyboardAnchor::modifierKeys);
    // A name is looked up within one family only, and this one is no desktop anchor, so the answer
    // is an empty optional and not some default anchor.
    EXPECT_FALSE(QVDesktopAnchorFromName(QStringLiteral("shortcuts")).has_value());
}

TEST(SystemSettings, CommandsOfTheDesktops)
{
    using D = QVSettingsDesktop;
    struct Case
    {
        QVSystemSettings value;
        D desktop;
        QStringList command; // empty: cannot be opened
    };
    const QString gnome = QStringLiteral("gnome-control-center");
    const QString kde = QStringLiteral("systemsettings");
    // Several values may share one panel, as dock and missionControl do on GNOME, while KDE has
    // separate modules for the keyboard and its shortcuts. An anchor without a panel of its own
    // gives no command, even though the security pane without an anchor has one.
    const QList<Case> cases = {
        {QVSystemSettings::keyboard(QVSystemSettings::KeyboardAnchor::shortcuts),
         D::gnome,
         {gnome, QStringLiteral("keyboard")}},
        {QVSystemSettings::keyboard(QVSystemSettings::KeyboardAnchor::shortcuts),
         D::kde,
         {kde, QStringLiteral("kcm_keys")}},
        {QVSystemSettings::keyboard(), D::kde, {kde, QStringLiteral("kcm_keyboard")}},
        {QVSystemSettings(Pane::dock), D::gnome, {gnome, QStringLiteral("multitasking")}},
        {QVSystemSettings(Pane::missionControl), D::gnome, {gnome, QStringLiteral("multitasking")}},
        {QVSystemSettings::security(QVSystemSettings::SecurityAnchor::camera),
         D::gnome,
         {gnome, QStringLiteral("camera")}},
        {QVSystemSettings::security(QVSystemSettings::SecurityAnchor::contacts), D::gnome, {}},
        {QVSystemSettings::security(QVSystemSettings::SecurityAnchor::accessibility), D::gnome, {}},
        {QVSystemSettings::security(), D::gnome, {gnome, QStringLiteral("privacy")}},
        {QVSystemSettings(Pane::appleID), D::gnome, {}},
        {QVSystemSettings(Pane::sound), D::unknown, {}},
    };
    for (const Case &c : cases) {
        const std::optional<QStringList> command = QVSystemSettingsCommand(c.value, c.desktop);
        // A missing command is compared as an empty list, which is how the table above writes it.
        EXPECT_EQ(command.value_or(QStringList()), c.command) << c.value.rawValue();
    }
}

TEST(SystemSettings, OpensThePaneWithTheDesktopsSettingsApplication)
{
    QTemporaryDir bin;
    // The file name must equal the first word of the GNOME command, since the program is found by
    // that name on PATH.
    const QString fake = bin.filePath(QStringLiteral("gnome-control-center"));
    ASSERT_TRUE(FakePrograms::writeRecorder(fake));
    FakePrograms::PathGuard path(bin.path());
    // The variable can hold several names separated by colons, and GNOME must be recognised
    // although it comes second.
    FakePrograms::EnvironmentGuard desktop("XDG_CURRENT_DESKTOP", "ubuntu:GNOME");

    EXPECT_TRUE(QVOpenSystemSettingsPane(QVSystemSettings::keyboard(QVSystemSettings::KeyboardAnchor::shortcuts)));
    QVRevealSystemSettingsAnchor(QVSystemSettings(Pane::displays));
    const QList<FakePrograms::Run> runs = FakePrograms::waitForRuns(fake, 2);
    ASSERT_EQ(runs.size(), 2);
    QStringList panels = {runs[0].arguments.value(0), runs[1].arguments.value(0)};
    // The two programs start separately and may record their runs in either order, so the panels
    // are sorted before they are compared.
    panels.sort();
    EXPECT_EQ(panels, (QStringList{QStringLiteral("display"), QStringLiteral("keyboard")}));

    QVError error;
    EXPECT_FALSE(
        QVOpenSystemSettingsPane(QVSystemSettings::security(QVSystemSettings::SecurityAnchor::contacts), &error));
    EXPECT_EQ(error.domain(), QVSystemSettingsErrorDomain);
}

TEST(SystemSettings, OtherDesktopsReportNotAvailable)
{
    FakePrograms::EnvironmentGuard desktop("XDG_CURRENT_DESKTOP", "XFCE");
    QVError error;
    EXPECT_FALSE(QVOpenSystemSettingsPane(QVSystemSettings(Pane::sound), &error));
    EXPECT_EQ(error.code(), QVSystemSettingsNotAvailable);
}

} // namespace zinnor

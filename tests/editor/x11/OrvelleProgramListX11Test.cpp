// The real orvelle program on the virtual display, driven by its keys: new
// actions, a rename in the sidebar and its undo, and moving an action to the
// Trash, each seen in the bundles on disk and in the saved window session.
#include "EditorTestSupport.h"
#include "QVPropertyList.h"
#include "TestPaths.h"
#include "TestSupport.h"
#include "X11TestDisplay.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QUrl>
#include <gtest/gtest.h>

namespace zinnor {

using namespace EditorTest;

namespace {

class OrvelleProgramListTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        REQUIRE_X11_DISPLAY();
        ASSERT_TRUE(m_home.isValid());
        const QString home = m_home.path();
        const QString resources = home + QStringLiteral("/tree/share/zinnor");
        ASSERT_TRUE(QDir().mkpath(resources + QStringLiteral("/Actions")));
        ASSERT_TRUE(
            QFile::link(QVTest::resourceFolder() + QStringLiteral("/Orvelle"), resources + QStringLiteral("/Orvelle")));
        ASSERT_TRUE(QFile::copy(QVTest::resourceFolder() + QStringLiteral("/Info.plist"),
                                resources + QStringLiteral("/Info.plist")));
        writeBundle(resources + QStringLiteral("/Actions"), QStringLiteral("Built In"),
                    minimalActionInfo(QStringLiteral("Built In"), QStringLiteral("org.zinnor.BuiltIn")));
        m_actions = home + QStringLiteral("/.local/share/Zinnor/Actions");
        writeBundle(m_actions, QStringLiteral("Alpha"),
                    minimalActionInfo(QStringLiteral("Alpha"), QStringLiteral("org.example.Alpha")));
        writeBundle(m_actions, QStringLiteral("Beta"),
                    minimalActionInfo(QStringLiteral("Beta"), QStringLiteral("org.example.Beta")));
        const QString runtime = home + QStringLiteral("/run");
        ASSERT_TRUE(QDir().mkpath(runtime));
        QFile::setPermissions(runtime, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        QProcessEnvironment environment = QVTest::programEnvironmentInHome(home, runtime);
        environment.insert(QStringLiteral("ZINNOR_RESOURCE_DIR"), resources);
        m_program.setProcessEnvironment(environment);
        m_program.setProcessChannelMode(QProcess::ForwardedChannels);
    }

    void TearDown() override { QVTest::stopProgram(m_program); }

    QString bundle(const QString &name) const { return m_actions + u'/' + name + QStringLiteral(".zraction"); }

    QString bundleName(const QString &name) const
    {
        return readPlist(bundle(name) + QStringLiteral("/Contents/Info.plist"))
            .value(QStringLiteral("CFBundleName"))
            .toString();
    }

    // The selected bundle as the window session last saved it.
    QString selectedInSession() const
    {
        const QVariantMap defaults
            = QVPropertyList::readFile(m_home.path() + QStringLiteral("/.config/org.zinnor.Orvelle.plist")).toMap();
        const QVariantMap session
            = QVPropertyList::fromData(defaults.value(QStringLiteral("sessionsRestoration")).toByteArray()).toMap();
        return QUrl(session.value(QStringLiteral("selectedComponentBundleURL")).toString()).toLocalFile();
    }

    // Gives the X input focus to a shown window of the program that is not
    // one of those known (the window, then the alert over it) and waits until
    // it has it; the window, or an empty string.
    QString focusWindowOtherThan(const QStringList &known)
    {
        QString window;
        const bool shown = QVTest::waitUntil(
            [&] {
                for (const QString &candidate : X11TestDisplay::visibleWindowsOf(m_program.processId())) {
                    if (!known.contains(candidate))
                        window = candidate;
                }
                return !window.isEmpty();
            },
            60'000);
        if (!shown)
            return QString();
        const bool focused = QVTest::waitUntil(
            [&] {
                if (X11TestDisplay::xdotool({QStringLiteral("getwindowfocus")}) == window)
                    return true;
                X11TestDisplay::run(QStringLiteral("xdotool"), {QStringLiteral("windowfocus"), window});
                return false;
            },
            60'000);
        return focused ? window : QString();
    }

    bool key(const QString &keys)
    {
        return X11TestDisplay::run(QStringLiteral("xdotool"), {QStringLiteral("key"), keys}) == 0;
    }

    QTemporaryDir m_home;
    QString m_actions;
    QProcess m_program;
};

TEST_F(OrvelleProgramListTest, NewRenameUndoAndTrashByKeys)
{
    m_program.start(QVTest::orvelleProgram(), {});
    ASSERT_TRUE(m_program.waitForStarted());
    // The first run shows the user's own actions, sorted: Alpha is selected.
    ASSERT_TRUE(QVTest::waitUntil([this] { return selectedInSession() == bundle(QStringLiteral("Alpha")); }, 60'000));
    const QString window = focusWindowOtherThan({});
    ASSERT_FALSE(window.isEmpty());

    // A new action opens its name for typing: the typed name renames the
    // bundle at once, and Ctrl+Z gives the old folder and name back.
    ASSERT_TRUE(key(QStringLiteral("ctrl+n")));
    ASSERT_TRUE(
        QVTest::waitUntil([this] { return selectedInSession() == bundle(QStringLiteral("New Action")); }, 60'000));
    ASSERT_TRUE(X11TestDisplay::run(QStringLiteral("xdotool"), {QStringLiteral("type"), QStringLiteral("Zulu")}) == 0);
    ASSERT_TRUE(key(QStringLiteral("Return")));
    ASSERT_TRUE(
        QVTest::waitUntil([this] { return bundleName(QStringLiteral("Zulu")) == QStringLiteral("Zulu"); }, 60'000));
    EXPECT_FALSE(QFileInfo::exists(bundle(QStringLiteral("New Action"))));
    ASSERT_TRUE(key(QStringLiteral("ctrl+z")));
    ASSERT_TRUE(QVTest::waitUntil(
        [this] { return bundleName(QStringLiteral("New Action")) == QStringLiteral("New Action"); }, 60'000));
    EXPECT_FALSE(QFileInfo::exists(bundle(QStringLiteral("Zulu"))));

    // The second new action is numbered.
    ASSERT_TRUE(key(QStringLiteral("Escape")));
    ASSERT_TRUE(key(QStringLiteral("ctrl+n")));
    ASSERT_TRUE(
        QVTest::waitUntil([this] { return selectedInSession() == bundle(QStringLiteral("New Action 2")); }, 60'000));
    ASSERT_TRUE(key(QStringLiteral("Escape")));
    EXPECT_EQ(readPlist(bundle(QStringLiteral("New Action 2")) + QStringLiteral("/Contents/Info.plist"))
                  .value(QStringLiteral("CFBundleIdentifier")),
              QStringLiteral("com.yourcompany.Zinnor.action.NewAction2"));

    // Moving the last row to the Trash asks first; the row above is then selected.
    ASSERT_TRUE(key(QStringLiteral("super+BackSpace")));
    ASSERT_FALSE(focusWindowOtherThan({window}).isEmpty());
    ASSERT_TRUE(key(QStringLiteral("Return")));
    EXPECT_TRUE(QVTest::waitUntil(
        [this] {
            return QFileInfo(m_home.path() + QStringLiteral("/.local/share/Trash/files/New Action 2.zraction")).isDir();
        },
        60'000));
    EXPECT_FALSE(QFileInfo::exists(bundle(QStringLiteral("New Action 2"))));
    EXPECT_TRUE(
        QVTest::waitUntil([this] { return selectedInSession() == bundle(QStringLiteral("New Action")); }, 60'000))
        << selectedInSession().toStdString();
    EXPECT_EQ(m_program.state(), QProcess::Running);
}

} // namespace

} // namespace zinnor

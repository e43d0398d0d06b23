// The program itself at launch: it registers the table and migrates what a
// user of an older layout has stored, in a home folder of its own.
#include "QVUserDefaults.h"
#include "TestPaths.h"
#include "TestSupport.h"

#include <QDir>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace zinnor {

namespace {

// The tests write and read under this name and the launched program uses its own, so the two must
// agree; otherwise the program would miss what store() wrote.
const QString Domain = QStringLiteral("org.zinnor.Zinnor");

class LaunchDefaults : public ::testing::Test
{
protected:
    // Handed to QVUserDefaults and, as XDG_CONFIG_HOME, to the program, so that the test and the
    // process work on the same folder.
    QString configFolder() const { return m_home.filePath(QStringLiteral(".config")); }

    void store(const QVariantMap &values)
    {
        // The object ends with this function, so the test holds no defaults of its own open while
        // the program changes the domain.
        QVUserDefaults defaults(Domain, configFolder());
        for (auto it = values.cbegin(); it != values.cend(); ++it)
            defaults.setObject(*it, it.key());
    }

    // Starts zinnor in the temporary home, waits for its start-up to end and
    // lets it quit on SIGTERM.
    void launch()
    {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        const QString home = m_home.path();
        environment.insert(QStringLiteral("HOME"), home);
        environment.insert(QStringLiteral("XDG_CONFIG_HOME"), configFolder());
        environment.insert(QStringLiteral("XDG_DATA_HOME"), home + QStringLiteral("/.local/share"));
        environment.insert(QStringLiteral("XDG_CACHE_HOME"), home + QStringLiteral("/.cache"));
        environment.insert(QStringLiteral("XDG_STATE_HOME"), home + QStringLiteral("/.local/state"));
        environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), home + QStringLiteral("/run"));
        QDir(home).mkdir(QStringLiteral("run"));
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        // A value inherited from the developer's shell would otherwise decide which resources the
        // program is pointed to.
        environment.remove(QStringLiteral("ZINNOR_RESOURCE_DIR"));
        QProcess zinnor;
        zinnor.setProcessEnvironment(environment);
        zinnor.start(QVTest::zinnorProgram(), {});
        QByteArray output;
        // The start-up must have got as far as this output before SIGTERM is sent; a signal sent
        // earlier could end the program before it has migrated anything.
        ASSERT_TRUE(QVTest::waitForOutput(zinnor, output, "instance:")) << zinnor.readAllStandardError().toStdString();
        zinnor.terminate();
        ASSERT_TRUE(zinnor.waitForFinished(60'000)) << zinnor.errorString().toStdString();
        // A process killed by the signal itself would count as CrashExit, so NormalExit with code
        // 0 shows that the program handled SIGTERM and left in order.
        EXPECT_EQ(zinnor.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(zinnor.exitCode(), 0) << zinnor.readAllStandardError().toStdString();
    }

    // What is stored, less what every run stores: the time of quitting, and
    // the build that ran (which the index caches are kept for).
    QVariantMap stored() const
    {
        QVariantMap values = QVUserDefaults::persistentDomainForName(Domain, configFolder());
        // take() removes the key and hands over its value in one go; a missing key gives an
        // invalid variant, whose type fails the check.
        EXPECT_EQ(values.take(QStringLiteral("LastTerminationTimestamp")).typeId(), QMetaType::Double);
        EXPECT_EQ(values.take(QStringLiteral("InstalledVersion")).typeId(), QMetaType::QString);
        return values;
    }

    QTemporaryDir m_home;
};

} // namespace

// Version 4 is behind by steps 5 and 6, which remove the width, the position and the theme. The
// calculator switch goes only in step 4 and so stays, and the playback mode 0 turns into 2.
TEST_F(LaunchDefaults, OlderLayoutIsMigratedAndNoTableValueIsStored)
{
    store({{QStringLiteral("UserDefaultsVersion"), qint64(4)},
           {QStringLiteral("ZinnorWindowWidth"), 680.0},
           {QStringLiteral("ZinnorVerticalPosition"), 0.3},
           {QStringLiteral("Theme"), QStringLiteral("org.zinnor.Zinnor.theme.Default")},
           {QStringLiteral("SwitchToCalculatorAutomatically"), false},
           {QStringLiteral("SongPlaybackMode"), qint64(0)}});
    launch();
    EXPECT_EQ(stored(),
              QVariantMap({{QStringLiteral("UserDefaultsVersion"), qint64(6)},
                           {QStringLiteral("SwitchToCalculatorAutomatically"), false},
                           {QStringLiteral("SongPlaybackMode"), qint64(2)}}));
}

TEST_F(LaunchDefaults, FirstLaunchStoresTheVersionAlone)
{
    launch();
    EXPECT_EQ(stored(), QVariantMap({{QStringLiteral("UserDefaultsVersion"), qint64(6)}}));
}

// Version 9 is above 6, so no step runs, yet the stored number is set back to 6. The three other
// keys are ones that a step would have removed from an older layout.
TEST_F(LaunchDefaults, NewerLayoutIsSetBackWithoutRemovingAnything)
{
    store({{QStringLiteral("UserDefaultsVersion"), qint64(9)},
           {QStringLiteral("ZinnorWindowWidth"), 680.0},
           {QStringLiteral("Theme"), QStringLiteral("org.zinnor.Zinnor.theme.Default")},
           {QStringLiteral("NonactivatingMode"), false}});
    launch();
    EXPECT_EQ(stored(),
              QVariantMap({{QStringLiteral("UserDefaultsVersion"), qint64(6)},
                           {QStringLiteral("ZinnorWindowWidth"), 680.0},
                           {QStringLiteral("Theme"), QStringLiteral("org.zinnor.Zinnor.theme.Default")},
                           {QStringLiteral("NonactivatingMode"), false}}));
}

} // namespace zinnor

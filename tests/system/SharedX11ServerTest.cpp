// The virtual X11 display that the tests of a test program share: the
// script that CTest's fixture runs to start and stop it, and what a test
// process does on it, run here as a child of this test program against a
// server of the test's own (never the shared one, which other tests use).
#include "TestPaths.h"
#include "TestSupport.h"
#include "X11TestDisplay.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QMap>
#include <QProcess>
#include <QProcessEnvironment>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <cstdlib>
#include <gtest/gtest.h>
#include <memory>
#include <xcb/xcb.h>

namespace zinnor {

namespace {

const QString kServerScript = QVTest::sourcePath(u"tests/support/x11-test-server");

// Runs a program to its end; its exit code (-1 when it did not end by
// itself), with what it wrote on both channels.
int runToEnd(const QString &program, const QStringList &arguments, QString *output = nullptr,
             const QProcessEnvironment &environment = QProcessEnvironment::systemEnvironment())
{
    QProcess process;
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.setProcessEnvironment(environment);
    process.start(program, arguments);
    const bool ended = process.waitForFinished(120000) && process.exitStatus() == QProcess::NormalExit;
    if (output)
        *output = QString::fromLocal8Bit(process.readAll());
    if (!ended) {
        process.kill();
        process.waitForFinished();
        return -1;
    }
    return process.exitCode();
}

// Whether the server of the folder has ended: its supervisor and the server
// hold the folder's lock while they run. Waits for it up to the timeout
// (none: tells at once).
bool serverEnded(const QString &folder, int timeoutSeconds = 0)
{
    const QStringList wait = timeoutSeconds > 0 ? QStringList{QStringLiteral("-w"), QString::number(timeoutSeconds)}
                                                : QStringList{QStringLiteral("-n")};
    return runToEnd(QStringLiteral("flock"),
                    wait + QStringList{folder + QStringLiteral("/lock"), QStringLiteral("true")})
        == 0;
}

using Connection = std::unique_ptr<xcb_connection_t, decltype(&xcb_disconnect)>;

Connection connectTo(const QString &display)
{
    return Connection(xcb_connect(display.toLocal8Bit().constData(), nullptr), &xcb_disconnect);
}

// The root window's properties, by name.
QMap<QString, QByteArray> rootProperties(xcb_connection_t *c)
{
    QMap<QString, QByteArray> properties;
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(c)).data->root;
    xcb_list_properties_reply_t *list = xcb_list_properties_reply(c, xcb_list_properties(c, root), nullptr);
    if (!list)
        return properties;
    const xcb_atom_t *atoms = xcb_list_properties_atoms(list);
    for (int i = 0; i < xcb_list_properties_atoms_length(list); ++i) {
        xcb_get_atom_name_reply_t *name = xcb_get_atom_name_reply(c, xcb_get_atom_name(c, atoms[i]), nullptr);
        xcb_get_property_reply_t *value = xcb_get_property_reply(
            c, xcb_get_property(c, false, root, atoms[i], XCB_GET_PROPERTY_TYPE_ANY, 0, 1 << 16), nullptr);
        if (name && value)
            properties.insert(QString::fromLatin1(xcb_get_atom_name_name(name), xcb_get_atom_name_name_length(name)),
                              QByteArray(static_cast<const char *>(xcb_get_property_value(value)),
                                         xcb_get_property_value_length(value)));
        std::free(name);
        std::free(value);
    }
    std::free(list);
    return properties;
}

// The key codes held down.
QList<int> keysDown(xcb_connection_t *c)
{
    QList<int> keys;
    xcb_query_keymap_reply_t *keymap = xcb_query_keymap_reply(c, xcb_query_keymap(c), nullptr);
    for (int code = 0; keymap && code < 256; ++code) {
        if (keymap->keys[code / 8] & (1 << (code % 8)))
            keys.append(code);
    }
    std::free(keymap);
    return keys;
}

struct Pointer
{
    int x = -1;
    int y = -1;
    uint16_t buttons = 0;
};

Pointer pointer(xcb_connection_t *c)
{
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(c)).data->root;
    Pointer result;
    if (xcb_query_pointer_reply_t *reply = xcb_query_pointer_reply(c, xcb_query_pointer(c, root), nullptr)) {
        result = {reply->root_x, reply->root_y,
                  uint16_t(reply->mask
                           & (XCB_BUTTON_MASK_1 | XCB_BUTTON_MASK_2 | XCB_BUTTON_MASK_3 | XCB_BUTTON_MASK_4
                              | XCB_BUTTON_MASK_5))};
        std::free(reply);
    }
    return result;
}

// A shared server of the test's own, started with the script as CTest's
// fixture starts it, and stopped with the object.
class SharedX11Server : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (QStandardPaths::findExecutable(QStringLiteral("Xvfb")).isEmpty()) {
            if (X11TestDisplay::isRequired())
                FAIL() << "Xvfb is required here but is not installed";
            GTEST_SKIP() << "Xvfb is not installed";
        }
        ASSERT_TRUE(m_folder.isValid());
        QString output;
        ASSERT_EQ(runToEnd(kServerScript, {QStringLiteral("start"), folder()}, &output), 0) << output.toStdString();
        m_display = QString::fromLatin1(QVTest::readFile(folder() + QStringLiteral("/display")).trimmed());
        ASSERT_TRUE(m_display.startsWith(u':')) << m_display.toStdString();
        EXPECT_TRUE(output.contains(QStringLiteral("virtual display ") + m_display)) << output.toStdString();
    }
    void TearDown() override
    {
        if (m_display.isEmpty())
            return;
        runToEnd(kServerScript, {QStringLiteral("stop"), folder()});
    }

    QString folder() const { return m_folder.path() + QStringLiteral("/server"); }

    // Runs the named tests of this program as a test that takes its turn on
    // the server, or as one that runs beside others; its exit code and output.
    int runTests(const QString &filter, bool inTurn, QString *output) const
    {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.remove(QStringLiteral("ZINNOR_TEST_X11_SERVER"));
        environment.remove(QStringLiteral("ZINNOR_TEST_X11_SERVER_CONCURRENT"));
        environment.insert(inTurn ? QStringLiteral("ZINNOR_TEST_X11_SERVER")
                                  : QStringLiteral("ZINNOR_TEST_X11_SERVER_CONCURRENT"),
                           folder());
        return runToEnd(QCoreApplication::applicationFilePath(), {QStringLiteral("--gtest_filter=") + filter}, output,
                        environment);
    }

    // Runs xdotool on the server; whether it succeeded.
    bool xdotool(const QStringList &arguments) const
    {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("DISPLAY"), m_display);
        return runToEnd(QStringLiteral("xdotool"), arguments, nullptr, environment) == 0;
    }

    QTemporaryDir m_folder;
    QString m_display;
};

} // namespace

TEST_F(SharedX11Server, RunsFromItsStartToItsStop)
{
    {
        const Connection connection = connectTo(m_display);
        EXPECT_FALSE(xcb_connection_has_error(connection.get()));
    }
    EXPECT_FALSE(serverEnded(folder()));

    QString output;
    ASSERT_EQ(runToEnd(kServerScript, {QStringLiteral("stop"), folder()}, &output), 0) << output.toStdString();
    // Stopped when the script returns.
    EXPECT_TRUE(serverEnded(folder()));
    EXPECT_FALSE(QFileInfo::exists(folder() + QStringLiteral("/display")));
    m_display.clear();
}

TEST_F(SharedX11Server, EndsWithTheRunThatStartedItWhenItsStopNeverComes)
{
    // An interrupted CTest run: the process that ran the start ends, and no
    // stop follows. (The shell runs the script as a child of its own.)
    QTemporaryDir other;
    ASSERT_TRUE(other.isValid());
    QString output;
    const QStringList shell
        = {QStringLiteral("-c"), QStringLiteral("\"$0\" start \"$1\"; exit 0"), kServerScript, other.path()};
    ASSERT_EQ(runToEnd(QStringLiteral("bash"), shell, &output), 0) << output.toStdString();
    EXPECT_TRUE(QVTest::readFile(other.path() + QStringLiteral("/display")).startsWith(':'));
    EXPECT_TRUE(serverEnded(other.path(), 60));
    runToEnd(kServerScript, {QStringLiteral("stop"), other.path()});
}

TEST_F(SharedX11Server, ATestTakingItsTurnFindsNoKeyOrButtonThatAnEarlierTestLeftDown)
{
    // An earlier test failed between its presses and releases.
    ASSERT_TRUE(
        xdotool({QStringLiteral("keydown"), QStringLiteral("Control_L"), QStringLiteral("mousemove"),
                 QStringLiteral("10"), QStringLiteral("20"), QStringLiteral("mousedown"), QStringLiteral("1")}));
    const Connection connection = connectTo(m_display);
    ASSERT_FALSE(xcb_connection_has_error(connection.get()));
    ASSERT_FALSE(keysDown(connection.get()).isEmpty());
    ASSERT_EQ(pointer(connection.get()).buttons, XCB_BUTTON_MASK_1);

    // The process of the next test; what it does at its start is what counts.
    QString output;
    EXPECT_EQ(runTests(QStringLiteral("-*"), true, &output), 0) << output.toStdString();
    EXPECT_TRUE(output.contains(QStringLiteral("released what an earlier test left down"))) << output.toStdString();
    EXPECT_EQ(keysDown(connection.get()), QList<int>());
    const Pointer after = pointer(connection.get());
    EXPECT_EQ(after.buttons, 0);
    // Where a new server has it.
    const xcb_screen_t *screen = xcb_setup_roots_iterator(xcb_get_setup(connection.get())).data;
    EXPECT_EQ(after.x, screen->width_in_pixels / 2);
    EXPECT_EQ(after.y, screen->height_in_pixels / 2);
}

TEST_F(SharedX11Server, TestsThatWouldDisturbTheOthersFailBeforeTheyTouchTheServer)
{
    const struct
    {
        const char *label;
        const char *test;
        bool inTurn;
        const char *advice;
    } cases[] = {
        {"uses the display while other tests do", "X11Client.HandsEveryEventOfItsConnectionOnInOrder", false,
         "X11_IN_TURN"},
        {"changes the keyboard layout", "KeyCodeTranslator.FollowsTheDisplaysLayout", true, "X11_OWN_SERVER"},
        {"plays the window manager", "EWMHWindowManager.TrustsTheRootPropertiesOnlyWhileAWindowManagerRuns", true,
         "X11_OWN_SERVER"},
    };
    const Connection connection = connectTo(m_display);
    ASSERT_FALSE(xcb_connection_has_error(connection.get()));
    const QMap<QString, QByteArray> before = rootProperties(connection.get());
    // The keyboard layout among them.
    ASSERT_TRUE(before.contains(QStringLiteral("_XKB_RULES_NAMES")));
    for (const auto &c : cases) {
        SCOPED_TRACE(c.label);
        QString output;
        EXPECT_EQ(runTests(QString::fromLatin1(c.test), c.inTurn, &output), 1) << output.toStdString();
        EXPECT_TRUE(output.contains(QStringLiteral("[  FAILED  ] ") + QString::fromLatin1(c.test)))
            << output.toStdString();
        EXPECT_TRUE(output.contains(QString::fromLatin1(c.advice))) << output.toStdString();
        EXPECT_EQ(rootProperties(connection.get()), before);
    }
}

} // namespace zinnor

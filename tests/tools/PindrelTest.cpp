// pindrel answers with the desktop entry of the application that opens a
// scheme or URL, as the fixture's mimeapps.list and entries decide.
#include "TestSupport.h"
#include "TestPaths.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <gtest/gtest.h>

namespace zinnor {

namespace {

// An exit code of -1 means that the program did not start, crashed or ran out of time. No test
// expects it, so such a run fails the comparison.
struct RunResult
{
    int exitCode = -1;
    QByteArray out;
    QByteArray err;
};

// Builds a small set of XDG folders below the test home and runs the program with only these in
// its search paths, so the applications installed on the machine have no say.
class PindrelTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_root = QVTest::homePath() + QStringLiteral("/pindrel");
        // Each test uses the same folder, so what an earlier one left is removed first; the link
        // made below would fail if its name were taken.
        QDir(m_root).removeRecursively();
        const QString applications = m_root + QStringLiteral("/data/applications");
        ASSERT_TRUE(QVTest::writeFile(applications + QStringLiteral("/fake-browser.desktop"),
                                      "[Desktop Entry]\nType=Application\nName=Fake Browser\nExec=fake-browser %u\n"
                                      "MimeType=x-scheme-handler/http;x-scheme-handler/https;\n"));
        // Claims http as well, so the http answer depends on the choice in mimeapps.list and not
        // on there being a single candidate.
        ASSERT_TRUE(QVTest::writeFile(applications + QStringLiteral("/other-browser.desktop"),
                                      "[Desktop Entry]\nType=Application\nName=Other Browser\nExec=other %u\n"
                                      "MimeType=x-scheme-handler/http;\n"));
        // Has no line in mimeapps.list: it must be found through the MimeType of its entry alone.
        ASSERT_TRUE(QVTest::writeFile(applications + QStringLiteral("/fake-editor.desktop"),
                                      "[Desktop Entry]\nType=Application\nName=Fake Editor\nExec=fake-editor %f\n"
                                      "MimeType=text/plain;\n"));
        // The user's choice wins over the entry that an earlier folder lists.
        ASSERT_TRUE(QVTest::writeFile(m_root + QStringLiteral("/config/mimeapps.list"),
                                      "[Default Applications]\nx-scheme-handler/http=fake-browser.desktop\n"
                                      "x-scheme-handler/https=missing.desktop;fake-browser.desktop;\n"));
        // The system's folders hold no applications here, only the MIME
        // database that names a file's type.
        ASSERT_TRUE(QDir().mkpath(m_root + QStringLiteral("/system")));
        // The folders of the environment come before the usual two, and the first that has a built
        // MIME cache is used. The loop has to stop there, because a second link of the same name
        // could not be made.
        for (const QString &folder : QString::fromLocal8Bit(qgetenv("XDG_DATA_DIRS")).split(u':', Qt::SkipEmptyParts)
                 + QStringList{QStringLiteral("/usr/local/share"), QStringLiteral("/usr/share")}) {
            if (QFileInfo(folder + QStringLiteral("/mime/mime.cache")).isFile()) {
                ASSERT_TRUE(QFile::link(folder + QStringLiteral("/mime"), m_root + QStringLiteral("/system/mime")));
                break;
            }
        }
        ASSERT_TRUE(QVTest::writeFile(m_root + QStringLiteral("/notes.txt"), "text"));
    }

    RunResult run(const QStringList &arguments, const QString &program = QVTest::pindrelProgram()) const
    {
        QProcess process;
        // Starts from the real environment, so that whatever else the program needs to run is
        // kept, and replaces only the XDG folders.
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("XDG_DATA_HOME"), m_root + QStringLiteral("/data"));
        environment.insert(QStringLiteral("XDG_DATA_DIRS"), m_root + QStringLiteral("/system"));
        environment.insert(QStringLiteral("XDG_CONFIG_HOME"), m_root + QStringLiteral("/config"));
        environment.insert(QStringLiteral("XDG_CONFIG_DIRS"), m_root + QStringLiteral("/system"));
        // Makes Qt report its plugin loading on standard error. As the tests expect that output to
        // be empty, a plugin loaded by the program would show up as a failure.
        environment.insert(QStringLiteral("QT_DEBUG_PLUGINS"), QStringLiteral("1"));
        process.setProcessEnvironment(environment);
        process.start(program, arguments);
        RunResult result;
        // waitForFinished() is also false when the program could not be started; in each of these
        // cases the result keeps its -1 and empty output.
        if (!process.waitForFinished(60'000) || process.exitStatus() != QProcess::NormalExit)
            return result;
        result.exitCode = process.exitCode();
        result.out = process.readAllStandardOutput();
        result.err = process.readAllStandardError();
        return result;
    }

    QString entry(const QString &name) const { return m_root + QStringLiteral("/data/applications/") + name; }

    QString m_root;
};

TEST_F(PindrelTest, PrintsTheDefaultApplicationOfASchemeOrURL)
{
    // The https default lists a missing entry first, which must be passed over for the next. A
    // scheme matches in any case, and text without a scheme or with a space in the host is
    // refused. With two arguments the last decides: "nope:" then "http:" succeeds, the reverse
    // fails.
    const struct
    {
        QStringList arguments;
        int exitCode;
        QString printed;
    } cases[] = {
        {{QStringLiteral("http:")}, 0, entry(QStringLiteral("fake-browser.desktop"))},
        {{QStringLiteral("HTTP://example.org/a?b")}, 0, entry(QStringLiteral("fake-browser.desktop"))},
        {{QStringLiteral("https:")}, 0, entry(QStringLiteral("fake-browser.desktop"))},
        {{QStringLiteral("file://") + m_root + QStringLiteral("/notes.txt")}, 0,
         entry(QStringLiteral("fake-editor.desktop"))},
        {{QStringLiteral("nope:")}, 1, QString()},
        {{QStringLiteral("just words")}, 1, QString()},
        {{QStringLiteral("http://exa mple.org")}, 1, QString()},
        {{QStringLiteral("nope:"), QStringLiteral("http:")}, 0, entry(QStringLiteral("fake-browser.desktop"))},
        {{QStringLiteral("http:"), QStringLiteral("nope:")}, 1, QString()},
    };
    for (const auto &testCase : cases) {
        const RunResult result = run(testCase.arguments);
        EXPECT_EQ(result.exitCode, testCase.exitCode) << testCase.arguments.join(u' ').toStdString();
        // Compared exactly, so the path must be printed without a newline after it.
        EXPECT_EQ(QString::fromUtf8(result.out), testCase.printed) << testCase.arguments.join(u' ').toStdString();
        EXPECT_EQ(result.err, QByteArray()) << testCase.arguments.join(u' ').toStdString();
    }
}

TEST_F(PindrelTest, WithoutAnArgumentPrintsItsUsage)
{
    // The usage goes to standard output, although the exit code is 1.
    const RunResult result = run({});
    EXPECT_EQ(result.exitCode, 1);
    const QList<QByteArray> lines = result.out.split('\n');
    ASSERT_EQ(lines.size(), 10); // nine lines, each ending in a newline
    EXPECT_EQ(lines.last(), QByteArray());
    // The program names itself by the path it was started with.
    EXPECT_EQ(lines.first(), "Usage: " + QVTest::pindrelProgram().toUtf8() + " <scheme>");
    EXPECT_EQ(lines.at(1), QByteArray());
    EXPECT_EQ(lines.at(7), QByteArray("            http: (note the colon at the end)"));
    EXPECT_TRUE(lines.at(8).startsWith("            http://"));
    EXPECT_EQ(result.err, QByteArray());
}

TEST_F(PindrelTest, AnArgumentThatIsNoUTF8IsRefused)
{
    // A QString cannot carry a lone 0xFF byte to the program, so the shell makes it: printf turns
    // \377 into that byte. After "-c" and the script, the next argument becomes $0, here the path
    // of pindrel, and exec puts it in the shell's place, so the exit code and output are its own.
    const QString script = QStringLiteral("exec \"$0\" \"$(printf 'http\\377:')\"");
    const RunResult result = run({QStringLiteral("-c"), script, QVTest::pindrelProgram()}, QStringLiteral("/bin/sh"));
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_EQ(result.out, QByteArray());
    EXPECT_EQ(result.err, QByteArray());
}

} // namespace

} // namespace zinnor

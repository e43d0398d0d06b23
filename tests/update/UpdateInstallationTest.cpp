/*
 * Exercises replacing an installed program tree with a downloaded one, from the file operations up
 * to a complete driver run. The base fixture builds an old and a new tree in a temporary folder,
 * and its tests call the tree check, the part replacement and the installation inspection
 * directly. The flow fixture adds a test server, a fresh signing key and recording hooks, then
 * takes a real driver through feed, choice and download until installation is offered. Refusals
 * are judged by comparing tree snapshots, by the driver's state, or by what the hooks and scripts
 * recorded. Static overrides are shared between tests, so they are set in SetUp and cleared in
 * TearDown.
 */
#include "QVPropertyList.h"
#include "QVSUDriver.h"
#include "QVSUInstallationTarget.h"
#include "QVSUInstaller.h"
#include "QVSUSignature.h"
#include "TestSupport.h"
#include "UpdateArchiveWriter.h"
#include "UpdateTestServer.h"

#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <sodium.h>
#include <sys/stat.h>

namespace zinnor {

namespace {

// A program of this machine: the test program's own first bytes.
QByteArray programBytes()
{
    // Reading the running binary gives a header with the right machine type on whichever
    // architecture the tests run. 4096 bytes more than cover the ELF header, and the result is
    // only inspected, never run. If the file cannot be opened the array is empty.
    QFile self(QStringLiteral("/proc/self/exe"));
    return self.open(QIODevice::ReadOnly) ? self.read(4096) : QByteArray();
}

QByteArray infoPlist(const QString &identifier, const QString &version)
{
    return QVPropertyList::toData(QVariantMap{{QStringLiteral("CFBundleIdentifier"), identifier},
                                              {QStringLiteral("CFBundleVersion"), version}},
                                  QVPropertyList::Format::XML);
}

// Every file below the folder with its content and mode, for comparing trees.
QStringList snapshot(const QString &folder, bool withModes = true)
{
    // Folders get a line of their own as well as files, and hidden entries are included, so a
    // stray or leftover folder makes two snapshots differ.
    QStringList lines;
    QDirIterator walk(folder, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
    while (walk.hasNext()) {
        const QString path = walk.next();
        // lstat describes a symbolic link itself, not its target. The zeroed struct gives mode 0
        // if the call fails.
        struct stat status = {};
        ::lstat(QFile::encodeName(path).constData(), &status);
        // Each line holds the relative path, the octal mode and, for a regular file, the first 64
        // hex digits of its content, which stand for 32 bytes. With modes switched off the middle
        // field is always 0.
        lines << QStringLiteral("%1 %2 %3").arg(QDir(folder).relativeFilePath(path)).arg(withModes ? status.st_mode : 0, 0, 8)
                     .arg(walk.fileInfo().isFile() ? QString::fromLatin1(QVTest::readFile(path).toHex().left(64)) : QString());
    }
    // QDirIterator promises no order, so the lines are sorted before they are compared.
    lines.sort();
    return lines;
}

class UpdateInstallation : public testing::Test
{
protected:
    // The trees sit in sibling folders of one temporary folder, which QTemporaryDir deletes with
    // the fixture. An assertion that fails inside writeTree ends only that call, not SetUp.
    void SetUp() override
    {
        ASSERT_TRUE(m_folder.isValid());
        m_prefix = m_folder.filePath(QStringLiteral("home/.local"));
        m_new = m_folder.filePath(QStringLiteral("unpacked/zinnor"));
        // The installed tree.
        writeTree(m_prefix, QStringLiteral("0.1.v10000"), "old");
        // The update.
        writeTree(m_new, QStringLiteral("0.2.10001"), "new");
    }

    // Lays out the parts an installation consists of: two programs, the shared data and the
    // libexec folder. The marker goes into the programs and data files so that old and new can be
    // told apart. GoogleTest assertions need a void function, so there is no result to return.
    void writeTree(const QString &root, const QString &version, const QByteArray &marker)
    {
        ASSERT_TRUE(QVTest::writeFile(root + QStringLiteral("/bin/zinnor"), programBytes() + marker));
        ASSERT_TRUE(QVTest::writeFile(root + QStringLiteral("/bin/pindrel"), "pindrel " + marker));
        ASSERT_TRUE(QVTest::writeFile(root + QStringLiteral("/share/zinnor/Info.plist"), infoPlist(QStringLiteral("org.zinnor.Zinnor"), version)));
        ASSERT_TRUE(QVTest::writeFile(root + QStringLiteral("/share/zinnor/Themes/a"), marker));
        ASSERT_TRUE(QVTest::writeFile(root + QStringLiteral("/libexec/zinnor/quenmark"), marker));
        // Sets mode 0705. Execute permission is needed for the program checks, and the unusual
        // mode makes a replacement that resets permissions visible in a snapshot.
        QFile::setPermissions(root + QStringLiteral("/bin/zinnor"), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadOther | QFile::ExeOther);
    }

    QTemporaryDir m_folder;
    QString m_prefix;
    QString m_new;
    // The version the feed announces, equal to the one written into the new tree. Checks compare
    // an unpacked tree with this and with the installed version.
    const QVSUVersion m_entry{QStringLiteral("0.2.10001")};
    const QVSUVersion m_installed{QStringLiteral("0.1.v10000")};
};

TEST_F(UpdateInstallation, NewTreeIsCheckedWhole)
{
    // A null result means the tree is accepted. Proving this first shows that each later refusal
    // comes from the change made to the tree.
    EXPECT_TRUE(QVSUInstaller::checkNewTree(m_new, m_entry, m_installed).isNull());
    struct Case
    {
        const char *name;
        // Gets the root of a freshly written tree and damages it in place.
        std::function<void(const QString &)> spoil;
    };
    // Each row breaks one thing: the identifier, the version (0.1.9999 instead of the announced
    // 0.2.10001), the program's machine type or file format, or the set of allowed parts. The last
    // two rows add a file inside a known folder and a new top-level folder.
    const Case cases[] = {
        {"wrong identifier", [](const QString &tree) { QVTest::writeFile(tree + QStringLiteral("/share/zinnor/Info.plist"), infoPlist(QStringLiteral("org.example.Other"), QStringLiteral("0.2.10001"))); }},
        {"older version", [](const QString &tree) { QVTest::writeFile(tree + QStringLiteral("/share/zinnor/Info.plist"), infoPlist(QStringLiteral("org.zinnor.Zinnor"), QStringLiteral("0.1.9999"))); }},
        {"foreign program", [](const QString &tree) {
             QByteArray program = programBytes();
             // e_machine starts at byte 18 of the ELF header. XOR with a non-zero value always
             // changes it, so the program is foreign on every architecture while the rest of the
             // header stays valid.
             program[18] = char(program[18] ^ 0x7f); // e_machine
             QFile::remove(tree + QStringLiteral("/bin/zinnor"));
             QVTest::writeFile(tree + QStringLiteral("/bin/zinnor"), program);
         }},
        {"script instead of program", [](const QString &tree) { QFile::remove(tree + QStringLiteral("/bin/zinnor")); QVTest::writeFile(tree + QStringLiteral("/bin/zinnor"), "#!/bin/sh\n"); }},
        {"foreign part", [](const QString &tree) { QVTest::writeFile(tree + QStringLiteral("/bin/sudo"), "x"); }},
        {"foreign folder", [](const QString &tree) { QVTest::writeFile(tree + QStringLiteral("/etc/profile"), "x"); }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // The tree is rebuilt for every row; otherwise a row could be refused because of an
        // earlier row's damage.
        QDir(m_new).removeRecursively();
        writeTree(m_new, QStringLiteral("0.2.10001"), "new");
        c.spoil(m_new);
        EXPECT_FALSE(QVSUInstaller::checkNewTree(m_new, m_entry, m_installed).isNull());
    }
}

TEST_F(UpdateInstallation, ReplacesEveryPartAndLeavesNothingBehind)
{
    QVError error;
    ASSERT_TRUE(QVSUInstaller::replaceParts(m_new, m_prefix, &error)) << error.toString().toStdString();
    // Modes are compared too, and old parts left under another name in the prefix would show up as
    // extra lines.
    EXPECT_EQ(snapshot(m_prefix), snapshot(m_new));
}

TEST_F(UpdateInstallation, FailedRenamePutsEveryOldPartBack)
{
    const QStringList before = snapshot(m_prefix);
    // These are positions in the sequence of renames. Each must be reached during a replacement,
    // or the call would succeed and the first expectation would fail.
    for (const int failing : {1, 2, 3, 6}) {
        SCOPED_TRACE(failing);
        int renames = 0;
        QVError error;
        EXPECT_FALSE(QVSUInstaller::replaceParts(m_new, m_prefix, &error, [&](const QString &from, const QString &to) {
            // Only one call fails. For 2, the first rename really happens, the second reports
            // failure without touching the disk, and the renames that undo the work go through
            // again.
            if (++renames == failing)
                return false;
            return ::rename(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()) == 0;
        }));
        EXPECT_FALSE(error.localizedDescription().isEmpty());
        // The trees are not rewritten between rounds, so each round also depends on the previous
        // one having restored everything.
        EXPECT_EQ(snapshot(m_prefix), before);
    }
}

TEST_F(UpdateInstallation, LeftoverOfAnEarlierRunStopsEverything)
{
    // Puts a file where the old share/zinnor would be moved aside, so that place is already taken
    // when the replacement starts.
    ASSERT_TRUE(QVTest::writeFile(QVSUInstaller::oldPartPath(m_prefix + QStringLiteral("/share/zinnor")) + QStringLiteral("/x"), "leftover"));
    // Taken after the leftover is written, so the comparison at the end also shows that the
    // leftover itself was not deleted.
    const QStringList before = snapshot(m_prefix);
    QVError error;
    EXPECT_FALSE(QVSUInstaller::replaceParts(m_new, m_prefix, &error));
    EXPECT_TRUE(error.localizedDescription().contains(QLatin1String("Leftover")));
    EXPECT_EQ(snapshot(m_prefix), before);
}

TEST_F(UpdateInstallation, PackageManagerOwnedCopyIsManaged)
{
    // A package tool that says it owns every file.
    const QString tools = m_folder.filePath(QStringLiteral("tools"));
    // The tool is called with -S and a path, so $2 is the path and the answer reads like dpkg's
    // own, "zinnor: <path>".
    ASSERT_TRUE(QVTest::writeFile(tools + QStringLiteral("/dpkg-query"), "#!/bin/sh\necho \"zinnor: $2\"\nexit 0\n"));
    QFile::setPermissions(tools + QStringLiteral("/dpkg-query"), QFile::ReadOwner | QFile::ExeOwner);
    // The environment starts empty and gets only PATH, so package tools of the real machine cannot
    // influence the answer.
    QProcessEnvironment environment;
    environment.insert(QStringLiteral("PATH"), tools);
    EXPECT_TRUE(QVSUInstallationTarget::inspect(m_prefix + QStringLiteral("/bin/zinnor"), environment).isManaged());
    // This folder does not exist, so no package tool is found and the copy counts as the user's
    // own. Its prefix is the program's path without bin/zinnor.
    environment.insert(QStringLiteral("PATH"), m_folder.filePath(QStringLiteral("nothing")));
    const QVSUInstallationTarget own = QVSUInstallationTarget::inspect(m_prefix + QStringLiteral("/bin/zinnor"), environment);
    EXPECT_FALSE(own.isManaged());
    EXPECT_EQ(own.prefix(), m_prefix);
    // FLATPAK_ID alone makes a copy managed, even with no package tool in reach. The lambda
    // changes a copy of the environment, so the check after it runs without the variable.
    EXPECT_TRUE(QVSUInstallationTarget::inspect(m_prefix + QStringLiteral("/bin/zinnor"), [&] {
                    QProcessEnvironment flatpak = environment;
                    flatpak.insert(QStringLiteral("FLATPAK_ID"), QStringLiteral("org.zinnor.Zinnor"));
                    return flatpak;
                }()).isManaged());
    // A build tree never replaces itself.
    ASSERT_TRUE(QVTest::writeFile(m_prefix + QStringLiteral("/CMakeCache.txt"), "x"));
    EXPECT_FALSE(QVSUInstallationTarget::inspect(m_prefix + QStringLiteral("/bin/zinnor"), environment).isInstallableInPlace());
}

TEST_F(UpdateInstallation, TheDebianPackagesCopyInUsrIsLeftToDpkg)
{
    // This test runs the real tool against a private database, so it is skipped where dpkg is not
    // installed.
    const QString dpkgQuery = QStandardPaths::findExecutable(QStringLiteral("dpkg-query"));
    if (dpkgQuery.isEmpty())
        GTEST_SKIP() << "no dpkg-query on this system";
    // A dpkg database of the test's own (dpkg-query reads DPKG_ADMINDIR), in
    // which the package zinnor owns the program as the Debian package
    // installs it, in /usr.
    const QString database = m_folder.filePath(QStringLiteral("dpkg"));
    // The blank line at the end closes the package's entry in the status file. Ownership itself
    // comes from the file list written next.
    ASSERT_TRUE(QVTest::writeFile(database + QStringLiteral("/status"),
                                  "Package: zinnor\nStatus: install ok installed\nPriority: optional\nSection: utils\n"
                                  "Maintainer: Zinnor Project <packages@zinnor.org>\nArchitecture: all\n"
                                  "Version: 0.1.0-1\nDescription: Keyboard launcher\n\n"));
    ASSERT_TRUE(QVTest::writeFile(database + QStringLiteral("/info/zinnor.list"),
                                  "/.\n/usr\n/usr/bin\n/usr/bin/zinnor\n/usr/libexec/zinnor\n/usr/share/zinnor\n"));
    ASSERT_TRUE(QDir().mkpath(database + QStringLiteral("/updates")));
    QProcessEnvironment environment;
    environment.insert(QStringLiteral("PATH"), QFileInfo(dpkgQuery).path());
    environment.insert(QStringLiteral("DPKG_ADMINDIR"), database);

    // The test creates nothing under /usr; the answer has to come from the path and the database
    // alone.
    const QVSUInstallationTarget packaged = QVSUInstallationTarget::inspect(QStringLiteral("/usr/bin/zinnor"), environment);
    EXPECT_TRUE(packaged.isManaged()) << packaged.reason().toStdString();
    EXPECT_EQ(packaged.prefix(), QStringLiteral("/usr"));
    EXPECT_TRUE(packaged.reason().contains(QLatin1String("/usr/bin/zinnor"))) << packaged.reason().toStdString();
    // A copy no package owns is not the package manager's.
    EXPECT_FALSE(QVSUInstallationTarget::inspect(QStringLiteral("/usr/local/bin/zinnor"), environment).isManaged());
    // With the list gone and the status file emptied, the same path is no longer owned. That shows
    // the earlier answer came from the database and not from the location in /usr.
    ASSERT_TRUE(QFile::remove(database + QStringLiteral("/info/zinnor.list")));
    ASSERT_TRUE(QVTest::writeFile(database + QStringLiteral("/status"), ""));
    EXPECT_FALSE(QVSUInstallationTarget::inspect(QStringLiteral("/usr/bin/zinnor"), environment).isManaged());
}

// The whole way through a real driver: feed, download, signature, unpacking,
// the window's "Install and Relaunch", the replacement and the relaunch.
class UpdateInstallationFlow : public UpdateInstallation
{
protected:
    // Runs once, before the first test of the suite connects a driver to the server.
    static void SetUpTestSuite() { UpdateTestServer::trustFixtureCertificate(); }

    void SetUp() override
    {
        // The base SetUp comes first because it sets m_prefix, which the installation target below
        // needs.
        UpdateInstallation::SetUp();
        // sodium_init returns 1 when the library is already initialised, as in every test after
        // the first, so only negative values are failures.
        ASSERT_GE(sodium_init(), 0);
        crypto_sign_keypair(m_publicKey, m_secretKey);
        // The driver now checks downloads against this test's own key, the counterpart of the
        // secret key that sign() uses.
        QVSUSignature::setPublicKeyOverride(QByteArray(reinterpret_cast<const char *>(m_publicKey), sizeof m_publicKey));
        QVSUVersion::setInstalledVersionOverride(m_installed);
        QVSUInstallationTarget::setCurrent(QVSUInstallationTarget(m_prefix, QVSUInstallationTarget::Kind::UserTree, {}));
        // Records the message and never calls the callback, so an alert neither blocks the test
        // nor gets an answer.
        QVSUDriver::setAlertPresenter([this](const QVSUAlert &alert, QWidget *, std::function<void(int)>) { m_alerts << alert.message; });
        // Relaunching and quitting are only recorded, so the test process carries on. Both hooks
        // capture this fixture and must be cleared before it goes away.
        QVSUDriver::setApplicationHooks({[this](const QString &program) { m_relaunched << program; }, [this] { ++m_quit; }});
    }
    void TearDown() override
    {
        // The driver goes first, while the hooks and overrides it may use are still in place.
        m_driver.reset();
        QVSUDriver::setAlertPresenter(nullptr);
        QVSUDriver::setApplicationHooks({});
        QVSUSignature::setPublicKeyOverride(std::nullopt);
        QVSUVersion::setInstalledVersionOverride(std::nullopt);
        QVSUInstallationTarget::setCurrent(std::nullopt);
    }

    QByteArray archiveOf(const QString &tree, const QByteArray &top, QList<ArchiveEntry> more = {})
    {
        QList<ArchiveEntry> entries;
        QDirIterator walk(tree, QDir::Files, QDirIterator::Subdirectories);
        while (walk.hasNext()) {
            const QString path = walk.next();
            // Only files are added, under the given top folder, and their modes are reduced to
            // 0755 or 0644. The program's 0705 therefore becomes 0755 in the archive.
            entries.append({top + "/" + QDir(tree).relativeFilePath(path).toUtf8(), ArchiveEntry::File, QVTest::readFile(path),
                            mode_t(walk.fileInfo().isExecutable() ? 0755 : 0644)});
        }
        entries += more;
        return writeArchive(ArchiveKind::TarGzip, entries);
    }

    // Leaves the driver at the point where installation is offered; the caller then calls
    // startInstaller. Its assertions end only this function, so a caller carries on after a
    // failure here. It can be called repeatedly, since each call creates a new driver.
    void offer(const QByteArray &archive, const QString &mechanism, const QString &object)
    {
        QVariantMap properties{
            {QStringLiteral("BundleVersion"), QStringLiteral("0.2.10001")},
            {QStringLiteral("BundleShortVersionString"), QStringLiteral("0.2")},
            {QStringLiteral("InstallationObject"), object},
            {QStringLiteral("InstallationMechanism"), mechanism},
            {QStringLiteral("DownloadURL"), m_server.url(QStringLiteral("/zinnor-0.2.tar.gz")).toString()},
            {QStringLiteral("DownloadPageURL"), QStringLiteral("https://zinnor.org/download")},
            {QStringLiteral("DownloadSignature"), sign(archive)},
        };
        // Both routes must exist before the driver starts, because its check requests the feed and
        // then the archive named in it.
        m_server.setRoute(QStringLiteral("/zinnor-0.2.tar.gz"), {200, archive});
        m_server.setRoute(QStringLiteral("/feed"), {200, QVPropertyList::toData(QVariantList{properties}, QVPropertyList::Format::XML)});
        m_driver = std::make_unique<QVSUDriver>(nullptr, m_server.url(QStringLiteral("/feed")));
        m_driver->checkForUpdateInteractively(true, nullptr);
        // Feed and archive arrive asynchronously, so each step waits for the driver's state. The
        // choice may only be given once the driver is waiting for it.
        ASSERT_TRUE(QVTest::waitUntil([this] { return m_driver->state() == QVSUDriver::State::AwaitingChoice; }));
        m_driver->dialogFinishedWithChoice(QVSUChoice::Install);
        ASSERT_TRUE(QVTest::waitUntil([this] { return m_driver->state() == QVSUDriver::State::OfferingInstallation; }));
    }

    QString sign(const QByteArray &data)
    {
        unsigned char signature[crypto_sign_BYTES];
        // A detached signature over the exact archive bytes, encoded as Base64 for the feed. Its
        // length is always crypto_sign_BYTES, so the length output is not needed.
        crypto_sign_detached(signature, nullptr, reinterpret_cast<const unsigned char *>(data.constData()), quint64(data.size()), m_secretKey);
        return QString::fromLatin1(QByteArray(reinterpret_cast<const char *>(signature), sizeof signature).toBase64());
    }

    UpdateTestServer m_server;
    unsigned char m_publicKey[crypto_sign_PUBLICKEYBYTES];
    unsigned char m_secretKey[crypto_sign_SECRETKEYBYTES];
    std::unique_ptr<QVSUDriver> m_driver;
    QStringList m_alerts;
    QStringList m_relaunched;
    int m_quit = 0;
};

TEST_F(UpdateInstallationFlow, InstallAndRelaunchReplacesTheTree)
{
    offer(archiveOf(m_new, "zinnor"), QStringLiteral("ReplaceBundle"), QStringLiteral("zinnor"));
    auto *window = m_driver->windowController();
    ASSERT_NE(window, nullptr);
    m_driver->startInstaller(); // the download view's "Install and Relaunch"
    // The tree is compared only after the relaunch was requested, because the installation has to
    // be complete by then.
    ASSERT_TRUE(QVTest::waitUntil([this] { return !m_relaunched.isEmpty(); }));
    EXPECT_EQ(m_relaunched, QStringList{m_prefix + QStringLiteral("/bin/zinnor")});
    // Modes are left out because the archive stores 0755 where the source tree has 0705. The
    // execute permission is checked separately below.
    EXPECT_EQ(snapshot(m_prefix, false), snapshot(m_new, false));
    EXPECT_TRUE(QFileInfo(m_prefix + QStringLiteral("/bin/zinnor")).isExecutable());
}

TEST_F(UpdateInstallationFlow, WrongTreeLeavesTheInstallationUntouched)
{
    const QStringList before = snapshot(m_prefix);
    // This must happen before archiveOf reads the tree. The archive is then signed as usual, so
    // the driver gets as far as offering it and the refusal comes from the tree's identifier.
    QVTest::writeFile(m_new + QStringLiteral("/share/zinnor/Info.plist"), infoPlist(QStringLiteral("org.example.Other"), QStringLiteral("0.2.10001")));
    offer(archiveOf(m_new, "zinnor"), QStringLiteral("ReplaceBundle"), QStringLiteral("zinnor"));
    m_driver->startInstaller();
    // No wait is needed: the driver has reached its error state by the time startInstaller
    // returns.
    EXPECT_EQ(m_driver->state(), QVSUDriver::State::ShowingError);
    EXPECT_TRUE(m_relaunched.isEmpty());
    EXPECT_EQ(snapshot(m_prefix), before);
}

TEST_F(UpdateInstallationFlow, InstallationObjectIsOneNameInsideTheArchive)
{
    // A good tree lies outside the archive; the archive holds one too.
    const QStringList before = snapshot(m_prefix);
    // The first is an absolute path to a good tree on disk. The next two lead to the right folder
    // in the archive but are not plain names, so resolving to something valid is not enough.
    const QString objects[] = {m_new, QStringLiteral("zinnor/../zinnor"), QStringLiteral("zinnor/"), QStringLiteral("."),
                               QStringLiteral(".."), QString()};
    for (const QString &object : objects) {
        SCOPED_TRACE(object.toStdString());
        offer(archiveOf(m_new, "zinnor"), QStringLiteral("ReplaceBundle"), object);
        m_driver->startInstaller();
        EXPECT_EQ(m_driver->state(), QVSUDriver::State::ShowingError);
        EXPECT_TRUE(m_relaunched.isEmpty());
        EXPECT_EQ(snapshot(m_prefix), before);
    }
    // The one name itself installs.
    offer(archiveOf(m_new, "zinnor"), QStringLiteral("ReplaceBundle"), QStringLiteral("zinnor"));
    // The same archive installs under its plain name, which shows that the refusals above were due
    // to the name alone.
    m_driver->startInstaller();
    ASSERT_TRUE(QVTest::waitUntil([this] { return !m_relaunched.isEmpty(); }));
}

TEST_F(UpdateInstallationFlow, InstallerRunsWithItsArgumentsAndAFailureKeepsZinnor)
{
    const QString arguments = m_folder.filePath(QStringLiteral("arguments"));
    // The failing status must come first: m_quit is never reset, so it is still 0 after status 3
    // and becomes 1 after status 0.
    for (const int status : {3, 0}) {
        SCOPED_TRACE(status);
        const QByteArray script = "#!/bin/sh\necho \"$@\" > '" + arguments.toUtf8() + "'\nexit " + QByteArray::number(status) + "\n";
        // The Info.plist beside the installer carries the announced identifier and version,
        // without which the installer would not be started.
        offer(writeArchive(ArchiveKind::TarGzip, {{"Install Zinnor", ArchiveEntry::File, script, 0755},
                                                  {"Info.plist", ArchiveEntry::File, infoPlist(QStringLiteral("org.zinnor.Zinnor"), QStringLiteral("0.2.10001"))}}),
              QStringLiteral("Installer"), QStringLiteral("Install Zinnor"));
        m_driver->startInstaller();
        // The shell creates the file before echo writes to it, so its existence alone proves too
        // little. Waiting for the outcome as well means the script has ended.
        ASSERT_TRUE(QVTest::waitUntil([&] { return QFileInfo::exists(arguments) && (status ? m_driver->state() == QVSUDriver::State::ShowingError : m_quit == 1); }));
        EXPECT_EQ(QVTest::readFile(arguments), "-startedBySoftwareUpdate YES\n");
        EXPECT_EQ(m_quit, status ? 0 : 1);
        // Otherwise the next round's wait and its argument check could be satisfied by this
        // round's file.
        QFile::remove(arguments);
    }
}

TEST_F(UpdateInstallationFlow, InstallerRunsOnlyForTheAnnouncedVersion)
{
    // A signed archive of another version offered under the feed's entry
    // (an older one replayed): its installer never runs.
    const QString ran = m_folder.filePath(QStringLiteral("ran"));
    // The script's only effect is a file, so a missing file afterwards means that it did not run.
    const QByteArray script = "#!/bin/sh\ntouch '" + ran.toUtf8() + "'\n";
    const struct
    {
        const char *what;
        // Archive entries placed next to the installer. The installer is the same in every row, so
        // only these decide the outcome.
        QList<ArchiveEntry> beside;
    } cases[] = {
        {"older version", {{"Info.plist", ArchiveEntry::File, infoPlist(QStringLiteral("org.zinnor.Zinnor"), QStringLiteral("0.1.9999"))}}},
        {"newer than announced", {{"Info.plist", ArchiveEntry::File, infoPlist(QStringLiteral("org.zinnor.Zinnor"), QStringLiteral("0.3.10002"))}}},
        {"another program", {{"Info.plist", ArchiveEntry::File, infoPlist(QStringLiteral("org.example.Other"), QStringLiteral("0.2.10001"))}}},
        {"no version", {{"Info.plist", ArchiveEntry::File, QVPropertyList::toData(QVariantMap{{QStringLiteral("CFBundleIdentifier"), QStringLiteral("org.zinnor.Zinnor")}}, QVPropertyList::Format::XML)}}},
        {"no Info.plist", {}},
        {"Info.plist only inside a folder", {{"zinnor/Info.plist", ArchiveEntry::File, infoPlist(QStringLiteral("org.zinnor.Zinnor"), QStringLiteral("0.2.10001"))}}},
    };
    // The version must match the announced 0.2.10001, so 0.3.10002 is refused just like 0.1.9999.
    // A fitting Info.plist one folder down does not count either.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        m_alerts.clear();
        // offer() signs each archive correctly, so the signature check passes and the refusal has
        // to come from the Info.plist.
        offer(writeArchive(ArchiveKind::TarGzip, QList<ArchiveEntry>{{"Install Zinnor", ArchiveEntry::File, script, 0755}} + c.beside),
              QStringLiteral("Installer"), QStringLiteral("Install Zinnor"));
        m_driver->startInstaller();
        EXPECT_EQ(m_driver->state(), QVSUDriver::State::ShowingError);
        EXPECT_EQ(m_quit, 0);
        EXPECT_FALSE(QFileInfo::exists(ran));
    }
}

TEST_F(UpdateInstallationFlow, ManagedCopyFetchesNothing)
{
    // Replaces the user tree target from SetUp. It must be set before the check starts, which ends
    // at once for a managed copy without asking the server.
    QVSUInstallationTarget::setCurrent(QVSUInstallationTarget(m_prefix, QVSUInstallationTarget::Kind::Managed, {}));
    m_driver = std::make_unique<QVSUDriver>(nullptr, m_server.url(QStringLiteral("/feed")));
    m_driver->checkForUpdateInteractively(true, nullptr);
    EXPECT_EQ(m_driver->state(), QVSUDriver::State::Terminated);
    EXPECT_EQ(m_alerts, QStringList{QStringLiteral("Zinnor is managed by your package manager")});
    EXPECT_TRUE(m_server.requests().isEmpty());
}

TEST_F(UpdateInstallationFlow, CopyOwnedByDpkgLeavesUpdatesToIt)
{
    // dpkg says it owns this program, as it does for a packaged Zinnor.
    const QString tools = m_folder.filePath(QStringLiteral("tools"));
    const QString asked = m_folder.filePath(QStringLiteral("asked"));
    // Writes each argument on its own line for the check at the end, then claims ownership of the
    // path it was given.
    ASSERT_TRUE(QVTest::writeFile(tools + QStringLiteral("/dpkg-query"),
                                  "#!/bin/sh\nprintf '%s\\n' \"$@\" > '" + asked.toUtf8() + "'\necho \"zinnor: $2\"\n"));
    QFile::setPermissions(tools + QStringLiteral("/dpkg-query"), QFile::ReadOwner | QFile::ExeOwner);
    const QByteArray path = qgetenv("PATH");
    // The fake tool goes in front of the existing PATH, so it is found before a real dpkg-query.
    // The checks up to the restoring call are expectations, which do not return early, so PATH is
    // always put back.
    qputenv("PATH", tools.toUtf8() + ':' + path);
    // The driver looks at the running program's installation itself.
    QVSUInstallationTarget::setCurrent(std::nullopt);
    m_server.setRoute(QStringLiteral("/feed"), {200, QVPropertyList::toData(QVariantList{}, QVPropertyList::Format::XML)});
    // A background check on a managed copy ends silently, while one the user asked for explains
    // itself with an alert.
    for (const bool interactively : {false, true}) {
        SCOPED_TRACE(interactively);
        m_alerts.clear();
        m_driver = std::make_unique<QVSUDriver>(nullptr, m_server.url(QStringLiteral("/feed")));
        m_driver->checkForUpdateInteractively(interactively, nullptr);
        EXPECT_EQ(m_driver->state(), QVSUDriver::State::Terminated);
        EXPECT_EQ(m_alerts, interactively ? QStringList{QStringLiteral("Zinnor is managed by your package manager")} : QStringList());
    }
    qputenv("PATH", path);
    // PATH no longer leads to the fake tool, so this answer relies on what was found during the
    // checks above.
    EXPECT_TRUE(QVSUInstallationTarget::current().isManaged());
    // The tool was asked about the running test program itself, with the /proc link resolved to
    // the real path.
    EXPECT_EQ(QVTest::readFile(asked), "-S\n" + QFile::encodeName(QFileInfo(QStringLiteral("/proc/self/exe")).canonicalFilePath()) + "\n");
    EXPECT_TRUE(m_server.requests().isEmpty());
}

} // namespace

} // namespace zinnor

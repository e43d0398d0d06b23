/*
 * Checks that update archives unpack into a folder with tamed permissions, and that an archive
 * with an entry reaching outside that folder is refused with nothing left on disk. Archives are
 * built in memory by writeArchive() and saved below "download" in the fixture's temporary folder,
 * with "unpacked" beside them as the usual destination. The tests call QVSUArchive directly with a
 * path, a format and a destination; the last two go through QVSUUnarchiver, which picks the format
 * and destination itself and reports to a delegate. Tests that unpack in a loop empty "download"
 * between rounds, because their checks look at what exists there afterwards.
 */
#include "QVSUArchive.h"
#include "QVSUUnarchiver.h"
#include "TestSupport.h"
#include "UpdateArchiveWriter.h"
#include "WithoutPlugins.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <sys/stat.h>

namespace zinnor {

namespace {

// Uses lstat, so a symbolic link yields its own mode and not its target's. The mask drops the file
// type but keeps the set-id and sticky bits: 0100755 becomes 0755, and 0104755 stays visible as
// 04755. A path that cannot be read gives 0, which matches none of the modes expected here.
mode_t modeOf(const QString &path)
{
    // The word "struct" is needed, since stat is also the name of a function.
    struct stat status = {};
    if (::lstat(QFile::encodeName(path).constData(), &status) != 0)
        return 0;
    return status.st_mode & 07777;
}

class UpdateArchive : public testing::Test
{
protected:
    // A fatal failure in SetUp() makes GoogleTest skip the test's body, so no test runs without
    // its folder.
    void SetUp() override { ASSERT_TRUE(m_folder.isValid()); }

    // The archive written into its own folder "download/" of the test's folder.
    QString archive(const QString &name, ArchiveKind kind, const QList<ArchiveEntry> &entries)
    {
        // The "download" folder may be missing, at the start of a test or after a loop removed it,
        // so the tests depend on writeFile() creating it.
        const QString path = m_folder.filePath(QStringLiteral("download/") + name);
        // EXPECT and not ASSERT: the fatal form returns without a value, which a function
        // returning QString does not allow.
        EXPECT_TRUE(QVTest::writeFile(path, writeArchive(kind, entries)));
        return path;
    }
    // The same place QVSUUnarchiver chooses by itself, as UnarchiverReportsOnTheMainThread checks,
    // so both ways of unpacking can share it.
    QString destination() const { return m_folder.filePath(QStringLiteral("download/unpacked")); }

    QTemporaryDir m_folder;
};

TEST_F(UpdateArchive, UnpacksEveryKindIntoAFreshPrivateFolder)
{
    // The modes are wider than an update may keep, to show what is taken away: 04777 must end as
    // 0755, 0666 as 0644 and the folder's 0777 as 0755. The program's text is split after "\x7f"
    // because a hex escape takes in every hex digit that follows, and the E of "ELF" is one.
    const QList<ArchiveEntry> tree{
        {"./", ArchiveEntry::Folder, {}, 0755},
        {"zinnor/", ArchiveEntry::Folder, {}, 0777},
        {"zinnor/bin/zinnor", ArchiveEntry::File, "\x7f" "ELF program", 04777},
        {"zinnor/share/zinnor/Info.plist", ArchiveEntry::File, "plist", 0666},
        {"zinnor/share/zinnor/link", ArchiveEntry::Link, "Info.plist", 0777},
    };
    for (const auto &[name, kind] : {std::pair{"update.tar.gz", ArchiveKind::TarGzip}, std::pair{"update.tgz", ArchiveKind::TarGzip},
                                      std::pair{"update.tar.bz2", ArchiveKind::TarBzip2}, std::pair{"update.zip", ArchiveKind::Zip}}) {
        SCOPED_TRACE(name);
        QDir(m_folder.filePath(QStringLiteral("download"))).removeRecursively();
        const QString path = archive(QString::fromLatin1(name), kind, tree);
        // The format comes from the file's name, so the names in the loop matter: "update.tgz" and
        // "update.tar.gz" hold the same kind of archive and must both be recognised.
        const std::optional<QVSUArchive::Format> format = QVSUArchive::formatForPath(path);
        // Fatal, because *format below is undefined for an empty optional.
        ASSERT_TRUE(format);
        QVError error;
        ASSERT_TRUE(QVSUArchive::extract(path, *format, destination(), &error)) << error.toString().toStdString();
        EXPECT_EQ(modeOf(destination()), 0700u);
        EXPECT_EQ(QVTest::readFile(destination() + QStringLiteral("/zinnor/bin/zinnor")), "\x7f" "ELF program");
        // No set-id bit, nothing writable by others.
        EXPECT_EQ(modeOf(destination() + QStringLiteral("/zinnor/bin/zinnor")), 0755u);
        EXPECT_EQ(modeOf(destination() + QStringLiteral("/zinnor/share/zinnor/Info.plist")), 0644u);
        EXPECT_EQ(modeOf(destination() + QStringLiteral("/zinnor")), 0755u);
        // The archive stores the relative target "Info.plist"; symLinkTarget() returns it as an
        // absolute path, seen from the link's folder.
        EXPECT_EQ(QFileInfo(destination() + QStringLiteral("/zinnor/share/zinnor/link")).symLinkTarget(),
                  destination() + QStringLiteral("/zinnor/share/zinnor/Info.plist"));
    }
}

TEST_F(UpdateArchive, WithoutItsPluginNothingIsUnpackedAndTheLogNamesIt)
{
    const QString path = archive(QStringLiteral("update.tar.gz"), ArchiveKind::TarGzip,
                                 {{"zinnor/bin/zinnor", ArchiveEntry::File, "program", 0755}});
    QVTest::LogCapture log;
    {
        // Lives only to the end of this block. The extraction after the block uses the same
        // archive and must succeed, so an earlier failure for lack of the plugin must not be
        // remembered.
        const QVTest::WithoutPlugins without;
        QVError error;
        EXPECT_FALSE(QVSUArchive::check(path, QVSUArchive::Format::TarGzip, &error));
        EXPECT_FALSE(error.isNull());
        EXPECT_FALSE(QVSUArchive::extract(path, QVSUArchive::Format::TarGzip, destination(), &error));
        EXPECT_FALSE(QFileInfo::exists(destination()));
        // Both check() and extract() failed above, yet the log may name the plugin just once.
        EXPECT_EQ(without.mentions(log.messages(), "archive"), 1);
    }
    QVError error;
    ASSERT_TRUE(QVSUArchive::extract(path, QVSUArchive::Format::TarGzip, destination(), &error))
        << error.toString().toStdString();
    EXPECT_EQ(QVTest::readFile(destination() + QStringLiteral("/zinnor/bin/zinnor")), "program");
}

TEST_F(UpdateArchive, RefusesEntriesThatLeaveTheTreeBeforeWritingAnything)
{
    struct Case
    {
        const char *name;
        ArchiveEntry bad;
    };
    // Each entry breaks the rules in its own way. Unpacked at the destination, "zinnor/../../x"
    // would land in "download/x", and "../../.." seen from "unpacked/zinnor" is the test's own
    // folder, two levels above "unpacked".
    const Case cases[] = {
        {"parent", {"zinnor/../../x", ArchiveEntry::File, "evil"}},
        {"absolute", {"/etc/x", ArchiveEntry::File, "evil"}},
        {"link to root", {"zinnor/root", ArchiveEntry::Link, "/"}},
        {"link upwards", {"zinnor/up", ArchiveEntry::Link, "../../.."}},
        {"fifo", {"zinnor/fifo", ArchiveEntry::Fifo}},
        {"hard link", {"zinnor/hard", ArchiveEntry::HardLink, "/etc/passwd"}},
    };
    for (const Case &c : cases) {
        for (const ArchiveKind kind : {ArchiveKind::TarGzip, ArchiveKind::Zip}) {
            SCOPED_TRACE(std::string(c.name) + (kind == ArchiveKind::Zip ? " zip" : " tar"));
            QDir(m_folder.filePath(QStringLiteral("download"))).removeRecursively();
            if (kind == ArchiveKind::Zip && (c.bad.kind == ArchiveEntry::Fifo || c.bad.kind == ArchiveEntry::HardLink))
                continue; // zip archives hold neither
            // The bad entry comes last: the good ones before it are not written either.
            const QString path = archive(kind == ArchiveKind::Zip ? QStringLiteral("u.zip") : QStringLiteral("u.tar.gz"), kind,
                                         {{"zinnor/", ArchiveEntry::Folder, {}, 0755}, {"zinnor/good", ArchiveEntry::File, "good"}, c.bad});
            QVError error;
            EXPECT_FALSE(QVSUArchive::extract(path, *QVSUArchive::formatForPath(path), destination(), &error));
            EXPECT_FALSE(error.localizedDescription().isEmpty());
            EXPECT_FALSE(QFileInfo::exists(destination()));
            EXPECT_FALSE(QFileInfo::exists(m_folder.filePath(QStringLiteral("x"))));
            // The listing must match exactly, so a stray "x" or a leftover working folder beside
            // the archive fails the test as well.
            EXPECT_EQ(QVTest::entries(m_folder.filePath(QStringLiteral("download"))), QStringList{QFileInfo(path).fileName()});
        }
    }
}

// Links that each look inside on their own and reach "/etc" together:
// "l" is the unpacked folder, every "m<n>" one folder further up, and
// "etc" the system's from the top.
QList<ArchiveEntry> linksUpToEtc(const QString &destination)
{
    QList<ArchiveEntry> entries{{"zinnor/", ArchiveEntry::Folder, {}, 0755}, {"zinnor/l", ArchiveEntry::Link, ".."}};
    QByteArray previous = "l";
    // One link is needed for each level up to the root, which is the number of slashes in the
    // clean path. For "/tmp/t/download/unpacked" that is 4: "m1" is "l/..", thus
    // "/tmp/t/download", "m2" is "/tmp/t", "m3" is "/tmp" and "m4" is "/", so that "m4/etc" is
    // "/etc".
    for (qsizetype up = 1; up <= QDir::cleanPath(destination).count(u'/'); ++up) {
        const QByteArray name = "m" + QByteArray::number(up);
        entries.append({"zinnor/" + name, ArchiveEntry::Link, previous + "/.."});
        previous = name;
    }
    entries.append({"zinnor/etc", ArchiveEntry::Link, previous + "/etc"});
    return entries;
}

TEST_F(UpdateArchive, RefusesLinksThatLeaveTheTreeThroughEachOther)
{
    for (const ArchiveKind kind : {ArchiveKind::TarGzip, ArchiveKind::Zip}) {
        SCOPED_TRACE(kind == ArchiveKind::Zip ? "zip" : "tar");
        QDir(m_folder.filePath(QStringLiteral("download"))).removeRecursively();
        // Taken one by one, the targets look harmless: "m1/.." read as plain text from "zinnor" is
        // just "zinnor" again. Only following "m1" as a link shows the step out. In the reversed
        // list a link comes before those it leads through, so a check that knows only the entries
        // read so far would miss it.
        const QList<ArchiveEntry> links = linksUpToEtc(destination());
        // In the archive's order and with the last link first.
        for (const QList<ArchiveEntry> &entries : {links, QList<ArchiveEntry>(links.crbegin(), links.crend())}) {
            const QString path = archive(kind == ArchiveKind::Zip ? QStringLiteral("u.zip") : QStringLiteral("u.tar.gz"), kind, entries);
            QVError error;
            EXPECT_FALSE(QVSUArchive::extract(path, *QVSUArchive::formatForPath(path), destination(), &error));
            // The error has to speak of a link, so that a refusal for another reason does not pass
            // as this one.
            EXPECT_TRUE(error.localizedDescription().contains(QLatin1String("link"))) << error.toString().toStdString();
            EXPECT_FALSE(QFileInfo::exists(destination()));
            EXPECT_EQ(QVTest::entries(m_folder.filePath(QStringLiteral("download"))), QStringList{QFileInfo(path).fileName()});
            QFile::remove(path);
        }
    }
}

TEST_F(UpdateArchive, LinksThroughLinksThatStayInsideAreUnpacked)
{
    // The counterpart to the refusals above. "bin/info" goes to "lib/current", on to "lib/v1" and
    // from there to "share/zinnor"; the ".." then means "share", and "zinnor/Info.plist" below it
    // is the file. Shortening "current/.." as text would give "lib/zinnor/Info.plist", which does
    // not exist.
    const QString path = archive(QStringLiteral("u.tar.gz"), ArchiveKind::TarGzip,
                                 {{"zinnor/share/zinnor/Info.plist", ArchiveEntry::File, "plist"},
                                  {"zinnor/lib/current", ArchiveEntry::Link, "v1"},
                                  {"zinnor/lib/v1", ArchiveEntry::Link, "../share/zinnor"},
                                  {"zinnor/bin/info", ArchiveEntry::Link, "../lib/current/../zinnor/Info.plist"}});
    QVError error;
    ASSERT_TRUE(QVSUArchive::extract(path, QVSUArchive::Format::TarGzip, destination(), &error)) << error.toString().toStdString();
    EXPECT_EQ(QVTest::readFile(destination() + QStringLiteral("/zinnor/bin/info")), "plist");
}

TEST_F(UpdateArchive, RefusesMoreEntriesThanAnUpdateHas)
{
    QList<ArchiveEntry> many;
    // The loop includes the limit itself, so the archive holds exactly one entry too many.
    for (qint64 index = 0; index <= QVSUArchive::MaximumEntries; ++index)
        many.append({"f" + QByteArray::number(index), ArchiveEntry::File, {}});
    const QString path = archive(QStringLiteral("u.tar.gz"), ArchiveKind::TarGzip, many);
    QVError error;
    EXPECT_FALSE(QVSUArchive::extract(path, QVSUArchive::Format::TarGzip, destination(), &error));
    // The number is written out here and does not follow MaximumEntries: a new limit needs a new
    // text.
    EXPECT_TRUE(error.localizedDescription().contains(QLatin1String("20000")));
    EXPECT_FALSE(QFileInfo::exists(destination()));
}

TEST_F(UpdateArchive, DamagedOrMislabelledArchivesAreRefused)
{
    // The name and the format passed both say tar, while the bytes are a zip, so the content has
    // to decide.
    const QString zipNamedTar = m_folder.filePath(QStringLiteral("download/u.tar.gz"));
    ASSERT_TRUE(QVTest::writeFile(zipNamedTar, writeArchive(ArchiveKind::Zip, {{"a", ArchiveEntry::File, "a"}})));
    QVError error;
    EXPECT_FALSE(QVSUArchive::extract(zipNamedTar, QVSUArchive::Format::TarGzip, destination(), &error));
    QByteArray truncated = writeArchive(ArchiveKind::TarGzip, {{"a", ArchiveEntry::File, QByteArray(100000, 'a')}});
    // Half of the compressed stream is missing, so its beginning reads well and the damage shows
    // only while unpacking.
    truncated.truncate(truncated.size() / 2);
    const QString cut = m_folder.filePath(QStringLiteral("download/cut.tar.gz"));
    ASSERT_TRUE(QVTest::writeFile(cut, truncated));
    EXPECT_FALSE(QVSUArchive::extract(cut, QVSUArchive::Format::TarGzip, m_folder.filePath(QStringLiteral("cut")), &error));
}

TEST_F(UpdateArchive, UnarchiverByNameAsWritten)
{
    // None of these files is created, so the answer rests on the name alone. Case counts: "u.zip"
    // is taken and "u.ZIP" is not.
    const struct
    {
        const char *name;
        bool accepted;
    } cases[] = {{"u.tar.gz", true}, {"u.tgz", true}, {"u.tar.bz2", true}, {"u.zip", true},
                 {"u.tbz", false}, {"u.dmg", false}, {"u.DMG", false}, {"u.ZIP", false}, {"update", false}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(bool(QVSUUnarchiver::unarchiverWithPackagePath(m_folder.filePath(QString::fromLatin1(c.name)), nullptr)),
                  c.accepted);
    }
}

// A null error means success, so it cannot tell "not finished yet" from "finished well"; the
// separate flag does.
class RecordingDelegate : public QVSUUnarchiverDelegate
{
public:
    void unarchiverFinished(QVSUUnarchiver *, const QVError &finishedError) override
    {
        finished = true;
        error = finishedError;
    }
    bool finished = false;
    QVError error;
};

TEST_F(UpdateArchive, UnarchiverReportsOnTheMainThread)
{
    const QString path = archive(QStringLiteral("update.zip"), ArchiveKind::Zip, {{"zinnor/bin/zinnor", ArchiveEntry::File, "x", 0755}});
    // Declared before the unarchiver that is given its address, so it is destroyed after it. The
    // same holds for "other" and "stopped" below.
    RecordingDelegate delegate;
    auto unarchiver = QVSUUnarchiver::unarchiverWithPackagePath(path, &delegate);
    ASSERT_TRUE(unarchiver);
    unarchiver->start();
    ASSERT_TRUE(QVTest::waitUntil([&] { return delegate.finished; }));
    EXPECT_FALSE(delegate.error);
    EXPECT_EQ(unarchiver->unarchivedContentPath(), destination());
    EXPECT_EQ(QVTest::readFile(destination() + QStringLiteral("/zinnor/bin/zinnor")), "x");

    // An invalidated unarchiver reports nothing more.
    RecordingDelegate other;
    // A folder of its own, because "unpacked" from the first run still lies beside the first
    // archive.
    const QString second = archive(QStringLiteral("again/update.zip"), ArchiveKind::Zip, {{"a", ArchiveEntry::File, "a"}});
    auto stopped = QVSUUnarchiver::unarchiverWithPackagePath(second, &other);
    stopped->start();
    stopped->invalidate();
    stopped.reset();
    // Gives events already queued their turn, so a report posted before invalidate() would show up
    // in the next line.
    QVTest::spinEventLoop(0);
    EXPECT_FALSE(other.finished);
}

} // namespace

} // namespace zinnor

/*
 * Checks the small functions that read facts about the machine: its system version, processor,
 * mounted volumes, routes and file dates. Where it can, a test passes in a file or table with
 * known content and compares exact results; for the running machine it asserts just what holds on
 * any of them. Tests that need files make them in a temporary folder of their own, and no state
 * passes from one test to the next.
 */
#include "QVSystemFacts.h"
#include "TestSupport.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace zinnor {

namespace {

using QVTest::writeFile;

} // namespace

TEST(SystemFacts, OperatingSystemVersionComesFromOsRelease)
{
    QTemporaryDir folder;
    // Covers the ways a value may be written: in double quotes, in single quotes, bare, and with a
    // backslash, where rolling\-1 reads as rolling-1. The comment line has to be passed over.
    writeFile(folder.filePath("os-release"),
              "# comment\nNAME=\"Debian GNU/Linux\"\nVERSION_ID=\"12\"\n"
              "BUILD_ID=rolling\\-1\nPRETTY_NAME='x'\n");
    const auto version = QVReadOperatingSystemVersion(folder.filePath("os-release"));
    ASSERT_TRUE(version);
    EXPECT_EQ(version->productName, "Debian GNU/Linux");
    EXPECT_EQ(version->productVersion, "12");
    EXPECT_EQ(version->productBuildVersion, "rolling-1");

    writeFile(folder.filePath("no-build"), "NAME=Test\nVERSION_ID=1.0\n");
    const auto withKernel = QVReadOperatingSystemVersion(folder.filePath("no-build"));
    ASSERT_TRUE(withKernel);
    EXPECT_FALSE(withKernel->productBuildVersion.isEmpty()); // the kernel release
    // A file that cannot be read gives no value at all, rather than a version with empty fields.
    EXPECT_FALSE(QVReadOperatingSystemVersion(folder.filePath("missing")));

    // The running system's, in the fixed forms.
    const QString description = QVOperatingSystemVersionDescription();
    EXPECT_TRUE(description == "Unknown" || description.contains(" (Build ")) << description.toStdString();
    EXPECT_FALSE(QVOperatingSystemVersionString().isEmpty());
}

TEST(SystemFacts, ProcessorArchitectureNames)
{
    EXPECT_EQ(QVProcessorArchitectureNameForMachine("i386"), "Intel");
    EXPECT_EQ(QVProcessorArchitectureNameForMachine("Power Macintosh"), "PowerPC");
    EXPECT_EQ(QVProcessorArchitectureNameForMachine("arm64"), "arm64");
    EXPECT_FALSE(QVProcessorArchitectureName().isEmpty());
}

TEST(SystemFacts, MountedVolumesLeaveOutTheSystemsOwnFileSystems)
{
    // Fields are separated by spaces, so a space within a path is written as the octal escape \040
    // and must be turned back. /home stands in the table twice.
    const QByteArray table = "overlay / overlay rw 0 0\n"
                             "proc /proc proc rw 0 0\n"
                             "tmpfs /dev/shm tmpfs rw 0 0\n"
                             "/dev/sdb1 /media/ann/My\\040Disk vfat rw 0 0\n"
                             "/dev/sdc1 /run/media/ann/USB ext4 rw 0 0\n"
                             "/dev/sdd1 /run/user/1000/doc fuse rw 0 0\n"
                             "/dev/sda2 /home ext4 rw 0 0\n"
                             "/dev/sda2 /home ext4 rw 0 0\n";
    // The result keeps the table's order. /proc, /dev/shm and the mount under /run/user are left
    // out, while /run/media stays in, so /run as a whole is not excluded.
    EXPECT_EQ(QVMountedVolumePathsInTable(table, false),
              (QStringList{"/", "/media/ann/My Disk", "/run/media/ann/USB", "/home"}));
    // With the flag set the system's own mounts count as well: eight lines, less the repeated
    // /home, make seven.
    EXPECT_EQ(QVMountedVolumePathsInTable(table, true).size(), 7);
    EXPECT_TRUE(QVMountedVolumePaths(false).contains("/"));
}

TEST(SystemFacts, MountPointsOfPathsAndTheBootVolume)
{
    QTemporaryDir folder;
    const QSet<QString> mountPoints = QVMountPointsOfPaths({"/", folder.path(), folder.filePath("missing")});
    EXPECT_TRUE(mountPoints.contains("/"));
    // The temporary folder may lie on the root file system or on one of its own, so one or two
    // mount points are both right.
    EXPECT_LE(mountPoints.size(), 2);
    EXPECT_FALSE(QVPathIsOnNonBootVolume("/"));
    // A path that does not exist and a null path both count as being on the boot volume.
    EXPECT_FALSE(QVPathIsOnNonBootVolume(folder.filePath("missing")));
    EXPECT_FALSE(QVPathIsOnNonBootVolume(QString()));
    // /proc is a file system of its own.
    EXPECT_TRUE(QVPathIsOnNonBootVolume("/proc/self"));
}

TEST(SystemFacts, RenameAndFileURLs)
{
    QTemporaryDir folder;
    // Resolved first, so that a link in the path of the temporary folder cannot make the expected
    // paths differ from the returned ones.
    const QString root = QFileInfo(folder.path()).canonicalFilePath();
    writeFile(root + "/a.txt");
    EXPECT_EQ(QVRenamePath(root + "/a.txt", root + "/b.txt"), root + "/b.txt");
    EXPECT_TRUE(QFileInfo::exists(root + "/b.txt"));
    // The file was renamed away above, so there is no source left, and failure shows as a null
    // path.
    EXPECT_TRUE(QVRenamePath(root + "/a.txt", root + "/c.txt").isNull());

    ASSERT_TRUE(QFile::link(root + "/b.txt", root + "/link"));
    const QStringList paths{root + "/link", root + "/missing", root + "/b.txt"};
    // The same three paths go through three functions. The first keeps every path as given, even
    // the missing one.
    EXPECT_EQ(QVFileURLsForPaths(paths),
              (QList<QUrl>{QUrl::fromLocalFile(root + "/link"), QUrl::fromLocalFile(root + "/missing"),
                           QUrl::fromLocalFile(root + "/b.txt")}));
    // Drops the missing path and follows the link, so b.txt appears twice: duplicates are not
    // removed.
    EXPECT_EQ(QVExistingFileURLsForPaths(paths),
              (QList<QUrl>{QUrl::fromLocalFile(root + "/b.txt"), QUrl::fromLocalFile(root + "/b.txt")}));
    // Drops the missing path too, but leaves the link under its own name.
    EXPECT_EQ(QVResolvedFileURLsForPaths(paths),
              (QList<QUrl>{QUrl::fromLocalFile(root + "/link"), QUrl::fromLocalFile(root + "/b.txt")}));
}

TEST(SystemFacts, WithoutAMetadataIndexDatesAreTheDistantPast)
{
    EXPECT_EQ(QVLastUsedDateOfPath("/"), QVDistantPast());
    EXPECT_EQ(QVDateAddedOfPath("/nowhere"), QVDistantPast());
    EXPECT_EQ(QVDistantPast().date().year(), 1);
}

TEST(SystemFacts, ReachabilityNeedsADefaultRouteOverAnInterfaceThatIsUp)
{
    // The lines follow the kernel's routing tables. A default route has an all-zero destination
    // and mask, and the lowest bit of the flags says that it is up: 0003 has it, 0002 does not.
    const QByteArray header = "Iface\tDestination\tGateway\tFlags\tRefCnt\tUse\tMetric\tMask\tMTU\tWindow\tIRTT\n";
    const QByteArray lanOnly = header + "eth0\t0000A8C0\t00000000\t0001\t0\t0\t0\t00FFFFFF\t0\t0\t0\n";
    const QByteArray withDefault = lanOnly + "eth0\t00000000\t0100A8C0\t0003\t0\t0\t0\t00000000\t0\t0\t0\n";
    const QByteArray defaultDown = lanOnly + "eth0\t00000000\t0100A8C0\t0002\t0\t0\t0\t00000000\t0\t0\t0\n";
    const QByteArray v6Default = QByteArray(32, '0') + " 00 " + QByteArray(32, '0')
        + " 00 fe800000000000000000000000000001"
          " 00000400 00000001 00000000 00000003 wlan0\n";
    // An all-zero destination here as well, but the flags 00200200 lack the lowest bit, so this is
    // no way out.
    const QByteArray v6Reject = QByteArray(32, '0') + " 00 " + QByteArray(32, '0') + " 00 " + QByteArray(32, '0')
        + " ffffffff 00000001 00000000 00200200 lo\n";
    EXPECT_FALSE(QVRoutingTablesHaveDefaultRoute(lanOnly, QByteArray()));
    EXPECT_TRUE(QVRoutingTablesHaveDefaultRoute(withDefault, QByteArray()));
    EXPECT_FALSE(QVRoutingTablesHaveDefaultRoute(defaultDown, v6Reject));
    EXPECT_TRUE(QVRoutingTablesHaveDefaultRoute(header, v6Default));
}

TEST(SystemFacts, ContactsAndCalendarsAreNotAvailableWithoutSources)
{
    EXPECT_TRUE(QVQuickLookURLForContactRecord("1234:ABPerson").isEmpty());
    QVError error;
    // Without a source the store is null and the reason is in error; a caller has to check the
    // pointer first.
    EXPECT_EQ(QVEventStoreWithAccessToEntityType(QVEventStoreEntityType::Reminder, &error), nullptr);
    EXPECT_EQ(error.domain(), QVEventStoreErrorDomain);
    EXPECT_EQ(error.localizedDescription(), "No calendars found");
}

} // namespace zinnor

/*
 * Checks that reading a file by path accepts regular files and links to them, and turns missing
 * files, FIFOs, devices, folders and oversized files into specific errors. The fixture gives its
 * tests a temporary directory in which they build these cases, while a few use paths under /dev
 * and /proc. The same expectations are applied at several levels: the whole-file read, the raw
 * descriptor, the QFile device, and then the property list, strings and desktop entry readers.
 * Calls that could hang on a FIFO run inside a helper that reports whether they returned. The last
 * test stands outside the fixture and works in the configuration directory named by the
 * environment.
 */
#include "QVBundle.h"
#include "QVDesktopApplications.h"
#include "QVDesktopEntry.h"
#include "QVPropertyList.h"
#include "QVRegularFile.h"
#include "QVStringsFile.h"
#include "TestSupport.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

namespace zinnor {

namespace {

// A file of the size that takes no room on disk.
bool makeSparseFile(const QString &path, qint64 size)
{
    // Truncating first drops what an earlier call left at the same path, so a loop may reuse one
    // name. The resize then extends the file without writing data, and the QFile destructor closes
    // it on return.
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.resize(size);
}

class RegularFile : public ::testing::Test
{
protected:
    // A fatal failure here keeps the test body from running, so no test works with paths in a
    // directory that was not created.
    void SetUp() override { ASSERT_TRUE(dir.isValid()); }
    QString path(const QString &name) const { return dir.filePath(name); }

    // GoogleTest builds a new fixture for each test, so names such as plain.txt don't collide
    // between tests. The directory and its contents are removed when the fixture is destroyed.
    QTemporaryDir dir;
};

} // namespace

TEST_F(RegularFile, ReadsRegularFilesAndLinksToThem)
{
    // The explicit length keeps the NUL in the middle: 4 + 1 + 5 = 10 bytes. Without it the array
    // would end after "some", and a read that stops at a NUL would go unnoticed.
    const QByteArray content("some\0bytes", 10);
    ASSERT_TRUE(QVTest::writeFile(path("plain.txt"), content));
    ASSERT_TRUE(QFile::link(path("plain.txt"), path("link.txt")));
    ASSERT_TRUE(QVTest::writeFile(path("empty.txt"), ""));
    for (const QString &name : {QStringLiteral("plain.txt"), QStringLiteral("link.txt")}) {
        QVError error;
        const auto data = QVReadRegularFile(path(name), 100, &error);
        ASSERT_TRUE(data) << error.toString().toStdString();
        EXPECT_EQ(*data, content);
        EXPECT_TRUE(error.isNull());
    }
    // An empty file is a success with zero bytes, which callers can tell from a failure because
    // the optional holds a value.
    const auto empty = QVReadRegularFile(path("empty.txt"), 100);
    ASSERT_TRUE(empty);
    EXPECT_TRUE(empty->isEmpty());

    // Files of the kernel report no size; their content is read all the same.
    const auto status = QVReadRegularFile(QStringLiteral("/proc/self/status"), 1 << 20);
    ASSERT_TRUE(status);
    EXPECT_TRUE(status->contains("Pid:"));
}

TEST_F(RegularFile, MissingFileIsNoSuchFile)
{
    // A missing parent folder and an empty path must give the same code as a missing file.
    for (const QString &missing : {path("absent"), path("absent/below"), QString()}) {
        QVError error;
        EXPECT_FALSE(QVReadRegularFile(missing, 100, &error));
        EXPECT_EQ(error.domain(), QVFileErrorDomain);
        EXPECT_EQ(error.code(), QVFileNoSuchFileError) << missing.toStdString();
    }
}

TEST_F(RegularFile, RefusesWhatIsNoRegularFileWithoutBlocking)
{
    ASSERT_TRUE(QVTest::makeFifo(path("fifo")));
    ASSERT_TRUE(QFile::link(path("fifo"), path("link to fifo")));
    ASSERT_TRUE(QFile::link(QStringLiteral("/dev/zero"), path("link to zero")));
    ASSERT_TRUE(QDir().mkpath(path("folder")));
    // These items would fail in different ways if merely opened and read: a FIFO without a writer
    // blocks, /dev/zero never ends, and /dev/null looks like an empty file. Refusing /dev/null
    // shows that the kind of file decides, not its content.
    for (const QString &item : {path("fifo"), path("link to fifo"), path("link to zero"), QStringLiteral("/dev/zero"),
                                QStringLiteral("/dev/null"), path("folder")}) {
        QVError error;
        std::optional<QByteArray> data;
        EXPECT_TRUE(QVTest::returnsWithoutBlockingOnFifo(path("fifo"), [&] {
            data = QVReadRegularFile(item, 1 << 20, &error);
        })) << item.toStdString();
        EXPECT_FALSE(data) << item.toStdString();
        EXPECT_EQ(error.domain(), QVFileErrorDomain);
        EXPECT_EQ(error.code(), QVFileReadUnknownError);
        // The message quotes the path as the caller gave it, so for a link it names the link and
        // not its target.
        EXPECT_EQ(error.localizedDescription(),
                  QStringLiteral("The file “%1” couldn’t be read: it is not a regular file.").arg(item));
        EXPECT_EQ(QVOpenRegularFile(item), -1);
    }
}

TEST_F(RegularFile, RefusesFilesLargerThanTheLimit)
{
    const qint64 limit = 4096;
    const struct
    {
        qint64 size;
        bool read;
    } cases[] = {{0, true}, {limit - 1, true}, {limit, true}, {limit + 1, false}, {qint64(1) << 40, false}};
    for (const auto &c : cases) {
        ASSERT_TRUE(makeSparseFile(path("sized"), c.size));
        QVError error;
        const auto data = QVReadRegularFile(path("sized"), limit, &error);
        EXPECT_EQ(bool(data), c.read) << c.size;
        if (c.read) {
            EXPECT_EQ(data->size(), c.size);
        } else {
            EXPECT_EQ(error.code(), QVFileReadTooLargeError) << c.size;
            EXPECT_EQ(
                error.localizedDescription(),
                QStringLiteral("The file “%1” couldn’t be read: it is larger than 4096 bytes.").arg(path("sized")));
        }
    }

    // A file that reports no size is measured as it is read.
    QVError error;
    // The reported size of 0 is within the limit of 16, so only counting the bytes during the read
    // can reveal that there are more.
    EXPECT_FALSE(QVReadRegularFile(QStringLiteral("/proc/self/status"), 16, &error));
    EXPECT_EQ(error.code(), QVFileReadTooLargeError);
}

TEST_F(RegularFile, OpenedDescriptorBlocksAsUsualAndIsClosedOnExec)
{
    ASSERT_TRUE(QVTest::writeFile(path("plain.txt"), "bytes"));
    const int fd = QVOpenRegularFile(path("plain.txt"));
    ASSERT_GE(fd, 0);
    // Close-on-exec is a descriptor flag, read with F_GETFD, while O_NONBLOCK is a file status
    // flag, read with F_GETFL; hence two calls.
    EXPECT_TRUE(::fcntl(fd, F_GETFD) & FD_CLOEXEC);
    EXPECT_FALSE(::fcntl(fd, F_GETFL) & O_NONBLOCK);
    char buffer[8];
    // The buffer is larger than the 5 bytes of content, so the count shows where the file ends.
    EXPECT_EQ(::read(fd, buffer, sizeof buffer), 5);
    ::close(fd);
}

// The device form is for readers that take a device: it reads the file and
// refuses the rest as the descriptor does.
TEST_F(RegularFile, DeviceReadsARegularFileAndRefusesTheRest)
{
    ASSERT_TRUE(QVTest::writeFile(path("plain.txt"), "bytes"));
    const std::unique_ptr<QFile> file = QVOpenRegularFileDevice(path("plain.txt"));
    ASSERT_TRUE(file);
    EXPECT_EQ(file->readAll(), "bytes");

    ASSERT_TRUE(QVTest::makeFifo(path("fifo")));
    ASSERT_TRUE(QFile::link(QStringLiteral("/dev/zero"), path("link to zero")));
    for (const QString &item : {path("fifo"), path("link to zero"), path("absent")}) {
        QVError error;
        std::unique_ptr<QFile> device;
        EXPECT_TRUE(QVTest::returnsWithoutBlockingOnFifo(path("fifo"), [&] {
            device = QVOpenRegularFileDevice(item, &error);
        })) << item.toStdString();
        EXPECT_FALSE(device) << item.toStdString();
        EXPECT_EQ(error.domain(), QVFileErrorDomain);
        // The absent path shares the loop but keeps its own code, so callers of the device form
        // can still tell a missing file from a refused one.
        EXPECT_EQ(error.code(), item == path("absent") ? QVFileNoSuchFileError : QVFileReadUnknownError);
    }
}

// Every reader of outside files goes through the regular-file read: a FIFO in
// place of the file gives an error at once instead of a read that never ends.
TEST_F(RegularFile, ReadersOfOutsideFilesDoNotBlockOnAFifo)
{
    const struct
    {
        const char *reader;
        // Reduces the readers' different ways of returning nothing, a null value, an empty result
        // or a false one, to a single bool.
        std::function<bool(const QString &)> readsNothing;
    } readers[] = {
        {"property list", [](const QString &p) { return QVPropertyList::readFile(p).isNull(); }},
        {"strings file", [](const QString &p) { return QVStringsFile::readFile(p).isEmpty(); }},
        {"desktop entry", [](const QString &p) { return !QVDesktopEntry::read(p); }},
    };
    for (const auto &r : readers) {
        const QString fifo = path(QString::fromLatin1(r.reader));
        ASSERT_TRUE(QVTest::makeFifo(fifo));
        // Starts as false so that the later check also fails if the reader never completes.
        bool readsNothing = false;
        EXPECT_TRUE(QVTest::returnsWithoutBlockingOnFifo(fifo, [&] { readsNothing = r.readsNothing(fifo); }))
            << r.reader;
        EXPECT_TRUE(readsNothing) << r.reader;
    }
}

TEST_F(RegularFile, ReadersOfOutsideFilesRefuseFilesBeyondTheirLimit)
{
    const struct
    {
        const char *reader;
        qint64 limit;
        std::function<QVError(const QString &)> read;
    } readers[] = {
        {"property list", QVPropertyList::MaximumFileSize,
         [](const QString &p) {
             QVError error;
             QVPropertyList::readFile(p, &error);
             return error;
         }},
        {"strings file", QVStringsFile::MaximumFileSize,
         [](const QString &p) {
             QVError error;
             QVStringsFile::readFile(p, &error);
             return error;
         }},
        {"desktop entry", QVDesktopEntry::MaximumFileSize,
         [](const QString &p) {
             QVError error;
             QVDesktopEntry::read(p, &error);
             return error;
         }},
    };
    for (const auto &r : readers) {
        const QString file = path(QString::fromLatin1(r.reader));
        // One byte past the limit is the smallest size that must be refused, and a sparse file
        // keeps this cheap however large the limit is.
        ASSERT_TRUE(makeSparseFile(file, r.limit + 1));
        const QVError error = r.read(file);
        EXPECT_EQ(error.domain(), QVFileErrorDomain) << r.reader;
        // Comparing the code matters because a file of zeros could also fail to parse; only the
        // too-large code shows that the limit stopped it.
        EXPECT_EQ(error.code(), QVFileReadTooLargeError) << r.reader;
    }
}

TEST(DesktopApplicationsFiles, MimeAppsListThatIsAFifoIsSkipped)
{
    // XDG_CONFIG_HOME must name an existing writable directory whose mimeapps.list can be given
    // up, since the test deletes that file before and after its work.
    const QString config = qEnvironmentVariable("XDG_CONFIG_HOME");
    const QString mimeApps = config + QStringLiteral("/mimeapps.list");
    QFile::remove(mimeApps);
    ASSERT_TRUE(QVTest::makeFifo(mimeApps));
    // Invalidating before the lookup keeps an earlier result from answering in place of the FIFO;
    // doing it again at the end keeps this test's result from reaching later ones.
    QVDesktopApplications::invalidateCache();
    QString application;
    EXPECT_TRUE(QVTest::returnsWithoutBlockingOnFifo(mimeApps, [&] {
        application = QVDesktopApplications::defaultApplicationPathForMimeType(QStringLiteral("application/pdf"));
    }));
    EXPECT_TRUE(application.isEmpty());
    QFile::remove(mimeApps);
    QVDesktopApplications::invalidateCache();
}

} // namespace zinnor

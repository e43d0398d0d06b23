/*
 * Checks the descriptor-based file functions on real trees in a temporary folder: finding an
 * item's folder and name, removing an item with its contents, and making and removing private
 * folders. The fixture owns that folder, and in it a tree named outside that the other trees link
 * into. The removal tests build a tree, hold a descriptor of the folder above it, pass that
 * descriptor with a bare name, and then list what is left. Links have to go as links, so the
 * outside tree is compared again after the removals that meet one.
 */
#include "QVFolderDescriptors.h"
#include "TestSupport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

namespace zinnor {

namespace {

using QVTest::entries;
using QVTest::readFile;
using QVTest::writeFile;

QByteArray encoded(const QString &path)
{
    return QFile::encodeName(path);
}

// Compares device and inode numbers, which identify an item however its path is spelt. stat
// follows links, so a path that is a link stands for its target. A failing call on either side
// gives false, just as two different items do.
bool isSameItem(int descriptor, const QString &path)
{
    struct stat a, b;
    return fstat(descriptor, &a) == 0 && stat(encoded(path).constData(), &b) == 0 && a.st_dev == b.st_dev
        && a.st_ino == b.st_ino;
}

class FolderDescriptors : public ::testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE(folder.isValid()); }
    QString path(const QString &name) const { return folder.filePath(name); }

    // Files and a folder that the trees below link to.
    void makeOutside()
    {
        // A failed ASSERT returns from this helper alone, so callers wrap the call in
        // ASSERT_NO_FATAL_FAILURE to end the test as well.
        ASSERT_TRUE(writeFile(path(QStringLiteral("outside/file")), "outside"));
        ASSERT_TRUE(writeFile(path(QStringLiteral("outside/folder/deep")), "deep"));
    }
    void expectOutsideIntact()
    {
        EXPECT_EQ(readFile(path(QStringLiteral("outside/file"))), "outside");
        EXPECT_EQ(readFile(path(QStringLiteral("outside/folder/deep"))), "deep");
        // The exact listing also catches a stray entry added here, which reading the two files
        // would miss.
        EXPECT_EQ(entries(path(QStringLiteral("outside"))),
                  (QStringList{QStringLiteral("file"), QStringLiteral("folder")}));
    }

    QTemporaryDir folder;
};

TEST_F(FolderDescriptors, ItemLocationIsTheItemsFolderAndItsName)
{
    ASSERT_TRUE(writeFile(path(QStringLiteral("a/b/file"))));
    ASSERT_TRUE(QFile::link(path(QStringLiteral("a/b")), path(QStringLiteral("link"))));
    // A final . or .. is resolved first, as neither can name an item to remove or replace: a/b/..
    // leads to a, so its location is the temporary folder with the name a. The root has no folder
    // above it and is given as itself with the name ".".
    const struct
    {
        QString path;
        QString folder; // null: not found
        QByteArray name;
        int error;
    } cases[] = {
        {path(QStringLiteral("a/b/file")), path(QStringLiteral("a/b")), "file", 0},
        {path(QStringLiteral("a/b/new")), path(QStringLiteral("a/b")), "new", 0}, // need not exist
        {path(QStringLiteral("link")), folder.path(), "link", 0}, // the link itself
        {path(QStringLiteral("link/")), path(QStringLiteral("a")), "b", 0}, // the folder it leads to
        {path(QStringLiteral("link/file")), path(QStringLiteral("a/b")), "file", 0},
        {path(QStringLiteral("a/b/.")), path(QStringLiteral("a")), "b", 0},
        {path(QStringLiteral("a/b/..")), folder.path(), "a", 0},
        {QStringLiteral("/"), QStringLiteral("/"), ".", 0},
        {path(QStringLiteral("missing/file")), QString(), {}, ENOENT},
        {path(QStringLiteral("a/b/file/inner")), QString(), {}, ENOTDIR},
        {path(QStringLiteral("missing/")), QString(), {}, ENOENT},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.path.toStdString());
        int error = 0;
        const std::optional<QVItemLocation> location = QVOpenItemLocation(c.path, &error);
        if (c.folder.isNull()) {
            EXPECT_FALSE(location.has_value());
            EXPECT_EQ(error, c.error);
            continue;
        }
        ASSERT_TRUE(location.has_value()) << strerror(error);
        EXPECT_TRUE(isSameItem(location->folder.get(), c.folder));
        EXPECT_EQ(location->name, c.name);
    }
}

TEST_F(FolderDescriptors, RemovalTakesLinksAndLeavesWhatTheyLeadTo)
{
    ASSERT_NO_FATAL_FAILURE(makeOutside());
    const QString tree = path(QStringLiteral("tree"));
    ASSERT_TRUE(writeFile(tree + QStringLiteral("/one/two/file"), "in the tree"));
    ASSERT_TRUE(QFile::link(path(QStringLiteral("outside/folder")), tree + QStringLiteral("/one/to-folder")));
    ASSERT_TRUE(QFile::link(path(QStringLiteral("outside/file")), tree + QStringLiteral("/one/two/to-file")));
    ASSERT_TRUE(QFile::link(path(QStringLiteral("outside")), path(QStringLiteral("top-link"))));
    // Opening a FIFO for reading normally waits for a writer, so a removal that opened it like a
    // folder or file would hang here.
    ASSERT_TRUE(QVTest::makeFifo(tree + QStringLiteral("/fifo")));

    int error = 0;
    const std::optional<QVItemLocation> location = QVOpenItemLocation(tree, &error);
    ASSERT_TRUE(location.has_value()) << strerror(error);
    EXPECT_EQ(QVRemoveItemAt(location->folder.get(), "tree"), 0);
    // A link to a folder as the item itself goes as the link.
    EXPECT_EQ(QVRemoveItemAt(location->folder.get(), "top-link"), 0);
    EXPECT_EQ(QVRemoveItemAt(location->folder.get(), "missing"), ENOENT);

    EXPECT_EQ(entries(folder.path()), QStringList{QStringLiteral("outside")});
    expectOutsideIntact();
}

TEST_F(FolderDescriptors, RemovalGoesOnPastAFolderItCannotReadAndReportsIt)
{
    // Root is not held back by permission bits, so the folder with mode 0 below would be readable
    // and the expected EACCES would not come.
    const QVTest::AsOrdinaryUser user(folder.path());
    ASSERT_TRUE(user.isOrdinary());
    const QString tree = path(QStringLiteral("tree"));
    // The two files sort before and after the locked folder, so in name order, forwards or
    // backwards, one of them is still to come when the failure happens.
    ASSERT_TRUE(writeFile(tree + QStringLiteral("/a-file")));
    ASSERT_TRUE(writeFile(tree + QStringLiteral("/locked/kept"), "kept"));
    ASSERT_TRUE(writeFile(tree + QStringLiteral("/z-file")));
    const QByteArray locked = encoded(tree + QStringLiteral("/locked"));
    ASSERT_EQ(chmod(locked.constData(), 0), 0);

    const QVFileDescriptor top(::open(encoded(folder.path()).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    const int result = QVRemoveItemAt(top.get(), "tree");
    // The mode goes back before the checks, since reading the kept file needs access to its
    // folder, and so does clearing the temporary folder at the end. The result is kept in a
    // variable until then.
    ASSERT_EQ(chmod(locked.constData(), 0700), 0);

    EXPECT_EQ(result, EACCES);
    EXPECT_EQ(entries(tree), QStringList{QStringLiteral("locked")}) << "the rest is removed";
    EXPECT_EQ(readFile(tree + QStringLiteral("/locked/kept")), "kept");
}

TEST_F(FolderDescriptors, PrivateFolderIsThisUsersAloneAndGoesWithAllInIt)
{
    ASSERT_NO_FATAL_FAILURE(makeOutside());
    const QVFileDescriptor top(::open(encoded(folder.path()).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    int error = 0;
    const std::optional<QVPrivateFolder> first = QVMakePrivateFolderAt(top.get(), ".work-", &error);
    const std::optional<QVPrivateFolder> second = QVMakePrivateFolderAt(top.get(), ".work-", &error);
    ASSERT_TRUE(first.has_value() && second.has_value()) << strerror(error);
    EXPECT_NE(first->name, second->name);
    EXPECT_TRUE(first->name.startsWith(".work-"));
    // The prefix .work- has 6 characters and the part that makes the name unique adds 6 more.
    EXPECT_EQ(first->name.size(), 12);
    struct stat info;
    ASSERT_EQ(fstat(first->descriptor.get(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0700u);
    EXPECT_EQ(info.st_uid, geteuid());
    EXPECT_TRUE(isSameItem(first->descriptor.get(), path(QFile::decodeName(first->name))));

    const QString inside = path(QFile::decodeName(first->name));
    ASSERT_TRUE(writeFile(inside + QStringLiteral("/made/file")));
    ASSERT_TRUE(QFile::link(path(QStringLiteral("outside/folder")), inside + QStringLiteral("/made/link")));
    EXPECT_EQ(QVRemovePrivateFolderAt(top.get(), *first), 0);
    EXPECT_FALSE(QFileInfo::exists(inside));
    expectOutsideIntact();

    // Moved away by someone else, with another folder put under its name: it
    // is emptied where it is now, and the other folder is left alone.
    const QString secondPath = path(QFile::decodeName(second->name));
    ASSERT_TRUE(writeFile(secondPath + QStringLiteral("/made")));
    // A rename keeps the inode, so the descriptor in second now refers to the folder called moved,
    // while its stored name is free again. The writeFile that follows creates a new folder under
    // that name.
    ASSERT_TRUE(QDir().rename(secondPath, path(QStringLiteral("moved"))));
    ASSERT_TRUE(writeFile(secondPath + QStringLiteral("/theirs"), "theirs"));
    // The contents are reached through the descriptor and so are gone, but the name no longer
    // leads to that folder. Nothing is removed by name, and the caller learns of it from the
    // nonzero result.
    EXPECT_NE(QVRemovePrivateFolderAt(top.get(), *second), 0);
    EXPECT_EQ(readFile(secondPath + QStringLiteral("/theirs")), "theirs");
    EXPECT_TRUE(entries(path(QStringLiteral("moved"))).isEmpty());
}

} // namespace

} // namespace zinnor

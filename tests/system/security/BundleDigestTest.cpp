/*
 * Pins down what alters the digest of a file tree and what leaves it alone, and when a snapshot of
 * the tree is racy. Tests build their trees with makeTree in a temporary folder and hash them
 * through digestOf, which turns an error into a test failure. Where the error, the per-file
 * digests or the snapshot is itself the point, they call QVBundleDigest directly.
 */
#include "QVBundleDigest.h"
#include "TestSupport.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QSet>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>

namespace zinnor {

namespace {

using QVTest::writeFile;

// One entry of a fixture tree: a file with contents, a link with a target
// ("->target"), or a folder (a path ending in "/").
struct Item
{
    const char *path;
    const char *contents = "";
};

// Items are made in list order, and the two strings decide the kind: "x/" gives a folder, contents
// "->y" a link to y, the rest a file. The slash is tested first, so a folder's contents are
// ignored. An empty list still leaves an empty folder behind.
QString makeTree(const QTemporaryDir &root, const QString &name, std::initializer_list<Item> items)
{
    const QString tree = root.filePath(name);
    QDir().mkpath(tree);
    for (const Item &item : items) {
        const QString path = tree + '/' + item.path;
        const QByteArray contents(item.contents);
        if (path.endsWith('/')) {
            QDir().mkpath(path);
        } else if (contents.startsWith("->")) {
            // QFile::link makes no folders, so the parent must exist before it. The target is
            // stored as written, which keeps "->a" a relative link.
            QDir().mkpath(QFileInfo(path).path());
            QFile::link(QString::fromUtf8(contents.mid(2)), path);
        } else {
            writeFile(path, contents);
        }
    }
    return tree;
}

// On failure the test is marked failed but goes on, with an empty array in place of the digest.
QByteArray digestOf(const QString &path)
{
    QVError error;
    const auto digest = QVBundleDigest::digestOfPath(path, false, &error);
    EXPECT_TRUE(digest) << error.toString().toStdString();
    return digest ? digest->digest : QByteArray();
}

} // namespace

TEST(BundleDigest, DifferentTreesNeverHashAlike)
{
    // Pairs that a plain concatenation of paths and contents would confuse.
    QTemporaryDir root;
    // Joined without separators, t1 to t4 all read "abc", and both t5 and t10 read "xy". t6, t7
    // and t9 use the same name x for a link, an empty folder and a folder with a file.
    const QStringList trees{
        makeTree(root, "t1", {{"ab", "c"}}),
        makeTree(root, "t2", {{"a", "bc"}}),
        makeTree(root, "t3", {{"a", "b"}, {"c", ""}}),
        makeTree(root, "t4", {{"a", ""}, {"bc", ""}}),
        makeTree(root, "t5", {{"x", "y"}}),
        makeTree(root, "t6", {{"x", "->y"}}),
        makeTree(root, "t7", {{"x/", ""}}),
        makeTree(root, "t8", {}),
        makeTree(root, "t9", {{"x/y", ""}}),
        makeTree(root, "t10", {{"x", ""}, {"y", ""}}),
        makeTree(root, "t11", {{"x/", ""}, {"y", ""}}),
        makeTree(root, "t12", {{"ab", ""}}),
    };
    writeFile(root.filePath("file"), "");
    QSet<QByteArray> digests;
    for (const QString &tree : trees)
        digests.insert(digestOf(tree));
    digests.insert(digestOf(root.filePath("file"))); // an empty file is no empty folder
    EXPECT_EQ(digests.size(), trees.size() + 1);
}

TEST(BundleDigest, SameContentsHashAlikeWhateverTheirPlaceOrOrderOfMaking)
{
    QTemporaryDir root;
    const QString a = makeTree(root, "a", {{"Contents/b", "2"}, {"Contents/a", "1"}, {"Contents/l", "->a"}});
    // Order, depth and the top folder's own name all differ from the first tree.
    const QString b = makeTree(root, "deeper/b", {{"Contents/l", "->a"}, {"Contents/a", "1"}, {"Contents/b", "2"}});
    EXPECT_EQ(digestOf(a), digestOf(b));
    EXPECT_EQ(digestOf(a + "/"), digestOf(a));
    QFile::link(a, root.filePath("link-to-a"));
    EXPECT_EQ(digestOf(root.filePath("link-to-a")), digestOf(a)); // the checked path itself is followed
}

TEST(BundleDigest, LinksAreRecordedNotFollowedAndSpecialFilesNeverOpened)
{
    QTemporaryDir root;
    const QString outside = root.filePath("outside.txt");
    writeFile(outside, "one");
    const QString tree = makeTree(root, "tree", {{"to-outside", ""}, {"zero", "->/dev/zero"}});
    // The link target is an absolute path known only at run time, so an empty file holds the place
    // until it is swapped for the link. Reading /dev/zero would never reach an end.
    QFile::remove(tree + "/to-outside");
    QFile::link(outside, tree + "/to-outside");
    ASSERT_TRUE(QVTest::makeFifo(tree + "/pipe"));

    QByteArray first;
    // Opening a FIFO for reading blocks until a writer appears, so a walk that opened the pipe
    // would hang here.
    ASSERT_TRUE(QVTest::returnsWithoutBlockingOnFifo(tree + "/pipe", [&] { first = digestOf(tree); }));
    EXPECT_EQ(first.size(), 32);
    writeFile(outside, "two"); // the target is no part of the tree
    EXPECT_EQ(digestOf(tree), first);
}

TEST(BundleDigest, FileDigestsListEveryFileAndLinkOfAFolder)
{
    QTemporaryDir root;
    const QString tree = makeTree(root, "tree", {{"a", "1"}, {"sub/b", "2"}, {"sub/l", "->b"}, {"empty/", ""}});
    const auto digest = QVBundleDigest::digestOfPath(tree, true);
    ASSERT_TRUE(digest && digest->fileDigests);
    EXPECT_TRUE(digest->isDirectory);
    // Keys are relative to the tree. The empty folder gets no entry, and a link is a map with its
    // target, so it can't be taken for the 32 bytes of a file digest.
    EXPECT_EQ(*digest->fileDigests,
              (QVariantMap{
                  {"a", QCryptographicHash::hash("1", QCryptographicHash::Sha256)},
                  {"sub/b", QCryptographicHash::hash("2", QCryptographicHash::Sha256)},
                  {"sub/l", QVariantMap{{"symlink", "b"}}},
              }));
    EXPECT_FALSE(QVBundleDigest::digestOfPath(tree, false)->fileDigests);
}

TEST(BundleDigest, MissingOrUnlistablePathsAreErrnoErrors)
{
    QTemporaryDir root;
    writeFile(root.filePath("file"), "x");
    const struct
    {
        QString path;
        int code;
    } cases[] = {
        {root.filePath("missing"), ENOENT},
        {root.filePath("file/below"), ENOTDIR},
        {QString(), ENOENT},
    };
    for (const auto &[path, code] : cases) {
        QVError error;
        EXPECT_FALSE(QVBundleDigest::digestOfPath(path, false, &error)) << path.toStdString();
        EXPECT_EQ(error.domain(), QVPOSIXErrorDomain);
        EXPECT_EQ(error.code(), code) << path.toStdString();
        EXPECT_FALSE(QVBundleDigest::snapshotOfPath(path)) << path.toStdString();
    }
}

TEST(BundleDigest, SnapshotIsRacyWhileTimesAreFreshThenTrustedAndNoticesARewrite)
{
    QTemporaryDir root;
    const QString tree = makeTree(root, "tree", {{"a", "1234"}, {"sub/b", "5678"}});
    const auto fresh = QVBundleDigest::snapshotOfPath(tree);
    ASSERT_TRUE(fresh);
    EXPECT_TRUE(fresh->racy);

    // Once the window has passed, the times alone can be trusted: the
    // snapshot says so as soon as the clock is past it.
    std::optional<QVBundleDigest::Snapshot> settled;
    ASSERT_TRUE(QVTest::waitUntil([&] {
        settled = QVBundleDigest::snapshotOfPath(tree);
        return settled && !settled->racy;
    }));
    // Raciness is not part of the fingerprint: the untouched tree gives the same value before and
    // after the window.
    EXPECT_EQ(settled->fingerprint, fresh->fingerprint);
    EXPECT_EQ(*QVBundleDigest::snapshotOfPath(tree), *settled);

    // A rewrite of the same size that even restores the modification time.
    struct stat before;
    ASSERT_EQ(::stat(QFile::encodeName(tree + "/sub/b").constData(), &before), 0);
    writeFile(tree + "/sub/b", "abcd");
    // The new contents are four bytes as before and both times are put back, but utimensat itself
    // moves the status change time to now. Size and modification time alone would miss this
    // rewrite.
    const timespec times[2] = {before.st_atim, before.st_mtim};
    ASSERT_EQ(::utimensat(AT_FDCWD, QFile::encodeName(tree + "/sub/b").constData(), times, 0), 0);
    const auto rewritten = QVBundleDigest::snapshotOfPath(tree);
    ASSERT_TRUE(rewritten);
    EXPECT_NE(rewritten->fingerprint, settled->fingerprint);

    // The digest's own snapshot is taken in the same walk.
    EXPECT_EQ(QVBundleDigest::digestOfPath(tree, false)->snapshot.fingerprint, rewritten->fingerprint);
}

} // namespace zinnor

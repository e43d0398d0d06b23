/*
 * Walks a small folder tree and checks which entries are handed out, in what order, and what the
 * walk leaves behind. The fixture builds the tree with hidden entries, a package and two symbolic
 * links that form loops, and its walk helper runs an enumerator to the end and collects relative
 * paths. Tests that skip folders or look at the walk midway drive an enumerator themselves, since
 * its state depends on the entry handed out last. Results are mostly compared as sets, because the
 * order among siblings is not part of what is checked.
 */
#include "QVFileEnumerator.h"
#include "TestSupport.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QSet>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <optional>

namespace zinnor {

namespace {

using QVTest::writeFile;

// root/
//   a.txt  .dot  .hidden (lists hidden.txt)  hidden.txt
//   sub/ b.txt  deeper/c.txt  L -> sub
//   App.app/Contents/Info.plist
//   loop -> root
class FileEnumeratorTest : public ::testing::Test
{
protected:
    // The folders come into being along with the files written into them. The links are made last
    // and must succeed, or the tests about loops would pass without any loop.
    void SetUp() override
    {
        writeFile(path("a.txt"));
        writeFile(path(".dot"));
        writeFile(path(".hidden"), "hidden.txt\n");
        writeFile(path("hidden.txt"));
        writeFile(path("sub/b.txt"));
        writeFile(path("sub/deeper/c.txt"));
        writeFile(path("App.app/Contents/Info.plist"), "<plist version=\"1.0\"><dict/></plist>");
        ASSERT_TRUE(QFile::link(path("sub"), path("sub/L")));
        ASSERT_TRUE(QFile::link(root.path(), path("loop")));
    }
    QString path(const QString &relative) const { return root.path() + u'/' + relative; }

    // The entries of a walk, relative to the root, in the order handed out.
    QStringList walk(quint64 depth, unsigned options) const
    {
        // Depth 0 hands out only the entries of the root itself, and each further level adds one
        // level of folders.
        QVFileEnumerator walker(root.path(), depth, options);
        QStringList entries;
        // The loop ends when the optional is empty. What it holds is itself a pointer to the file,
        // hence the double dereference elsewhere.
        while (const auto file = walker.nextObject())
            entries.append((*file)->path().mid(root.path().size() + 1));
        return entries;
    }

    QTemporaryDir root;
};

// A set drops duplicates, so tests that care about an entry being handed out twice also compare
// the sizes.
QSet<QString> asSet(const QStringList &list)
{
    return QSet<QString>(list.cbegin(), list.cend());
}

} // namespace

TEST_F(FileEnumeratorTest, DepthLimitsHowFarFoldersAreEntered)
{
    EXPECT_EQ(asSet(walk(0, 0)), (QSet<QString>{"a.txt", "sub", "App.app", "loop"}));
    // One level down adds the entries of sub, but nothing from App.app, a package, or loop, a
    // link.
    EXPECT_EQ(asSet(walk(1, 0)),
              (QSet<QString>{"a.txt", "sub", "App.app", "loop", "sub/b.txt", "sub/deeper", "sub/L"}));
    const QStringList all = walk(QVFileEnumerator::UnlimitedDepth, 0);
    EXPECT_EQ(asSet(all), asSet(walk(1, 0)) + QSet<QString>{"sub/deeper/c.txt"});
    // Equal sizes show that no entry was handed out twice.
    EXPECT_EQ(all.size(), asSet(all).size());
}

TEST_F(FileEnumeratorTest, EntriesComeInPreOrder)
{
    const QStringList entries = walk(QVFileEnumerator::UnlimitedDepth, 0);
    // Each folder comes before its descendants, and they follow it without a gap.
    const qsizetype sub = entries.indexOf("sub");
    // Checked first, as an index of -1 would make the loop below look at the wrong entries.
    ASSERT_GE(sub, 0);
    // sub has four descendants: b.txt, deeper, deeper/c.txt and L. All of them must come directly
    // after it, in whichever order the siblings are listed.
    for (qsizetype i = sub + 1; i <= sub + 4; ++i)
        EXPECT_TRUE(entries.at(i).startsWith("sub/")) << entries.join(' ').toStdString();
    EXPECT_EQ(entries.indexOf("sub/deeper/c.txt"), entries.indexOf("sub/deeper") + 1);
}

TEST_F(FileEnumeratorTest, InvisibleEntriesOnlyWithTheirOption)
{
    const QSet<QString> invisible{".dot", ".hidden", "hidden.txt"};
    EXPECT_TRUE((asSet(walk(0, 0)) & invisible).isEmpty());
    // Intersecting with the invisible names leaves the visible entries out of the comparison.
    EXPECT_EQ(asSet(walk(0, QVFileEnumeratorIncludeInvisibleFiles)) & invisible, invisible);
}

TEST_F(FileEnumeratorTest, PackagesAreEnteredOnlyWithTheirOption)
{
    // Depth 2 is just enough to reach Info.plist: App.app is at level 0, Contents at level 1 and
    // the file at level 2. So only the package rule can keep Contents out here.
    EXPECT_FALSE(walk(2, 0).contains("App.app/Contents"));
    const QStringList entered = walk(2, QVFileEnumeratorEnterPackages);
    EXPECT_TRUE(entered.contains("App.app/Contents"));
    EXPECT_TRUE(entered.contains("App.app/Contents/Info.plist"));
}

TEST_F(FileEnumeratorTest, SymbolicLinkLoopsAreListedButEnteredAtMostOnce)
{
    // Without following links, links are handed out and never entered.
    const QStringList plain = walk(QVFileEnumerator::UnlimitedDepth, 0);
    EXPECT_TRUE(plain.contains("loop") && plain.contains("sub/L"));
    EXPECT_FALSE(plain.contains("loop/a.txt") || plain.contains("sub/L/b.txt"));

    // Following them: the link to the top is not entered (the top counts as
    // entered), the link in sub is entered once and its own L is not.
    const QStringList followed = walk(QVFileEnumerator::UnlimitedDepth, QVFileEnumeratorFollowSymlinks);
    EXPECT_FALSE(followed.contains("loop/a.txt"));
    EXPECT_TRUE(followed.contains("sub/L/b.txt"));
    EXPECT_TRUE(followed.contains("sub/L/deeper/c.txt"));
    // The inner L is still listed as an entry of the folder, although it is not entered again.
    EXPECT_TRUE(followed.contains("sub/L/L"));
    EXPECT_FALSE(followed.contains("sub/L/L/b.txt"));
    EXPECT_EQ(followed.size(), asSet(followed).size());
}

TEST_F(FileEnumeratorTest, SkipDescendantsAfterAFolderGoesOnWithItsSibling)
{
    QVFileEnumerator walker(root.path(), QVFileEnumerator::UnlimitedDepth, 0);
    QStringList entries;
    while (const auto file = walker.nextObject()) {
        const QString relative = (*file)->path().mid(root.path().size() + 1);
        entries.append(relative);
        // The call refers to the entry handed out last, so it has to come before the next
        // nextObject.
        if (relative == "sub")
            walker.skipDescendants();
    }
    EXPECT_EQ(asSet(entries), (QSet<QString>{"a.txt", "sub", "App.app", "loop"}));
}

TEST_F(FileEnumeratorTest, SkipDescendantsAfterAFileChangesNothing)
{
    QVFileEnumerator walker(root.path(), QVFileEnumerator::UnlimitedDepth, 0);
    QStringList entries;
    while (const auto file = walker.nextObject()) {
        const QString relative = (*file)->path().mid(root.path().size() + 1);
        entries.append(relative);
        // After a file such as sub/b.txt there is nothing to skip. The call must not drop the rest
        // of sub, so the result has to equal a full walk.
        if (relative.startsWith("sub/") && !(*file)->isContainer())
            walker.skipDescendants();
    }
    EXPECT_EQ(asSet(entries), asSet(walk(QVFileEnumerator::UnlimitedDepth, 0)));
}

TEST_F(FileEnumeratorTest, CurrentContentsAreThoseOfTheInnermostFolder)
{
    QVFileEnumerator walker(root.path(), QVFileEnumerator::UnlimitedDepth, 0);
    // Before the first entry is taken, the current folder is the root. The contents are the bare
    // listing, so they include the invisible names that this walk does not hand out.
    EXPECT_EQ(asSet(walker.currentDirectoryContents()),
              (QSet<QString>{"a.txt", ".dot", ".hidden", "hidden.txt", "sub", "App.app", "loop"}));
    while (const auto file = walker.nextObject()) {
        if ((*file)->path() == path("sub/deeper")) {
            // Once sub/deeper has been handed out it is already the innermost folder, before any
            // of its entries has been taken.
            EXPECT_EQ(walker.currentDirectoryContents(), QStringList{"c.txt"});
            return;
        }
    }
    // Reached only when the walk ends without meeting the folder, so the check above cannot be
    // passed over silently.
    FAIL() << "sub/deeper was not handed out";
}

TEST_F(FileEnumeratorTest, UnreadableFolderGivesAnEmptyWalkAndPathsCanBeLogged)
{
    // Shows that the fixture's tree does give entries, so the empty walk below is due to the
    // missing folder.
    EXPECT_TRUE(walk(0, 0).size() > 0);
    QVFileEnumerator missing(path("missing"), 3, 0);
    EXPECT_FALSE(missing.nextObject());
    EXPECT_FALSE(missing.nextObject());

    QVTest::LogCapture log;
    const QStringList entries = walk(0, QVFileEnumeratorLogPaths | QVFileEnumeratorIncludeInvisibleFiles);
    for (const QString &entry : entries)
        EXPECT_EQ(log.count(path(entry)), 1) << entry.toStdString();
    // Paths are logged before they are examined, vanished or invisible ones too.
    EXPECT_EQ(log.messages().size(), 7);
}

TEST_F(FileEnumeratorTest, MergingNeedsASystemApplicationsFolder)
{
    // There is no such folder here, so the merge option must leave the walk unchanged.
    EXPECT_TRUE(QVFileEnumerator::systemApplicationsFolder().isNull());
    EXPECT_EQ(asSet(walk(0, QVFileEnumeratorMergeSystemApplications)), asSet(walk(0, 0)));
}

TEST_F(FileEnumeratorTest, SkipDescendantsReachesTheWalkerOfANestedFolder)
{
    QVFileEnumerator walker(root.path(), QVFileEnumerator::UnlimitedDepth, 0);
    QStringList entries;
    while (const auto file = walker.nextObject()) {
        const QString relative = (*file)->path().mid(root.path().size() + 1);
        entries.append(relative);
        if (relative == "sub/deeper")
            walker.skipDescendants();
    }
    // The expected set is a full walk less the one file below sub/deeper. Entries of sub that come
    // after deeper must still appear, so the skip may end only the inner folder and not sub as
    // well.
    QSet<QString> expected = asSet(walk(QVFileEnumerator::UnlimitedDepth, 0));
    expected.remove("sub/deeper/c.txt");
    EXPECT_EQ(asSet(entries), expected);
}

TEST_F(FileEnumeratorTest, HandedOutFilesKnowWhatFilesMadeFromTheirPathsKnow)
{
    // The walker makes its files from the listing and the resolved folder;
    // they must agree with a file made from the path alone, also inside
    // folders reached through a link (sub/L).
    writeFile(path("sub/.hidden"), "b.txt\n");
    writeFile(path("tool.desktop"), "[Desktop Entry]\nType=Application\nName=Tool\nExec=tool\n");
    ASSERT_TRUE(QFile::link(path("a.txt"), path("sub/link.txt")));
    // The target does not exist, which adds a link that cannot be resolved to the comparison.
    ASSERT_TRUE(QFile::link(path("gone"), path("broken")));
    // Plain files of many kinds, which the walker takes from the listing
    // alone: extensions in either case, none, executables, desktop entries.
    const QStringList names{"x.txt", "y.TXT", "z.Pdf", "noext",     "run",       "two.tar.gz",
                            "dot.",  "ü.txt", "w.txt", "v.desktop", "u.desktop", ".hidden-too"};
    for (qsizetype i = 0; i < names.size(); ++i) {
        // Index 10 is u.desktop, the one file here with a real desktop entry. v.desktop has the
        // extension but holds only "x".
        writeFile(path("many/" + names.at(i)), i == 10 ? "[Desktop Entry]\nType=Application\nName=U\nExec=u\n" : "x");
        // Every second file becomes executable, beginning with y.TXT at index 1.
        if (i % 2) {
            ASSERT_TRUE(QFile::setPermissions(path("many/" + names.at(i)), QFile::ReadOwner | QFile::ExeOwner));
        }
    }
    // Gathers what a file reports about itself into one string, so that a single comparison covers
    // all of it and a failure shows both sides.
    const auto facts = [](const QVFile &file) {
        QString description = file.description();
        // The description contains the object's address, which differs between the two files
        // compared, so it is removed.
        description.remove(QRegularExpression(QStringLiteral("0x[0-9a-f]+ ")));
        QString primary;
        QString secondary;
        file.getTypesOfResolvedFile(&primary, &secondary);
        return description + u' ' + primary + u' ' + secondary + (file.isInvisible() ? " invisible" : "")
            + (file.isDirectory() ? " directory" : "") + (file.isFolder() ? " folder" : "");
    };
    QVFileEnumerator walker(root.path(), 3,
                            QVFileEnumeratorIncludeInvisibleFiles | QVFileEnumeratorFollowSymlinks
                                | QVFileEnumeratorEnterPackages);
    int count = 0;
    bool throughLink = false;
    while (const auto file = walker.nextObject()) {
        ++count;
        throughLink = throughLink || (*file)->path().contains(QLatin1String("/sub/L/"));
        EXPECT_EQ(facts(**file), facts(*QVFile::fileWithPath((*file)->path()))) << (*file)->path().toStdString();
    }
    // The root has 10 entries, many has 12 and sub has 5, which makes 27. A higher count shows
    // that the walk also went into deeper folders.
    EXPECT_GT(count, 27);
    // Without this, the comparison could pass although no file reached through a link was ever
    // compared.
    EXPECT_TRUE(throughLink);
}

TEST_F(FileEnumeratorTest, WalkKeepsTheSubfoldersOfEachFolderItRead)
{
    // Keeps two answers apart: no value for a folder that was never read, and an empty list for
    // one that was read but has no subfolders. A subfolder of unknown kind gets a question mark,
    // so it cannot match a plain name. Names are sorted because the listing order is not fixed.
    const auto subfolders = [](const QVFolderListings &listings, const QString &folder) -> std::optional<QStringList> {
        const QList<QVFolderListings::Subfolder> *found = listings.subfoldersOf(QFile::encodeName(folder));
        if (!found)
            return std::nullopt;
        QStringList names;
        for (const QVFolderListings::Subfolder &subfolder : *found)
            names.append(QString::fromUtf8(subfolder.name) + (subfolder.kindUnknown ? "?" : ""));
        names.sort();
        return names;
    };
    // The number of folders is how many the walk reads. Unlimited depth reads the root, sub and
    // sub/deeper, which is 3; depth 0 reads only the root; entering packages adds App.app and its
    // Contents, which is 5.
    struct Case
    {
        quint64 depth;
        unsigned options;
        qsizetype folders;
    };
    // Links and files are left out; a folder the walk does not enter (a
    // package, one below the depth limit) has no listing.
    for (const Case &c : {Case{QVFileEnumerator::UnlimitedDepth, 0u, 3}, Case{0, 0u, 1},
                          Case{QVFileEnumerator::UnlimitedDepth, unsigned(QVFileEnumeratorEnterPackages), 5}}) {
        SCOPED_TRACE(c.folders);
        // The 42 is only a mark that must come back unchanged from listedAfter.
        auto listings = std::make_shared<QVFolderListings>(42);
        QVFileEnumerator walker(root.path(), c.depth, c.options, listings);
        // The listings fill up while the walk runs, so it has to reach its end before they are
        // examined.
        while (walker.nextObject()) { }
        EXPECT_EQ(listings->listedAfter(), 42u);
        EXPECT_EQ(listings->size(), c.folders);
        // loop points to a folder but is a link, so it is missing here.
        EXPECT_EQ(subfolders(*listings, root.path()), (QStringList{"App.app", "sub"}));
        if (c.depth == 0) {
            // At depth 0 sub is named as a subfolder of the root but was not read itself, so the
            // checks below do not apply.
            EXPECT_FALSE(subfolders(*listings, path("sub")));
            continue;
        }
        EXPECT_EQ(subfolders(*listings, path("sub")), QStringList{"deeper"});
        // This folder was read and holds only a file: an empty list, not a missing one.
        EXPECT_EQ(subfolders(*listings, path("sub/deeper")), QStringList());
        EXPECT_EQ(subfolders(*listings, path("App.app")).has_value(), c.folders == 5);
    }
}

} // namespace zinnor

/*
 * Tests a tree that holds folder watches, each an integer, by their paths below one top folder.
 * Each test sets the top with reset before the first insert, changes the tree and then looks at it
 * from outside, by path with watchAt and by number with pathOfWatch, or through the whole list of
 * paths. Fixed cases pin down which paths are accepted and what removing or moving a subtree does
 * to its watches. The last test makes the same random changes to the tree and to a plain map and
 * compares the two as it goes.
 */
#include "QVWatchedFolderTree.h"

#include <QByteArray>
#include <QList>
#include <algorithm>
#include <gtest/gtest.h>
#include <map>
#include <random>
#include <vector>

namespace zinnor {

namespace {

using Tree = QVWatchedFolderTree;

// Sorted by bytes, so no test depends on the order watchedPaths uses. Expected lists must be
// written in that order too: a space sorts before '-', and '-' before letters, so "/t/a/b c"
// precedes "/t/a/b-" and "/t/a/bc".
QList<QByteArray> sortedPaths(const Tree &tree)
{
    QList<QByteArray> paths = tree.watchedPaths();
    std::sort(paths.begin(), paths.end());
    return paths;
}

std::vector<int> sorted(std::vector<int> values)
{
    std::sort(values.begin(), values.end());
    return values;
}

TEST(WatchedFolderTree, PathsAreRebuiltAsGivenBelowTheTopAndAnyOtherPathIsRefused)
{
    struct Case
    {
        QByteArray top;
        QByteArray path;
        bool accepted;
    };
    // Sharing the top's first characters is not enough: "/home/user2/a" is refused because no
    // slash follows "/home/user". The top "/" already ends in its slash, so "/a" is accepted below
    // it.
    const Case cases[] = {
        {"/home/user", "/home/user", true},
        {"/home/user", "/home/user/a", true},
        {"/home/user", "/home/user/a/b c/d", true},
        {"/", "/", true},
        {"/", "/a", true},
        {"/", "/a/b", true},
        {"/home/user", "/home/use", false},
        {"/home/user", "/home/user2/a", false},
        {"/home/user", "/home", false},
        {"/home/user", "/home/user/", false},
        {"/home/user", "/home/user//a", false},
        {"/home/user", "/home/user/a/", false},
        {"/home/user", "relative/a", false},
        {"/", "a", false},
    };
    for (const Case &test : cases) {
        SCOPED_TRACE(test.top.toStdString() + " " + test.path.toStdString());
        Tree tree;
        tree.reset(test.top);
        EXPECT_EQ(tree.insert(test.path, 7), test.accepted);
        EXPECT_EQ(tree.watchCount(), test.accepted ? 1 : 0);
        EXPECT_EQ(tree.pathOfWatch(7), test.accepted ? test.path : QByteArray());
        EXPECT_EQ(tree.watchAt(test.path), test.accepted ? 7 : -1);
        // Nothing is left behind on the way to a refused path.
        EXPECT_EQ(tree.watchedPaths(), test.accepted ? QList<QByteArray>{test.path} : QList<QByteArray>{});
    }
}

TEST(WatchedFolderTree, SubtreeIsTheFolderAndWhatIsBelowItNotSiblingsWhoseNamesItBegins)
{
    // Made in an order that mixes the folders, some after the others.
    Tree tree;
    tree.reset("/t");
    const QByteArray paths[] = {"/t/a/b c", "/t/a/b/c",   "/t/a",    "/t/a/b",   "/t/a/bc/d",
                                "/t/a/b-",  "/t/a/b/c/d", "/t/a/bc", "/t/a/b/e", "/t/b"};
    // Watches are numbered 1 to 10 in the order of the list, so "/t/a/b" is 4 and the folders
    // below it are 2, 7 and 9. "/t/a/b/c" goes in before "/t/a" and "/t/a/b", so a folder must be
    // able to gain its watch after those below it.
    int wd = 1;
    for (const QByteArray &path : paths)
        ASSERT_TRUE(tree.insert(path, wd++));
    ASSERT_EQ(tree.watchCount(), 10);

    std::vector<int> removed;
    tree.removeSubtree("/t/a/b", removed);
    EXPECT_EQ(sorted(removed), (std::vector<int>{2, 4, 7, 9}));
    EXPECT_EQ(sortedPaths(tree), (QList<QByteArray>{"/t/a", "/t/a/b c", "/t/a/b-", "/t/a/bc", "/t/a/bc/d", "/t/b"}));
    EXPECT_EQ(tree.watchAt("/t/a/b c"), 1);
    EXPECT_EQ(tree.watchAt("/t/a/b/c"), -1);

    // A folder made later at the same place is a folder of its own.
    ASSERT_TRUE(tree.insert("/t/a/b/new", 20));
    removed.clear();
    tree.removeSubtree("/t/a", removed);
    EXPECT_EQ(sorted(removed), (std::vector<int>{1, 3, 5, 6, 8, 20}));
    EXPECT_EQ(sortedPaths(tree), (QList<QByteArray>{"/t/b"}));
}

TEST(WatchedFolderTree, FoldersBelowAFolderThatLostItsWatchKeepTheirPlace)
{
    Tree tree;
    tree.reset("/t");
    ASSERT_TRUE(tree.insert("/t/a", 1));
    ASSERT_TRUE(tree.insert("/t/a/b", 2));
    ASSERT_TRUE(tree.insert("/t/a/b/c", 3));
    // Only the two numbers go. "/t/a" and "/t/a/b" must still serve as steps on the way to watch
    // 3, or its path could not be rebuilt.
    tree.forgetWatch(1);
    tree.forgetWatch(2);
    EXPECT_EQ(tree.watchAt("/t/a"), -1);
    EXPECT_EQ(tree.pathOfWatch(3), "/t/a/b/c");

    // Moving the folder without a watch moves what is below it.
    std::vector<int> displaced;
    tree.move("/t/a", "/t/z", displaced);
    EXPECT_TRUE(displaced.empty());
    EXPECT_EQ(tree.pathOfWatch(3), "/t/z/b/c");
    EXPECT_EQ(sortedPaths(tree), (QList<QByteArray>{"/t/z/b/c"}));

    // A folder made below one kept only for the way gets its watch there.
    ASSERT_TRUE(tree.insert("/t/z/b", 4));
    EXPECT_EQ(sortedPaths(tree), (QList<QByteArray>{"/t/z/b", "/t/z/b/c"}));
}

TEST(WatchedFolderTree, MovedFolderTakesWhatIsBelowItAndReplacesWhatWasThere)
{
    struct Case
    {
        const char *name;
        QByteArray from;
        QByteArray to;
        QList<QByteArray> after;
        // The watches left without a place, in ascending order: those the move replaces or, when
        // the destination lies outside the top, the moved ones themselves.
        std::vector<int> displaced;
    };
    // Before: /t/a (1), /t/a/x (2), /t/a/x/y (3), /t/b (4), /t/b/a (5),
    // /t/b/a/old (6).
    const Case cases[] = {
        {"renamed in place", "/t/a", "/t/c", {"/t/b", "/t/b/a", "/t/b/a/old", "/t/c", "/t/c/x", "/t/c/x/y"}, {}},
        {"onto a watched folder", "/t/a", "/t/b/a", {"/t/b", "/t/b/a", "/t/b/a/x", "/t/b/a/x/y"}, {5, 6}},
        {"below a folder not kept",
         "/t/a/x",
         "/t/n/m",
         {"/t/a", "/t/b", "/t/b/a", "/t/b/a/old", "/t/n/m", "/t/n/m/y"},
         {}},
        {"into its own subtree",
         "/t/a",
         "/t/a/x/a",
         {"/t/a/x/a", "/t/a/x/a/x", "/t/a/x/a/x/y", "/t/b", "/t/b/a", "/t/b/a/old"},
         {}},
        {"onto the folder above it", "/t/b/a", "/t/b", {"/t/a", "/t/a/x", "/t/a/x/y", "/t/b", "/t/b/old"}, {4}},
        {"out of the tree", "/t/a", "/elsewhere/a", {"/t/b", "/t/b/a", "/t/b/a/old"}, {1, 2, 3}},
        {"from where nothing is",
         "/t/none",
         "/t/a",
         {"/t/a", "/t/a/x", "/t/a/x/y", "/t/b", "/t/b/a", "/t/b/a/old"},
         {}},
    };
    for (const Case &test : cases) {
        SCOPED_TRACE(test.name);
        Tree tree;
        tree.reset("/t");
        int wd = 1;
        for (const QByteArray path : {"/t/a", "/t/a/x", "/t/a/x/y", "/t/b", "/t/b/a", "/t/b/a/old"})
            ASSERT_TRUE(tree.insert(path, wd++));
        std::vector<int> displaced;
        // The source must be lifted out before the destination is cleared. Moving "/t/a" to
        // "/t/a/x/a" takes watch 2 along to "/t/a/x/a/x", so nothing is displaced. Moving "/t/b/a"
        // onto "/t/b" displaces only 4, while 6 survives as "/t/b/old".
        tree.move(test.from, test.to, displaced);
        EXPECT_EQ(sortedPaths(tree), test.after);
        EXPECT_EQ(sorted(displaced), test.displaced);
        EXPECT_EQ(tree.watchCount(), int(test.after.size()));
        for (const QByteArray &path : test.after)
            EXPECT_EQ(tree.pathOfWatch(tree.watchAt(path)), path);
    }
}

// Random changes checked against a table of paths that does the same; the
// names are chosen so that one often begins another.
TEST(WatchedFolderTree, ManyChangesAgreeWithATableOfPaths)
{
    const QByteArray names[] = {"a", "b", "b c", "bc", "b-", "ab", "a b"};
    // The seed is fixed and the standard defines this generator's output, so a failing step number
    // can be reached again.
    std::mt19937 random(20261216);
    const auto pick = [&](int count) { return int(random() % unsigned(count)); };
    const auto randomPath = [&] {
        QByteArray path = "/top";
        // One path in twenty is the top itself; the others are one to four levels deep.
        const int depth = pick(20) == 0 ? 0 : 1 + pick(4);
        for (int level = 0; level < depth; ++level)
            path += '/' + names[pick(int(std::size(names)))];
        return path;
    };
    const auto below = [](const QByteArray &path, const QByteArray &folder) {
        return path == folder || path.startsWith(folder + '/');
    };

    Tree tree;
    tree.reset("/top");
    std::map<QByteArray, int> table;
    // Removes the folder and all below it from the table and returns them. The whole table is
    // walked because such entries need not be neighbours: "/top/b c" sorts between "/top/b" and
    // "/top/b/a".
    const auto take = [&](const QByteArray &folder) {
        std::map<QByteArray, int> taken;
        for (auto it = table.begin(); it != table.end();) {
            if (below(it->first, folder)) {
                taken.insert(*it);
                it = table.erase(it);
            } else {
                ++it;
            }
        }
        return taken;
    };
    const auto watchesOf = [](const std::map<QByteArray, int> &entries) {
        std::vector<int> wds;
        for (const auto &[path, wd] : entries)
            wds.push_back(wd);
        return sorted(wds);
    };

    int nextWatch = 1;
    for (int step = 0; step < 20000; ++step) {
        SCOPED_TRACE(step);
        // 0 to 4 insert, 5 forgets one watch, 6 and 7 remove a subtree, 8 and 9 move one. With an
        // empty table 5 falls through to the removal, as there is no entry to pick.
        const int operation = pick(10);
        if (operation < 5) {
            // Mostly new watches, now and then one held at another path.
            const QByteArray path = randomPath();
            int wd = nextWatch++;
            if (operation == 0 && !table.empty())
                wd = std::next(table.begin(), pick(int(table.size())))->second;
            // A watch has one path at a time, so a number inserted again leaves its old path
            // first. This comes before the lookup of the new path: inserted where it already was,
            // it displaces nothing.
            for (auto it = table.begin(); it != table.end(); ++it) {
                if (it->second == wd) {
                    table.erase(it);
                    break;
                }
            }
            const auto old = table.find(path);
            const int expectedDisplaced = old == table.end() ? -1 : old->second;
            table[path] = wd;
            // Neither a watch nor the -1 for nothing displaced, so the check below also shows that
            // insert wrote a result.
            int displaced = -2;
            ASSERT_TRUE(tree.insert(path, wd, &displaced));
            ASSERT_EQ(displaced, expectedDisplaced == wd ? -1 : expectedDisplaced);
        } else if (operation == 5 && !table.empty()) {
            const auto it = std::next(table.begin(), pick(int(table.size())));
            tree.forgetWatch(it->second);
            table.erase(it);
        } else if (operation < 8) {
            const QByteArray path = randomPath();
            std::vector<int> removed;
            tree.removeSubtree(path, removed);
            ASSERT_EQ(sorted(removed), watchesOf(take(path)));
        } else {
            const QByteArray from = randomPath();
            const QByteArray to = randomPath();
            std::vector<int> displaced;
            tree.move(from, to, displaced);
            // Nothing happens when nothing is watched there or below.
            const std::map<QByteArray, int> moved = from == to ? std::map<QByteArray, int>() : take(from);
            // The source was taken out above, before the destination is emptied here; the other
            // way round, a move onto a folder above the source would lose the entries being moved.
            if (!moved.empty()) {
                ASSERT_EQ(sorted(displaced), watchesOf(take(to)));
                for (const auto &[path, wd] : moved)
                    table[to + path.sliced(from.size())] = wd;
            } else {
                ASSERT_TRUE(displaced.empty());
            }
        }

        ASSERT_EQ(tree.watchCount(), int(table.size()));
        // The count is compared at every step, the full contents only now and then and through the
        // last steps, because that walks the whole table.
        if (step % 50 == 0 || step > 19900) {
            QList<QByteArray> expected;
            for (const auto &[path, wd] : table) {
                expected.append(path);
                ASSERT_EQ(tree.watchAt(path), wd) << path.constData();
                ASSERT_EQ(tree.pathOfWatch(wd), path);
            }
            ASSERT_EQ(sortedPaths(tree), expected);
        }
        // Squeezing must not change the contents; the full comparison at the following step, such
        // as 1000 after 999, would show it.
        if (step % 1000 == 999)
            tree.squeeze();
    }
}

} // namespace

} // namespace zinnor

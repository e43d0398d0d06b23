// An archive's links judged together: followed through each other they
// must stay inside the unpacked folder, in whatever order they come.
#include "QVArchiveEntryPath.h"
#include "QVArchiveLinks.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <utility>
#include <vector>

namespace zinnor {

namespace {

using Links = std::vector<std::pair<QString, QString>>; // path, target

// The first link the judge refuses, or a null string.
QString judge(const Links &links)
{
    QVArchiveLinks judged;
    for (const auto &[path, target] : links)
        judged.add(*QVSafeArchiveComponents(path), target);
    return judged.firstLinkLeaving();
}

// "l0" -> "l1" -> … -> "file": count links, the system follows all of them.
Links chain(int count)
{
    Links links;
    for (int index = 0; index < count; ++index)
        links.emplace_back(QStringLiteral("l%1").arg(index),
                           index + 1 < count ? QStringLiteral("l%1").arg(index + 1) : QStringLiteral("file"));
    return links;
}

Links reversed(Links links)
{
    std::reverse(links.begin(), links.end());
    return links;
}

// "f0" -> "f1/f1", "f1" -> "f2/f2", …, "f6" -> ".": few links, each met
// many times; the system follows 2^7 - 1 of them for "f0".
Links doubling()
{
    Links links;
    for (int index = 0; index < 6; ++index)
        links.emplace_back(QStringLiteral("f%1").arg(index), QStringLiteral("f%1/f%1").arg(index + 1));
    links.emplace_back(QStringLiteral("f6"), QStringLiteral("."));
    return links;
}

TEST(ArchiveLinks, LinksAreFollowedThroughEachOther)
{
    const struct
    {
        const char *what;
        Links links;
        QString leaving; // null: all stay inside
    } cases[] = {
        // Each passes the text check alone; together they reach "/etc".
        {"parents through links", {{"a/l", ".."}, {"a/m", "l/.."}, {"a/m2", "m/.."}, {"a/etc", "m2/etc"}}, "a/m"},
        {"the same, last link first", {{"a/etc", "m2/etc"}, {"a/m2", "m/.."}, {"a/m", "l/.."}, {"a/l", ".."}}, "a/etc"},
        {"a link to the top", {{"a/l", ".."}, {"a/b/c", "../../a/l"}}, QString()},
        {"parents through links that stay inside",
         {{"z/lib/current", "v1"}, {"z/lib/v1", "../share"}, {"z/up", "lib/current/.."}, {"z/top", "lib/current/../.."}},
         QString()},
        {"a target that does not exist", {{"a/l", "missing/file"}}, QString()},
        {"a loop", {{"a", "b"}, {"b", "a"}}, "a"},
        {"a link to itself", {{"a", "a"}}, "a"},
        {"a link below a link", {{"l", "sub"}, {"l/x", "y"}}, "l/x"},
        {"absolute", {{"a", "/etc"}}, "a"},
        {"empty", {{"a", ""}}, "a"},
        {"a second link at one path is never written", {{"a", "b"}, {"a", "../.."}}, QString()},
        {"as many links as the system follows", chain(QVArchiveLinks::MaximumDepth), QString()},
        {"one more", chain(QVArchiveLinks::MaximumDepth + 1), "l0"},
        {"one more, from the end", reversed(chain(QVArchiveLinks::MaximumDepth + 1)), "l0"},
        {"far more, without deep recursion", chain(20'000), "l0"},
        {"few links met many times", doubling(), "f0"},
        {"the same, from the end", reversed(doubling()), "f1"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(judge(c.links), c.leaving);
    }
}

} // namespace

} // namespace zinnor

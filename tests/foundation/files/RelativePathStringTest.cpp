/*
 * Checks path objects that are shared: asking twice for one path gives the same object while
 * somebody holds it, and a path refers to the object of its parent. Paths are normalised before
 * they are looked up, so different spellings meet in one object. The tests cover this sharing and
 * its lifetime, joining and splitting, and the access by character, which has to behave as on one
 * plain string although a path is put together from a base and a component.
 */
#include "QVRelativePathString.h"

#include <gtest/gtest.h>

namespace zinnor {

using Ptr = QVRelativePathString::Ptr;

TEST(RelativePathString, SharesParentsAndInternsPaths)
{
    const Ptr path = QVRelativePathString::relativePathString("/Users/ann/a.txt");
    EXPECT_EQ(path->toString(), QStringLiteral("/Users/ann/a.txt"));
    EXPECT_EQ(path->length(), 16);
    const Ptr parent = QVRelativePathString::relativePathString("/Users/ann");
    // Comparing two Ptr values compares addresses, so these checks ask for the very same object
    // and not merely for equal text.
    EXPECT_EQ(path->stringByDeletingLastPathComponent(), parent);
    EXPECT_EQ(path->basePathObject(), parent);
    EXPECT_EQ(QVRelativePathString::relativePathString("/Users/ann/a.txt"), path);
    EXPECT_EQ(QVRelativePathString::relativePathString("//Users///ann/a.txt/"), path);
    EXPECT_EQ(path->lastPathComponent(), QStringLiteral("a.txt"));
}

TEST(RelativePathString, InternTableDoesNotKeepObjectsAlive)
{
    // Weak pointers watch the objects without keeping them alive, so they expire as soon as the
    // last real owner lets go.
    std::weak_ptr<const QVRelativePathString> watch;
    std::weak_ptr<const QVRelativePathString> parentWatch;
    {
        // The path has to be used by nobody else in the process, as another holder would keep the
        // object alive and the checks after the block would fail.
        const Ptr path = QVRelativePathString::relativePathString("/tmp/zinnor-only-here/x");
        watch = path;
        parentWatch = path->basePathObject();
        EXPECT_FALSE(parentWatch.expired()); // held by the child
    }
    EXPECT_TRUE(watch.expired());
    EXPECT_TRUE(parentWatch.expired());
    // The path can be asked for again after its object has gone, and gives a new, complete one.
    const Ptr again = QVRelativePathString::relativePathString("/tmp/zinnor-only-here/x");
    EXPECT_EQ(again->toString(), QStringLiteral("/tmp/zinnor-only-here/x"));
}

TEST(RelativePathString, Normalisation)
{
    // Repeated slashes become one and a trailing one goes, except in the root, where /// still
    // leaves /. An empty path stays empty and does not become the root.
    const struct
    {
        QString path;
        QString normalized;
    } cases[] = {
        {"//Users///ann/", "/Users/ann"}, {"///", "/"}, {"/", "/"}, {"", ""}, {"a/", "a"}, {"a//b", "a/b"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(QVRelativePathString::normalizedPath(c.path), c.normalized) << c.path.toStdString();
}

TEST(RelativePathString, ComponentsBelowBases)
{
    // A component with a slash inside is split up, so the parent of /a/x/y is /a/x and not the
    // base /a that was passed in.
    const Ptr xy = QVRelativePathString::stringWithPathComponent("x/y", QStringLiteral("/a"));
    EXPECT_EQ(xy->toString(), QStringLiteral("/a/x/y"));
    EXPECT_EQ(xy->lastPathComponent(), QStringLiteral("y"));
    EXPECT_EQ(xy->stringByDeletingLastPathComponent()->toString(), QStringLiteral("/a/x"));

    // A leading slash does not make the component absolute: /x/ below /a is /a/x. Below the root
    // no second slash appears, and an empty component gives the base itself.
    const struct
    {
        QString component;
        QString base;
        QString path;
    } cases[] = {
        {"/x", "", "/x"},       {"x", "", "x"},        {"x", "/", "/x"}, {"", "/", "/"},
        {"x", "//a//", "/a/x"}, {"/x/", "/a", "/a/x"}, {"", "/a", "/a"}, {"b", "a", "a/b"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(QVRelativePathString::stringWithPathComponent(c.component, c.base)->toString(), c.path)
            << c.component.toStdString() << " below " << c.base.toStdString();

    const Ptr base = QVRelativePathString::relativePathString("/a/b");
    const Ptr child = base->stringByAppendingPathComponent("c");
    EXPECT_EQ(child->toString(), QStringLiteral("/a/b/c"));
    EXPECT_EQ(child->basePathObject(), base);
}

TEST(RelativePathString, DeletingLastComponentAtEveryLevel)
{
    // The root and the empty path are their own parents, so a loop that climbs upwards has to stop
    // when the path no longer changes.
    const struct
    {
        QString path;
        QString parent;
    } cases[] = {
        {"/Users/ann", "/Users"}, {"/Users", "/"}, {"/", "/"}, {"a", ""}, {"a/b", "a"}, {"", ""},
    };
    for (const auto &c : cases)
        EXPECT_EQ(QVRelativePathString::relativePathString(c.path)->stringByDeletingLastPathComponent()->toString(),
                  c.parent)
            << c.path.toStdString();
    // The empty component must not count as a level, or the parent would be /a/b again.
    EXPECT_EQ(QVRelativePathString::stringWithPathComponent("", QStringLiteral("/a/b"))
                  ->stringByDeletingLastPathComponent()
                  ->toString(),
              QStringLiteral("/a"));
}

TEST(RelativePathString, StringBehaviour)
{
    const Ptr path = QVRelativePathString::relativePathString("/ab/cd");
    // Index 3 is the slash between the base /ab and the component cd, and 5 is the last character.
    EXPECT_EQ(path->characterAtIndex(3), QChar(u'/'));
    EXPECT_EQ(path->characterAtIndex(5), QChar(u'd'));
    EXPECT_TRUE(path->isEqualToString(u"/ab/cd"));
    EXPECT_FALSE(path->isEqualToString(u"/ab/ce"));
    EXPECT_FALSE(path->isEqualToString(u"/ab/c"));
    EXPECT_TRUE(path->isEqualToString(QVRelativePathString::stringWithPathComponent("cd", QStringLiteral("/ab"))));
    // Prefixes are compared by characters here, not by components, so /ab/c is one although no
    // component is called c.
    EXPECT_TRUE(path->hasPrefix(u"/a"));
    EXPECT_TRUE(path->hasPrefix(u"/ab/c"));
    EXPECT_FALSE(path->hasPrefix(u"/ab/d"));
    EXPECT_FALSE(path->hasPrefix(u"/ab/cde"));
    EXPECT_TRUE(path->hasPrefix(path->basePathObject()));
    EXPECT_EQ(QString(*path), QStringLiteral("/ab/cd"));

    // The dashes show which places getCharacters leaves untouched.
    QChar buffer[4] = {u'-', u'-', u'-', u'-'};
    path->getCharacters(buffer, {4, 4}); // overlaps the end: copies "cd"
    EXPECT_EQ(QString(buffer, 4), QStringLiteral("cd--"));
    // An empty range is accepted even when it starts beyond the end, at 9 of 6 characters.
    path->getCharacters(buffer, {9, 0});
}

TEST(RelativePathString, RangeErrors)
{
    const Ptr path = QVRelativePathString::relativePathString("/ab/cd");
    try {
        // Valid indices run from 0 to 5. FAIL is reached only when nothing is thrown, and an
        // exception of another type fails the test too.
        path->characterAtIndex(6);
        FAIL();
    } catch (const std::out_of_range &error) {
        EXPECT_STREQ(error.what(), "-[QVRelativePathString characterAtIndex:]: index out of bounds (6 >= 6)");
    }
    QChar buffer[2];
    try {
        // The range starts right at the end and asks for two characters, so unlike {4, 4} it has
        // no overlap to copy and is refused.
        path->getCharacters(buffer, {6, 2});
        FAIL();
    } catch (const std::out_of_range &error) {
        EXPECT_STREQ(error.what(),
                     "-[QVRelativePathString getCharacters:range:]: range ({6, 2}) out of bounds ({0, 6})");
    }
}

} // namespace zinnor

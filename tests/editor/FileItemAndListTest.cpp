// The editor's file rows and its list of recently changed components.
#include "EditorTestSupport.h"
#include "QVZRComponentEditorError.h"
#include "QVZRComponentEditorFileItem.h"
#include "QVZRLRUComponentList.h"
#include "TestSupport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QLocale>
#include <cerrno>
#include <gtest/gtest.h>

namespace zinnor {

using namespace EditorTest;

namespace {

// Covers two helpers of the editor: the row that stands for one file, and the list that remembers
// recently changed components. The row tests work on real files under the test home and check both
// the answer and what is left on disk, since a refused rename must change neither file. The list
// tests need no files; they feed in made-up paths, newest first, and compare the order after a
// step.
TEST(FileItemTest, DetailsGiveImageSizesBeforeTheFileSize)
{
    const QString folder = QVTest::homePath() + QStringLiteral("/items");
    QDir().mkpath(folder);
    const QString png = folder + QStringLiteral("/wide.png");
    QImage image(512, 256, QImage::Format_ARGB32);
    image.fill(Qt::red);
    ASSERT_TRUE(image.save(png));
    const QString text = folder + QStringLiteral("/notes.txt");
    ASSERT_TRUE(writeBytes(text, "hello"));

    // The encoded size is not known beforehand, so it is read from the file and worded by QLocale,
    // as the locale decides how sizes look.
    const QString size = QLocale().formattedDataSize(QFileInfo(png).size());
    EXPECT_EQ(QVZRComponentEditorFileItem(png).fileDetails(), QStringLiteral("512 × 256 pixels, ") + size);
    EXPECT_EQ(QVZRComponentEditorFileItem(text).fileDetails(), QLocale().formattedDataSize(5));
    EXPECT_EQ(QVZRComponentEditorFileItem(folder + QStringLiteral("/gone")).fileDetails(), QString());
    EXPECT_TRUE(QVZRIsImageFileAtPath(png));
    EXPECT_FALSE(QVZRIsImageFileAtPath(text));
}

TEST(FileItemTest, RenamingNeverReplacesAnotherFile)
{
    const QString folder = QVTest::homePath() + QStringLiteral("/rename");
    ASSERT_TRUE(writeBytes(folder + QStringLiteral("/a.txt"), "a"));
    ASSERT_TRUE(writeBytes(folder + QStringLiteral("/b.txt"), "b"));
    QVZRComponentEditorFileItem item(folder + QStringLiteral("/a.txt"));
    QVError error;
    EXPECT_FALSE(item.setFileName(QStringLiteral("b.txt"), &error));
    EXPECT_EQ(error.code(), EEXIST);
    // After a refusal the row must still stand for a.txt, or later changes through it would hit
    // the other file.
    EXPECT_EQ(item.fileName(), QStringLiteral("a.txt"));
    EXPECT_EQ(fileBytes(folder + QStringLiteral("/b.txt")), QByteArray("b"));
    EXPECT_TRUE(item.setFileName(QStringLiteral("c.txt")));
    EXPECT_EQ(item.path(), folder + QStringLiteral("/c.txt"));
    EXPECT_EQ(fileBytes(item.path()), QByteArray("a"));
    // Cleared so that the rename's error can't be mistaken for this check's. The way back is
    // c.txt, the name since the last rename.
    error = QVError();
    EXPECT_FALSE(item.validateFileName(QStringLiteral(".hidden"), &error));
    EXPECT_EQ(QVZRComponentEditorError::recoveryValue(error), QStringLiteral("c.txt"));
}

TEST(FileItemTest, ExecutablesShowTheExecutableImage)
{
    const QString folder = QVTest::homePath() + QStringLiteral("/exec");
    const QString tool = folder + QStringLiteral("/tool");
    ASSERT_TRUE(writeBytes(tool, "#!/bin/sh\necho hi\n"));
    // setPermissions replaces the whole set, so the execute bit is added to what the file already
    // has.
    ASSERT_TRUE(QFile::setPermissions(tool, QFile::permissions(tool) | QFileDevice::ExeOwner));
    ASSERT_TRUE(writeBytes(folder + QStringLiteral("/script.js"), "run()"));
    EXPECT_EQ(QVZRComponentEditorFileItem(tool).scriptTypeIconName(), QStringLiteral("executable"));
    EXPECT_EQ(QVZRComponentEditorFileItem(folder + QStringLiteral("/script.js")).scriptTypeIconName(),
              QStringLiteral("ScriptIcon"));
}

TEST(FileNameTest, NamesBeginningWithADotOrHoldingSeparatorsAreRefused)
{
    // An empty name passes, since this check looks only at the characters; saving an action is
    // where an empty script name is refused.
    const std::pair<QString, bool> cases[] = {
        {QStringLiteral(".hidden"), false}, {QStringLiteral("a/b"), false}, {QStringLiteral("a:b"), false},
        {QStringLiteral("a.b"), true},      {QStringLiteral("x"), true},    {QString(), true},
    };
    for (const auto &[name, valid] : cases)
        EXPECT_EQ(QVZRIsValidFileName(name), valid) << name.toStdString();
}

QStringList paths(int count)
{
    QStringList list;
    for (int i = 0; i < count; ++i)
        list << QStringLiteral("/p%1").arg(i);
    return list;
}

TEST(RecentComponentsTest, AddingMovesToTheFrontAndDropsOnlyWhenNew)
{
    // From p0, p1, p2 the known p2 only moves to the front and all three stay; the unknown new
    // entry then pushes out the last, p1. An empty path adds nothing.
    QVZRLRUComponentList list(3, paths(3));
    list.addEntry(QStringLiteral("/p2"));
    EXPECT_EQ(list.allComponents(), (QStringList{"/p2", "/p0", "/p1"}));
    list.addEntry(QStringLiteral("/new"));
    EXPECT_EQ(list.allComponents(), (QStringList{"/new", "/p2", "/p0"}));
    list.addEntry(QString());
    EXPECT_EQ(list.allComponents().size(), 3);
}

TEST(RecentComponentsTest, ShrinkingKeepsTheNewestAndGrowingBringsNothingBack)
{
    QVZRLRUComponentList list(15, paths(15));
    // Shrinking discards p5 to p14 for good, so growing again leaves five entries. A length of 0
    // is ignored, and the constructor cuts a list that is too long, here 20 to 10.
    list.setListLength(5);
    EXPECT_EQ(list.allComponents(), paths(5));
    list.setListLength(15);
    EXPECT_EQ(list.allComponents(), paths(5));
    EXPECT_EQ(list.listLength(), 15u);
    list.setListLength(0);
    EXPECT_EQ(list.listLength(), 15u);
    EXPECT_EQ(QVZRLRUComponentList(10, paths(20)).allComponents(), paths(10));
    EXPECT_EQ(QVZRLRUComponentList().listLength(), 15u);
}

TEST(RecentComponentsTest, RenamesKeepTheirPlace)
{
    QVZRLRUComponentList list(5, paths(3));
    list.updateEntry(QStringLiteral("/p1"), QStringLiteral("/renamed"));
    EXPECT_EQ(list.allComponents(), (QStringList{"/p0", "/renamed", "/p2"}));
    // An old path that is not listed makes the new one a fresh entry at the front; an empty new
    // path, as below, takes the entry out.
    list.updateEntry(QStringLiteral("/elsewhere"), QStringLiteral("/added"));
    EXPECT_EQ(list.allComponents(), (QStringList{"/added", "/p0", "/renamed", "/p2"}));
    list.updateEntry(QStringLiteral("/p0"), QString());
    EXPECT_EQ(list.allComponents(), (QStringList{"/added", "/renamed", "/p2"}));
}

} // namespace

} // namespace zinnor

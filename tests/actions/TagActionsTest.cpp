// The tag actions on files of a file system that keeps user attributes
// (the tests fail where it does not): what each kind writes, what it leaves
// untouched, what a generic action offers, and several selected together.
#include "ActionsTestSupport.h"
#include "QVFile.h"
#include "QVTagsAttribute.h"
#include "QVZRItemFactories.h"
#include "QVZRMultipleSelectionHandler.h"
#include "QVZRMultipleSelectionItem.h"
#include "QVZRTagActions.h"

#include <sys/xattr.h>

namespace zinnor {

namespace {

using Tag = QVZRBuiltInTagAction;

// Expected and actual values pass through setxattr and getxattr directly, so the raw bytes are
// checked without relying on the tag code under test.
class TagActions : public ActionsTest
{
protected:
    void SetUp() override
    {
        ActionsTest::SetUp();
        // Tags of a few thousand bytes must fit: ext4 keeps a value within one
        // block, tmpfs up to the kernel's limit.
        for (const QString &location : {QDir::tempPath(), QStringLiteral("/dev/shm")}) {
            // A candidate that fails the probe is deleted from disk when this pointer goes out of
            // scope at the end of the round; the accepted one is moved into the fixture and lives
            // as long as the test.
            auto folder = std::make_unique<QTemporaryDir>(location + QStringLiteral("/zinnor-tags-XXXXXX"));
            if (folder->isValid() && keepsLargeAttributes(folder->path())) {
                files = std::move(folder);
                break;
            }
        }
        // A fatal failure in SetUp makes GoogleTest skip the test body, so the tests can use the
        // folder without checking it for null.
        ASSERT_TRUE(files) << "no temporary folder keeps user attributes of 8 KiB";
    }

    // Whether a file system takes a value of this size is found by trying it. On ext4 with 4 KiB
    // blocks, for example, 8192 bytes do not fit into one block, and the next location is tried.
    static bool keepsLargeAttributes(const QString &folder)
    {
        const QString probe = folder + QStringLiteral("/probe");
        const QByteArray value(8192, 'a');
        // The file has to exist before an attribute can be set on it, so the order of the two
        // conditions matters.
        const bool kept = QVTest::writeFile(probe, "")
            && ::setxattr(QFile::encodeName(probe).constData(), "user.probe", value.constData(), size_t(value.size()), 0)
                == 0;
        QFile::remove(probe);
        return kept;
    }

    // A new file with the raw attribute value (none: no attribute).
    QString file(const QString &name, const std::optional<QByteArray> &value = std::nullopt)
    {
        const QString path = files->filePath(name);
        EXPECT_TRUE(QVTest::writeFile(path, "text"));
        // No value and an empty value are different cases: only the first leaves the file without
        // the attribute.
        if (value) {
            EXPECT_EQ(::setxattr(QFile::encodeName(path).constData(), QVTagsAttributeName, value->constData(),
                                 size_t(value->size()), 0),
                      0)
                << "the temporary folder keeps no user attributes: " << strerror(errno);
        }
        return path;
    }
    // The raw attribute value, or nothing when the file has none.
    static std::optional<QByteArray> raw(const QString &path)
    {
        char buffer[QVTagsAttributeMaximumSize];
        const ssize_t size = ::getxattr(QFile::encodeName(path).constData(), QVTagsAttributeName, buffer, sizeof buffer);
        // A negative size stands for every failure, including a missing file or a value larger
        // than the buffer, not just an absent attribute.
        if (size < 0)
            return std::nullopt;
        // The size is passed on because getxattr does not terminate the value with a zero byte.
        return QByteArray(buffer, size);
    }
    static std::shared_ptr<QVZRItem> item(const QString &path) { return QVZRItemFactories::itemWithPath(path); }

    // Destroying the folder object removes the files of the test together with their attributes.
    std::unique_ptr<QTemporaryDir> files;
};

TEST_F(TagActions, ConcreteKindsWriteTheirListAndLeaveEqualListsUnwritten)
{
    const struct
    {
        const char *name;
        quint64 kind;
        QStringList tags;
        // The value " , " holds separators but no tag names, so Remove All treats the file as
        // untagged and leaves those bytes alone. Removing the only tag from "Red", by contrast,
        // deletes the attribute instead of leaving an empty value.
        std::optional<QByteArray> before;
        std::optional<QByteArray> after;
    } cases[] = {
        {"add to none", Tag::Add, {"Red"}, std::nullopt, "Red"},
        {"add keeps order, appends", Tag::Add, {"Work", "Blue"}, "Blue,Red", "Blue,Red,Work"},
        // The spaces show that the value was not written again.
        {"add of a present tag", Tag::Add, {"Red"}, "Red , Work", "Red , Work"},
        {"remove one", Tag::Remove, {"Red"}, "Red,Work", "Work"},
        {"remove the last removes the attribute", Tag::Remove, {"Red"}, "Red", std::nullopt},
        {"remove of an absent tag", Tag::Remove, {"Blue"}, "Red , Work", "Red , Work"},
        {"remove all of an untagged file", Tag::RemoveAll, {}, " , ", " , "},
        {"remove all", Tag::RemoveAll, {}, "Red,Work", std::nullopt},
        {"replace", Tag::Replace, {"Green", "Blue"}, "Red", "Green,Blue"},
    };
    for (const auto &test : cases) {
        SCOPED_TRACE(test.name);
        // The case name serves as the file name, so each case starts with a file of its own.
        const QString path = file(QString::fromLatin1(test.name), test.before);
        const auto action = Tag::tagActionWithParent(rule, test.kind, test.tags);
        QVZRItemList returned;
        // The response is the same whether the file was written or already had the wanted tags;
        // only the raw value tells the two apart.
        EXPECT_EQ(action->openInDisplayContext(nullptr, item(path), 0, &returned), QVZRActionResponseShowResultItems);
        EXPECT_EQ(raw(path), test.after);
    }
    EXPECT_TRUE(alerts.isEmpty());
}

TEST_F(TagActions, TagsThatAreNotUTF8KeepTheirBytesThroughAChange)
{
    // Written by other programs: Latin-1, and bytes that are no text at all.
    const QByteArray latin1("caf\xE9");
    // The hexadecimal escape ends at the W because W is not a hexadecimal digit. A tag starting
    // with a letter from A to F would be swallowed by the escape.
    const QByteArray broken("\xFFWork\xFE");
    const QByteArray before = "Red," + latin1 + ',' + broken;
    const struct
    {
        const char *name;
        quint64 kind;
        QStringList tags;
        // Tags are matched by their shown text but kept as their bytes. Adding the shown form of
        // the Latin-1 tag finds it already present and changes nothing; removing the shown form of
        // the broken tag takes out its original bytes.
        QByteArray after;
    } cases[] = {
        {"add", Tag::Add, {"Blue"}, before + ",Blue"},
        {"remove another tag", Tag::Remove, {"Red"}, latin1 + ',' + broken},
        // The tag as it is shown, with replacement characters.
        {"remove it by its shown name", Tag::Remove, {QString::fromUtf8(broken)}, "Red," + latin1},
        {"add it by its shown name", Tag::Add, {QString::fromUtf8(latin1)}, before},
    };
    for (const auto &test : cases) {
        SCOPED_TRACE(test.name);
        const QString path = file(QString::fromLatin1(test.name), before);
        // The list for returned items may be null when the caller does not need it.
        EXPECT_EQ(Tag::tagActionWithParent(rule, test.kind, test.tags)->openInDisplayContext(nullptr, item(path), 0, nullptr),
                  QVZRActionResponseShowResultItems);
        EXPECT_EQ(raw(path), test.after);
    }
    EXPECT_TRUE(alerts.isEmpty());
    // Shown, they are text with replacement characters.
    QStringList shown;
    ASSERT_TRUE(QVReadTagNames(file(QStringLiteral("shown"), before), &shown));
    EXPECT_EQ(shown, QStringList({"Red", QString::fromUtf8(latin1), QString::fromUtf8(broken)}));
}

TEST_F(TagActions, AddKeepsALongListWhole)
{
    // Longer than any fixed read buffer: a cut read would lose tags on Add.
    QStringList many;
    // Each name has 7 characters and each comma adds one, so 625 names make 4999 and the loop
    // stops at 626 names with 5007. That stays below the 8192 bytes that SetUp has shown to fit,
    // even with ",Red" added.
    for (int i = 0; many.join(u',').size() < 5000; ++i)
        many.append(QStringLiteral("tag%1").arg(i, 4, 10, QLatin1Char('0')));
    const QByteArray value = many.join(u',').toUtf8();
    ASSERT_GE(value.size(), 5000);
    const QString path = file(QStringLiteral("long"), value);
    // The list must read back whole before the Add, so that a failure further down points at the
    // change and not at the reading.
    ASSERT_EQ(QVFile::fileWithPath(path)->tags(), many);

    EXPECT_EQ(Tag::tagActionWithParent(rule, Tag::Add, {QStringLiteral("Red")})
                  ->openInDisplayContext(nullptr, item(path), 0, nullptr),
              QVZRActionResponseShowResultItems);
    EXPECT_EQ(raw(path), value + ",Red");
}

TEST_F(TagActions, NameWithCommaIsRefusedWithAnAlert)
{
    const QString path = file(QStringLiteral("plain"), QByteArray("Red"));
    // The comma separates names in the stored value, so "a,b" would come back as two tags. The
    // action refuses it before the existing value is touched.
    EXPECT_EQ(Tag::tagActionWithParent(rule, Tag::Add, {QStringLiteral("a,b")})
                  ->openInDisplayContext(nullptr, item(path), 0, nullptr),
              QVZRActionResponseNone);
    EXPECT_EQ(raw(path), QByteArray("Red"));
    ASSERT_EQ(alerts.size(), 1);
    EXPECT_TRUE(alerts.first().messageText.contains(QStringLiteral("plain"))) << qPrintable(alerts.first().messageText);

    QVError error;
    // The writing function refuses such a name by itself as well, so the rule does not depend on
    // the action.
    EXPECT_FALSE(QVWriteTagNames(path, {QStringLiteral("a,b")}, &error));
    EXPECT_EQ(error.code(), EINVAL);
}

TEST_F(TagActions, UnreadableTagsStopWithAnAlertAndMissingFilesAreSkipped)
{
    const QString first = file(QStringLiteral("first"));
    const QString missing = files->filePath(QStringLiteral("missing"));
    // The missing file comes first, so the test also shows that skipping it does not end the loop
    // before the second file is tagged.
    const auto selection = QVZRItemFactories::itemWithPaths({missing, first});
    EXPECT_EQ(Tag::tagActionWithParent(rule, Tag::Add, {QStringLiteral("Red")})
                  ->openInDisplayContext(nullptr, selection, 0, nullptr),
              QVZRActionResponseShowResultItems);
    EXPECT_EQ(raw(first), QByteArray("Red"));
    // Skipping must not create the file either.
    EXPECT_FALSE(QFileInfo::exists(missing));

    // A file whose tags cannot be read is an error, never a file without tags.
    QVError error;
    QStringList names;
    // On Linux /proc/self/status is a regular file, so a path below it fails because a parent is
    // not a directory. That differs from a file that is simply missing, and the reader must report
    // it.
    EXPECT_FALSE(QVReadTagNames(QStringLiteral("/proc/self/status/none"), &names, &error));
    EXPECT_FALSE(error.isNull());
}

TEST_F(TagActions, GenericRemoveOfOneTagRemovesItAtOnce)
{
    const QString path = file(QStringLiteral("one"), QByteArray("Red"));
    QVZRItemList returned;
    // With a single tag there is nothing to choose, so the generic action removes it directly and
    // offers no targets.
    EXPECT_EQ(Tag::genericTagActionWithParent(rule, Tag::Remove)->openInDisplayContext(nullptr, item(path), 0, &returned),
              QVZRActionResponseShowResultItems);
    EXPECT_EQ(raw(path), std::nullopt);
    EXPECT_TRUE(returned.isEmpty());
}

TEST_F(TagActions, GenericRemoveOffersThePresentTagsSortedOrFails)
{
    // The tags are stored in the order Work, Red, so the sorted titles below cannot simply come
    // from the stored order.
    const QString two = file(QStringLiteral("two"), QByteArray("Work,Red"));
    const QString none = file(QStringLiteral("none"));
    const auto generic = Tag::genericTagActionWithParent(rule, Tag::Remove);
    QVZRItemList returned;
    // With two tags the action answers with one concrete remove action per tag to choose from.
    // Nothing is written until one of them is opened, as the unchanged raw value shows.
    EXPECT_EQ(generic->openInDisplayContext(nullptr, item(two), 0, &returned), QVZRActionResponseShowSendToTargets);
    QStringList titles;
    for (const auto &action : returned)
        titles.append(action->displayName());
    EXPECT_EQ(titles, QStringList({QStringLiteral("Red"), QStringLiteral("Work")}));
    EXPECT_EQ(raw(two), QByteArray("Work,Red"));
    // In the list an offered action is titled just "Red"; the full wording appears only in the
    // name for sending.
    EXPECT_EQ(returned.first()->sendToActionNameForSourceItem(item(two), Qt::NoModifier),
              QStringLiteral("Remove Tag “Red”"));

    // A file without tags offers nothing to remove, which counts as a failure, as does a missing
    // item in the line below.
    EXPECT_EQ(generic->openInDisplayContext(nullptr, item(none), 0, &returned), QVZRActionResponseFailed);
    EXPECT_EQ(generic->openInDisplayContext(nullptr, nullptr, 0, &returned), QVZRActionResponseFailed);
}

TEST_F(TagActions, NamesAndLocatorsByKindAndNames)
{
    const struct
    {
        quint64 kind;
        QStringList tags;
        // The verbose form names what will happen, quoting a single tag and giving only the number
        // for several. The short form lists just the tags once there are some.
        bool verbose;
        const char *name;
        // The locator is the kind's number followed by the sorted tags, while the display name
        // keeps the given order. Work, Red is therefore shown as "Work, Red" but located as "1
        // Red,Work", and the same tags in another order give the same locator.
        const char *locator;
    } cases[] = {
        {Tag::Add, {}, false, "Add Tag", "1 <generic>"},
        {Tag::Remove, {}, false, "Remove Tag", "2 <generic>"},
        {Tag::RemoveAll, {}, true, "Remove All Tags", "3 <generic>"},
        {Tag::Replace, {}, false, "Replace All Tags", "4 <generic>"},
        {Tag::Add, {"Work", "Red"}, false, "Work, Red", "1 Red,Work"},
        {Tag::Add, {"Red"}, true, "Add Tag “Red”", "1 Red"},
        {Tag::Remove, {"Red", "Work"}, true, "Remove 2 Tags", "2 Red,Work"},
        {Tag::Replace, {"Red"}, true, "Replace Tags with “Red”", "4 Red"},
        {Tag::Replace, {"Red", "Work"}, true, "Replace Tags with 2 Tags", "4 Red,Work"},
    };
    for (const auto &test : cases) {
        const auto action = Tag::tagActionWithParent(rule, test.kind, test.tags, test.verbose);
        EXPECT_EQ(action->displayName(), QString::fromUtf8(test.name));
        EXPECT_EQ(action->resourceLocator(), QString::fromUtf8(test.locator));
        // Only actions that still need a choice of tags belong in the recent items. Remove All has
        // no tags either, but it needs none and is left out.
        EXPECT_EQ(action->shouldAddToRecentItems(), test.tags.isEmpty() && test.kind != Tag::RemoveAll);
    }
}

TEST_F(TagActions, SelectedActionsOfOneKindActTogetherOthersCannot)
{
    const QString path = file(QStringLiteral("together"));
    const auto addRed = Tag::tagActionWithParent(rule, Tag::Add, {QStringLiteral("Red")});
    const auto addWork = Tag::tagActionWithParent(rule, Tag::Add, {QStringLiteral("Work")});
    const auto removeRed = Tag::tagActionWithParent(rule, Tag::Remove, {QStringLiteral("Red")});
    ASSERT_EQ(addRed->actionHandlerClassForMultipleSelection(), Tag::staticClassName());
    // The handler is looked up by the class name that the actions themselves report, and it then
    // treats the selected actions as one.
    const QVZRMultipleSelectionHandler handler = QVZRMultipleSelectionHandler::handlerForClass(Tag::staticClassName());
    ASSERT_TRUE(handler.acceptsArgument);

    EXPECT_EQ(handler.sendToActionName(item(path), {addRed, addWork}, Qt::NoModifier), QStringLiteral("Add 2 Tags"));
    // Red is selected twice, but the file ends up with it once; the tags are added in the order of
    // the selection.
    EXPECT_EQ(handler.openItems({addRed, addWork, addRed}, nullptr, item(path), 0, nullptr),
              QVZRActionResponseShowResultItems);
    EXPECT_EQ(raw(path), QByteArray("Red,Work"));

    // Adding and removing cannot be merged into one change, so a mixed selection fails, has no
    // name to show and leaves the file as it was.
    EXPECT_EQ(handler.openItems({addRed, removeRed}, nullptr, item(path), 0, nullptr), QVZRActionResponseFailed);
    EXPECT_TRUE(handler.sendToActionName(item(path), {addRed, removeRed}, Qt::NoModifier).isNull());
    EXPECT_EQ(raw(path), QByteArray("Red,Work"));
}

} // namespace

} // namespace zinnor

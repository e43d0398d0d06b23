/*
 * Checks how the shared tag preferences turn a property-list dictionary into ordered tag names,
 * colour labels and colours, and what they announce when that dictionary changes. Most tests put a
 * dictionary in the fixture's store, install a reader for it and hand the preferences a made-up
 * file event to force another read. The last two use real files and wait for the watcher to
 * deliver the change. Since the preferences are one instance shared by the tests, the fixture
 * resets the reader before and after each of them.
 */
#include "QVFileSystemEventStream.h"
#include "QVFileTagSettings.h"
#include "QVPropertyList.h"
#include "QVZRApplicationSupport.h"
#include "TestSupport.h"

#include <QDir>
#include <QSet>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace zinnor {

namespace {

// Leaving out the label gives an entry with no "l" key at all, which is a different input from an
// explicit label of 0.
QVariantMap tag(const QString &name, const QVariant &label = QVariant())
{
    QVariantMap entry{{QStringLiteral("n"), name}};
    if (label.isValid())
        entry.insert(QStringLiteral("l"), label);
    return entry;
}

QVariantMap tagDictionary(const QVariantList &entries)
{
    return {{QStringLiteral("FinderTags"), entries}};
}

// The shared instance reads `store` through its reader; every announcement
// (its two signals and the class's didChange) lands in `announced`, in order.
class FileTagSettings : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Done before the signals are connected, so whatever dropping an earlier reader emits
        // cannot end up in this test's list.
        preferences().setTagDictionaryReader(nullptr);
        QObject::connect(&preferences(), &QVFileTagSettings::tagColorLabelsChanged, &context,
                         [this] { announced << QStringLiteral("labels"); });
        QObject::connect(&preferences(), &QVFileTagSettings::tagNamesChanged, &context,
                         [this] { announced << QStringLiteral("names"); });
        QObject::connect(&QVFileTagSettings::announcements(), &QVFileTagSettingsAnnouncements::didChange, &context,
                         [this](QVFileTagSettings *changed) {
                             // The class-wide signal names the instance that changed, and here
                             // that has to be the shared one.
                             EXPECT_EQ(changed, &preferences());
                             announced << QStringLiteral("announcement");
                         });
    }
    // The reader from readFromStore() captures the fixture, while the preferences outlive it, so
    // the reader must go before the fixture is destroyed.
    void TearDown() override { preferences().setTagDictionaryReader(nullptr); }

    static QVFileTagSettings &preferences() { return QVFileTagSettings::sharedInstance(); }

    void readFromStore()
    {
        // The lambda looks at the store when it is called, so a later assignment to the store
        // shows up only at the next read.
        preferences().setTagDictionaryReader([this] { return store; });
    }

    // What a change of a store file sends to the preferences.
    void storeFileChanged()
    {
        // This stream is never started; it only fills the delegate method's first argument, and
        // the call goes straight to the preferences without any waiting.
        QVFileSystemEventStream stream(QStringLiteral("/nonexistent"), QVFileSystemEventStream::EventIdSinceNow);
        QVFileSystemEvent event;
        event.setFlags(QVFileSystemEvent::ItemModified | QVFileSystemEvent::ItemIsFile);
        preferences().fileSystemEventStream(stream, event);
    }

    // Receiver for the connections: when it is destroyed with the fixture, Qt drops them, so later
    // tests do not call lambdas holding a dead fixture.
    QObject context;
    QVariantMap store;
    QStringList announced;
};

TEST_F(FileTagSettings, WithoutAStoreThereAreNoTags)
{
    EXPECT_TRUE(preferences().tagNames().isEmpty());
    EXPECT_TRUE(preferences().tagColorLabels().isEmpty());
    // An unknown name has no label at all, yet asking for its colour still gives an answer, that
    // of label 0.
    EXPECT_EQ(preferences().colorLabelForTagName(QStringLiteral("Work")), std::nullopt);
    EXPECT_EQ(preferences().colorForTagName(QStringLiteral("Work")), QVFileTagSettings::colorForLabel(0));
    storeFileChanged();
    EXPECT_TRUE(announced.isEmpty()) << qPrintable(announced.join(u' '));
}

TEST_F(FileTagSettings, ReadsNamesInOrderWithTheirLabels)
{
    store = tagDictionary({
        tag(QStringLiteral("Work"), qint64(2)),
        tag(QStringLiteral("Home")), // no label: no colour
        QVariantMap{{QStringLiteral("l"), qint64(3)}}, // no name: skipped
        QStringLiteral("not an entry"),
        tag(QStringLiteral("Urgent"), qint64(9)),
        tag(QStringLiteral("Odd"), qint64(-4)),
    });
    readFromStore();

    EXPECT_EQ(
        preferences().tagNames(),
        QStringList({QStringLiteral("Work"), QStringLiteral("Home"), QStringLiteral("Urgent"), QStringLiteral("Odd")}));
    // A missing label and the negative -4 both read as 0, while 9 is kept as it is although
    // colours stop at 7.
    const QMap<QString, quint64> expected{{QStringLiteral("Work"), 2},
                                          {QStringLiteral("Home"), 0},
                                          {QStringLiteral("Urgent"), 9},
                                          {QStringLiteral("Odd"), 0}};
    EXPECT_EQ(preferences().tagColorLabels(), expected);
    EXPECT_EQ(preferences().colorLabelForTagName(QStringLiteral("Work")), 2u);
    EXPECT_EQ(preferences().colorLabelForTagName(QStringLiteral("Home")), 0u);
    // "Home" is a known tag with label 0 and "Absent" is no tag, so callers can tell the two
    // apart.
    EXPECT_EQ(preferences().colorLabelForTagName(QStringLiteral("Absent")), std::nullopt);
}

TEST_F(FileTagSettings, ColorsFollowTheLabelCappedAtSeven)
{
    store = tagDictionary({tag(QStringLiteral("Work"), qint64(2)), tag(QStringLiteral("Urgent"), qint64(9))});
    readFromStore();
    const auto color = &QVFileTagSettings::colorForLabel;
    EXPECT_EQ(preferences().colorForTagName(QStringLiteral("Work")), color(2));
    // The stored label stays 9; the cap applies only when the colour is looked up, so 9 gives the
    // colour of 7.
    EXPECT_EQ(preferences().colorForTagName(QStringLiteral("Urgent")), color(7));
    EXPECT_EQ(preferences().colorForTagName(QStringLiteral("Absent")), color(0));
    EXPECT_EQ(preferences().colorForTagName(QString()), color(0));
    EXPECT_EQ(color(1000), color(7));

    QSet<QRgb> distinct;
    // Labels 0 to 7 make eight colours. The set compares RGBA values, so the transparent label 0
    // counts as one of them.
    for (quint64 label = 0; label <= QVFileTagSettings::MaximumColorLabel; ++label)
        distinct.insert(color(label).rgba());
    EXPECT_EQ(distinct.size(), 8) << "every label has a colour of its own";
    EXPECT_EQ(color(0).alpha(), 0) << "label 0 means no colour";
}

TEST_F(FileTagSettings, FirstReadOfAStoreAnnouncesNothing)
{
    store = tagDictionary({tag(QStringLiteral("Work"), qint64(2))});
    readFromStore();
    EXPECT_EQ(preferences().tagNames(), QStringList{QStringLiteral("Work")});
    EXPECT_TRUE(announced.isEmpty()) << qPrintable(announced.join(u' '));
}

// Names are compared as an ordered list and labels as a map keyed by name. Reordering therefore
// changes names only and a new colour changes labels only, while renaming or adding a tag changes
// both: "New" without a label still adds New = 0 to the map.
TEST_F(FileTagSettings, ReReadAnnouncesOnlyWhatChangedLabelsFirst)
{
    const QVariantMap before = tagDictionary({tag(QStringLiteral("Work"), qint64(2)), tag(QStringLiteral("Home"))});
    struct Case
    {
        const char *name;
        QVariantMap after;
        QStringList announced;
    };
    const QStringList nothing;
    const QStringList names{QStringLiteral("names"), QStringLiteral("announcement")};
    const QStringList labels{QStringLiteral("labels"), QStringLiteral("announcement")};
    const QStringList both{QStringLiteral("labels"), QStringLiteral("names"), QStringLiteral("announcement")};
    const std::vector<Case> cases = {
        {"same tags", before, nothing},
        {"same tags, label spelled out",
         tagDictionary({tag(QStringLiteral("Work"), qint64(2)), tag(QStringLiteral("Home"), qint64(0))}), nothing},
        {"reordered", tagDictionary({tag(QStringLiteral("Home")), tag(QStringLiteral("Work"), qint64(2))}), names},
        {"recoloured", tagDictionary({tag(QStringLiteral("Work"), qint64(5)), tag(QStringLiteral("Home"))}), labels},
        {"renamed", tagDictionary({tag(QStringLiteral("Job"), qint64(2)), tag(QStringLiteral("Home"))}), both},
        {"added",
         tagDictionary(
             {tag(QStringLiteral("Work"), qint64(2)), tag(QStringLiteral("Home")), tag(QStringLiteral("New"))}),
         both},
        {"store gone", QVariantMap(), both},
    };
    for (const Case &test : cases) {
        SCOPED_TRACE(test.name);
        store = before;
        // Nothing is queried before the store is swapped below, so the case relies on installing
        // the reader to take in the old content as the baseline.
        readFromStore();
        // Going back from the previous case's content may itself announce something, which is not
        // part of this case.
        announced.clear();
        store = test.after;
        storeFileChanged();
        EXPECT_EQ(announced, test.announced);
        // A second event for the same content announces nothing more.
        announced.clear();
        storeFileChanged();
        EXPECT_TRUE(announced.isEmpty()) << qPrintable(announced.join(u' '));
    }
}

TEST_F(FileTagSettings, StoreFileWatchedByAStreamIsReadAgainWhenReplaced)
{
    QTemporaryDir folder;
    const QString storePath = folder.filePath(QStringLiteral("tags.plist"));
    // ASSERT_TRUE can only be used in a function returning void, and on failure it leaves just
    // this lambda.
    const auto writeStore = [&](const QVariantList &entries) {
        ASSERT_TRUE(QVPropertyList::writeFile(storePath, tagDictionary(entries), QVPropertyList::Format::XML));
    };
    writeStore({tag(QStringLiteral("Work"), qint64(2))});
    // The path is captured by value because the reader stays installed until TearDown(), after the
    // locals of this test are gone.
    preferences().setTagDictionaryReader([storePath] { return QVPropertyList::readFile(storePath).toMap(); });
    ASSERT_EQ(preferences().tagNames(), QStringList{QStringLiteral("Work")});

    auto stream = QVFileSystemEventStream::streamForPath(storePath);
    stream->setIncludeFileEvents(true);
    stream->setLatency(0);
    // From here the preferences get the stream's events through the same method that
    // storeFileChanged() calls by hand.
    stream->setDelegate(&preferences());
    ASSERT_TRUE(stream->start());
    writeStore({tag(QStringLiteral("Work"), qint64(2)), tag(QStringLiteral("Play"), qint64(4))});
    // "announcement" comes last, after "labels" and "names", so once it is in the list the whole
    // change has been reported.
    ASSERT_TRUE(QVTest::waitUntil([&] { return announced.contains(QStringLiteral("announcement")); }));
    EXPECT_EQ(preferences().tagNames(), QStringList({QStringLiteral("Work"), QStringLiteral("Play")}));
    EXPECT_EQ(preferences().colorLabelForTagName(QStringLiteral("Play")), 4u);
}

TEST_F(FileTagSettings, SupportFolderStoreHasTheSevenUntilWrittenAndFollowsEdits)
{
    const QString storePath = QVZRApplicationSupportPath(QVFileTagSettings::storeFileName());
    ASSERT_FALSE(storePath.isNull());
    // A file left from an earlier run would be read in place of the seven built-in tags expected
    // next.
    QFile::remove(storePath);
    ASSERT_TRUE(preferences().useSupportFolderStore());
    EXPECT_EQ(
        preferences().tagNames(),
        QStringList({QStringLiteral("Gray"), QStringLiteral("Green"), QStringLiteral("Purple"), QStringLiteral("Blue"),
                     QStringLiteral("Yellow"), QStringLiteral("Red"), QStringLiteral("Orange")}));
    EXPECT_EQ(preferences().colorLabelForTagName(QStringLiteral("Red")), 6u);
    EXPECT_EQ(preferences().colorLabelForTagName(QStringLiteral("Gray")), 1u);

    // No reader or stream is set up here: useSupportFolderStore() has to have arranged both for
    // this write to be noticed.
    ASSERT_TRUE(QVPropertyList::writeFile(storePath, tagDictionary({tag(QStringLiteral("Work"), qint64(4))}),
                                          QVPropertyList::Format::XML));
    ASSERT_TRUE(QVTest::waitUntil([&] { return announced.contains(QStringLiteral("announcement")); }));
    EXPECT_EQ(preferences().tagNames(), QStringList{QStringLiteral("Work")});
    EXPECT_EQ(preferences().colorLabelForTagName(QStringLiteral("Work")), 4u);

    // A store that is no property list is kept aside, never overwritten.
    announced.clear();
    ASSERT_TRUE(QVTest::writeFile(storePath, "not a property list"));
    ASSERT_TRUE(QVTest::waitUntil([&] { return announced.contains(QStringLiteral("announcement")); }));
    // With the unreadable file moved away, the seven built-in tags are back in place of "Work".
    EXPECT_EQ(preferences().tagNames().size(), 7);
    const QStringList aside = QDir(QFileInfo(storePath).path())
                                  .entryList({QVFileTagSettings::storeFileName() + QStringLiteral(".unreadable-*")});
    ASSERT_EQ(aside.size(), 1);
    // entryList() returns bare file names, so the folder is put in front. Removing the copy keeps
    // the count of one true for the next run.
    QFile::remove(QFileInfo(storePath).path() + u'/' + aside.first());
}

} // namespace

} // namespace zinnor

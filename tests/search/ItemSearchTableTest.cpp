#include "QVAbbreviationMatcher.h"
#include "QVFile.h"
#include "QVZRItemSearchTable.h"
#include "QVZRPathItem.h"
#include "QVZRPlainItemStore.h"

#include <QDir>
#include <QFile>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <map>
#include <span>
#include <gtest/gtest.h>

namespace zinnor {

namespace {

// A folder's item that stands for the same thing as another item, as a
// folder rule's item stands for its folder.
class StandInItem : public QVZRPathItem
{
public:
    QString duplicateKey() const override { return standsFor; }
    QString standsFor;
};

struct SharedStore
{
    SharedStore() { QVZRItemStore::setSharedStore(std::make_shared<QVZRPlainItemStore>()); }
    ~SharedStore() { QVZRItemStore::setSharedStore(nullptr); }
};

QVAbbreviationSearchOptions<std::shared_ptr<QVZRItem>> searchOptions()
{
    QVAbbreviationSearchOptions<std::shared_ptr<QVZRItem>> options;
    QVUseSearchCharactersProviderFilters(options);
    options.maxCount = 1000;
    options.switches = QVAbbreviationSearchSwitches{};
    return options;
}

} // namespace

// The window's table reads each item's identifier as its key and mostly as
// its duplicate key too; whether the two come as one string or as two, what
// a search lists is the same. The index: files of a few folders made by the
// walk (their identifiers share their folder's head), the same files made
// one by one (equal identifiers: listed once), and stand-ins for some of them.
TEST(ItemSearchTable, ListsWhatPlainKeyReadersListForPathItemsAndTheirStandIns)
{
    const SharedStore store;
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    QRandomGenerator random(50);
    const QStringList words{QStringLiteral("report"), QStringLiteral("Budget"), QStringLiteral("notes"),
                            QStringLiteral("draft"), QStringLiteral("Résumé"), QStringLiteral("plan")};
    QVZRItemList items;
    QVZRPathItem::WalkContext context;
    for (int f = 0; f < 4; ++f) {
        const QString dir = folder.filePath(QStringLiteral("%1 %2").arg(words[f]).arg(f));
        ASSERT_TRUE(QDir().mkpath(dir));
        for (int n = 0; n < 30; ++n) {
            const QString path = QStringLiteral("%1/%2 %3 %4.txt")
                                     .arg(dir, words[random.bounded(words.size())],
                                          words[random.bounded(words.size())])
                                     .arg(n);
            QFile file(path);
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            const auto walked = QVZRPathItem::pathItemWithFile(nullptr, *QVFile::fileWithPath(path), context);
            items.append(walked);
            if (n % 5 == 0)
                items.append(QVZRPathItem::pathItem(nullptr, path, QStringLiteral("txt"), nullptr));
            if (n % 7 == 0) {
                auto standIn = QVZRPathItem::pathItem<StandInItem>(nullptr, path + QStringLiteral(" alias"),
                                                                   QStringLiteral("txt"), nullptr);
                standIn->standsFor = walked->itemIdentifier().toString();
                items.append(standIn);
            }
        }
    }

    QVZRItemSearchTable::Readers plain;
    plain.rating = [](const std::shared_ptr<QVZRItem> &item) { return item->baseRatingAdjustment(); };
    plain.key = [](const std::shared_ptr<QVZRItem> &item) { return QString(item->itemIdentifier().toString()); };
    plain.duplicateKey = [](const std::shared_ptr<QVZRItem> &item) { return QString(item->duplicateKey()); };
    QVZRItemSearchTable reference;
    reference.assign(items, plain);
    QVZRItemSearchTable table;
    table.assign(items, QVZRItemSearchTableReaders());

    const auto options = searchOptions();
    int listedTwins = 0;
    for (const char *abbreviation : {"r", "re", "rep", "b", "bud", "nd", "dr", "res", "p", "pl1", "t", "x"}) {
        SCOPED_TRACE(abbreviation);
        reference.forgetKeptCandidates();
        table.forgetKeptCandidates();
        const auto expected = reference.search(QString::fromLatin1(abbreviation), options);
        const auto found = table.search(QString::fromLatin1(abbreviation), options);
        ASSERT_TRUE(expected && found);
        EXPECT_EQ(*found, *expected);
        QSet<QString> identifiers;
        for (const std::shared_ptr<QVZRItem> &item : *found) {
            EXPECT_FALSE(identifiers.contains(item->duplicateKey()));
            identifiers.insert(item->duplicateKey());
        }
        listedTwins += int(found->size());
    }
    // The searches found things, so the comparison compared something.
    EXPECT_GT(listedTwins, 100);
}

// An index of path items in many folders: a fifth of them twice (equal
// identifiers), every seventh with a stand-in, and a gap (a null candidate)
// every `gapEvery` names when asked; `names` names, or at least `count`
// candidates.
static QVZRItemList generatedIndex(const QString &root, quint32 seed, int folders, int names, qsizetype count,
                                   int gapEvery)
{
    QRandomGenerator random(seed);
    const QStringList words{QStringLiteral("report"), QStringLiteral("Budget"), QStringLiteral("notes"),
                            QStringLiteral("draft"),  QStringLiteral("Résumé"), QStringLiteral("plan")};
    QVZRItemList items;
    for (int n = 0; n < names || items.size() < count; ++n) {
        const QString path = QStringLiteral("/%1/%2 %3/%4 %5.txt")
                                 .arg(root, words[random.bounded(words.size())])
                                 .arg(n % folders)
                                 .arg(words[random.bounded(words.size())])
                                 .arg(n);
        const auto item = QVZRPathItem::pathItem(nullptr, path, QStringLiteral("txt"), nullptr);
        items.append(item);
        if (n % 5 == 0)
            items.append(QVZRPathItem::pathItem(nullptr, path, QStringLiteral("txt"), nullptr));
        if (n % 7 == 0) {
            auto standIn = QVZRPathItem::pathItem<StandInItem>(nullptr, path + QStringLiteral(" alias"),
                                                               QStringLiteral("txt"), nullptr);
            standIn->standsFor = item->itemIdentifier().toString();
            items.append(standIn);
        }
        if (gapEvery > 0 && n % gapEvery == 0)
            items.append(nullptr);
    }
    return items;
}

// A table filled a few candidates at a time and then handed over lists what
// a table filled at once lists, whether the count was known beforehand or
// not (the key table grows on the way); until it is handed over, the table
// that searches lists its old candidates, and afterwards nothing it kept
// from them narrows a search. The index: path items with equal identifiers,
// stand-ins and gaps (null candidates).
TEST(ItemSearchTable, FillInStepsListsWhatAFillAtOnceLists)
{
    const SharedStore store;
    QVZRItemList items = generatedIndex(QStringLiteral("fill"), 51, 17, 1500, 0, 97);
    const QVZRItemList old = items.mid(0, 40);

    const auto options = searchOptions();
    const QStringList abbreviations{QStringLiteral("r"),   QStringLiteral("re"),  QStringLiteral("rep"),
                                    QStringLiteral("b"),   QStringLiteral("bud"), QStringLiteral("nd"),
                                    QStringLiteral("res"), QStringLiteral("p"),   QStringLiteral("pl1"),
                                    QStringLiteral("t"),   QStringLiteral("x")};
    QVZRItemSearchTable oldAtOnce;
    oldAtOnce.assign(old, QVZRItemSearchTableReaders());
    QVZRItemSearchTable atOnce;
    atOnce.assign(items, QVZRItemSearchTableReaders());
    for (const size_t expected : {size_t(0), size_t(items.size())}) {
        SCOPED_TRACE(expected);
        QVZRItemSearchTable table;
        table.assign(old, QVZRItemSearchTableReaders());
        QVZRItemSearchTable filling;
        filling.beginFilling(QVZRItemSearchTableReaders(), expected);
        int listed = 0;
        qsizetype next = 0;
        // Between steps the searching table answers from the old candidates.
        for (const QString &abbreviation : abbreviations) {
            for (const qsizetype to = std::min(items.size(), next + 150); next < to; ++next)
                filling.fillWith(items.at(next));
            oldAtOnce.forgetKeptCandidates();
            const auto expectedOld = oldAtOnce.search(abbreviation, options);
            const auto foundOld = table.search(abbreviation, options);
            ASSERT_TRUE(expectedOld && foundOld);
            EXPECT_EQ(*foundOld, *expectedOld) << abbreviation.toStdString();
        }
        for (; next < items.size(); ++next)
            filling.fillWith(items.at(next));
        filling.endFilling();
        // What a search of the old table kept must not narrow the next
        // search, which extends its abbreviation.
        ASSERT_TRUE(table.search(QStringLiteral("b"), options));
        table.adopt(std::move(filling));
        atOnce.forgetKeptCandidates();
        const auto extended = table.search(QStringLiteral("bu"), options);
        const auto expectedExtended = atOnce.search(QStringLiteral("bu"), options);
        ASSERT_TRUE(extended && expectedExtended);
        EXPECT_EQ(*extended, *expectedExtended);
        EXPECT_GT(extended->size(), 100);
        EXPECT_TRUE(filling.isEmpty());
        EXPECT_EQ(table.size(), atOnce.size());
        for (const QString &abbreviation : abbreviations) {
            atOnce.forgetKeptCandidates();
            const auto expectedNew = atOnce.search(abbreviation, options);
            const auto found = table.search(abbreviation, options);
            ASSERT_TRUE(expectedNew && found);
            EXPECT_EQ(*found, *expectedNew) << abbreviation.toStdString();
            listed += int(found->size());
        }
        EXPECT_GT(listed, 1000);
    }
}

// The window's readers on the search's threads: each thread pairs a
// candidate's key with its own duplicate key, so a fill whose candidates
// several threads read at once lists what a fill one by one lists. The
// index: path items of many folders, equal identifiers and stand-ins.
TEST(ItemSearchTable, FillReadInParallelListsWhatAFillOneByOneLists)
{
    const SharedStore store;
    const QVZRItemList items
        = generatedIndex(QStringLiteral("parallel"), 52, 23, 0, QVParallelFillMinimumCandidates + 2000, 0);
    QVZRItemSearchTable oneByOne;
    oneByOne.assign(items, QVZRItemSearchTableReaders());
    // The characters are built on this thread first, as the window does.
    for (const std::shared_ptr<QVZRItem> &item : items)
        item->getSearchCharacters();
    QVSearchThreads threads(4);
    std::vector<std::shared_ptr<QVZRItem>> taken(items.cbegin(), items.cend());
    QVZRItemSearchTable table;
    table.beginFilling(QVZRItemSearchTableReaders(), taken.size());
    table.fillWith(std::span(taken), &threads);
    table.endFilling();
    ASSERT_EQ(table.objects(), oneByOne.objects());

    const auto options = searchOptions();
    int listed = 0;
    for (const char *abbreviation : {"r", "re", "rep", "b", "bud", "nd", "res", "p", "pl1", "t", "x"}) {
        oneByOne.forgetKeptCandidates();
        table.forgetKeptCandidates();
        const auto expected = oneByOne.search(QString::fromLatin1(abbreviation), options);
        const auto found = table.search(QString::fromLatin1(abbreviation), options);
        ASSERT_TRUE(expected && found);
        EXPECT_EQ(*found, *expected) << abbreviation;
        listed += int(found->size());
    }
    EXPECT_GT(listed, 1000);
}

// The room a table keeps for its searches, let go of between keystrokes
// (right after a search on several threads, whose last chunks may still be
// scored): the next keystrokes list what a table that kept it lists.
TEST(ItemSearchTable, SearchesAfterTheirRoomIsLetGoListWhatTheyListedBefore)
{
    const SharedStore store;
    const QVZRItemList items
        = generatedIndex(QStringLiteral("room"), 53, 23, 0, QVParallelFillMinimumCandidates + 2000, 0);
    for (const std::shared_ptr<QVZRItem> &item : items)
        item->getSearchCharacters();
    QVSearchThreads threads(4);
    QVZRItemSearchTable kept;
    kept.assign(items, QVZRItemSearchTableReaders());
    QVZRItemSearchTable released;
    released.assign(items, QVZRItemSearchTableReaders());
    auto options = searchOptions();
    options.threads = &threads;
    int listed = 0;
    for (const QStringList &typed : {QStringList{"r", "re", "rep", "repo"}, QStringList{"b", "bu", "bud", "nd"},
                                     QStringList{"p", "pl", "pl1", "x"}}) {
        kept.forgetKeptCandidates();
        released.forgetKeptCandidates();
        for (const QString &abbreviation : typed) {
            const auto expected = kept.search(abbreviation, options);
            const auto found = released.search(abbreviation, options);
            released.releaseSearchRoom();
            ASSERT_TRUE(expected && found);
            EXPECT_EQ(*found, *expected) << qPrintable(abbreviation);
            listed += int(found->size());
        }
    }
    EXPECT_GT(listed, 1000);
}

// A list of results let go of after the next one is shown: one that nobody
// else holds loses every object, and those it alone held are destroyed; one
// still shown elsewhere stays whole, long (with counts asked for ahead) or
// short.
TEST(ItemSearchTable, ReleasedResultsLetGoOnlyOfAListNobodyElseHolds)
{
    for (const int count : {0, 1, 17, 5000}) {
        for (const bool sharedElsewhere : {false, true}) {
            SCOPED_TRACE(testing::Message() << count << " objects, " << (sharedElsewhere ? "shown elsewhere" : "alone"));
            std::vector<std::shared_ptr<QString>> indexed;
            std::vector<std::weak_ptr<QString>> watched;
            QList<std::shared_ptr<QString>> results;
            for (int i = 0; i < count; ++i) {
                auto object = std::make_shared<QString>(QString::number(i));
                // Every third object is held by the list alone.
                if (i % 3 != 0)
                    indexed.push_back(object);
                watched.push_back(object);
                results.append(std::move(object));
            }
            const QList<std::shared_ptr<QString>> shown = sharedElsewhere ? results : QList<std::shared_ptr<QString>>();
            QVReleaseSearchResults(std::move(results));
            for (int i = 0; i < count; ++i) {
                const std::shared_ptr<QString> object = watched[size_t(i)].lock();
                if (sharedElsewhere) {
                    ASSERT_TRUE(object) << "object " << i;
                    EXPECT_EQ(*object, QString::number(i));
                    EXPECT_EQ(shown.at(i), object);
                } else if (i % 3 == 0) {
                    EXPECT_FALSE(object) << "object " << i << " is still alive";
                } else {
                    ASSERT_TRUE(object);
                    // This lock's reference and the index's.
                    EXPECT_EQ(object.use_count(), 2) << "object " << i;
                }
            }
            EXPECT_EQ(shown.size(), sharedElsewhere ? count : 0);
        }
    }
}

// Where no short form holds an item's name, the table scores it from the
// item's own characters: names longer than a short form (64 characters),
// names with characters it cannot fold (CJK), every name for an abbreviation
// of nine characters or more, and every name for one with a diacritic. Typed
// letter by letter (each search narrowed by the last), on one thread and on
// several, the table lists what the search over the items lists.
TEST(ItemSearchTable, NamesWithoutAShortFormListWhatTheSearchOverTheItemsLists)
{
    const SharedStore store;
    QRandomGenerator random(53);
    const QStringList words{QStringLiteral("Quarterly"), QStringLiteral("budget"),  QStringLiteral("report"),
                            QStringLiteral("資料"),      QStringLiteral("notes"),   QStringLiteral("写真"),
                            QStringLiteral("Résumé"),    QStringLiteral("draft"),   QStringLiteral("offices"),
                            QStringLiteral("中文"),      QStringLiteral("Partner"), QStringLiteral("regional")};
    QVZRItemList items;
    qsizetype longNames = 0, wideNames = 0, plainNames = 0;
    for (int n = 0; n < 600; ++n) {
        QString name;
        for (int w = 1 + int(random.bounded(14)); w > 0; --w)
            name += words[random.bounded(words.size())] + QLatin1Char(' ');
        name += QString::number(n);
        const bool wide = std::any_of(name.cbegin(), name.cend(), [](QChar c) { return c.unicode() >= 0x3000; });
        longNames += name.size() > 64;
        wideNames += wide;
        plainNames += name.size() <= 64 && !wide;
        items.append(
            QVZRPathItem::pathItem(nullptr, QStringLiteral("/short/%1.txt").arg(name), QStringLiteral("txt"), nullptr));
    }
    // Both kinds are there in numbers, and short 8-bit names beside them.
    ASSERT_GT(longNames, 150);
    ASSERT_GT(wideNames, 150);
    ASSERT_GT(plainNames, 30);

    QVZRItemSearchTable serial;
    serial.assign(items, QVZRItemSearchTableReaders());
    QVZRItemSearchTable parallel;
    parallel.assign(items, QVZRItemSearchTableReaders());
    // A chunk of a few candidates and no patience: the threads score most
    // walks side by side, and late chunks are done again.
    QVSearchThreads threads(4, 0, 5, std::chrono::nanoseconds(0));
    auto options = searchOptions();
    auto threaded = options;
    threaded.threads = &threads;
    int listed = 0, listedLong = 0, listedWide = 0;
    for (const char *typed : {"quarterlybudgetreportoffices", "資料draftnotes", "rdraftregional中文", "résuménotes",
                              "budgetpartner写真offices", "oooooooooo"}) {
        const QString whole = abbreviationString(QString::fromUtf8(typed));
        for (qsizetype length = 1; length <= whole.size(); ++length) {
            const QString abbreviation = whole.left(length);
            SCOPED_TRACE(abbreviation.toStdString());
            const auto expected = objectsForAbbreviation(items, abbreviation, options);
            const auto found = serial.search(abbreviation, options);
            const auto foundOnThreads = parallel.search(abbreviation, threaded);
            ASSERT_TRUE(expected && found && foundOnThreads);
            ASSERT_EQ(*found, *expected);
            ASSERT_EQ(*foundOnThreads, *expected);
            if (length >= 9) {
                listed += int(found->size());
                for (const std::shared_ptr<QVZRItem> &item : *found) {
                    listedLong += item->displayName().size() > 64;
                    listedWide += item->builtSearchCharacters().eightBit ? 0 : 1;
                }
            }
        }
    }
    // The long abbreviations found names of both kinds.
    EXPECT_GT(listed, 50);
    EXPECT_GT(listedLong, 10);
    EXPECT_GT(listedWide, 10);
}

// A search reads the characters of the items it scores in full on several
// threads at once, and never builds them: an item that built its characters
// there would write to itself from each. One whose characters were dropped
// after the fill (the owner fills again before it searches; this one does
// not) is left without them.
TEST(ItemSearchTable, SearchesNeverBuildAnItemsCharacters)
{
    const SharedStore store;
    QVZRItemList items;
    for (int n = 0; n < 40; ++n)
        items.append(QVZRPathItem::pathItem(nullptr, QStringLiteral("/drop/Quarterly report %1 写真.txt").arg(n),
                                            QStringLiteral("txt"), nullptr));
    QVZRItemSearchTable table;
    table.assign(items, QVZRItemSearchTableReaders());
    QVSearchThreads threads(4, 0, 3);
    auto options = searchOptions();
    options.threads = &threads;
    for (qsizetype n = 0; n < items.size(); n += 2)
        items.at(n)->invalidateSearchCharacters();
    for (const char *abbreviation : {"qr", "quarterlyreport", "report写真"}) {
        SCOPED_TRACE(abbreviation);
        table.forgetKeptCandidates();
        const auto found = table.search(QString::fromUtf8(abbreviation), options);
        ASSERT_TRUE(found);
        // Those that kept their characters are found.
        EXPECT_GE(found->size(), items.size() / 2);
        for (qsizetype n = 0; n < items.size(); n += 2)
            EXPECT_EQ(items.at(n)->builtSearchCharacters().characters, nullptr) << n;
    }
}

// A table filled again part by part, each part (a rule's items) taken over
// from the table filled before while its key stays the same, lists what a
// table filled from scratch lists, through a sequence of changes: a part
// changed, added, removed, moved, left alone. Only the candidates of parts
// whose key is new are read. The parts share items with each other (equal
// identifiers and stand-ins, listed once: which one depends on the order),
// and one holds names of several hundred characters and gaps.
TEST(ItemSearchTable, PartsTakenOverListWhatAFillFromScratchLists)
{
    const SharedStore store;
    QVZRItemList longNames;
    for (int n = 0; n < 30; ++n) {
        const QString name = QStringLiteral("report %1 ").arg(n).repeated(30) + QStringLiteral("budget");
        longNames.append(
            QVZRPathItem::pathItem(nullptr, QStringLiteral("/long/%1.txt").arg(name), QStringLiteral("txt"), nullptr));
    }
    // Parts by name, each made once; a changed part is another name.
    const std::map<std::string, QVZRItemList> made{
        {"A", generatedIndex(QStringLiteral("a"), 60, 7, 400, 0, 0)},
        {"B", generatedIndex(QStringLiteral("b"), 61, 5, 300, 0, 41)},
        // B changed: the same folder read again, some names more and others gone.
        {"B2", generatedIndex(QStringLiteral("b"), 61, 5, 350, 0, 41).mid(60)},
        // The same identifiers as the first names of A, other objects.
        {"C", generatedIndex(QStringLiteral("a"), 60, 7, 120, 0, 0)},
        {"D", longNames + generatedIndex(QStringLiteral("d"), 62, 3, 200, 0, 13)},
        {"E", generatedIndex(QStringLiteral("e"), 63, 23, 0, QVParallelFillMinimumCandidates + 500, 0)},
        {"empty", {}},
    };
    std::map<std::string, quint64> keys;
    quint64 nextKey = 1;
    for (const auto &[name, items] : made)
        keys[name] = nextKey++;
    for (const auto &[name, items] : made) {
        for (const std::shared_ptr<QVZRItem> &item : items) {
            if (item)
                item->getSearchCharacters();
        }
    }
    const struct Step
    {
        const char *what;
        std::vector<std::string> parts;
        // The candidates the step reads.
        qsizetype read;
    } steps[] = {
        {"first fill", {"A", "B", "C"}, -1},
        {"B changed", {"A", "B2", "C"}, -1},
        {"D added in front, A removed", {"D", "B2", "C"}, -1},
        {"nothing changed", {"D", "B2", "C"}, 0},
        {"A back, a large part and an empty one", {"A", "D", "E", "empty", "C", "B2"}, -1},
        {"C moved before A: C's twins listed, not A's", {"C", "A", "D", "E", "empty", "B2"}, 0},
        {"the large part alone", {"E"}, 0},
    };
    const auto candidatesOf = [&](const std::vector<std::string> &parts) {
        QVZRItemList all;
        for (const std::string &part : parts)
            all += made.at(part);
        return all;
    };
    std::atomic<qsizetype> read{0};
    QVZRItemSearchTable::Readers counting = QVZRItemSearchTableReaders();
    counting.rating = [&read](const std::shared_ptr<QVZRItem> &item) {
        ++read;
        return item->baseRatingAdjustment();
    };
    QVSearchThreads threads(4);
    const auto options = searchOptions();
    QVZRItemSearchTable table;
    for (const Step &step : steps) {
        SCOPED_TRACE(step.what);
        read = 0;
        QVZRItemSearchTable filling;
        filling.beginFilling(counting, size_t(table.size()));
        qsizetype expectedRead = 0;
        for (const std::string &part : step.parts) {
            const quint64 key = keys.at(part);
            filling.beginPart(key);
            const qsizetype size = table.partSize(key);
            if (size >= 0) {
                // In two runs, as a fill in steps takes it.
                filling.fillWithPart(table, key, 0, size / 2);
                filling.fillWithPart(table, key, size / 2, size - size / 2);
                continue;
            }
            std::vector<std::shared_ptr<QVZRItem>> items(made.at(part).cbegin(), made.at(part).cend());
            expectedRead += std::count_if(items.begin(), items.end(), [](const auto &item) { return item != nullptr; });
            filling.fillWith(std::span(items), &threads);
        }
        filling.endFilling();
        table.adopt(std::move(filling));
        EXPECT_EQ(read, step.read < 0 ? expectedRead : step.read);
        if (step.read < 0)
            EXPECT_GT(expectedRead, 0);

        QVZRItemSearchTable scratch;
        scratch.assign(candidatesOf(step.parts), QVZRItemSearchTableReaders());
        ASSERT_EQ(table.objects(), scratch.objects());
        int listed = 0;
        for (const char *abbreviation : {"r", "re", "rep", "b", "bud", "nd", "res", "p", "pl1", "t", "x", "report1"}) {
            table.forgetKeptCandidates();
            const auto expected = scratch.search(QString::fromLatin1(abbreviation), options);
            const auto found = table.search(QString::fromLatin1(abbreviation), options);
            ASSERT_TRUE(expected && found);
            EXPECT_EQ(*found, *expected) << abbreviation;
            listed += int(found->size());
        }
        EXPECT_GT(listed, 200);
    }
}

} // namespace zinnor

#include "QVAbbreviationMatcher.h"
#include "QVFile.h"
#include "QVZRItemSearchTable.h"
#include "QVZRPathItem.h"
#include "QVZRPlainItemStore.h"

#include <QDir>
#include <QFile>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <gtest/gtest.h>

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

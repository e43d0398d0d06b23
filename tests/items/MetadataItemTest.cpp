/*
 * Checks which attributes a metadata item keeps, when two items are equal, and which date counts
 * as the latest use. The items are built from attribute maps through a common helper, which
 * supplies a path and a size beside the dates under test and names just the two date attributes as
 * wanted.
 */
#include "ItemTestSupport.h"
#include "QVZRMetadataItem.h"

#include <QDateTime>

namespace zinnor {

namespace {

class MetadataItemTest : public ItemTest
{
protected:
    static std::shared_ptr<QVZRMetadataItem> item(const QVariant &lastUsed, const QVariant &downloaded = QVariant())
    {
        // The size is given but not named in the list below, so it must be missing from the
        // attributes that are kept. The path is not named either, yet the item still answers it.
        QVariantMap values{{u"kMDItemPath"_qs, u"/home/u/report.pdf"_qs}, {u"kMDItemFSSize"_qs, 12}};
        if (lastUsed.isValid())
            values.insert(QVMetadataItemLastUsedDateKey, lastUsed);
        if (downloaded.isValid())
            values.insert(QVMetadataItemDownloadedDateKey, downloaded);
        return QVZRMetadataItem::itemWithParent(nullptr, values,
                                                {QVMetadataItemLastUsedDateKey, QVMetadataItemDownloadedDateKey});
    }
};

const QDateTime march1 = QDateTime::fromString(u"2024-03-01T10:00:00Z"_qs, Qt::ISODate);
const QDateTime march5 = QDateTime::fromString(u"2024-03-05T10:00:00Z"_qs, Qt::ISODate);

} // namespace

TEST_F(MetadataItemTest, KeepsOnlyTheNamedAttributesAndNeedsAPath)
{
    const auto kept = item(march1);
    EXPECT_EQ(kept->attributeValues().keys(), QStringList{QVMetadataItemLastUsedDateKey});
    EXPECT_EQ(kept->path(), u"/home/u/report.pdf"_qs);
    EXPECT_FALSE(QVZRMetadataItem::itemWithParent(nullptr, {{QVMetadataItemLastUsedDateKey, march1}}, {}));
    EXPECT_TRUE(kept->isSuitableForRecentDocuments());
}

TEST_F(MetadataItemTest, EqualOnlyWithEqualAttributes)
{
    EXPECT_TRUE(item(march1)->isEqual(*item(march1)));
    EXPECT_EQ(item(march1)->hash(), item(march1)->hash());
    EXPECT_FALSE(item(march1)->isEqual(*item(march5)));
    EXPECT_NE(item(march1)->hash(), item(march5)->hash());
}

TEST_F(MetadataItemTest, RecentUsageIsTheLatestRecordedOrNotedDate)
{
    // In a list the latest date wins whatever its place, and an entry that is no date is passed
    // over; a lone value that is no date gives a null date.
    const struct
    {
        QVariant lastUsed;
        QVariant downloaded;
        QDateTime expected;
    } cases[] = {
        {march1, QVariant(), march1},
        {QVariantList{march5, march1, u"not a date"_qs}, QVariant(), march5},
        {QVariant(), march5, march5},
        {u"not a date"_qs, QVariant(), QDateTime()},
    };
    for (const auto &c : cases)
        EXPECT_EQ(item(c.lastUsed, c.downloaded)->recentUsageDate(), c.expected);

    // A later use noted by Zinnor wins over the recorded one.
    const auto noted = item(march1);
    noted->bumpRecentUsageDate();
    EXPECT_GT(noted->recentUsageDate(), march5);
}

} // namespace zinnor

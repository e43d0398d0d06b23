/*
 * Checks how an item finds the key it is counted under in the statistics. Item classes with a
 * fixed key answer first, then the key of the rule above the item, and a path item with no such
 * key falls back on its type; an item with none of these has a null key. The cases set these
 * sources against each other, so that a wrong order shows as a wrong key.
 */
#include "ConfigurationTestSupport.h"
#include "QVFileType.h"
#include "QVZRBookmarksRule.h"
#include "QVZRCalendarItem.h"
#include "QVZRContactsRule.h"
#include "QVZREmojiRule.h"
#include "QVZRPathItem.h"
#include "QVZRPathItemAppInfo.h"
#include "QVZRSystemSettingPaneItem.h"

#include <QColor>
#include <QDir>

namespace zinnor {

using FeatureKeys = ConfigurationTest;

namespace {

// Builds a path item and hands over application info for the application type alone; other types
// pass null. The info is a local, so the pointer to it holds just for the length of the call.
std::shared_ptr<QVZRPathItem> pathItem(const std::shared_ptr<QVZRObject> &parent, const QString &path,
                                       const QString &type)
{
    const QVZRPathItemAppInfo info(path, QVariant());
    return QVZRPathItem::pathItem(parent, path, type, type == QVFileTypeApplication ? &info : nullptr);
}

} // namespace

TEST_F(FeatureKeys, PathItemsOfARuleWithoutKeyCountByTheirType)
{
    const auto folderRule = addRule();
    // If the rule had a key, the cases below would read that one and say nothing about the types.
    ASSERT_TRUE(folderRule->featureKey().isNull());
    const QString home = QDir::homePath();
    const struct
    {
        QString path;
        QString type;
        QString key;
    } cases[] = {
        {home + QStringLiteral("/Applications/editor.desktop"), QVFileTypeApplication,
         QStringLiteral("LaunchingApplications")},
        // The type decides before the folder.
        {home + QStringLiteral("/Documents/tools/editor.desktop"), QVFileTypeApplication,
         QStringLiteral("LaunchingApplications")},
        {home + QStringLiteral("/Documents/report.pdf"), QStringLiteral("pdf"), QStringLiteral("OpeningDocuments")},
        {home + QStringLiteral("/Documents"), QVFileTypeFolder, QStringLiteral("OpeningDocuments")},
        {home + QStringLiteral("/panes/display.prefpane"), QStringLiteral("prefpane"),
         QStringLiteral("SystemPreferences")},
    };
    for (const auto &c : cases) {
        const auto item = pathItem(folderRule, c.path, c.type);
        EXPECT_EQ(item->featureKey(), c.key) << c.path.toStdString();
        // A path item without any rule still counts by its type.
        EXPECT_EQ(pathItem(nullptr, c.path, c.type)->featureKey(), c.key) << c.path.toStdString();
    }
}

TEST_F(FeatureKeys, ItemsCountUnderTheirRulesKey)
{
    const auto bookmarks = addRule<QVZRBookmarksRule>();
    EXPECT_EQ(makeItem(bookmarks, QStringLiteral("Bookmark"))->featureKey(), QStringLiteral("WebBookmarks"));
    // The rule's key comes before the type of a path item.
    EXPECT_EQ(
        pathItem(bookmarks, QDir::homePath() + QStringLiteral("/bookmarks.html"), QStringLiteral("html"))->featureKey(),
        QStringLiteral("WebBookmarks"));
    // These rules are made but not added to the configuration; their keys do not depend on that.
    EXPECT_EQ(makeRule<QVZRContactsRule>()->featureKey(), QStringLiteral("Contacts"));
    EXPECT_EQ(makeRule<QVZREmojiRule>()->featureKey(), QStringLiteral("Emoji"));

    // Items of a kind without a fixed key count nothing without a rule key.
    EXPECT_TRUE(makeItem(addRule(), QStringLiteral("Plain"))->featureKey().isNull());
    // An item with no parent has no rule to ask, and the answer is a null string, not just an
    // empty one.
    EXPECT_TRUE(makeItem(nullptr, QStringLiteral("Orphan"))->featureKey().isNull());
}

TEST_F(FeatureKeys, EveryRuleListsItsFeatureAlsoUnused)
{
    const auto rule = addRule();
    EXPECT_TRUE(rule->shouldIncludeZeroCountInStatistics());
    EXPECT_TRUE(makeItem(rule, QStringLiteral("Item"))->shouldIncludeZeroCountInStatistics());
    // The answer comes through the rule, so an item without one says no.
    EXPECT_FALSE(makeItem(nullptr, QStringLiteral("Orphan"))->shouldIncludeZeroCountInStatistics());
}

TEST_F(FeatureKeys, FixedKeysOfItemClassesIgnoreTheRule)
{
    // The parent rule has a key of its own, WebBookmarks as tested above, so an item that asked
    // its rule first would show it here.
    const auto bookmarks = addRule<QVZRBookmarksRule>();
    const auto calendar = QVZRCalendarItem::calendarItem(bookmarks, QStringLiteral("c1"), QStringLiteral("Work"), true,
                                                         QColor(Qt::red), QVZRCalendarItem::CalendarOfEvents);
    const auto reminders = QVZRCalendarItem::calendarItem(bookmarks, QStringLiteral("r1"), QStringLiteral("Errands"),
                                                          true, QColor(Qt::blue), QVZRCalendarItem::ReminderList);
    EXPECT_EQ(calendar->featureKey(), QStringLiteral("Calendars"));
    EXPECT_EQ(reminders->featureKey(), QStringLiteral("Reminders"));
    const auto pane = QVZRSystemSettingPaneItem::paneItem(bookmarks, QStringLiteral("display"),
                                                          QStringLiteral("Display"), QString(), QString());
    EXPECT_EQ(pane->featureKey(), QStringLiteral("SystemPreferences"));
}

} // namespace zinnor

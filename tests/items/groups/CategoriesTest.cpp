/*
 * Checks categories as a user meets them: their names, plurals and icons, which items they list,
 * and in which order. A category is made from a singular name and its plural, and where members
 * matter it has a ListRule as parent, whose candidates it filters by category name. Names and
 * plurals depend on the current language and string tables, which are shared by the whole process;
 * the fixture sets English before a test and resets languages, tables and clock afterwards. Tests
 * that need German or their own tables switch them midway.
 */
#include "GroupTestSupport.h"
#include "QVZRCategory.h"
#include "QVZRCategoryNames.h"
#include "QVZRDisplayContext.h"
#include "QVZRInfoItem.h"
#include "TestSupport.h"

#include <QTemporaryDir>

namespace zinnor {

using Categories = GroupTest;

namespace {

using QVTest::writeFile;

// The plural is looked up here, once, in the language set at the time of the call. The rule may be
// left out by tests that never list members.
std::shared_ptr<QVZRCategory> makeCategory(const QString &name, const std::shared_ptr<QVZRObject> &rule = nullptr)
{
    return QVZRItem::create<QVZRCategory>(rule, name, QVZRPluralCategoryName(name));
}

} // namespace

TEST_F(Categories, SongCategoryIsNamedSongsAndShowsItsSingularInInformation)
{
    const auto category = makeCategory(QStringLiteral("Song"));
    EXPECT_EQ(category->displayName(), QStringLiteral("Songs"));
    // The identifier is built from the singular name, not from the plural that is displayed.
    EXPECT_EQ(category->itemIdentifier().toString(), QStringLiteral("QVZRCategory:Song"));
    EXPECT_EQ(category->iconName(false), QStringLiteral("Music/Song"));
    EXPECT_EQ(category->categoryName(), QStringLiteral("Category"));

    // The two contexts differ in their options alone, so the option is what switches the title
    // from plural to singular.
    const QVZRDisplayContext info(nullptr, QVZRBrowseOptionInfoItems);
    const QVZRDisplayContext list(nullptr, 0);
    EXPECT_EQ(category->titleForDisplayContext(&info), QStringLiteral("Song"));
    EXPECT_EQ(category->titleForDisplayContext(&list), QStringLiteral("Songs"));
    // Filled beforehand to prove that the call writes to it. The other two outputs are passed as
    // null and must be left out.
    QString details = QStringLiteral("untouched");
    category->getItemListExtraDetails(&details, nullptr, nullptr, &info);
    EXPECT_EQ(details, QStringLiteral("Kind"));
}

TEST_F(Categories, IconNamesByEndingThenTable)
{
    // Endings alone do not settle the icon. "Log File" is a document, yet "C Header File" gets the
    // hammer and "Audio File" the audio icon. "Encapsulated PostScript" ends in the same letters
    // as "AppleScript" but falls through to the general icon, as does a name that matches nothing.
    const QList<std::pair<const char *, const char *>> cases = {
        {"Application", "ApplicationTemplate"},
        {"Java Application", "ApplicationTemplate"},
        {"Board Game", "ApplicationTemplate"},
        {"Print Service", "ServiceTemplate"},
        {"Swift Source", "HammerTemplate"},
        {"C Header File", "HammerTemplate"},
        {"PNG Image", "ImageTemplate"},
        {"Twitter Profile", "Contacts/SocialProfile"},
        {"Shell Script", "ScriptTemplate"},
        {"AppleScript", "ScriptTemplate"},
        {"Encapsulated PostScript", "CategoryTemplate"},
        {"QuickTime Movie", "Music/Movie"},
        {"Movie Project File", "Music/Movie"},
        {"MPEG Video", "Music/Movie"},
        {"Audio File", "Music/Audio"},
        {"PDF Document", "DocumentTemplate"},
        {"Log File", "DocumentTemplate"},
        {"Document", "DocumentTemplate"},
        {"Unplayed Song", "Music/Song"},
        {"Calendar (read-only)", "CalendarTemplate"},
        {"Folder", "FolderTemplate"},
        {"Something Else", "CategoryTemplate"},
        // Case matters.
        {"shell script", "CategoryTemplate"},
    };
    for (const auto &[name, icon] : cases)
        EXPECT_EQ(QVZRCategory::iconNameForCategoryName(QString::fromLatin1(name)), QString::fromLatin1(icon)) << name;
}

TEST_F(Categories, AnItemIsAMemberOncePerPass)
{
    const auto rule = makeRule();
    const auto category = makeCategory(QStringLiteral("Song"), rule);
    // Names the category twice and also stands twice among the candidates, so both ways of being
    // counted double are covered.
    const auto twice = makeCategorized(QStringLiteral("Twice"), {"Song", "Song"}, rule);
    const auto once = makeCategorized(QStringLiteral("Once"), {"Item", "Song"}, rule);
    const auto other = makeCategorized(QStringLiteral("Other"), {"Folder"}, rule);
    // A lower-case name is another category.
    const auto lower = makeCategorized(QStringLiteral("Lower"), {"song"}, rule);
    // Six candidates shrink to two members, in the order in which they first appear: "Other" and
    // "Lower" do not match, and the second "Twice" and "Once" are dropped.
    rule->candidates = {twice, once, other, twice, lower, once};

    // The call is made twice on purpose. If the record of items already seen outlived a pass, the
    // second list would come back empty.
    EXPECT_EQ(category->items(), (QVZRItemList{twice, once}));
    // Each pass starts afresh.
    EXPECT_EQ(category->items(), (QVZRItemList{twice, once}));
}

TEST_F(Categories, OnlyTheFirstEightCategoryNamesCount)
{
    const auto rule = makeRule();
    const auto category = makeCategory(QStringLiteral("Ninth"), rule);
    // The matching name is the ninth. CategorizedItem cuts its list to the maximum it is asked
    // for, so a limit of eight leaves "1" to "8" and the item is no member.
    const auto item = makeCategorized(QStringLiteral("Many"), {"1", "2", "3", "4", "5", "6", "7", "8", "Ninth"}, rule);
    rule->candidates = {item};
    EXPECT_TRUE(category->items().isEmpty());
}

TEST_F(Categories, EnglishPlurals)
{
    // The ending goes on the last word, but a qualifier in parentheses or angle brackets stays
    // behind it: "Calendar (read-only)" becomes "Calendars (read-only)". Names ending in words
    // such as Data, Format or Code stay as they are. These rows read the application's own tables,
    // because the fixture has set no other bundle.
    const QList<std::pair<const char *, const char *>> cases = {
        {"Song", "Songs"},
        {"Best Of List", "Best Of Lists"},
        {"Email Address", "Email Addresses"},
        {"Category", "Categories"},
        {"Birthday", "Birthdays"},
        {"Unknown", "Unknown"},
        {"Raw Data", "Raw Data"},
        {"Image Format", "Image Format"},
        {"Source Code", "Source Code"},
        {"Flash", "Flashes"},
        {"Box", "Boxes"},
        {"Preferences", "Preferences"},
        {"Calendar (read-only)", "Calendars (read-only)"},
        {"Web Bookmark <old>", "Web Bookmarks <old>"},
        // The shipped tables.
        {"Emoji", "Emoji"},
        {"Finder Alias", "Finder Aliases"},
        {"Godchild", "Godchildren"},
        {"Hot Key", "Hot Keys"},
    };
    for (const auto &[name, plural] : cases)
        EXPECT_EQ(QVZRPluralCategoryName(QString::fromLatin1(name)), QString::fromLatin1(plural)) << name;
}

TEST_F(Categories, TablesComeBeforeTheRulesAndOnlyEnglishHasRules)
{
    // A small bundle takes the place of the application's tables, so the results below rest on the
    // entries written here and on the built-in rules.
    QTemporaryDir folder;
    const QString resources = folder.path() + QStringLiteral("/Test.bundle/Contents/Resources");
    writeFile(folder.path() + QStringLiteral("/Test.bundle/Contents/Info.plist"),
              "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\"><dict>"
              "<key>CFBundleIdentifier</key><string>org.zinnor.plurals</string>"
              "<key>CFBundleDevelopmentRegion</key><string>en</string></dict></plist>");
    // The first of two steps: "Sheep Kind" is translated to "Sheep", and the plural is then looked
    // up for "Sheep". Without the entry in PluralForms the English rules would go on to add an
    // "s".
    writeFile(resources + QStringLiteral("/en.lproj/Localizable.strings"), "\"Sheep Kind\" = \"Sheep\";\n");
    // An entry equal to its key is a plural all the same.
    writeFile(resources + QStringLiteral("/en.lproj/PluralForms.strings"), "\"Sheep\" = \"Sheep\";\n");
    // The endings overlap in pairs, and the shorter of each pair comes first in the file. Taking
    // the first match would give "Mailboxen" and "Godchilds".
    writeFile(resources + QStringLiteral("/en.lproj/PluralSuffixReplacements.strings"),
              "\"ox\" = \"oxen\";\n\"box\" = \"boxes\";\n\"ild\" = \"ilds\";\n\"child\" = \"children\";\n");
    writeFile(resources + QStringLiteral("/de.lproj/PluralSuffixReplacements.strings"), "\"e\" = \"en\";\n");
    // The bundle is set before the languages because setLanguages also resets QVLocalization, so
    // that reset follows both changes.
    QVBundle::setResourceBundle(QVBundle::bundleWithPath(folder.path() + QStringLiteral("/Test.bundle"), true));
    setLanguages({QStringLiteral("en")});

    EXPECT_EQ(QVZRPluralCategoryName(QStringLiteral("Sheep Kind")), QStringLiteral("Sheep"));
    // The longest ending wins, whatever the order of the file.
    EXPECT_EQ(QVZRPluralBySuffixReplacement(QStringLiteral("Godchild")), QStringLiteral("Godchildren"));
    // Both "ox" and "box" match; "box" is longer, so "Mail" + "boxes" results.
    EXPECT_EQ(QVZRPluralBySuffixReplacement(QStringLiteral("Mailbox")), QStringLiteral("Mailboxes"));
    // Title case where the replaced ending begins with a capital.
    EXPECT_EQ(QVZRPluralBySuffixReplacement(QStringLiteral("Child")), QStringLiteral("Children"));
    // Matching ignores case: "OX" is found by the entry "ox". Its capital O then turns the
    // replacement "oxen" into "Oxen".
    EXPECT_EQ(QVZRPluralBySuffixReplacement(QStringLiteral("Musk OX")), QStringLiteral("Musk Oxen"));
    // No entry matches, and this function does not go on to the English rules, so the name returns
    // unchanged.
    EXPECT_EQ(QVZRPluralBySuffixReplacement(QStringLiteral("x")), QStringLiteral("x"));
    // No table has an entry for it, so the rule for English adds the "s".
    EXPECT_EQ(QVZRPluralCategoryName(QStringLiteral("Horse")), QStringLiteral("Horses"));
    // Without a table entry, "ey" is an ending in "y" like any other.
    EXPECT_EQ(QVZRPluralCategoryName(QStringLiteral("Monkey")), QStringLiteral("Monkeies"));

    setLanguages({QStringLiteral("de")});
    // The German table replaces the ending "e" with "en".
    EXPECT_EQ(QVZRPluralCategoryName(QStringLiteral("Kiste")), QStringLiteral("Kisten"));
    // No English rules in German.
    EXPECT_EQ(QVZRPluralCategoryName(QStringLiteral("Haus")), QStringLiteral("Haus"));
    // The tables look at the ending alone, so an English word is changed too when German is the
    // language.
    EXPECT_EQ(QVZRPluralCategoryName(QStringLiteral("Horse")), QStringLiteral("Horsen"));
}

TEST_F(Categories, GermanProfilesWithoutTranslation)
{
    EXPECT_EQ(QVZRLocalizedCategoryName(QStringLiteral("Twitter Profile")), QStringLiteral("Twitter Profile"));
    // Blanks and line breaks around the name are removed, even where no translation exists.
    EXPECT_EQ(QVZRLocalizedCategoryName(QStringLiteral(" Song \n")), QStringLiteral("Song"));
    setLanguages({QStringLiteral("de")});
    // The ending " Profile" becomes "-Profil" in the singular, and in the plural below "-Profile".
    EXPECT_EQ(QVZRLocalizedCategoryName(QStringLiteral("Twitter Profile")), QStringLiteral("Twitter-Profil"));
    EXPECT_EQ(QVZRPluralCategoryName(QStringLiteral("Twitter Profile")), QStringLiteral("Twitter-Profile"));
    // Only the ending with its blank.
    EXPECT_EQ(QVZRLocalizedCategoryName(QStringLiteral("Profile")), QStringLiteral("Profile"));
}

TEST_F(Categories, BirthdaysFromTodayOn)
{
    const auto rule = makeRule();
    const auto category = makeCategory(QStringLiteral("Birthday"), rule);
    // The year 1990 plays no part in the order, which looks at month and day alone.
    const auto birthday = [&](const QString &name, int month, int day) {
        auto item = makeCategorized(name, {QStringLiteral("Birthday")}, rule);
        item->birthday = QDate(1990, month, day);
        return item;
    };
    rule->candidates = {birthday("January", 1, 1), birthday("March 19", 3, 19), birthday("December", 12, 24),
                        birthday("March 20", 3, 20), birthday("April", 4, 2)};
    // Fixes today as 20 March 2026, since the order would otherwise change with the day of the
    // test run. The fixture removes the function afterwards.
    QVZRItemSetCurrentDateFunction([] { return QDateTime(QDate(2026, 3, 20), QTime(9, 0)); });

    // CategorizedItem compares days as month × 32 + day, counted on from the context and wrapped
    // at 416. With 20 March as 116, the distances are 0 for March 20, 14 for April 2, 292 for
    // December 24, 333 for January 1 and 415 for March 19, so yesterday comes last.
    EXPECT_EQ(namesOf(category->children(0)), (QStringList{"March 20", "April", "December", "January", "March 19"}));
    // With this option the list runs through the calendar year from January, whatever today is.
    EXPECT_EQ(namesOf(category->children(0x800)),
              (QStringList{"January", "March 19", "March 20", "April", "December"}));
}

TEST_F(Categories, OtherCategoriesSortByPrecedenceThenName)
{
    const auto rule = makeRule();
    const auto category = makeCategory(QStringLiteral("Song"), rule);
    const auto beta = makeCategorized(QStringLiteral("Beta"), {"Song"}, rule);
    const auto alpha = makeCategorized(QStringLiteral("Alpha"), {"Song"}, rule);
    const auto first = makeCategorized(QStringLiteral("Zulu"), {"Song"}, rule);
    // The name that would sort last gets the higher precedence, so its first place cannot be due
    // to the alphabet.
    first->precedence = 5;
    rule->candidates = {beta, alpha, first};
    EXPECT_EQ(namesOf(category->children(0)), (QStringList{"Zulu", "Alpha", "Beta"}));
}

TEST_F(Categories, SeventeenCategoriesAcceptSentItems)
{
    // Pins the size of the table: adding or removing a name requires a change here.
    EXPECT_EQ(QVZRCategory::sendToTargetCategoryNames().size(), 17);
    for (const char *name : {"Contact", "Twitter Profile", "Printer", "Indexing Rule"})
        EXPECT_TRUE(makeCategory(QString::fromLatin1(name))->isPotentialSendToTargetItem()) << name;
    // "Twitter" shows that the full name must match; the beginning of "Twitter Profile" is not
    // enough.
    for (const char *name : {"Song", "Web Bookmark", "Twitter"})
        EXPECT_FALSE(makeCategory(QString::fromLatin1(name))->isPotentialSendToTargetItem()) << name;
}

TEST_F(Categories, CountIsOneOfItsInformationItems)
{
    const auto category = makeCategory(QStringLiteral("Song"));
    // The count is set by hand and there is no rule, so the texts below come from the stored
    // number and not from listing members.
    category->setNumberOfItems(3);
    const QVZRItemList extra = category->additionalInfoItems();
    ASSERT_EQ(extra.size(), 1);
    const auto count = std::dynamic_pointer_cast<QVZRInfoItem>(extra.first());
    ASSERT_TRUE(count);
    EXPECT_EQ(count->label(), QStringLiteral("Count"));
    // The members are counted as "items", not as "songs", although the category is Song.
    EXPECT_EQ(count->string(), QStringLiteral("3 items"));
    EXPECT_EQ(category->accessibilityTitleContentDescriptionComponent(nullptr), QStringLiteral("contains 3 items"));
}

TEST_F(Categories, AnUncountedCategoryHasNothingToBrowse)
{
    const auto category = makeCategory(QStringLiteral("Song"));
    EXPECT_FALSE(category->hasChildren());
    category->setNumberOfItems(1);
    // True even though no rule could deliver a member: the answer rests on the stored count.
    EXPECT_TRUE(category->hasChildren());
}

} // namespace zinnor

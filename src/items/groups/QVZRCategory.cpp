/*
 * Gathers the items of one category name, with the resource locator as the key for membership,
 * icon and title alike. A pass over the members starts with groupMemberIterationContext();
 * candidates come from unfilteredItemsEnumerator() and are put to isGroupMember() with that
 * context, which remembers the accepted ones, so a context serves one pass only. children() then
 * orders the members by date or by compareCategoryMember(). The icon table and the send-to names
 * are function-local statics shared by all categories, built once and only read afterwards.
 */
#include "QVZRCategory.h"

#include "QVFile.h"
#include "QVFileType.h"
#include "QVLocalization.h"
#include "QVZRCategoryIterationContext.h"
#include "QVZRCategoryNames.h"
#include "QVZRDisplayContext.h"
#include "QVZRInfoItem.h"
#include "QVZRItemClock.h"
#include "QVZRItemRule.h"
#include "QVZRItemSorting.h"

#include <QHash>
#include <algorithm>

namespace zinnor {

namespace {

// Room for the category names of one item.
constexpr qsizetype MaximumCategoryNames = 8;
// Compared with the resource locator, which is not localized, so this must stay untranslated.
const QString BirthdayCategoryName = QStringLiteral("Birthday");
const QString FallbackIconName = QStringLiteral("CategoryTemplate");

// The icon names of the category names that the ending rules of
// iconNameForCategoryName() do not decide.
const QHash<QString, QString> &categoryIconTable()
{
    // The lambda runs once, on the first call, and the language makes other threads wait until the
    // table is complete. The listing goes from icon to names because several kinds can share an
    // icon.
    static const QHash<QString, QString> table = [] {
        const QList<std::pair<QString, QStringList>> groups = {
            {QStringLiteral("Music/Album"), {QStringLiteral("Album")}},
            {QStringLiteral("Music/Artist"), {QStringLiteral("Artist")}},
            {QStringLiteral("Music/Composer"), {QStringLiteral("Composer")}},
            {QStringLiteral("Music/Genre"), {QStringLiteral("Genre")}},
            {QStringLiteral("Music/IdenticallyNamedAlbum"), {QStringLiteral("Identically Named Albums")}},
            {QStringLiteral("Music/IdenticallyNamedSong"), {QStringLiteral("Identically Named Songs")}},
            {QStringLiteral("Music/LovedAlbum"), {QStringLiteral("Loved Album")}},
            {QStringLiteral("Music/Playlist"), {QStringLiteral("Playlist")}},
            {QStringLiteral("Music/PlaylistFolder"), {QStringLiteral("Playlist Folder")}},
            {QStringLiteral("Music/Star"), {QStringLiteral("Best Of List")}},
            {QStringLiteral("Music/Song"),
             {QStringLiteral("Song"), QStringLiteral("Downloaded Song"), QStringLiteral("DRM Protected Song"),
              QStringLiteral("Unplayed Song"), QStringLiteral("Purchased Song")}},
            {QStringLiteral("Contacts/Birthday"), {QStringLiteral("Birthday")}},
            {QStringLiteral("Contacts/CompanyTemplate"), {QStringLiteral("Company")}},
            {QStringLiteral("Contacts/CompanyCategory"), {QStringLiteral("Company Contact")}},
            {QStringLiteral("Contacts/PersonalCategory"),
             {QStringLiteral("Contact"), QStringLiteral("Personal Contact")}},
            {QStringLiteral("Contacts/ContactGroup"), {QStringLiteral("Contact Group")}},
            {QStringLiteral("Contacts/ContactNote"), {QStringLiteral("Contact Note")}},
            {QStringLiteral("Contacts/Department"), {QStringLiteral("Department")}},
            {QStringLiteral("Contacts/Email"),
             {QStringLiteral("Email Address"), QStringLiteral("Email Message"), QStringLiteral("Previous Recipient")}},
            {QStringLiteral("Contacts/JobTitle"), {QStringLiteral("Job Title")}},
            {QStringLiteral("Contacts/Phone"), {QStringLiteral("Phone Number")}},
            {QStringLiteral("Contacts/MobilePhone"), {QStringLiteral("Mobile Phone Number")}},
            {QStringLiteral("Contacts/LocationPin"), {QStringLiteral("Postal Address")}},
            {QStringLiteral("Contacts/SocialProfile"), {QStringLiteral("Profile"), QStringLiteral("Screen Name")}},
            {QStringLiteral("ActionTemplate"),
             {QStringLiteral("Action"), QStringLiteral("Built-in Action"), QStringLiteral("Custom Action"),
              QStringLiteral("Custom Workflow")}},
            {QStringLiteral("ApplicationTemplate"),
             {QStringLiteral("Application"), QStringLiteral("Developer Tool"), QStringLiteral("Utility")}},
            {QStringLiteral("InfoBrowsing/LinkArrow"), {QStringLiteral("Alias")}},
            {QStringLiteral("Web/BookmarkFolder"), {QStringLiteral("Bookmark Folder")}},
            {QStringLiteral("Web/URL"),
             {QStringLiteral("URL"), QStringLiteral("Web Bookmark"), QStringLiteral("Web History Item")}},
            {QStringLiteral("CalendarTemplate"), {QStringLiteral("Calendar"), QStringLiteral("Calendar (read-only)")}},
            {QStringLiteral("DocumentTemplate"), {QStringLiteral("Document")}},
            {QStringLiteral("EmojiTemplate"),
             {QStringLiteral("Emoji"), QStringLiteral("Emoji Category"), QStringLiteral("Skin Colored Emoji")}},
            {QStringLiteral("FolderTemplate"), {QStringLiteral("Folder")}},
            {QStringLiteral("NetworkTemplate"), {QStringLiteral("Network Location")}},
            {QStringLiteral("SettingPaneTemplate"), {QStringLiteral("Preferences"), QStringLiteral("Settings")}},
            {QStringLiteral("PrinterTemplate"), {QStringLiteral("Printer")}},
            {QStringLiteral("ReminderListTemplate"), {QStringLiteral("Reminder List")}},
            {QStringLiteral("LoupeTemplate"), {QStringLiteral("Search Template")}},
            {QStringLiteral("ServiceTemplate"), {QStringLiteral("Service")}},
            {QStringLiteral("ShortcutTemplate"), {QStringLiteral("Shortcut")}},
            {QStringLiteral("SnippetTemplate"), {QStringLiteral("Snippet")}},
            {QStringLiteral("TagTemplate"), {QStringLiteral("Tag")}},
            {QStringLiteral("ThemeTemplate"), {QStringLiteral("Theme")}},
            {QStringLiteral("UserAccountTemplate"), {QStringLiteral("User Account")}},
            {QStringLiteral("VolumeTemplate"), {QStringLiteral("Volume")}},
            {QStringLiteral("WorkflowTemplate"), {QStringLiteral("Workflow")}},
        };
        QHash<QString, QString> names;
        // Turns the listing round so that the look-up goes by category name: "Song" and "Purchased
        // Song" both lead to "Music/Song". A name listed under two icons would keep the later one.
        for (const auto &[iconName, categoryNames] : groups) {
            for (const QString &categoryName : categoryNames)
                names.insert(categoryName, iconName);
        }
        return names;
    }();
    return table;
}

// The endings are read as Latin-1 and compared with case. A leading blank in an ending demands a
// word before it, so "Card Game" ends with " Game" but "Game" does not.
bool endsWithAny(const QString &name, std::initializer_list<const char *> endings)
{
    return std::any_of(endings.begin(), endings.end(),
                       [&name](const char *ending) { return name.endsWith(QLatin1String(ending)); });
}

// The members sorted by compareCategoryMember() with the context, stably.
QVZRItemList sortedCategoryMembers(QVZRItemList members, qint64 context)
{
    // The list came in by value, so sorting it leaves the caller's own list in its order.
    std::stable_sort(members.begin(), members.end(),
                     [context](const std::shared_ptr<QVZRItem> &a, const std::shared_ptr<QVZRItem> &b) {
                         // Only Ascending counts as "before". Equal members thus compare false
                         // both ways, as a strict ordering needs, and the stable sort keeps them
                         // in their incoming order.
                         return a->compareCategoryMember(*b, context) == QVComparisonResult::Ascending;
                     });
    return members;
}

} // namespace

std::shared_ptr<QVZRObject> QVZRCategory::groupMemberIterationContext() const
{
    // A new context for each pass is essential: isGroupMember() adds accepted items to it, and a
    // used one would reject them all as repeats.
    return std::make_shared<QVZRCategoryIterationContext>(resourceLocator());
}

bool QVZRCategory::isGroupMember(const std::shared_ptr<QVZRItem> &item,
                                 const std::shared_ptr<QVZRObject> &iterationContext) const
{
    // A context of another class, or none, gives null here, and the item is then refused.
    auto *context = dynamic_cast<QVZRCategoryIterationContext *>(iterationContext.get());
    // The limit is passed to categoryNames(), so an item belongs to at most eight categories. The
    // comparison uses the context's name, not this category's own locator.
    if (!item || !context || !item->categoryNames(MaximumCategoryNames).contains(context->categoryName()))
        return false;
    // The same item can be offered more than once in a pass; only its first appearance counts.
    if (context->items().containsItem(*item))
        return false;
    // Although the method is const, it changes the context, so asking twice about one item with
    // the same context gives true and then false.
    context->items().addItem(item);
    return true;
}

std::unique_ptr<QVZRItemEnumerator> QVZRCategory::unfilteredItemsEnumerator() const
{
    // Without a rule there is no source of candidates, and an empty enumerator lets callers
    // iterate without a null check.
    const std::shared_ptr<QVZRItemRule> rule = indexingRule();
    return rule ? rule->unfilteredCategoryItems() : QVZREmptyItemEnumerator();
}

QString QVZRCategory::iconName(bool highlighted) const
{
    Q_UNUSED(highlighted)
    return iconNameForCategoryName(resourceLocator());
}

QString QVZRCategory::titleForDisplayContext(const QVZRDisplayContext *context) const
{
    if (context && context->isBrowsingInfo())
        return QVZRLocalizedCategoryName(resourceLocator());
    return QVZRLazyItemGroup::titleForDisplayContext(context);
}

void QVZRCategory::getItemListExtraDetails(QString *details, double *truncatability, QVariantMap *proposedAttributes,
                                           const QVZRDisplayContext *context) const
{
    // The base class is skipped even when the caller wants no details, and the truncatability and
    // proposed attributes keep the values the caller gave them.
    if (context && context->isBrowsingInfo()) {
        if (details)
            *details = QVLocalizedString(QStringLiteral("Kind"));
        return;
    }
    QVZRLazyItemGroup::getItemListExtraDetails(details, truncatability, proposedAttributes, context);
}

bool QVZRCategory::isPotentialSendToTargetItem() const
{
    return sendToTargetCategoryNames().contains(resourceLocator());
}

bool QVZRCategory::hasChildrenForDisplayContext(const QVZRDisplayContext *context, quint64 browseOptions) const
{
    // Only the count is asked for here, not the members themselves, and neither the context nor
    // the options change the answer.
    Q_UNUSED(context)
    Q_UNUSED(browseOptions)
    return numberOfItems() != 0;
}

QVZRItemList QVZRCategory::children(quint64 browseOptions, std::shared_ptr<QVZRItem> *preferred) const
{
    // Birthdays are handled before the general date options, so they never reach the base class's
    // order: the option for the modification date only sets the context to 0, and the one for the
    // date added has no effect. The preferred item is not set here.
    if (resourceLocator() == BirthdayCategoryName) {
        qint64 context = 0;
        if (!(browseOptions & QVZRBrowseOptionSortByModificationDate)) {
            const QDate today = QVZRItemCurrentDate().date();
            // Multiplying by 32 leaves room for days up to 31, so the numbers rise with the
            // calendar and no two days share one: 31 January gives 63, 1 February 65 and 5 March
            // 101.
            context = today.month() * 32 + today.day();
        }
        return sortedCategoryMembers(items(), context);
    }
    // Either date option is enough to hand both the order and the preferred item to the base
    // class.
    if (browseOptions & (QVZRBrowseOptionSortByModificationDate | QVZRBrowseOptionSortByDateAdded))
        return QVZRLazyItemGroup::children(browseOptions, preferred);
    // The context 0 carries no day, so the order does not depend on today's date.
    return sortedCategoryMembers(items(), 0);
}

QVZRItemList QVZRCategory::additionalInfoItems() const
{
    // The information item also receives this category. shared_from_this() yields a const pointer
    // in a const method, hence the cast, and it requires that the category is already owned by a
    // shared_ptr.
    return {QVZRInfoItem::infoItemWithString(itemSummary(*this), QVLocalizedString(QStringLiteral("Count")),
                                             QVZRInfoItemTypeDetail,
                                             std::const_pointer_cast<QVZRObject>(shared_from_this()))};
}

// The first rule that matches decides; every test is case-sensitive, and the
// leading blanks matter: "Application" itself is found in the table, while a
// two-word kind ending in " Application" takes the first rule.
QString QVZRCategory::iconNameForCategoryName(const QString &name)
{
    // "Application" alone fails this test for want of the blank and is found in the table further
    // down.
    if (endsWithAny(name, {" Application", " Game"}))
        return QStringLiteral("ApplicationTemplate");
    if (name.endsWith(QLatin1String(" Service")))
        return QStringLiteral("ServiceTemplate");
    // This has to come before the test for " File" below, or "C Header File" would get the
    // document icon instead of the hammer.
    if (endsWithAny(name, {" Code", " Source", "Header File"}))
        return QStringLiteral("HammerTemplate");
    if (name.endsWith(QLatin1String(" Image")))
        return QStringLiteral("ImageTemplate");
    // "Twitter Profile" is decided here, while the single word "Profile" reaches the same icon
    // through the table.
    if (name.endsWith(QLatin1String(" Profile")))
        return QStringLiteral("Contacts/SocialProfile");
    // "PostScript" also ends in "Script" and is therefore excluded; it passes on to the later
    // rules and ends with the fallback icon. "JavaScript" gets the script icon.
    if (name.endsWith(QLatin1String("Script")) && !name.endsWith(QLatin1String("PostScript")))
        return QStringLiteral("ScriptTemplate");
    // The test of the beginning catches names such as "Movie File", which the " File" rule below
    // would otherwise claim.
    if (endsWithAny(name, {"Video", "Movie"}) || name.startsWith(QLatin1String("Movie")))
        return QStringLiteral("Music/Movie");
    // In the same way "Audio File" gets the audio icon here and not the document icon.
    if (name.endsWith(QLatin1String("Audio")) || name.startsWith(QLatin1String("Audio")))
        return QStringLiteral("Music/Audio");
    if (endsWithAny(name, {" Document", " File"}))
        return QStringLiteral("DocumentTemplate");
    // Names without a deciding ending, such as "Song", are looked up whole, so even a difference
    // in case leads to the fallback.
    return categoryIconTable().value(name, FallbackIconName);
}

// Built on first use; the file-type descriptions come from the main thread's
// type look-up.
const QSet<QString> &QVZRCategory::sendToTargetCategoryNames()
{
    // The set is filled once, so the localized type descriptions stay as they were at the first
    // call, even if the language changes later.
    static const QSet<QString> names = [] {
        QSet<QString> set;
        // These six names come from the file-type look-up because the category of a file is its
        // type description; the eleven below are fixed texts. The set drops repeats if two
        // descriptions coincide.
        for (const QString &fileType : {QVFileTypeApplication, QVFileTypeExecutable, QVFileTypeVolume, QVFileTypeFolder,
                                        QVFileTypeFramework, QStringLiteral("scpt")})
            set.insert(QVFile::localizedTypeDescriptionForFileType(fileType));
        for (const char *name : {"Action", "Calendar", "Contact Group", "Contact", "Email Address", "Playlist",
                                 "Indexing Rule", "Search Template", "Service", "Printer", "Twitter Profile"})
            set.insert(QString::fromLatin1(name));
        return set;
    }();
    return names;
}

} // namespace zinnor

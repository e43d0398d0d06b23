// The icon names that items, rules and actions ask for, drawn with a real
// desktop theme: every name finds an icon in Adwaita (the theme every full
// desktop installs), and items that make their icons from those names show
// them.
#include "ActionsTestSupport.h"
#include "QVZREmojiItem.h"
#include "QVZRFileActions.h"
#include "QVZRTagActions.h"
#include "QVZRTagsRule.h"

#include <QIcon>
#include <QPainter>
#include <QPixmapCache>

namespace zinnor {

namespace {

// The names the program's code asks for that its own images do not draw.
// clang-format off
const char *const IconNames[] = {
    "Caution", "InfoBrowsing/Contents", "NotFoundTemplate", "CategoryTemplate", "ApplicationTemplate",
    "ActionTemplate", "History", "Spotlight", "Music/MusicLibrary", "Music/Song", "Music/AudioStream",
    "Music/TVShow", "Music/Album", "Music/Artist", "Music/Playlist", "Music/PlaylistFolder", "Photo",
    "Calendar", "ReminderList", "Lock", "ReminderUnchecked", "ReminderChecked", "ReminderOverdue",
    "PhotoAlbum", "PhotoEvent", "PhotoLibrary", "Contacts/Contacts", "Contacts/DefaultContact",
    "Contacts/PersonalCategory", "Contacts/JobTitle", "Contacts/DefaultCompanyContact",
    "Contacts/CompanyCategory", "Contacts/CompanyTemplate", "Contacts/ContactGroup", "Contacts/Department",
    "Contacts/ContactNote", "Contacts/ContactNoteColored", "Contacts/Email", "Contacts/EmailColored",
    "Contacts/PreviousRecipient", "Contacts/Phone", "Contacts/MobilePhone", "Contacts/Fax",
    "Contacts/LocationPin", "Contacts/LocationPinColored", "Contacts/SocialProfile", "Contacts/Birthday",
    "Contacts/BirthdayToday", "Contacts/BirthdayCake", "CalendarTemplate", "CloudDriveTemplate",
    "CustomListTemplate", "DisabledRuleTemplate", "DockTemplate", "DocumentTemplate", "EmojiTemplate",
    "FolderTemplate", "HammerTemplate", "HistoryTemplate", "ImageTemplate", "LoupeTemplate",
    "MapSearchTemplate", "NetworkTemplate", "PrinterTemplate", "ReminderListTemplate", "ScriptTemplate",
    "ServiceTemplate", "ShortcutTemplate", "SnippetTemplate", "TagTemplate", "ThemeTemplate",
    "ThemeSelectedTemplate", "ThemeSelectedHTemplate", "UserAccountTemplate", "UserAccountsTemplate",
    "VolumeTemplate", "WorkflowTemplate", "1Password/AppIcon", "Cyberduck", "Cyberduck_ftp", "Cyberduck_s3",
    "Cyberduck_swift", "Cyberduck_googlestorage", "Cyberduck_azure", "Cyberduck_rackspace", "Tower",
    "Transmit", "Web/Bookmarks", "Web/ReadingList", "Web/TopSites", "Application", "HideApplication",
    "QuitApplication", "ForceQuitApplication", "Clear_Action", "RecentItems", "CopyActionTemplate", "Eject",
    "NewFolderBadge", "FileOperationMove", "FileOperationCopy", "FileOperationAlias",
    "FileOperationHardLink", "FileOperationSymbolicLinkAbsolute", "FileOperationSymbolicLinkRelative",
    "Tags_AddBadge", "Tags_RemoveBadge", "Tags_ReplaceBadge", "SpeakText_Start", "SpeakText_Stop",
    "StringTransformationAction", "mailto", "Text", "Words", "RelatedCharacters", "EnterText",
    "EnterCharacter", "ColorInput", "Calculator", "CalculatorResult", "CalculatorResultHistory",
    "OpenLocation", "ShellCommand", "Google", "DictCC", "DictCCAT", "DictCCUS", "Emojipedia",
    "ClipboardHistory", "ClipText", "ClipRichText", "ClipURL", "ClipImage", "ClipDocument", "ClipFolder",
    "ClipMulti", "ClipObject", "InfoBrowsing/Info", "InfoBrowsing/LinkArrow", "InfoBrowsing/PropertyList",
    "InfoBrowsing/PropertyListRoot", "CalendarEventDate", "computer", "JavaAppIcon", "Guide", "Reference",
    "ReleaseNotes", "MultipleSelection", "Web/URL", "HistoryURL", "Web/BookmarkFolder", "BookmarkGroup",
    "Web/iCloudTabs", "Music/Audio", "Music/Audiobook", "Music/Podcast", "Music/Ringtone", "Music/Movie",
    "Music/Composer", "Music/ArtistCollaboration", "Music/Genre", "Music/Genius", "Music/SmartPlaylist",
    "Music/PurchasedMusic", "Music/IdenticallyNamedAlbum", "Music/IdenticallyNamedSong", "Music/LovedAlbum",
    "Music/LovedSongs", "Music/Star", "SocialProfiles/Facebook", "SocialProfiles/Flickr",
    "SocialProfiles/Instagram", "SocialProfiles/LinkedIn", "SocialProfiles/Myspace",
    "SocialProfiles/SinaWeibo", "SocialProfiles/SocialProfile", "SocialProfiles/TencentWeibo",
    "SocialProfiles/TikTok", "SocialProfiles/Tumblr", "SocialProfiles/Twitter", "SocialProfiles/Yelp",
};
// clang-format on

class ItemIcons : public ActionsTest
{
protected:
    // QIcon keeps its theme settings for the whole program, so the current ones are saved before
    // they are replaced. If the saving came later, TearDown would restore Adwaita.
    void SetUp() override
    {
        ActionsTest::SetUp();
        m_previousPaths = QIcon::themeSearchPaths();
        m_previousName = QIcon::themeName();
        // Replaces the whole search list, so a theme in the user's own folders cannot supply an
        // icon that the system's theme folder lacks.
        QIcon::setThemeSearchPaths({QStringLiteral("/usr/share/icons")});
        QIcon::setThemeName(QStringLiteral("Adwaita"));
        // Pixmaps drawn under the previous theme may still be cached, and one of them could stand
        // in for an icon that Adwaita does not have.
        QPixmapCache::clear();
    }
    void TearDown() override
    {
        QIcon::setThemeSearchPaths(m_previousPaths);
        QIcon::setThemeName(m_previousName);
        // Cleared again after the theme is restored, so that later tests in this program do not
        // get pixmaps drawn from Adwaita.
        QPixmapCache::clear();
        ActionsTest::TearDown();
    }

    // Whether the image draws anything.
    static bool hasInk(const QVImage &image)
    {
        // One pixel that is not fully transparent is enough, and the scan stops at it. A null
        // image has a height of 0, so the loops do not run and the answer is false.
        const QImage drawn = image.toImage();
        for (int y = 0; y < drawn.height(); ++y) {
            for (int x = 0; x < drawn.width(); ++x) {
                // Only alpha counts, not colour: a white pixel with alpha 255 is ink, a black one
                // with alpha 0 is not. An image without an alpha channel reads as opaque, so it
                // has ink as soon as it has a pixel.
                if (qAlpha(drawn.pixel(x, y)) != 0)
                    return true;
            }
        }
        return false;
    }

private:
    QStringList m_previousPaths;
    QString m_previousName;
};

} // namespace

TEST_F(ItemIcons, EveryNameTheCodeAsksForHasAnIconInAFullTheme)
{
    // Checked once up front and fatal: without the theme the loop would report a long row of
    // missing names instead of the one cause.
    ASSERT_TRUE(QFileInfo::exists(QStringLiteral("/usr/share/icons/Adwaita/index.theme")))
        << "adwaita-icon-theme is not installed (scripts/install-deps installs it)";
    // The check in the loop is not fatal, so a single run lists all the names without an icon, not
    // just the first.
    for (const char *name : IconNames) {
        const QVImage image = QVZRItemIconImageNamed(QString::fromLatin1(name));
        // An image can have a size and still be fully transparent, so being non-null is not
        // enough.
        EXPECT_TRUE(!image.isNull() && hasInk(image)) << name;
    }
}

TEST_F(ItemIcons, RulesActionsAndLookUpsShowTheirThemeIcons)
{
    const auto tags = addRule<QVZRTagsRule>();
    EXPECT_TRUE(hasInk(tags->ruleIcon(QVariant()))) << "tags rule";
    // The home folder serves only as a destination that exists. The actions are asked for their
    // icons and are not opened, so nothing in it changes.
    for (const auto &action : QVZRFileOperationAction::actionsForDestination(QDir::homePath()))
        EXPECT_TRUE(hasInk(action->iconWithSize(QSizeF(32, 32), false))) << qPrintable(action->displayName());
    const auto grin = QVZREmojiItem::emojiItem(nullptr, QStringLiteral("\U0001F600"), QStringLiteral("Grinning Face"));
    const auto lookUp = grin->emojipediaURLItem();
    // Fatal because the next line dereferences the item.
    ASSERT_TRUE(lookUp);
    EXPECT_TRUE(hasInk(lookUp->iconWithSize(QSizeF(32, 32), false)));

    // A tag action's badge is the theme's: without one the dot is alone.
    const auto add
        = QVZRBuiltInTagAction::tagActionWithParent(nullptr, QVZRBuiltInTagAction::Add, {QStringLiteral("Red")});
    // Converted to a QImage while Adwaita is still set, because the lines after it change the
    // theme. This picture should show the dot with its badge.
    const QImage badged = add->iconWithSize(QSizeF(32, 32), false).toImage();
    // No theme has this name, so the badge cannot be found and the same action has just its dot to
    // draw. TearDown sets the earlier theme again, so the test need not.
    QIcon::setThemeName(QStringLiteral("ZinnorNoSuchTheme"));
    // Without this the badge drawn a moment ago could come out of the cache, and both pictures
    // would be equal although the theme is gone.
    QPixmapCache::clear();
    const QImage plain = add->iconWithSize(QSizeF(32, 32), false).toImage();
    // Guards the comparison below: a null first picture would also differ from a drawn dot, and
    // the test would pass without any badge.
    EXPECT_FALSE(badged.isNull());
    // QImage compares size and pixels. If the badge were not drawn under Adwaita either, both
    // pictures would be the same lone dot and this would fail.
    EXPECT_NE(badged, plain);
}

} // namespace zinnor

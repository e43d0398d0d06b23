// The base rating of every kind of item: the factor by which a kind's
// matches of short abbreviations are weighted (QVAbbreviationRelevance), and
// the order of some lists of children (compareBaseRatingAdjustment()).
// Applications and important folders come first, then configuration items,
// actions and system items, then contact details, web items and documents,
// and media last.
//
// Each kind's baseRatingAdjustment() answers its constant from here, so that
// the whole order can be read in one place; kinds not built yet take theirs
// when they are. Path items rate by their file-type token
// (QVZRPathItemBaseRating()).
#pragma once

#include <QString>

namespace zinnor {

namespace QVZRBaseRating {

inline constexpr float item = 0.5f; // QVZRItem, and any kind without its own
inline constexpr float category = 0.911f;
inline constexpr float ruleItem = 0.91f;
inline constexpr float bundleItem = 0.909f;
inline constexpr float systemSettingPaneItem = 0.909f;
inline constexpr float networkLocationItem = 0.908f;
inline constexpr float userAccountItem = 0.907f;
inline constexpr float action = 0.905f;
inline constexpr float serviceItem = 0.902f;
inline constexpr float searchTemplateItem = 0.901f;
inline constexpr float calendarItem = 0.9f;
inline constexpr float cyberduckBookmarkItem = 0.888f;
inline constexpr float companyContactItem = 0.887f;
inline constexpr float personContactItem = 0.886f;
inline constexpr float emailItem = 0.885f;
inline constexpr double phoneItemBase = 0.884; // plus the phone number type / 10000
inline constexpr float socialProfileItem = 0.883f;
inline constexpr float buddyItem = 0.882f;
inline constexpr float postalAddressItem = 0.881f;
inline constexpr float workAddressItem = 0.88f;
inline constexpr float themeItem = 0.866f;
inline constexpr float snippetItem = 0.865f;
inline constexpr float tagGroup = 0.864f;
inline constexpr float attributedHeaderPathItem = 0.862f; // item type "h"
inline constexpr float attributedPathItem = 0.863f;
inline constexpr float urlItem = 0.861f;
inline constexpr float historyItem = 0.86f;
inline constexpr float birthdayItem = 0.859f;
inline constexpr float companyGroup = 0.858f;
inline constexpr float departmentGroup = 0.857f;
inline constexpr float jobTitleGroup = 0.856f;
inline constexpr float contactNoteItem = 0.855f;
inline constexpr float smartPlaylist = 0.854f;
inline constexpr float playlist = 0.853f;
inline constexpr float itemGroup = 0.853f;
inline constexpr float trackItem = 0.6f;
inline constexpr float emojiItem = 0.55f;
inline constexpr float snippetFileItem = 0.5f;

// Path items, by file-type token.
inline constexpr float essentialApplication = 1.0f;
inline constexpr float application = 0.99f;
inline constexpr float essentialFolder = 0.98f; // home, root or shared folder
inline constexpr float folder = 0.852f;
inline constexpr float executable = 0.903f;
inline constexpr float volume = 0.906f; // mounted or removable
inline constexpr float headerFile = 0.85f; // "h"
inline constexpr float htmlFile = 0.851f; // types beginning with "htm"
inline constexpr float scriptFile = 0.904f; // "scpt", "scptd", "applescript", "'osas'"
inline constexpr float document = 0.5f; // every other type

} // namespace QVZRBaseRating

// The rating of a path item of the file-type token; essential is the item's
// essential-application flag for an application and its essential-folder
// flag for a folder (ignored for other types). The first matching rule wins:
// application, folder, executable, volume, "h", "htm…", script, the rest.
float QVZRPathItemBaseRating(const QString &itemType, bool essential);

// The rating of a phone number item of the phone number type, worked out in
// double precision and rounded to float.
inline float QVZRPhoneItemBaseRating(qint64 phoneNumberType)
{
    return float(QVZRBaseRating::phoneItemBase + double(phoneNumberType) / 10000.0);
}

} // namespace zinnor

// Glimsett's answer: the system's emoji catalogue as plain property-list
// values, read from the emoji data folder (Debian's /usr/share/unicode: the
// emoji test file and the common locale data) for a user's language.
//
// One category dictionary per group of the emoji test file, in the file's
// order, the "Component" group (skin tones and hair styles on their own)
// left out:
//   "identifier"     "EmojiCategory-" and the group's first word
//                    ("EmojiCategory-People" for "People & Body");
//   "localizedName"  the group's name in English, else the locale data's
//                    character label of the group, else the English name;
//   "emojis"         the fully-qualified emoji without skin tone, in order;
//   "names", "keywords"  parallel to "emojis": the name to be read aloud
//                    and the keywords joined by blanks, from the language's
//                    annotations, then its base language's, then English,
//                    each emoji looked up also without a final U+FE0F; a
//                    name the locale data lacks is the emoji test file's
//                    English name (the locale data may be older than the
//                    emoji list); empty strings where there is nothing.
// Nothing readable at the emoji test file's place gives an empty list and
// the log line "Unable to read emoji data at <path>".
#pragma once

#include <QString>
#include <QStringList>
#include <QVariant>

namespace zinnor {

namespace QVZRGlimsett {

inline const QString IdentifierKey = QStringLiteral("identifier");
inline const QString LocalizedNameKey = QStringLiteral("localizedName");
inline const QString EmojisKey = QStringLiteral("emojis");
inline const QString NamesKey = QStringLiteral("names");
inline const QString KeywordsKey = QStringLiteral("keywords");

// The system's emoji data folder.
inline const QString DefaultDataFolder = QStringLiteral("/usr/share/unicode");

// The largest data file read: the largest real one (the derived English
// annotations) is under one megabyte.
constexpr qint64 MaximumFileSize = 8 * 1024 * 1024;

// The locale data names tried for a language ("de-CH": "de_CH", "de",
// "en"); a language that is no locale name counts as English.
QStringList localeChain(const QString &language);

QVariantList loadEmojiCategories(const QString &dataFolder, const QString &language);

} // namespace QVZRGlimsett

} // namespace zinnor

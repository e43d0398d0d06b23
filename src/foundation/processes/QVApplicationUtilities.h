// Small functions that the application's own subsystems share: unique names
// for new rules and items, person names of contacts, e-mail and web
// domains, sounds chosen by a user default, index-page file names, the path
// of the component editor Orvelle, and localized counts. Each stands alone;
// only the index-file set and Orvelle's path are kept once worked out.
// Callers: the contacts scanner and items, rule naming, web items, sounds,
// menus and counts of the interface.
#pragma once

#include <QString>
#include <QStringList>
#include <memory>
#include <type_traits>

namespace zinnor {

// The first of base, "base 2", "base 3", … that no object of the collection
// other than the one being named has as its name (compared exactly). The
// collection holds pointers (raw or smart) to objects with name(); named may
// be null.
template<typename Collection, typename Object>
QString QVZRUniqueName(const QString &base, const Object *named, const Collection &objects)
{
    const auto taken = [&](const QString &candidate) {
        for (const auto &object : objects) {
            if (&*object != named && object->name() == candidate)
                return true;
        }
        return false;
    };
    QString candidate = base;
    for (int number = 2; taken(candidate); ++number)
        candidate = base + QStringLiteral(" %1").arg(number);
    return candidate;
}

// The non-empty parts in the order prefix, (last when lastNameFirst), first,
// middle, (last otherwise), suffix, joined with single spaces; the company
// when no part is there; a null string when neither is.
QString QVZRComposePersonName(const QString &prefix, const QString &first, const QString &middle, const QString &last,
                              const QString &suffix, const QString &company, bool lastNameFirst);
// The non-empty ones of first and second in order, with third appended (or
// put in front when thirdFirst), joined with single spaces; "" when all are empty.
QString QVZRJoinNameParts(const QString &first, const QString &second, const QString &third, bool thirdFirst);

// The system's network configuration file, read for network locations.
QString QVZRNetworkPreferencesPath();

// The text after the first "@"; the whole text when there is none.
QString QVZREmailDomain(const QString &address);
// The part of a host name under which a site is registered: a host of three
// labels under a generic top-level domain loses its first label
// ("www.example.com" gives "example.com"), a host ending in two two-letter
// labels keeps three ("www.example.co.uk" gives "example.co.uk"), and a
// numeric address or a host of two labels comes back unchanged.
QString QVZRRegistrableDomain(const QString &host);

// The sound file chosen by a user default that holds a path ("~" expanded,
// links resolved): the file itself, or for a folder one of its visible
// entries picked by the fractional part of the current time; with no sound,
// the desktop sound theme's sound of the fallback name
// ("<data dir>/sounds/freedesktop/stereo/<name>.oga", ".ogg" or ".wav").
// A folder without visible entries gives a null string at once, with no
// fallback. A null string when there is no sound.
QString QVZRSoundPathForDefaultsKey(const QString &key, const QString &fallbackSoundName = QString());
// The desktop sound theme's file of a sound name, or a null string.
QString QVZRSystemSoundPath(const QString &name);

// Exactly "index.html", "index.htm", "index.php", "index.asp" or "index.aspx".
bool QVZRIsIndexFileName(const QString &fileName);

// The program of the component editor Orvelle: "orvelle" beside this
// program, remembered once found; a null string while it is not there.
QString QVZROrvellePath();

// The count in the decimal style of the user's locale, with grouping separators.
QString QVZRLocalizedNumberString(quint64 count);
// "%@ item" for 1, else "%@ items", localized, with the localized number.
QString QVZRLocalizedItemCountString(quint64 count);

} // namespace zinnor

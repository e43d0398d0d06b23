// The names of a bundle and its information dictionaries: which Info.plist key
// names an application, widget, action or theme, and what falls back to what
// (localized value, stored value, file name). Also the English display name of
// an application bundle path, which the localized file names append when the
// user asks for it. The item model, the action and theme scanners, the
// settings windows, the updater and the path helpers call these.
//
// All functions read through QVBundle and are safe on any thread.
#pragma once

#include <QString>
#include <QVariantMap>
#include <optional>

namespace zinnor {

class QVBundle;

// The six name look-ups, by key, localized value first or not, and with or
// without the file-name fallback:
//   bundleName                                 CFBundleName         stored     fallback
//   localizedBundleName                        CFBundleName         localized  fallback
//   localizedBundleNameWithoutFallback         CFBundleName         localized  -
//   bundleDisplayName                          CFBundleDisplayName  stored     fallback
//   localizedBundleDisplayName                 CFBundleDisplayName  localized  fallback
//   localizedBundleDisplayNameWithoutFallback  CFBundleDisplayName  localized  -
QString bundleName(const QVBundle &bundle);
QString localizedBundleName(const QVBundle &bundle);
QString localizedBundleNameWithoutFallback(const QVBundle &bundle);
QString bundleDisplayName(const QVBundle &bundle);
QString localizedBundleDisplayName(const QVBundle &bundle);
QString localizedBundleDisplayNameWithoutFallback(const QVBundle &bundle);

QString bundleNameIncludingLocalizedValues(const QVBundle &bundle, bool includeLocalizedValues, bool fallback);
QString bundleDisplayNameIncludingLocalizedValues(const QVBundle &bundle, bool includeLocalizedValues, bool fallback);

// The common look-up: the localized value of the key (from the "InfoPlist"
// string table of the preferred localization) when wanted and present, else
// the stored value, else (with fallback) the bundle folder's name without its
// extension ("Zinnor.app" gives "Zinnor"), else a null string. A stored value
// that is no string or number counts as absent.
QString bundleNameForKey(const QVBundle &bundle, const QString &key, bool includeLocalizedValues, bool fallback);

// The Info.plist as stored on disk: read afresh from the location that the
// loaded dictionary names under "CFBundleInfoPlistURL" (a file URL or a path,
// relative ones against the bundle folder), nothing when that file cannot be
// read; without that entry the loaded information dictionary.
std::optional<QVariantMap> infoPlist(const QVBundle &bundle);

// The information dictionary with the localized values put in, at every
// level: nested dictionaries are merged with the same localized values, any
// other value is replaced by the localized value of its key. Keys that only
// the localized table has are not added. Empty when the bundle has no
// information dictionary.
QVariantMap mergedLocalizedInfoDictionary(const QVBundle &bundle);
// The merge itself, of a dictionary and the localized values.
QVariantMap mergedLocalizedDictionary(const QVariantMap &dictionary, const QVariantMap &localized);

// The English name of an application (".app") or widget (".wdgt") bundle,
// read afresh from disk: the file name when the user renamed the file, the
// English "InfoPlist" name when the bundle's name is localized, else a null
// string. A desktop entry (".desktop" file, the application form of this
// system) in an application folder gives its untranslated "Name", English
// by convention. Any other path gives a null string.
QString QVEnglishBundleDisplayName(const QString &path);

} // namespace zinnor

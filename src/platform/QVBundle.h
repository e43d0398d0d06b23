// Directory bundles: a folder with "Contents/Info.plist", resources in
// "Contents/Resources" and per-language folders "<language>.lproj" holding
// string tables. Action bundles, themes and components are such bundles.
//
// The resource bundle is the application's install tree: its Info.plist and
// resources live in "<prefix>/share/zinnor" (the same shape in the build tree),
// where <prefix> is the folder above the executable's "bin" folder; the
// environment variable ZINNOR_RESOURCE_DIR names another folder instead. In
// this layout the bundle path is that resource folder itself, holding
// "Info.plist" and the "<language>.lproj" folders.
//
// Bundles are cached by path; `bundleWithPath(path, true)` drops what was read
// so a bundle rewritten on disk is read afresh (also for those who hold it).
// Every method may be called from any thread.
#pragma once

#include <QHash>
#include <QMutex>
#include <QString>
#include <QStringList>
#include <QVariantMap>
#include <memory>

namespace zinnor {

class QVBundle
{
public:
    // The bundle at a folder, or null when the folder does not exist.
    static std::shared_ptr<QVBundle> bundleWithPath(const QString &path, bool invalidateCache = false);

    // The application's own bundle (see above). Tests may replace it; a null
    // bundle goes back to the application's own.
    static std::shared_ptr<QVBundle> resourceBundle();
    static void setResourceBundle(std::shared_ptr<QVBundle> bundle);

    // The user's preferred languages, most preferred first, as BCP 47 tags
    // ("de-DE", "en-GB", "en"). From the system locale unless overridden;
    // tests override them.
    static QStringList preferredLanguages();
    static void setPreferredLanguages(const QStringList &languages); // empty list: back to the system's

    // Picks from the available localizations those that match the preferred
    // languages, best first; a language matches an exact localization name
    // ("en_GB", "en-GB") before its bare language ("en"), and that before
    // another region of its language ("zh-Hant-TW" tries "zh-Hant-TW",
    // "zh-Hant", "zh", then any "zh-…"). Case and "-"/"_" do not matter, and the
    // old folder names "English", "German", … stand for "en", "de", ….
    // Returns an empty list when none matches.
    static QStringList preferredLocalizationsFromArray(const QStringList &localizations,
                                                       const QStringList &preferences);

    const QString &bundlePath() const { return m_path; }
    // "Contents/Resources" of a directory bundle, the share folder of the resource bundle.
    QString resourcePath() const;
    QString infoPlistPath() const;

    // Info.plist contents (empty map when missing or malformed), merged with the
    // "InfoPlist.strings" of the preferred localization for localizedInfoDictionary.
    QVariantMap infoDictionary() const;
    QVariantMap localizedInfoDictionary() const;
    QVariant objectForInfoDictionaryKey(const QString &key) const; // localized value first
    QString bundleIdentifier() const; // "CFBundleIdentifier"
    QString developmentLocalization() const; // "CFBundleDevelopmentRegion"

    // The names of the "*.lproj" folders of the resources, without extension.
    QStringList localizations() const;
    // preferredLocalizationsFromArray(localizations(), preferredLanguages()),
    // followed by the development localization when none matched.
    QStringList preferredLocalizations() const;

    // Finds a resource: a non-localized one in the resources (or its
    // subdirectory) first, then in the preferred localizations' folders in
    // order, then in the development localization's folder. The extension may
    // be empty or be given as part of the name. Returns an empty string when
    // absent.
    QString pathForResource(const QString &name, const QString &extension,
                            const QString &subdirectory = QString()) const;
    // The same in one named localization's folder only.
    QString pathForResource(const QString &name, const QString &extension, const QString &subdirectory,
                            const QString &localization) const;
    // Every matching resource of one extension in a subdirectory.
    QStringList pathsForResourcesOfType(const QString &extension, const QString &subdirectory = QString()) const;

    // The value of a key in a string table ("Localizable" when table is empty),
    // taken from the table file of the best localization that has the table;
    // defaultValue when the key is absent or no table exists. Tables are parsed
    // once and cached.
    QString localizedString(const QString &key, const QString &defaultValue, const QString &table = QString()) const;
    // The whole table that localizedString reads (empty when there is none).
    QHash<QString, QString> stringTable(const QString &table) const;
    // The file of that table, or an empty string.
    QString pathForStringTable(const QString &table) const;

    // Forgets what was read from disk (bundleWithPath(path, true) calls it).
    void invalidateCache();

    // Usually made through bundleWithPath or resourceBundle. A flat bundle has its
    // Info.plist and resources at its top, as the resource bundle's share folder
    // and a language folder opened as a bundle do.
    explicit QVBundle(QString path, bool isFlat = false);

private:
    QString localizationFolder(const QString &localization) const;

    QString m_path;
    bool m_mainLayout = false;
    mutable QMutex m_mutex;
    mutable bool m_infoLoaded = false;
    mutable QVariantMap m_info;
    mutable bool m_localizationsLoaded = false;
    mutable QStringList m_localizations;
    // Keyed by table name and the localizations searched, so that a change of
    // the preferred languages finds the right table.
    mutable QHash<QString, QHash<QString, QString>> m_tables;
};

} // namespace zinnor

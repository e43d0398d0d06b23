// One action bundle ("*.zraction"): the validated Info.plist with its
// localized values, the script entries of "ZRScripts", the icon, the places
// that belong to the action and the outcome of its signature check. The
// action scanner loads one per bundle on the indexing thread; the script
// action, its description and the runners read it on any thread. Immutable
// after loading apart from the icon, which is loaded on first request.
//
// Loading refuses a bundle (null, with a log line naming the problem and the
// path) whose Info.plist lacks a name or identifier, whose identifier is not
// made of ASCII letters, digits, "-", "_" and "." in non-empty dot-separated
// components (it names the action's cache and support folders), or whose
// ZR keys have the wrong types.
//
// Paths the bundle names (its scripts, a result's "action", image
// resources) are followed only when, with every link resolved, they stay
// inside the bundle's own "Contents/Scripts" or "Contents/Resources" folder,
// and that folder, links resolved, lies inside the bundle:
// confinedPathInBundle(). So whatever may run is a file of the bundle's own
// tree, which the bundle's digest covers.
#pragma once

#include "QVImage.h"
#include "QVZRScriptInfo.h"

#include <QMap>
#include <QMutex>
#include <QString>
#include <QUrl>
#include <QVariantMap>
#include <memory>
#include <optional>

namespace zinnor {

class QVBundle;

class QVZRScriptActionInfo
{
public:
    // Loads and validates the bundle at the path; null when it is invalid.
    // With the flag, the bundle's signature is checked (here: its digest
    // against the user's approvals) and the result kept.
    static std::shared_ptr<QVZRScriptActionInfo> scriptActionInfoWithPath(const QString &path,
                                                                          bool performCodeSignatureCheck);

    // The bundle model of an Info.plist already read (and its localized
    // strings), for a bundle at the path; null when it is invalid. Reads no
    // file.
    static std::shared_ptr<QVZRScriptActionInfo>
    scriptActionInfoWithInfoDictionary(const QString &path, const QVariantMap &info,
                                       const QHash<QString, QString> &localized);

    // Raw look-ups: null for a missing value or one of another type (logged).
    QString stringForInfoPlistKey(const QString &key) const;
    QVariant numberForInfoPlistKey(const QString &key) const;
    QString localizedStringForInfoPlistKey(const QString &key) const;

    QString bundleIdentifier() const { return stringForInfoPlistKey(QStringLiteral("CFBundleIdentifier")); }
    QString bundleVersion() const { return stringForInfoPlistKey(QStringLiteral("CFBundleVersion")); }
    QString bundleShortVersion() const { return stringForInfoPlistKey(QStringLiteral("CFBundleShortVersionString")); }
    QString localizedBundleName() const { return localizedStringForInfoPlistKey(QStringLiteral("CFBundleName")); }
    QString nonLocalizedBundleName() const { return stringForInfoPlistKey(QStringLiteral("CFBundleName")); }
    // Versions of the system the bundle was made for (another platform's
    // numbering: read, never applied here).
    QString minimumSystemVersion() const { return stringForInfoPlistKey(QStringLiteral("LSMinimumSystemVersion")); }
    QString maximumSystemVersion() const { return stringForInfoPlistKey(QStringLiteral("LSMaximumSystemVersion")); }
    std::optional<qint64> minimumZinnorVersion() const;

    QString abbreviation() const { return localizedStringForInfoPlistKey(QStringLiteral("ZRAbbreviation")); }
    QString textInputTitle() const { return localizedStringForInfoPlistKey(QStringLiteral("ZRTextInputTitle")); }
    // Desktop ids of applications ("org.gnome.Nautilus").
    QString requiredApplication() const { return stringForInfoPlistKey(QStringLiteral("ZRRequiredApplication")); }
    QString associatedApplication() const { return stringForInfoPlistKey(QStringLiteral("ZRAssociatedApplication")); }
    bool isRequiredApplicationAvailable() const;
    bool isDebugLogEnabled() const;
    bool highlightedIconIsTemplate() const;

    const QMap<quint64, std::shared_ptr<QVZRScriptInfo>> &scriptInfos() const { return m_scriptInfos; }
    std::shared_ptr<QVZRScriptInfo> scriptInfoForType(QVZRScriptType type) const { return m_scriptInfos.value(type); }
    std::shared_ptr<QVZRScriptInfo> defaultScriptInfo() const { return scriptInfoForType(QVZRScriptTypeDefault); }
    std::shared_ptr<QVZRScriptInfo> suggestionsScriptInfo() const
    {
        return scriptInfoForType(QVZRScriptTypeSuggestions);
    }
    std::shared_ptr<QVZRScriptInfo> actionURLScriptInfo() const { return scriptInfoForType(QVZRScriptTypeActionURL); }
    std::shared_ptr<QVZRScriptInfo> textInputLiveFeedbackScriptInfo() const;
    bool canProvideTextInputLiveFeedback() const { return textInputLiveFeedbackScriptInfo() != nullptr; }
    bool textInputLiveFeedbackAreSuggestions() const;
    bool allowsInstantReuseOfLastTextInputString() const;

    const QString &bundlePath() const { return m_bundlePath; }
    QUrl bundleURL() const { return QUrl::fromLocalFile(m_bundlePath); }
    QString scriptsFolder() const { return m_bundlePath + QStringLiteral("/Contents/Scripts"); }
    QString resourcesFolder() const { return m_bundlePath + QStringLiteral("/Contents/Resources"); }
    // Whether the bundle lies in the install tree's "Actions" folder (with
    // links resolved, by whole path components).
    bool isBuiltInAction() const;
    // "<caches>/<application identifier>/Actions/<identifier>".
    QString actionCachePath() const;
    // "<support folder>/Action Support/<identifier>".
    QString actionSupportPath() const;
    // The script of the name in "Contents/Scripts" when it exists there
    // (and stays there), else an empty URL.
    QUrl URLForScript(const QString &name) const;
    // The entry's script, links resolved, when it exists inside
    // "Contents/Scripts" (a file or a package folder), else a null string:
    // the only path a runner may run.
    QString confinedScriptPath(const QVZRScriptInfo &scriptInfo) const;
    // The path with every link resolved when it exists and lies inside the
    // folder, and the folder itself, links resolved, lies inside the bundle;
    // else a null string.
    QString confinedPathInBundle(const QString &path, const QString &folder) const;
    // The named image in "Contents/Resources" (with or without extension),
    // else an empty URL.
    QUrl URLForImageResource(const QString &name) const;

    // The image resource's path when the bundle has one, else the identifier.
    QString resolveIconIdentifier(const QString &identifier) const;
    QVImage iconForIdentifier(const QString &identifier) const;
    QVImage icon(bool highlighted) const;

    // The check result kept at loading (nothing without a check).
    const std::optional<QVariantMap> &codeSignatureCheckResult() const { return m_codeSignatureCheckResult; }
    // A fresh check of the bundle as it is now on disk.
    QVariantMap checkCodeSignature() const;
    const QVariantMap &bundleInfoDictionary() const { return m_info; }
    const QVariantMap &mergedLocalizedBundleInfoDictionary() const { return m_mergedInfo; }

    bool isEqualToScriptActionInfo(const QVZRScriptActionInfo &other) const;
    size_t hash() const;

    // Whether the text is a bundle identifier this system accepts.
    static bool isValidBundleIdentifier(const QString &identifier);
    // The dictionary with the localized strings merged in: a dictionary value
    // is merged the same way, any other value replaced by the table's value
    // of its key; keys only the table has are not added.
    static QVariantMap mergedLocalizedDictionary(const QVariantMap &dictionary,
                                                 const QHash<QString, QString> &localized);

    QVZRScriptActionInfo() = default;

private:
    QVariant objectForInfoPlistKey(QMetaType::Type type, const QString &key, bool localized) const;
    QVariantMap codeSignatureCheckResultNow(bool bypassCache) const;

    QString m_bundlePath;
    QVariantMap m_info;
    QVariantMap m_mergedInfo;
    QMap<quint64, std::shared_ptr<QVZRScriptInfo>> m_scriptInfos;
    std::optional<QVariantMap> m_codeSignatureCheckResult;

    mutable QMutex m_iconMutex;
    mutable bool m_iconLoaded = false;
    mutable QVImage m_icon;
    mutable QVImage m_highlightedIcon;
};

} // namespace zinnor

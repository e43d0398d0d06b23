/*
 * Loads an action bundle's Info.plist, checks it and answers for its scripts, icon, folders and
 * approval state. scriptActionInfoWithPath() reads the bundle and
 * scriptActionInfoWithInfoDictionary() validates it, where a single bad value among the checked
 * keys refuses the whole bundle. Two copies of the dictionary are kept: scripts are built from the
 * raw one, while localized lookups use the merged one. Script and image paths go through
 * confinedPathInBundle(), which resolves links before comparing. The icons are loaded on first use
 * under a mutex.
 */
#include "QVZRScriptActionInfo.h"

#include "QVBundle.h"
#include "QVZRActionBundleFormat.h"
#include "QVCacheManager.h"
#include "QVCodeSignatureChecker.h"
#include "QVDesktopApplications.h"
#include "QVIconProvider.h"
#include "QVZRActionApprovals.h"
#include "QVZRActionsLogging.h"
#include "QVZRActionsRule.h"
#include "QVZRApplicationSupport.h"
#include "QVZRItemProperties.h"

#include <QDir>
#include <QFileInfo>

namespace zinnor {

namespace {

const QString ScriptsKey = QStringLiteral("ZRScripts");

// Type names as the log lines give them.
QString className(QMetaType::Type type)
{
    switch (type) {
    case QMetaType::QString:
        return QStringLiteral("String");
    case QMetaType::QVariantMap:
        return QStringLiteral("Dictionary");
    case QMetaType::QVariantList:
        return QStringLiteral("Array");
    default:
        return QStringLiteral("Number");
    }
}

// Double serves as a marker for any value that QVZRScriptInfo::booleanValue() can read, not as the
// exact type. Other types must match exactly, without conversion, so the number 5 does not pass as
// a string.
bool hasType(const QVariant &value, QMetaType::Type type)
{
    if (type == QMetaType::Double)
        return QVZRScriptInfo::booleanValue(value).has_value();
    return value.typeId() == type;
}

// One key check of loading: a present value of the wrong type fails, a
// missing required one fails, a missing optional one passes.
bool checkKey(const QVariantMap &dictionary, const QString &key, QMetaType::Type type, bool required,
              const QString &path)
{
    const auto it = dictionary.constFind(key);
    if (it == dictionary.cend()) {
        if (required)
            qCWarning(lcActions).noquote()
                << QStringLiteral("Required Info.plist value for key \"%1\" is missing (%2)").arg(key, path);
        return !required;
    }
    if (!hasType(*it, type)) {
        qCWarning(lcActions).noquote()
            << QStringLiteral("Info.plist value for key \"%1\" should have class %2, but is of class %3 (%4)")
                   .arg(key, className(type), QVZRItemProperties::typeName(*it), path);
        return false;
    }
    return true;
}

// The type is tested first because QVariant would turn a number such as 5 into the non-empty
// string "5".
bool nonEmptyString(const QVariantMap &dictionary, const QString &key)
{
    const QVariant value = dictionary.value(key);
    return value.typeId() == QMetaType::QString && !value.toString().isEmpty();
}

// Only the script name is required; the other keys may be absent but must have the right type when
// present.
bool validateScriptEntry(const QVariantMap &entry, const QString &path)
{
    if (!checkKey(entry, QStringLiteral("ZRScriptName"), QMetaType::QString, true, path))
        return false;
    for (const char *key : {"ZRRunInBackground", "ZRBackgroundKillEnabled", "ZRKeepWindowActive", "ZRRequiresArgument",
                            "ZRReturnsResult", "ZRLiveFeedbackEnabled", "ZRAllowsInstantReuseOfLastTextInputString"}) {
        if (!checkKey(entry, QString::fromLatin1(key), QMetaType::Double, false, path))
            return false;
    }
    const QString typesKey = QStringLiteral("ZRAcceptedArgumentTypes");
    if (!checkKey(entry, typesKey, QMetaType::QVariantList, false, path))
        return false;
    // checkKey() has looked only at the list as a whole, so its elements are tested here. For an
    // absent key toList() is empty and the loop does nothing.
    for (const QVariant &element : entry.value(typesKey).toList()) {
        if (element.typeId() != QMetaType::QString) {
            qCWarning(lcActions).noquote()
                << QStringLiteral("Value in \"%1\" array is not a string (%2)").arg(typesKey, path);
            return false;
        }
    }
    return checkKey(entry, QStringLiteral("ZRResultType"), QMetaType::QString, false, path);
}

// Works on the raw dictionary and stops at the first problem, which is logged with the bundle's
// path. An empty dictionary already fails at the name.
bool validate(const QVariantMap &info, const QString &path)
{
    if (!nonEmptyString(info, QStringLiteral("CFBundleName"))) {
        qCWarning(lcActions).noquote() << QStringLiteral("Bundle has no CFBundleName (%1)").arg(path);
        return false;
    }
    if (!nonEmptyString(info, QStringLiteral("CFBundleIdentifier"))) {
        qCWarning(lcActions).noquote() << QStringLiteral("Bundle has no CFBundleIdentifier (%1)").arg(path);
        return false;
    }
    // The identifier becomes a folder name in actionCachePath() and actionSupportPath() and takes
    // part in the approval lookup, so its form is settled before any object is made.
    const QString identifier = info.value(QStringLiteral("CFBundleIdentifier")).toString();
    if (!QVZRScriptActionInfo::isValidBundleIdentifier(identifier)) {
        qCWarning(lcActions).noquote()
            << QStringLiteral("Bundle identifier \"%1\" is not a valid identifier (%2)").arg(identifier, path);
        return false;
    }
    if (!checkKey(info, QStringLiteral("ZRMinimumZinnorVersion"), QMetaType::Double, false, path)
        || !checkKey(info, QStringLiteral("ZRDebugLogEnabled"), QMetaType::Double, false, path))
        return false;
    for (const char *key : {"ZRAbbreviation", "ZRRequiredApplication", "ZRAssociatedApplication", "ZRTextInputTitle"}) {
        if (!checkKey(info, QString::fromLatin1(key), QMetaType::QString, false, path))
            return false;
    }
    if (!checkKey(info, ScriptsKey, QMetaType::QVariantMap, true, path))
        return false;
    // Keys of a QVariantMap are always strings, so only the values are checked.
    const QVariantMap scripts = info.value(ScriptsKey).toMap();
    // Entries under keys that scriptTypeForKey() does not know are checked as well, so a malformed
    // one refuses the bundle although it would not be used.
    for (auto it = scripts.cbegin(); it != scripts.cend(); ++it) {
        if (it->typeId() != QMetaType::QVariantMap) {
            qCWarning(lcActions).noquote()
                << QStringLiteral("Value in \"%1\" for key \"%2\" dictionary is not a dictionary (%3)")
                       .arg(ScriptsKey, it.key(), path);
            return false;
        }
        if (!validateScriptEntry(it->toMap(), path))
            return false;
    }
    return true;
}

// A key without a known type is not an error; the loader leaves its entry out.
QVZRScriptType scriptTypeForKey(const QString &key)
{
    if (key == QLatin1String("ZRDefaultScript"))
        return QVZRScriptTypeDefault;
    if (key == QLatin1String("ZRSuggestionsScript"))
        return QVZRScriptTypeSuggestions;
    if (key == QLatin1String("ZRActionURLScript"))
        return QVZRScriptTypeActionURL;
    return QVZRScriptTypeUnknown;
}

// Inside the folder by whole components: "/a/b" holds "/a/b/c", not "/a/bc".
bool isInside(const QString &path, const QString &folder)
{
    // The size test has to come before at(), whose index it keeps in range; it also means that a
    // folder is not inside itself. A folder that already ends in "/", such as the root, needs no
    // further separator.
    return !folder.isEmpty() && path.size() > folder.size() && path.startsWith(folder)
        && (folder.endsWith(u'/') || path.at(folder.size()) == u'/');
}

} // namespace

bool QVZRScriptActionInfo::isValidBundleIdentifier(const QString &identifier)
{
    return QVZRActionBundle::isValidBundleIdentifier(identifier);
}

// Returns the canonical path, with links and ".." resolved, or an empty string. Folder and file
// must exist, since canonicalFilePath() is empty otherwise. For the bundle /b and the folder /b/s,
// the path /b/s/../f resolves to /b/f and is refused although it lies in the bundle.
QString QVZRScriptActionInfo::confinedPathInBundle(const QString &path, const QString &folder) const
{
    // A "Contents" or "Scripts" folder that is a link out of the bundle would
    // make every file of another tree count as the bundle's own, and the
    // digest records only the link.
    const QString bundle = QFileInfo(m_bundlePath).canonicalFilePath();
    const QString canonicalFolder = QFileInfo(folder).canonicalFilePath();
    if (bundle.isEmpty() || canonicalFolder.isEmpty() || !isInside(canonicalFolder, bundle))
        return QString();
    const QString canonical = QFileInfo(path).canonicalFilePath();
    if (canonical.isEmpty() || !isInside(canonical, canonicalFolder))
        return QString();
    return canonical;
}

// Resolved against the disk on each call, so a script that has since become a link out of the
// folder gives an empty string.
QString QVZRScriptActionInfo::confinedScriptPath(const QVZRScriptInfo &scriptInfo) const
{
    return confinedPathInBundle(scriptInfo.scriptPath(), scriptsFolder());
}

// Replaces values by key at each depth of nested dictionaries, using one flat table: a
// CFBundleName of "Find" becomes "Suchen" if the table says so. A dictionary is descended into but
// not replaced itself, and dictionaries inside lists are not reached.
QVariantMap QVZRScriptActionInfo::mergedLocalizedDictionary(const QVariantMap &dictionary,
                                                            const QHash<QString, QString> &localized)
{
    QVariantMap merged = dictionary;
    for (auto it = merged.begin(); it != merged.end(); ++it) {
        if (it->typeId() == QMetaType::QVariantMap)
            *it = mergedLocalizedDictionary(it->toMap(), localized);
        else if (const auto found = localized.constFind(it.key()); found != localized.cend())
            *it = *found;
    }
    return merged;
}

std::shared_ptr<QVZRScriptActionInfo> QVZRScriptActionInfo::scriptActionInfoWithPath(const QString &path,
                                                                                     bool performCodeSignatureCheck)
{
    const std::shared_ptr<QVBundle> bundle = QVBundle::bundleWithPath(path, true);
    if (!bundle) {
        qCWarning(lcActions).noquote() << QStringLiteral("Unable to load bundle at path: %1").arg(path);
        return nullptr;
    }
    const QVariantMap info = bundle->infoDictionary();
    // Only logged here; validate() then refuses the empty dictionary, so the result is null all
    // the same.
    if (info.isEmpty())
        qCWarning(lcActions).noquote() << QStringLiteral("Unable to load Info.plist of bundle (%1)").arg(path);
    std::shared_ptr<QVZRScriptActionInfo> actionInfo
        = scriptActionInfoWithInfoDictionary(path, info, bundle->stringTable(QStringLiteral("InfoPlist")));
    // This first check may use a cached result, while checkCodeSignature() bypasses the cache.
    if (actionInfo && performCodeSignatureCheck)
        actionInfo->m_codeSignatureCheckResult = actionInfo->codeSignatureCheckResultNow(false);
    return actionInfo;
}

std::shared_ptr<QVZRScriptActionInfo>
QVZRScriptActionInfo::scriptActionInfoWithInfoDictionary(const QString &path, const QVariantMap &info,
                                                         const QHash<QString, QString> &localized)
{
    if (!validate(info, path))
        return nullptr;

    auto actionInfo = std::make_shared<QVZRScriptActionInfo>();
    // Made absolute and clean once, so that comparisons and the approval lookup see one spelling:
    // "a/../b" loaded from /x becomes "/x/b". Links are left unresolved here and are resolved
    // where it matters.
    actionInfo->m_bundlePath = QDir::cleanPath(QFileInfo(path).absoluteFilePath());
    actionInfo->m_info = info;
    actionInfo->m_mergedInfo = mergedLocalizedDictionary(info, localized);

    // Taken from the raw dictionary, so a string table for some language cannot change which
    // script runs.
    const QVariantMap scripts = info.value(ScriptsKey).toMap();
    for (auto it = scripts.cbegin(); it != scripts.cend(); ++it) {
        const QVZRScriptType type = scriptTypeForKey(it.key());
        if (type != QVZRScriptTypeUnknown)
            actionInfo->m_scriptInfos.insert(
                type, QVZRScriptInfo::scriptInfoWithType(type, it->toMap(), actionInfo->scriptsFolder()));
    }
    return actionInfo;
}

QVariantMap QVZRScriptActionInfo::codeSignatureCheckResultNow(bool bypassCache) const
{
    QVError error;
    const QVCodeSignatureChecker::Result result = QVCodeSignatureChecker::checkFileURL(
        bundleURL(), QVCodeSignatureCheckValidateResources | (bypassCache ? QVCodeSignatureCheckBypassCache : 0u),
        &error);
    // A check that gives no result still yields a dictionary, with a validation error as its only
    // entry. That keeps it apart from a check that was not made.
    if (!result)
        return {{QStringLiteral("validity"), quint64(QVCodeSignatureValidityValidationError)}};
    // The checker's other values are kept and only its validity is replaced. The digest of this
    // same check goes into the lookup, so the approval is matched against the content that was
    // examined.
    QVariantMap dictionary = result->dictionaryRepresentation();
    // No signatures exist here: the user's approval of the bundle's digest
    // stands in for a valid one.
    dictionary.insert(QStringLiteral("validity"),
                      quint64(QVZRActionApprovals::sharedInstance().validity(
                          bundleIdentifier(), m_bundlePath, result->codeDirectoryHash(), isBuiltInAction())));
    return dictionary;
}

// Sees edits made since the scan. The result is returned and not stored: the member keeps the
// scan's result, which isEqualToScriptActionInfo() compares.
QVariantMap QVZRScriptActionInfo::checkCodeSignature() const
{
    return codeSignatureCheckResultNow(true);
}

// An absent key gives an invalid QVariant silently; a wrong type is logged and gives the same. The
// type is tested again after loading because the merged copy can hold a string where the raw one
// has a number, and because validate() does not look at some keys, such as CFBundleIconFile.
QVariant QVZRScriptActionInfo::objectForInfoPlistKey(QMetaType::Type type, const QString &key, bool localized) const
{
    const QVariant value = (localized ? m_mergedInfo : m_info).value(key);
    if (!value.isValid())
        return QVariant();
    if (!hasType(value, type)) {
        qCInfo(lcActions).noquote() << QStringLiteral("%1 Info.plist value for key should be of class %2, but is %3")
                                           .arg(m_info.value(QStringLiteral("CFBundleIdentifier")).toString(),
                                                className(type), QVZRItemProperties::typeName(value));
        return QVariant();
    }
    return value;
}

// A missing, wrongly typed or empty value comes out as an empty string in each case, since
// toString() of an invalid QVariant is empty.
QString QVZRScriptActionInfo::stringForInfoPlistKey(const QString &key) const
{
    return objectForInfoPlistKey(QMetaType::QString, key, false).toString();
}

QVariant QVZRScriptActionInfo::numberForInfoPlistKey(const QString &key) const
{
    return objectForInfoPlistKey(QMetaType::Double, key, false);
}

QString QVZRScriptActionInfo::localizedStringForInfoPlistKey(const QString &key) const
{
    return objectForInfoPlistKey(QMetaType::QString, key, true).toString();
}

// Keeps a bundle that names no minimum apart from one that gives 0.
std::optional<qint64> QVZRScriptActionInfo::minimumZinnorVersion() const
{
    const QVariant value = numberForInfoPlistKey(QStringLiteral("ZRMinimumZinnorVersion"));
    if (!value.isValid())
        return std::nullopt;
    return value.toLongLong();
}

// A bundle that requires no application counts as available. The question is asked anew on each
// call and the answer is not kept in the model.
bool QVZRScriptActionInfo::isRequiredApplicationAvailable() const
{
    const QString application = requiredApplication();
    return application.isEmpty() || !QVDesktopApplications::applicationPathForBundleIdentifier(application).isEmpty();
}

bool QVZRScriptActionInfo::isDebugLogEnabled() const
{
    return QVZRScriptInfo::booleanValue(numberForInfoPlistKey(QStringLiteral("ZRDebugLogEnabled"))).value_or(false);
}

// validate() does not check this key, so a value of the wrong type does not refuse the bundle but
// counts as false here.
bool QVZRScriptActionInfo::highlightedIconIsTemplate() const
{
    return QVZRScriptInfo::booleanValue(numberForInfoPlistKey(QStringLiteral("ZRHighlightedIconIsTemplate")))
        .value_or(false);
}

// The default script goes first when both scripts enable live feedback.
std::shared_ptr<QVZRScriptInfo> QVZRScriptActionInfo::textInputLiveFeedbackScriptInfo() const
{
    if (const auto entry = defaultScriptInfo(); entry && entry->isLiveFeedbackEnabled())
        return entry;
    if (const auto entry = suggestionsScriptInfo(); entry && entry->isLiveFeedbackEnabled())
        return entry;
    return nullptr;
}

// Compares pointers, so it is true only if the suggestions entry is the one chosen; a default
// script with live feedback makes it false. Without the null test, a bundle with neither entry
// would compare null with null and answer true.
bool QVZRScriptActionInfo::textInputLiveFeedbackAreSuggestions() const
{
    const auto suggestions = suggestionsScriptInfo();
    return suggestions && suggestions == textInputLiveFeedbackScriptInfo();
}

bool QVZRScriptActionInfo::allowsInstantReuseOfLastTextInputString() const
{
    const auto entry = defaultScriptInfo();
    return entry && entry->allowsInstantReuseOfLastTextInputString();
}

// Decided by location and not by anything in Info.plist, so a bundle cannot declare itself built
// in. Both paths are canonical: a link in the built-in folder that points elsewhere does not
// count, and a missing bundle or folder gives false.
bool QVZRScriptActionInfo::isBuiltInAction() const
{
    const QString builtIn = QFileInfo(QVZRActionsRule::builtInActionsFolder()).canonicalFilePath();
    const QString bundle = QFileInfo(m_bundlePath).canonicalFilePath();
    return !bundle.isEmpty() && isInside(bundle, builtIn);
}

// Creates the caches folder but not the action's own folder below it. The result is empty when the
// caches folder cannot be made.
QString QVZRScriptActionInfo::actionCachePath() const
{
    const QString caches = QVCacheManager::cacheFolderPath();
    if (caches.isEmpty() || !QDir().mkpath(caches)) {
        qCWarning(lcActions).noquote() << QStringLiteral("Error locating caches directory: %1").arg(caches);
        return QString();
    }
    return caches + QStringLiteral("/Actions/") + bundleIdentifier();
}

QString QVZRScriptActionInfo::actionSupportPath() const
{
    return QVZRApplicationSupportPath(QStringLiteral("Action Support/") + bundleIdentifier());
}

QUrl QVZRScriptActionInfo::URLForScript(const QString &name) const
{
    if (name.isEmpty())
        return QUrl();
    // A name that leaves the scripts folder through ".." or a link yields an empty path here and
    // so an empty URL, as does a missing file; isFile() rules out folders.
    const QString path = confinedPathInBundle(scriptsFolder() + u'/' + name, scriptsFolder());
    return path.isEmpty() || !QFileInfo(path).isFile() ? QUrl() : QUrl::fromLocalFile(path);
}

QUrl QVZRScriptActionInfo::URLForImageResource(const QString &name) const
{
    if (name.isEmpty())
        return QUrl();
    const QString folder = resourcesFolder();
    static const QStringList extensions{QStringLiteral("png"),  QStringLiteral("svg"), QStringLiteral("jpg"),
                                        QStringLiteral("jpeg"), QStringLiteral("gif"), QStringLiteral("tiff"),
                                        QStringLiteral("icns"), QStringLiteral("ico"), QStringLiteral("bmp"),
                                        QStringLiteral("webp")};
    QStringList candidates{folder + u'/' + name};
    if (QFileInfo(name).suffix().isEmpty()) {
        for (const QString &extension : extensions) {
            candidates.append(folder + u'/' + name + u'.' + extension);
            candidates.append(folder + u'/' + name + QStringLiteral("@2x.") + extension);
        }
    }
    // The first existing file wins. Each candidate is confined on its own, since the name may
    // contain separators and any of the files may be a link.
    for (const QString &candidate : std::as_const(candidates)) {
        const QString path = confinedPathInBundle(candidate, folder);
        if (!path.isEmpty() && QFileInfo(path).isFile())
            return QUrl::fromLocalFile(path);
    }
    return QUrl();
}

// Gives a file path when the bundle has such an image and otherwise the identifier unchanged, so
// the caller must be ready for both.
QString QVZRScriptActionInfo::resolveIconIdentifier(const QString &identifier) const
{
    const QUrl url = URLForImageResource(identifier);
    return url.isEmpty() ? identifier : url.toLocalFile();
}

// The bundle's own images come before the icon provider, so an image in the bundle wins over a
// provider icon of the same name.
QVImage QVZRScriptActionInfo::iconForIdentifier(const QString &identifier) const
{
    if (identifier.isEmpty())
        return QVImage();
    const QUrl url = URLForImageResource(identifier);
    if (!url.isEmpty())
        return QVImage::imageWithContentsOfURLRespectingTemplateImageNamingConvention(url);
    // An identifier that names a file must not reach outside the bundle.
    if (identifier.contains(u'/'))
        return QVImage();
    return QVIconProvider::sharedInstance().iconForIdentifier(identifier).toImage();
}

// Const, yet it fills members on first use, so the lock is held until the returned copy is made.
QVImage QVZRScriptActionInfo::icon(bool highlighted) const
{
    QMutexLocker locker(&m_iconMutex);
    // A null icon is looked up again on each call, so an image that turns up later is still found;
    // one that loaded is kept as long as this object.
    if (!m_iconLoaded || m_icon.isNull()) {
        m_icon = iconForIdentifier(localizedStringForInfoPlistKey(QStringLiteral("CFBundleIconFile")));
        m_highlightedIcon = m_icon;
        // Only the highlighted variant is marked as a template. Without the key, or when the icon
        // is a template already, both variants are the same.
        if (!m_icon.isNull() && highlightedIconIsTemplate() && !m_icon.isTemplate())
            m_highlightedIcon.setTemplate(true);
        m_iconLoaded = true;
    }
    return highlighted ? m_highlightedIcon : m_icon;
}

// The action's mergeWithItem() uses this to see whether another model brings anything new. The
// stored check result therefore counts too: equal dictionaries with a different result are
// unequal.
bool QVZRScriptActionInfo::isEqualToScriptActionInfo(const QVZRScriptActionInfo &other) const
{
    if (m_bundlePath != other.m_bundlePath || m_info != other.m_info || m_mergedInfo != other.m_mergedInfo)
        return false;
    if (m_scriptInfos.keys() != other.m_scriptInfos.keys())
        return false;
    // The comparison of keys above ensures that value() finds an entry here; without it a null
    // pointer would be dereferenced for a missing type.
    for (auto it = m_scriptInfos.cbegin(); it != m_scriptInfos.cend(); ++it) {
        if (!it.value()->isEqualToScriptInfo(*other.m_scriptInfos.value(it.key())))
            return false;
    }
    return m_codeSignatureCheckResult == other.m_codeSignatureCheckResult;
}

// Takes in the dictionary's keys but not its values, so infos that differ in a value may share a
// hash and are told apart by isEqualToScriptActionInfo(). XOR makes the order of the script
// entries irrelevant.
size_t QVZRScriptActionInfo::hash() const
{
    size_t value = qHash(m_bundlePath) ^ qHash(m_info.keys());
    for (const auto &entry : m_scriptInfos)
        value ^= entry->hash();
    return value;
}

} // namespace zinnor

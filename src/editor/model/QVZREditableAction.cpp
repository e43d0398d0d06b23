/*
 * Keeps an action bundle in memory for editing and moves it between the Info.plist dictionary, the
 * script files and the editor's fields. An action is opened from a bundle, made new or copied from
 * another, and the last two end in saveComponent(). Three script slots hold owned script infos
 * whose changes are passed on as valueChanged() with a prefixed key path. Script files that no
 * slot names form the list of additional scripts, so the slots must be filled before the folder is
 * scanned for good. Null strings stand for missing values, while an empty script name means that a
 * slot is off.
 */
#include "QVZREditableAction.h"

#include "QVBundle.h"
#include "QVFileManagerExtensions.h"
#include "QVIconProvider.h"
#include "QVImage.h"
#include "QVZRActionBundleFormat.h"
#include "QVZRComponentEditorError.h"
#include "QVZRComponentEditorFileItem.h"
#include "QVZREditableComponentLocalization.h"
#include "QVZROrvelleLocations.h"

#include <QCollator>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QLoggingCategory>
#include <algorithm>
#include <cerrno>
#include <cstring>
#include <sys/stat.h>

namespace zinnor {

Q_DECLARE_LOGGING_CATEGORY(lcComponentEditor)

namespace B = QVZRActionBundle;

namespace {

// The number is the position in m_scriptInfos and m_lastSlotNames as well as in the name lists of
// setScriptInfo(), so all of them must keep this order. Other script types give -1, for which
// scriptInfo() returns null and setSlotEnabled() does nothing.
int slotIndex(QVZRScriptType slot)
{
    switch (slot) {
    case QVZRScriptTypeDefault:
        return 0;
    case QVZRScriptTypeSuggestions:
        return 1;
    case QVZRScriptTypeActionURL:
        return 2;
    default:
        return -1;
    }
}

constexpr QVZRScriptType allSlots[] = {QVZRScriptTypeDefault, QVZRScriptTypeSuggestions, QVZRScriptTypeActionURL};

// A missing key and a value of another type both give a null string, so one wrong entry is logged
// and skipped instead of failing the whole read.
QString stringOrNull(const QVariantMap &info, const QString &key)
{
    const QVariant value = info.value(key);
    if (!value.isValid())
        return QString();
    if (value.typeId() != QMetaType::QString) {
        qCInfo(lcComponentEditor).noquote()
            << QStringLiteral("Info.plist value for key \"%1\" is not a string").arg(key);
        return QString();
    }
    return value.toString();
}

} // namespace

// Returns the new bundle's path, or a null string with the error set. The name becomes a single
// path component, so both separators are replaced: “a/b:c” gives the folder “a-b-c” plus the
// bundle extension. With a source its folder is copied whole; without one only an empty “Contents”
// is made.
QString QVZRCreateComponentBundleFolder(const QString &name, const QVZREditableAction *source, QVError *error)
{
    QString folderName = name;
    folderName.replace(u'/', u'-').replace(u':', u'-');
    const QString path = QVZRUserActionsFolderPath() + u'/' + folderName + u'.' + B::BundleExtension;
    if (source) {
        if (!copyItemAtPath(source->bundlePath(), path, error))
            return QString();
        return path;
    }
    const QByteArray native = QFile::encodeName(path);
    // mkdir() fails when the path exists, so an existing bundle with the same folder name is
    // reported as an error and not reused. It makes just the last folder of the path; the user's
    // actions folder must be there already.
    if (::mkdir(native.constData(), 0777) != 0) {
        const int code = errno;
        QVSetError(error, QVError(QVPOSIXErrorDomain, code,
                                  QStringLiteral("The folder “%1” could not be created: %2")
                                      .arg(QFileInfo(path).fileName(), QString::fromLocal8Bit(strerror(code))),
                                  {{QVFilePathErrorKey, path}}));
        return QString();
    }
    if (!QDir(path).mkdir(QStringLiteral("Contents"))) {
        QVSetError(error, QVError(QVFileErrorDomain, QVFileWriteUnknownError,
                                  QStringLiteral("The folder “Contents” could not be created."),
                                  {{QVFilePathErrorKey, path + QStringLiteral("/Contents")}}));
        return QString();
    }
    return path;
}

QVZREditableAction::QVZREditableAction() = default;

std::unique_ptr<QVZREditableAction> QVZREditableAction::componentWithBundlePath(const QString &path, QVError *error)
{
    std::unique_ptr<QVZREditableAction> action(new QVZREditableAction);
    // The path has to be set first, because readInfo() resolves the scripts against it.
    action->setBundlePath(path);
    if (!action->readInfo(error))
        return nullptr;
    return action;
}

std::unique_ptr<QVZREditableAction> QVZREditableAction::componentWithName(const QString &name,
                                                                          const QString &identifier, QVError *error)
{
    if (name.isEmpty() || identifier.isEmpty()) {
        QVSetError(error, QVZRComponentEditorError::errorWithCode(QVZRComponentEditorErrorInvalidFileName));
        return nullptr;
    }
    std::unique_ptr<QVZREditableAction> action(new QVZREditableAction);
    // Name and identifier are set before the folder exists, the path only once it has been made,
    // since setting it scans the bundle's scripts.
    action->setBundleName(name);
    action->setBundleIdentifier(identifier);
    const QString folder = QVZRCreateComponentBundleFolder(name, nullptr, error);
    if (folder.isNull())
        return nullptr;
    action->setBundlePath(folder);
    action->setScriptInfo(QVZRScriptTypeDefault,
                          new QVZREditableActionScriptInfo(QVZRPreferredScriptFileName(QStringLiteral("default")),
                                                           QVZRScriptTypeDefault, action.get()));
    // The two optional slots get an info with an empty name instead of none: isSlotEnabled() then
    // says off, and setSlotEnabled() can later fill in a name on the same object.
    action->setScriptInfo(QVZRScriptTypeSuggestions,
                          new QVZREditableActionScriptInfo(QStringLiteral(""), QVZRScriptTypeSuggestions, action.get()));
    action->setScriptInfo(QVZRScriptTypeActionURL,
                          new QVZREditableActionScriptInfo(QStringLiteral(""), QVZRScriptTypeActionURL, action.get()));
    if (!action->saveComponent(error))
        return nullptr;
    return action;
}

// The copy is made from the bundle on disk and then read back, so edits of this action that are
// not yet saved do not reach it. Name and identifier are replaced before saving, as the copied
// Info.plist still carries those of the source.
std::unique_ptr<QVZREditableComponent> QVZREditableAction::duplicate(const QString &name, const QString &identifier,
                                                                     QVError *error)
{
    const QString folder = QVZRCreateComponentBundleFolder(name, this, error);
    if (folder.isNull())
        return nullptr;
    auto copy = componentWithBundlePath(folder, error);
    if (!copy)
        return nullptr;
    copy->setBundleName(name);
    copy->setBundleIdentifier(identifier);
    if (!copy->saveComponent(error))
        return nullptr;
    return copy;
}

QStringList QVZREditableAction::properties() const
{
    QStringList list = QVZREditableComponent::properties();
    list << QStringLiteral("bundleIconString") << QStringLiteral("abbreviation") << QStringLiteral("requiredApplication")
         << QStringLiteral("associatedApplication") << QStringLiteral("debugLogEnabled");
    // Each script property is listed once per slot under the prefix that valueForKeyPath() splits
    // off again and that setScriptInfo() puts before forwarded changes. The three places must use
    // the same words.
    for (const QString &property : QVZREditableActionScriptInfo::properties()) {
        for (const char *prefix : {"defaultScriptInfo.", "suggestionsScriptInfo.", "actionURLScriptInfo."})
            list << QString::fromLatin1(prefix) + property;
    }
    return list;
}

QStringList QVZREditableAction::localizedProperties() const
{
    return QVZREditableComponent::localizedProperties()
        + QStringList{QStringLiteral("textInputTitle"), QStringLiteral("argumentDescription"),
                      QStringLiteral("resultDescription"), QStringLiteral("requirementsDescription")};
}

QStringList QVZREditableAction::searchableProperties() const
{
    return QVZREditableComponent::searchableProperties()
        + QStringList{QStringLiteral("bundleIconString"), QStringLiteral("abbreviation"),
                      QStringLiteral("requiredApplication"), QStringLiteral("associatedApplication")};
}

// The additional scripts belong to the folder, so a new path needs a new scan. While an action is
// being opened no slot is filled yet and this scan also lists the slots' own scripts; the scan at
// the end of readInfo() puts that right.
void QVZREditableAction::setBundlePath(const QString &path)
{
    QVZREditableComponent::setBundlePath(path);
    updateAdditionalScriptsFromDisk();
}

QString QVZREditableAction::scriptsRootPath() const
{
    return bundlePath() + u'/' + B::ScriptsFolder;
}

// The name's signal is sent only for a real change, where null (no icon entry) and empty count as
// different. The image is loaded again even for the same name, so setting the name once more picks
// up a file that was replaced in the resources folder.
void QVZREditableAction::setBundleIconString(const QString &name)
{
    if (name != m_bundleIconString || name.isNull() != m_bundleIconString.isNull()) {
        m_bundleIconString = name;
        emit valueChanged(QStringLiteral("bundleIconString"));
    }
    QImage icon;
    bool isTemplate = false;
    if (!name.isEmpty()) {
        // An image of the bundle's own resources, by name with or without
        // its extension.
        for (const QString &candidate : iconFileCandidates()) {
            // "…Template.png" and "…Template@2x.png" are masks that the
            // interface tints.
            const QVImage image
                = QVImage::imageWithContentsOfURLRespectingTemplateImageNamingConvention(QUrl::fromLocalFile(candidate));
            // A candidate that exists but gives no usable picture is passed over and the next one
            // is tried.
            if (!image.representations().isEmpty() && !image.representations().first().isNull()) {
                icon = image.representations().first();
                isTemplate = image.isTemplate();
                break;
            }
        }
        // Only when the bundle has no usable image of that name is the name taken as an identifier
        // for the icon provider. Such an icon is not marked as a template.
        if (icon.isNull()) {
            const QVIconImage provided = QVIconProvider::sharedInstance().iconForIdentifier(
                name, QVZRMainApplicationBundle());
            if (!provided.isNull())
                icon = provided.image();
        }
    }
    m_icon = icon;
    m_iconIsTemplate = isTemplate;
    emit valueChanged(QStringLiteral("icon"));
}

// Gives the existing files in order of preference: for “star” first “star” itself, then
// “star.png”, “star.svg” and so on. The name may contain path parts such as “../”, so a candidate
// must also lie inside the resources folder to count as the bundle's own.
QStringList QVZREditableAction::iconFileCandidates() const
{
    QStringList files;
    if (m_bundleIconString.isEmpty())
        return files;
    const QString resources = resourcesRootPath();
    QStringList candidates{resources + u'/' + m_bundleIconString};
    for (const char *extension : {"png", "svg", "jpg", "jpeg", "gif", "bmp", "webp", "icns", "tiff"})
        candidates << resources + u'/' + m_bundleIconString + u'.' + QLatin1String(extension);
    for (const QString &candidate : std::as_const(candidates)) {
        if (QFileInfo(candidate).isFile() && QVZRPathIsInsideFolder(candidate, resources))
            files << candidate;
    }
    return files;
}

// value(0) gives a null string when there is no candidate, so no separate test for the empty list
// is needed.
QString QVZREditableAction::bundleIconPath() const
{
    return iconFileCandidates().value(0);
}

// The general action image is put in here and not stored in m_icon, so a null m_icon keeps meaning
// that the action has no icon of its own.
QImage QVZREditableAction::icon() const
{
    return m_icon.isNull() ? QVZROrvelleImage(QStringLiteral("ActionTemplate")) : m_icon;
}

void QVZREditableAction::setDebugLogEnabled(bool on)
{
    if (on == m_debugLogEnabled)
        return;
    m_debugLogEnabled = on;
    emit valueChanged(QStringLiteral("debugLogEnabled"));
}

QVZREditableActionScriptInfo *QVZREditableAction::scriptInfo(QVZRScriptType slot) const
{
    const int index = slotIndex(slot);
    return index < 0 ? nullptr : m_scriptInfos[index];
}

// Takes ownership of the info and deletes the one it replaces, so pointers from scriptInfo() must
// not be kept across this call.
void QVZREditableAction::setScriptInfo(QVZRScriptType slot, QVZREditableActionScriptInfo *info)
{
    const int index = slotIndex(slot);
    // Without this test, setting the same object again would delete it and then store the dangling
    // pointer.
    if (m_scriptInfos[index] == info)
        return;
    delete m_scriptInfos[index];
    m_scriptInfos[index] = info;
    if (info) {
        info->setParent(this);
        static const char *const names[] = {"defaultScriptInfo.", "suggestionsScriptInfo.", "actionURLScriptInfo."};
        const QString prefix = QString::fromLatin1(names[index]);
        // A change of key “k” in the suggestions slot is passed on as “suggestionsScriptInfo.k”.
        // The prefix is captured by value because the lambda outlives this call; the connection
        // ends when the info is deleted.
        connect(info, &QVZREditableActionScriptInfo::valueChanged, this,
                [this, prefix](const QString &keyPath) { emit valueChanged(prefix + keyPath); });
    }
    emit valueChanged(QString::fromLatin1(index == 0 ? "defaultScriptInfo"
                                          : index == 1 ? "suggestionsScriptInfo"
                                                       : "actionURLScriptInfo"));
}

// Gives a path only for a file that exists. The empty string thus covers three cases: no bundle
// path, a slot that is off, and a script name whose file is missing.
QString QVZREditableAction::scriptPath(QVZRScriptType slot) const
{
    if (bundlePath().isEmpty()) {
        qCWarning(lcComponentEditor) << "Invalid script root URL.";
        return QString();
    }
    const QVZREditableActionScriptInfo *info = scriptInfo(slot);
    if (!info || info->scriptName().isEmpty())
        return QString();
    const QString path = scriptsRootPath() + u'/' + info->scriptName();
    return QFileInfo::exists(path) ? path : QString();
}

bool QVZREditableAction::scriptIsUnixExecutable(QVZRScriptType slot) const
{
    const QString path = scriptPath(slot);
    return !path.isEmpty() && QVZRIsUnixExecutableAtPath(path);
}

// Only the name decides, not the file: a slot whose script is missing on disk is still on,
// although scriptPath() returns nothing for it.
bool QVZREditableAction::isSlotEnabled(QVZRScriptType slot) const
{
    const QVZREditableActionScriptInfo *info = scriptInfo(slot);
    return info && !info->scriptName().isEmpty();
}

// Index 0 is the default script, which an action cannot do without, so only the two optional slots
// can be switched.
void QVZREditableAction::setSlotEnabled(QVZRScriptType slot, bool on)
{
    const int index = slotIndex(slot);
    if (index <= 0)
        return;
    QVZREditableActionScriptInfo *info = m_scriptInfos[index];
    if (!on) {
        if (!info)
            return;
        // Fetched before the name is cleared below, because scriptPath() builds the path from that
        // name.
        const QString path = scriptPath(slot);
        if (!path.isEmpty()) {
            // A script without any work in it is deleted. One that was edited stays on disk and
            // moves to the additional scripts, so switching a slot off loses nothing that was
            // written.
            if (info->scriptIsEmptyOrSameAsTemplate(path))
                QFile::remove(path);
            else
                additionalScriptsListAddScript(path);
        }
        m_lastSlotNames[index] = info->scriptName();
        info->setScriptName(QStringLiteral(""));
        emit valueChanged(index == 1 ? QStringLiteral("suggestionsScriptEnabled")
                                     : QStringLiteral("actionURLScriptEnabled"));
        return;
    }
    // The slot gets back the name it had when it was switched off; a slot without a remembered
    // name gets the preferred file name for its kind.
    QString name = m_lastSlotNames[index];
    if (name.isEmpty())
        name = QVZRPreferredScriptFileName(index == 1 ? QStringLiteral("suggestions") : QStringLiteral("actionURL"));
    if (!info)
        setScriptInfo(slot, new QVZREditableActionScriptInfo(name, slot, this));
    else
        info->setScriptName(name);
    emit valueChanged(index == 1 ? QStringLiteral("suggestionsScriptEnabled") : QStringLiteral("actionURLScriptEnabled"));
}

// Scans on first use. The flag is set only by a successful scan, so a folder that could not be
// listed is tried again on the next call. The items belong to the action and are deleted by the
// next scan, so callers must not hold on to the pointers.
const QList<QVZRComponentEditorFileItem *> &QVZREditableAction::additionalScripts()
{
    if (!m_additionalScriptsScanned)
        updateAdditionalScriptsFromDisk();
    return m_additionalScripts;
}

// Replaces the list with the files now in the scripts folder, leaving out hidden files and those
// named by a slot. On failure the old list stays as it is.
bool QVZREditableAction::updateAdditionalScriptsFromDisk(QVError *error)
{
    const QDir dir(scriptsRootPath());
    if (bundlePath().isEmpty() || !dir.exists() || !dir.isReadable()) {
        QVSetError(error, QVError(QVFileErrorDomain, QVFileNoSuchFileError,
                                  QStringLiteral("The folder “Scripts” could not be listed."),
                                  {{QVFilePathErrorKey, scriptsRootPath()}}));
        return false;
    }
    QStringList slotNames;
    for (const QVZREditableActionScriptInfo *info : m_scriptInfos) {
        if (info && !info->scriptName().isEmpty())
            slotNames << info->scriptName();
    }
    QList<QVZRComponentEditorFileItem *> items;
    for (const QFileInfo &entry : dir.entryInfoList(QDir::Files | QDir::System | QDir::NoDotAndDotDot, QDir::Name)) {
        if (entry.fileName().startsWith(u'.') || entry.isDir() || slotNames.contains(entry.fileName()))
            continue;
        items.append(new QVZRComponentEditorFileItem(entry.filePath(), this));
    }
    // The old items are deleted at once and the signal follows when the new list is in place, so a
    // receiver that reads the list in answer never meets a deleted item.
    qDeleteAll(m_additionalScripts);
    m_additionalScripts = items;
    m_additionalScriptsScanned = true;
    emit valueChanged(QStringLiteral("additionalScripts"));
    return true;
}

// Accepts a bare name or an absolute path. Both are cleaned, so that different spellings such as
// “x/../a.sh” and “a.sh” give the same string; adding and removing compare paths as strings.
QString QVZREditableAction::resolvedScriptPath(const QString &fileName) const
{
    if (fileName.isEmpty())
        return QString();
    if (QDir::isAbsolutePath(fileName))
        return QDir::cleanPath(fileName);
    return QDir::cleanPath(scriptsRootPath() + u'/' + fileName);
}

// Only lists a file that exists; nothing is copied or created. A path already in the list is
// ignored without a signal. The new item is sorted in by name without regard to case, and names
// that compare equal keep their order.
void QVZREditableAction::additionalScriptsListAddScript(const QString &fileName)
{
    const QString path = resolvedScriptPath(fileName);
    if (path.isEmpty() || !QFileInfo::exists(path))
        return;
    for (const QVZRComponentEditorFileItem *item : std::as_const(m_additionalScripts)) {
        if (item->path() == path)
            return;
    }
    m_additionalScripts.append(new QVZRComponentEditorFileItem(path, this));
    QCollator collator;
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    std::stable_sort(m_additionalScripts.begin(), m_additionalScripts.end(),
                     [&collator](auto *a, auto *b) { return collator.compare(a->fileName(), b->fileName()) < 0; });
    emit valueChanged(QStringLiteral("additionalScripts"));
}

void QVZREditableAction::additionalScriptsListRemoveScript(const QString &fileName)
{
    const QString path = resolvedScriptPath(fileName);
    for (qsizetype i = 0; i < m_additionalScripts.size(); ++i) {
        if (m_additionalScripts.at(i)->path() == path) {
            // The file stays on disk and only the item goes. deleteLater() lets code that still
            // uses the item in the current event finish first.
            m_additionalScripts.takeAt(i)->deleteLater();
            break;
        }
    }
    emit valueChanged(QStringLiteral("additionalScripts"));
}

void QVZREditableAction::createCustomScriptFile(const QString &fileName)
{
    const QString path = resolvedScriptPath(fileName);
    if (path.isEmpty() || QFileInfo::exists(path))
        return;
    QFile file(path);
    // NewOnly makes the open fail if the file has appeared since the test above, so existing
    // contents are not cut to zero length.
    if (file.open(QIODevice::WriteOnly | QIODevice::NewOnly)) {
        file.close();
        additionalScriptsListAddScript(path);
    }
}

bool QVZREditableAction::addCustomScripts(const QStringList &paths, QVError *error)
{
    // The result and the error are those of the copying; the scan below gets no error pointer, so
    // it cannot overwrite what went wrong here.
    const bool copied = QVZRCopyItemsIntoFolder(paths, scriptsRootPath(), error);
    // Scripts copied before a failure are listed too.
    updateAdditionalScriptsFromDisk();
    return copied;
}

// The inherited part comes first: it has to succeed before the dictionary is used, and the error
// for a missing default script names the bundle. Fields read before a later failure keep their new
// values, so an action whose read failed should be dropped, as componentWithBundlePath() does.
bool QVZREditableAction::readInfo(QVError *error)
{
    if (!QVZREditableComponent::readInfo(error))
        return false;
    const QVariantMap &info = readInfoDictionary();
    setBundleIconString(stringOrNull(info, B::IconFileKey));
    setRequiredApplication(stringOrNull(info, B::RequiredApplicationKey));
    setAssociatedApplication(stringOrNull(info, B::AssociatedApplicationKey));
    baseLocalization()->setTextInputTitle(stringOrNull(info, B::TextInputTitleKey));
    setAbbreviation(stringOrNull(info, B::AbbreviationKey));
    const QVariant debug = info.value(B::DebugLogEnabledKey);
    bool debugOn = false;
    // A flag stored as text is accepted too: “ Yes ” and “true” are on, and so is any whole number
    // other than 0. “no” does not parse as a number, gives 0 and is off.
    if (debug.typeId() == QMetaType::QString) {
        const QString text = debug.toString().trimmed().toLower();
        debugOn = text == QLatin1String("yes") || text == QLatin1String("true") || text.toLongLong() != 0;
    } else {
        debugOn = QVZRScriptInfo::booleanValue(debug).value_or(false);
    }
    setDebugLogEnabled(debugOn);

    const QVariant scriptsValue = info.value(B::ScriptsKey);
    const QVariantMap scripts = scriptsValue.typeId() == QMetaType::QVariantMap ? scriptsValue.toMap() : QVariantMap();
    // A scripts entry or slot entry that is not a dictionary is treated like a missing one. For
    // the default slot that ends the read with error 1 below; for the other two it means no
    // script.
    const auto slotDictionary = [&scripts](QVZRScriptType slot) {
        const QVariant value = scripts.value(QVZREditableActionScriptInfo::keyForSlot(slot));
        return value.typeId() == QMetaType::QVariantMap ? value.toMap() : QVariantMap();
    };
    if (slotDictionary(QVZRScriptTypeDefault).isEmpty()) {
        QVSetError(error, QVZRComponentEditorError::errorWithCode(
                              QVZRComponentEditorErrorRequiredValueMissing,
                              QVZROrvelleLocalizedString(QStringLiteral("No defaultScriptInfo for %@."))
                                  .replace(QStringLiteral("%@"), bundleName())));
        return false;
    }
    QVError entryError;
    for (const QVZRScriptType slot : allSlots) {
        const QVariantMap dictionary = slotDictionary(slot);
        // On a repeated read the existing infos are updated in place, which keeps pointers to them
        // and their signal connections valid.
        if (QVZREditableActionScriptInfo *existing = scriptInfo(slot)) {
            if (!dictionary.isEmpty() && !existing->readInfoFromDictionary(dictionary, scriptsRootPath(), &entryError))
                break;
            continue;
        }
        const QString name = dictionary.value(B::ScriptNameKey).toString();
        // Only the last path component is kept: “folder/run.sh” becomes “run.sh”, since scripts
        // are looked up directly in the scripts folder.
        auto *entry = new QVZREditableActionScriptInfo(name.isEmpty() ? name : QFileInfo(name).fileName(), slot, this);
        if (!dictionary.isEmpty() && !entry->readInfoFromDictionary(dictionary, scriptsRootPath(), &entryError)) {
            delete entry;
            break;
        }
        // Turns a missing name into an empty one, the form in which a slot counts as off.
        if (entry->scriptName().isNull())
            entry->setScriptName(QStringLiteral(""));
        setScriptInfo(slot, entry);
    }
    if (entryError) {
        QVSetError(error, entryError);
        return false;
    }
    // Comes last because the scan leaves out the slots' scripts and needs their final names. A
    // scripts folder that cannot be listed makes the whole read fail.
    return updateAdditionalScriptsFromDisk(error);
}

bool QVZREditableAction::generateInfoPlist(QVariantMap &info, QVError *error)
{
    // Works on a copy and hands it over only at the end, so a failure leaves the caller's
    // dictionary unchanged.
    QVariantMap result = info;
    if (!QVZREditableComponent::generateInfoPlist(result, error))
        return false;
    const QVZREditableComponentLocalization *base = baseLocalization();
    // The pairs hold the keys by reference, so a key must be a lasting constant and not a
    // temporary. Debug logging that is off is passed as an invalid value instead of false.
    const std::pair<QVariant, const QString &> values[] = {
        {QVZRInfoPlistString(m_bundleIconString), B::IconFileKey},
        {QVZRInfoPlistString(m_requiredApplication), B::RequiredApplicationKey},
        {QVZRInfoPlistString(m_associatedApplication), B::AssociatedApplicationKey},
        {QVZRInfoPlistString(m_abbreviation), B::AbbreviationKey},
        {m_debugLogEnabled ? QVariant(true) : QVariant(), B::DebugLogEnabledKey},
        {QVZRInfoPlistString(base->textInputTitle()), B::TextInputTitleKey},
        {QVZRInfoPlistString(base->argumentDescription()), B::ArgumentKey},
        {QVZRInfoPlistString(base->resultDescription()), B::ResultKey},
        {QVZRInfoPlistString(base->requirementsDescription()), B::RequirementsKey},
    };
    for (const auto &[value, key] : values)
        QVZRSetInfoPlistValue(value, key, result, true, nullptr);

    QVariantMap scripts;
    // The default script is the one entry that can stop the generation here: an empty dictionary
    // is passed on as an invalid value, and a refusal ends with the error. The other two slots are
    // simply left out when they have nothing to store.
    const QVariantMap defaultEntry = defaultScriptInfo() ? defaultScriptInfo()->infoDictionary() : QVariantMap();
    if (!QVZRSetInfoPlistValue(defaultEntry.isEmpty() ? QVariant() : QVariant(defaultEntry), B::DefaultScriptKey,
                               scripts, false, error))
        return false;
    for (const QVZRScriptType slot : {QVZRScriptTypeSuggestions, QVZRScriptTypeActionURL}) {
        const QVZREditableActionScriptInfo *entry = scriptInfo(slot);
        const QVariantMap dictionary = entry ? entry->infoDictionary() : QVariantMap();
        if (!dictionary.isEmpty())
            scripts.insert(QVZREditableActionScriptInfo::keyForSlot(slot), dictionary);
    }
    result.insert(B::ScriptsKey, scripts);
    info = result;
    return true;
}

// Writes slot by slot and stops at the first failure; files written before it stay. Only a missing
// default info is an error, a missing optional one is skipped.
bool QVZREditableAction::writeFiles(QVError *error)
{
    for (const QVZRScriptType slot : allSlots) {
        QVZREditableActionScriptInfo *entry = scriptInfo(slot);
        if (!entry) {
            if (slot == QVZRScriptTypeDefault) {
                QVSetError(error, QVZRComponentEditorError::errorWithCode(
                                      QVZRComponentEditorErrorInvalidFileName,
                                      QVZROrvelleLocalizedString(QStringLiteral("Default script name can not be empty."))));
                return false;
            }
            continue;
        }
        if (!entry->writeScriptFile(scriptsRootPath(), error))
            return false;
    }
    return true;
}

QVariant QVZREditableAction::valueForKeyPath(const QString &keyPath) const
{
    // A null string becomes an invalid variant, so the reader can tell a value that is not set
    // from an empty text.
    const auto text = [](const QString &value) { return value.isNull() ? QVariant() : QVariant(value); };
    if (keyPath == QLatin1String("bundleIconString"))
        return text(m_bundleIconString);
    if (keyPath == QLatin1String("abbreviation"))
        return text(m_abbreviation);
    if (keyPath == QLatin1String("requiredApplication"))
        return text(m_requiredApplication);
    if (keyPath == QLatin1String("associatedApplication"))
        return text(m_associatedApplication);
    if (keyPath == QLatin1String("debugLogEnabled"))
        return m_debugLogEnabled;
    const qsizetype dot = keyPath.indexOf(u'.');
    // “defaultScriptInfo.k” is split at the first dot and “k” is asked of that slot's info. An
    // unknown head or a slot without info falls through to the inherited lookup with the whole key
    // path.
    if (dot > 0) {
        const QString head = keyPath.left(dot);
        const QVZREditableActionScriptInfo *entry = head == QLatin1String("defaultScriptInfo") ? defaultScriptInfo()
            : head == QLatin1String("suggestionsScriptInfo")                                 ? suggestionsScriptInfo()
            : head == QLatin1String("actionURLScriptInfo")                                   ? actionURLScriptInfo()
                                                                                               : nullptr;
        if (entry)
            return entry->valueForKeyPath(keyPath.mid(dot + 1));
    }
    return QVZREditableComponent::valueForKeyPath(keyPath);
}

} // namespace zinnor

#include "moc_QVZREditableAction.cpp"

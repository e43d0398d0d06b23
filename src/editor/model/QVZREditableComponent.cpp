#include "QVZREditableComponent.h"

#include "QVBundle.h"
#include "QVFileBrowserServices.h"
#include "QVFileManagerExtensions.h"
#include "QVPropertyList.h"
#include "QVSystemFacts.h"
#include "QVUserDefaults.h"
#include "QVZRActionBundleFormat.h"
#include "QVZRComponentEditorError.h"
#include "QVZRComponentEditorFileItem.h"
#include "QVZREditableComponentLocalization.h"
#include "QVZROrvelleLocations.h"

#include <QCollator>
#include <QDir>
#include <QFileInfo>
#include <QLocale>
#include <QLoggingCategory>
#include <QRegularExpression>
#include <algorithm>
#include <cerrno>
#include <cstring>
#include <unicode/brkiter.h>
#include <unicode/unistr.h>

namespace zinnor {

Q_LOGGING_CATEGORY(lcComponentEditor, "zinnor.editor")

namespace B = QVZRActionBundle;

namespace {

// The message shows only the last path component, while the full path travels in the error's info
// for callers that need it.
QVError posixError(int code, const QString &path)
{
    return QVError(QVPOSIXErrorDomain, code,
                   QStringLiteral("“%1”: %2").arg(QFileInfo(path).fileName(), QString::fromLocal8Bit(strerror(code))),
                   {{QVFilePathErrorKey, path}});
}

QVError folderError(const QString &path)
{
    return QVError(QVFileErrorDomain, QVFileWriteUnknownError,
                   QStringLiteral("The folder “%1” could not be created.").arg(QFileInfo(path).fileName()),
                   {{QVFilePathErrorKey, path}});
}

// A number, a boolean equal to zero, or nothing at all.
bool isNoValue(const QVariant &value)
{
    if (!value.isValid() || value.isNull())
        return true;
    // Zero and false count as nothing, so 0, 0.0 and false lead to the key being dropped. Strings,
    // lists and dictionaries reach the default branch and are kept, even when empty.
    switch (value.typeId()) {
    case QMetaType::Bool:
        return !value.toBool();
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Double:
        return value.toDouble() == 0;
    default:
        return false;
    }
}

// The flag tells a folder that cannot be listed from one that is merely empty, so that callers can
// keep their current lists in the first case. QDir::System is needed for Qt to list dangling
// symbolic links as well.
QStringList visibleEntries(const QString &folder, bool *listed)
{
    QDir dir(folder);
    *listed = dir.exists() && dir.isReadable();
    if (!*listed)
        return {};
    return dir.entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::System, QDir::Name);
}

} // namespace

// Sets or removes one plist key. The check for a missing required value runs before the dictionary
// is touched, so a failure leaves it unchanged. For an optional value, nothing and zero both
// remove the key: a version of 0 deletes an entry of 3 left from an earlier save.
bool QVZRSetInfoPlistValue(const QVariant &value, const QString &key, QVariantMap &dictionary, bool optional,
                           QVError *error)
{
    const bool absent = !value.isValid() || value.isNull();
    if (absent && !optional) {
        QVSetError(error,
                   QVZRComponentEditorError::errorWithCode(QVZRComponentEditorErrorRequiredValueMissing, {}, key));
        return false;
    }
    if (isNoValue(value))
        dictionary.remove(key);
    else
        dictionary.insert(key, value);
    return true;
}

// Creates the folder with its missing parents and stops at the first copy that fails. Items copied
// before that stay in place, so a caller has to refresh its view of the folder even after false.
bool QVZRCopyItemsIntoFolder(const QStringList &paths, const QString &folder, QVError *error)
{
    if (!QFileInfo(folder).isDir() && !QDir().mkpath(folder)) {
        QVSetError(error, folderError(folder));
        return false;
    }
    // Both sides of the comparison below are made absolute and cleaned, so that
    // "Resources/../Resources" and "Resources" count as the same folder. Symbolic links are not
    // resolved.
    const QString cleanFolder = QDir::cleanPath(QFileInfo(folder).absoluteFilePath());
    for (const QString &path : paths) {
        const QFileInfo info(path);
        // An item that already lies in the folder would be copied onto itself, so it is skipped
        // and counts as done.
        if (QDir::cleanPath(info.absolutePath()) == cleanFolder)
            continue;
        if (!copyItemAtPath(path, cleanFolder + u'/' + info.fileName(), error))
            return false;
    }
    return true;
}

// Turns a display name into one identifier component: "my great tool 2" becomes "My Great Tool 2"
// and then "MyGreatTool2". Title casing also lowers the remaining letters, so "URL opener" gives
// "UrlOpener". A name of punctuation alone gives an empty string.
QString QVZRNormalizedBundleName(const QString &name)
{
    // Title case through ICU, then only letters, marks and digits.
    icu::UnicodeString text(reinterpret_cast<const UChar *>(name.utf16()), int32_t(name.size()));
    // The root locale keeps the result the same for every user language; Turkish rules, for one,
    // would capitalize "i" differently. With a null iterator ICU finds the word starts itself.
    text.toTitle(nullptr, icu::Locale::getRoot());
    const QString titled = QString(reinterpret_cast<const QChar *>(text.getBuffer()), text.length());
    QString result;
    for (qsizetype i = 0; i < titled.size(); ++i) {
        char32_t c = titled.at(i).unicode();
        qsizetype length = 1;
        // A character beyond U+FFFF takes two QChars. It must be joined before it is classified,
        // since half a pair is neither letter nor digit and the character would be lost.
        if (titled.at(i).isHighSurrogate() && i + 1 < titled.size() && titled.at(i + 1).isLowSurrogate()) {
            c = QChar::surrogateToUcs4(titled.at(i), titled.at(i + 1));
            length = 2;
        }
        if (QChar::isLetterOrNumber(c) || QChar::isMark(c))
            result += titled.mid(i, length);
        // The loop adds one itself, so this adds 0 for a single unit and 1 for a pair.
        i += length - 1;
    }
    return result;
}

// The base localization has no root or designation and exists from the start, so the accessors
// that go through it need no null check. It is a QObject child of the component, which therefore
// deletes it, and it is also a member of the localization list.
QVZREditableComponent::QVZREditableComponent()
    : m_baseLocalization(new QVZREditableComponentLocalization(QString(), QString(), this))
{
    m_localizations = {m_baseLocalization};
    watchLocalization(m_baseLocalization);
}

QVZREditableComponent::~QVZREditableComponent() = default;

void QVZREditableComponent::watchLocalization(QVZREditableComponentLocalization *localization)
{
    // Other localizations are not forwarded, since the component's own name and texts come from
    // the base one.
    if (localization != m_baseLocalization)
        return;
    connect(localization, &QVZREditableComponentLocalization::valueChanged, this, [this](const QString &keyPath) {
        emit valueChanged(QStringLiteral("baseLocalization.") + keyPath);
        // The component's bundleName is read from the base localization and the identifier
        // placeholder ends in its normalized form, so observers of either must hear of the change
        // too.
        if (keyPath == QLatin1String("bundleName")) {
            emit valueChanged(QStringLiteral("bundleName"));
            emit valueChanged(QStringLiteral("displayBundleIdentifierPlaceholder"));
        }
    });
}

// The dot is part of the test so that only whole components match: with the prefix "a.b", both
// "a.b" and "a.b.c" match but "a.bc" does not.
bool QVZREditableComponent::hasDefaultBundleIdentifierPrefix(const QString &identifier)
{
    const QString prefix = defaultBundleIdentifierPrefix();
    return identifier == prefix || identifier.startsWith(prefix + u'.');
}

// May be empty when the user has set none; displayBundleIdentifierPlaceholder then falls back to
// the default prefix.
QString QVZREditableComponent::userBundleIdentifierPrefix()
{
    return QVZROrvelleUserDefaults().stringForKey(QStringLiteral("myBundleIdentifier"));
}

// valueForKeyPath answers each of these names except "localizations", for which it returns an
// invalid variant.
QStringList QVZREditableComponent::properties() const
{
    return {QStringLiteral("fileName"),
            QStringLiteral("bundleIdentifier"),
            QStringLiteral("version"),
            QStringLiteral("minimumSystemVersion"),
            QStringLiteral("maximumSystemVersion"),
            QStringLiteral("minimumZinnorVersion"),
            QStringLiteral("author"),
            QStringLiteral("website"),
            QStringLiteral("email"),
            QStringLiteral("twitter"),
            QStringLiteral("localizations")};
}

QStringList QVZREditableComponent::localizedProperties() const
{
    return {QStringLiteral("bundleName"), QStringLiteral("summary"), QStringLiteral("humanReadableCopyright")};
}

QStringList QVZREditableComponent::searchableProperties() const
{
    return {QStringLiteral("fileName"),
            QStringLiteral("bundleName"),
            QStringLiteral("bundleIdentifier"),
            QStringLiteral("author"),
            QStringLiteral("website"),
            QStringLiteral("email"),
            QStringLiteral("twitter"),
            QStringLiteral("localizations.languageName"),
            QStringLiteral("localizations.languageDesignation"),
            QStringLiteral("localizations.bundleName"),
            QStringLiteral("localizations.summary"),
            QStringLiteral("localizations.argumentDescription"),
            QStringLiteral("localizations.resultDescription"),
            QStringLiteral("localizations.requirementsDescription")};
}

// Only the first component counts: "localizations.summary" has one value per localization and so
// yields a list, while "bundleName" yields a single value.
bool QVZREditableComponent::isSearchablePropertyOfTypeArray(const QString &keyPath)
{
    return keyPath.section(u'.', 0, 0) == QLatin1String("localizations");
}

// Changes only where the component looks, not the disk, and does not reload anything. The file
// name is derived from the path, so it is announced as well.
void QVZREditableComponent::setBundlePath(const QString &path)
{
    if (path == m_bundlePath)
        return;
    m_bundlePath = path;
    emit valueChanged(QStringLiteral("bundlePath"));
    emit valueChanged(QStringLiteral("fileName"));
}

QString QVZREditableComponent::resourcesRootPath() const
{
    return m_bundlePath + u'/' + B::ResourcesFolder;
}

QString QVZREditableComponent::infoPlistPath() const
{
    return m_bundlePath + u'/' + B::InfoPlistPath;
}

QString QVZREditableComponent::fileName() const
{
    // Cuts only the last extension, matching suffix() in setFileName: "My.Tool.ext" splits into
    // "My.Tool" and "ext", and both halves join again without loss.
    return QFileInfo(m_bundlePath).completeBaseName();
}

// Renames the bundle on disk and then follows it. A component without a path, or an unchanged
// name, is a success with nothing done.
bool QVZREditableComponent::setFileName(const QString &name, QVError *error)
{
    if (name == fileName() || m_bundlePath.isEmpty())
        return true;
    // The current name goes along as the recovery value, so that an editing field can return to
    // it.
    if (name.isEmpty() || !QVZRIsValidFileName(name)) {
        QVSetError(error, QVZRComponentEditorError::errorWithCode(
                              QVZRComponentEditorErrorInvalidFileName,
                              {{kQVZRComponentEditorErrorRecoveryValueKey, fileName()}}));
        return false;
    }
    const QFileInfo info(m_bundlePath);
    const QString suffix = info.suffix();
    // The extension is kept and only the base name replaced: "/x/Foo.ext" renamed to "Bar" becomes
    // "/x/Bar.ext".
    const QString target = info.path() + u'/' + name + (suffix.isEmpty() ? QString() : u'.' + suffix);
    if (QVRenamePathWithoutReplacing(m_bundlePath, target).isNull()) {
        // errno has to be read before anything else runs, logging included, because later library
        // calls may overwrite it.
        const QVError failure = posixError(errno, target);
        qCWarning(lcComponentEditor).noquote() << QStringLiteral("Error renaming bundle file name: %1")
                                                      .arg(failure.toString());
        QVSetError(error, failure);
        return false;
    }
    setBundlePath(target);
    // The resource items were made from full paths below the old folder, so they are rebuilt once
    // the new path is set.
    updateResourceItems();
    return true;
}

QString QVZREditableComponent::bundleName() const
{
    return m_baseLocalization->bundleName();
}

// Keeps the folder name and the last identifier component in step with the name, but only where
// they still matched it. Both comparisons need the old name, so the new one is stored last. A
// failed rename does not stop the other two changes; the result reports the rename alone.
bool QVZREditableComponent::setBundleName(const QString &name, QVError *error)
{
    bool renamed = true;
    if (!m_bundlePath.isEmpty() && bundleName() == fileName()) {
        // As for a new action's folder: "/" and ":" cannot name a file.
        QString folderName = name;
        folderName.replace(u'/', u'-').replace(u':', u'-');
        renamed = setFileName(folderName, error);
    }
    QStringList components = m_bundleIdentifier.split(u'.');
    // With the name "My Tool", "com.a.MyTool" follows a change to "Big Tool" and becomes
    // "com.a.BigTool", while "com.a.custom" is left alone. Splitting an empty identifier gives one
    // empty component, which would match a name that normalizes to nothing, hence the first test.
    if (!m_bundleIdentifier.isEmpty() && components.last() == normalizedBundleName()) {
        components.last() = QVZRNormalizedBundleName(name);
        setBundleIdentifier(components.join(u'.'));
    }
    m_baseLocalization->setBundleName(name);
    return renamed;
}

void QVZREditableComponent::setBundleIdentifier(const QString &identifier)
{
    // QString treats null and empty as equal, so the null state is compared separately to let a
    // change between them through.
    if (identifier == m_bundleIdentifier && identifier.isNull() == m_bundleIdentifier.isNull())
        return;
    m_bundleIdentifier = identifier;
    // The last four are computed from the identifier and have no change signal of their own, so
    // they must be announced here.
    for (const char *keyPath : {"bundleIdentifier", "displayBundleIdentifier", "displayBundleIdentifierPlaceholder",
                                "bundleIdentifierValidationMessage", "isValidBundleIdentifier"})
        emit valueChanged(QString::fromLatin1(keyPath));
}

// Shared by the text setters. As with the identifier, null and empty are kept apart, because
// valueForKeyPath reports a null text as no value and an empty one as a value.
void QVZREditableComponent::setString(QString &member, const QString &value, const QString &keyPath)
{
    if (member == value && member.isNull() == value.isNull())
        return;
    member = value;
    emit valueChanged(keyPath);
}

void QVZREditableComponent::setMinimumZinnorVersion(const QVariant &value)
{
    // QVariant compares numbers across types, so 4 and 4.0 are equal. The type is compared too,
    // since it decides how generateInfoPlist treats the value.
    if (value == m_minimumZinnorVersion && value.typeId() == m_minimumZinnorVersion.typeId())
        return;
    m_minimumZinnorVersion = value;
    emit valueChanged(QStringLiteral("minimumZinnorVersion"));
}

QVZREditableComponentLocalization *QVZREditableComponent::localizationWithDesignation(const QString &designation) const
{
    for (QVZREditableComponentLocalization *localization : m_localizations) {
        if (localization->languageDesignation() == designation)
            return localization;
    }
    return nullptr;
}

// Tells whether the component lies inside the running application's own bundle. saveComponent
// relies on this to leave such components untouched; one without a path does not count.
bool QVZREditableComponent::isBundledComponent() const
{
    const auto main = QVZRMainApplicationBundle();
    if (!main || m_bundlePath.isEmpty())
        return false;
    return QVZRPathIsInsideFolder(m_bundlePath, main->bundlePath());
}

bool QVZREditableComponent::readInfo(QVError *error)
{
    QVError readError;
    const QVariantMap info = QVPropertyList::readFile(infoPlistPath(), &readError).toMap();
    // A file that cannot be read and an empty dictionary both end here, before any field has
    // changed.
    if (info.isEmpty()) {
        QVSetError(error, QVZRComponentEditorError::errorWithCode(QVZRComponentEditorErrorUnableToReadFile,
                                                                 QStringLiteral("Could not read Info.plist file.")));
        return false;
    }
    m_readInfo = info;
    setBundleIdentifier(info.value(B::BundleIdentifierKey).toString());
    // A missing key gives a null string, which the setters distinguish from an empty one, and a
    // number in the plist becomes its text.
    const auto stringValue = [&info](const QVariantMap &dictionary, const QString &key) {
        const QVariant value = dictionary.value(key);
        return value.isValid() ? value.toString() : QString();
    };
    setVersion(stringValue(info, B::BundleVersionKey));
    // Passed on as read rather than as text, so that a whole or fractional number keeps its type
    // when it is saved again.
    setMinimumZinnorVersion(info.value(B::MinimumZinnorVersionKey));
    setMinimumSystemVersion(stringValue(info, B::MinimumSystemVersionKey));
    setMaximumSystemVersion(stringValue(info, B::MaximumSystemVersionKey));

    QString name = stringValue(info, B::BundleNameKey);
    // A bundle without a name goes by its file name. The two are then equal, so a later
    // setBundleName renames the folder too.
    if (name.isEmpty())
        name = fileName();
    if (name != m_baseLocalization->bundleName())
        m_baseLocalization->setBundleName(name);
    m_baseLocalization->setHumanReadableCopyright(stringValue(info, B::CopyrightKey));

    const QVariantMap description = info.value(B::DescriptionKey).toMap();
    setAuthor(stringValue(description, B::AuthorKey));
    setEmail(stringValue(description, B::EmailKey));
    setTwitter(stringValue(description, B::TwitterKey));
    setUpdateFeedURLString(stringValue(description, B::UpdateURLKey));
    setDownloadURLString(stringValue(description, B::DownloadURLKey));
    setChangeLog(stringValue(description, B::ChangelogKey));
    // Presence decides, not content: an empty entry under WebsiteURLKey still wins over a filled
    // one under WebsiteKey. Saving writes under WebsiteURLKey.
    setWebsite(description.contains(B::WebsiteURLKey) ? stringValue(description, B::WebsiteURLKey)
                                                       : stringValue(description, B::WebsiteKey));
    m_baseLocalization->setRequirementsDescription(stringValue(description, B::RequirementsKey));
    m_baseLocalization->setArgumentDescription(stringValue(description, B::ArgumentKey));
    m_baseLocalization->setResultDescription(stringValue(description, B::ResultKey));
    m_baseLocalization->setSummary(stringValue(description, B::SummaryKey));

    // Neither of these steps can fail the read: if the resources folder cannot be listed, both
    // leave their lists as they are.
    loadLocalizations();
    updateResourceItems();
    return true;
}

// Puts the base localization first and orders the rest by language name, ignoring case. Equal
// names compare as not less, as the sort requires, and keep their present order.
void QVZREditableComponent::sortLocalizations(QList<QVZREditableComponentLocalization *> &list) const
{
    QCollator collator;
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    std::stable_sort(list.begin(), list.end(), [&collator](auto *a, auto *b) {
        if (a->isBaseLocalization() != b->isBaseLocalization())
            return a->isBaseLocalization();
        return collator.compare(a->languageName(), b->languageName()) < 0;
    });
}

// Merges the .lproj folders on disk into the list. Known localizations are read again in place, so
// pointers to them stay valid, and new ones are added. A localization whose folder has gone is not
// removed here.
void QVZREditableComponent::loadLocalizations()
{
    bool listed = false;
    const QStringList entries = visibleEntries(resourcesRootPath(), &listed);
    if (!listed)
        return;
    QList<QVZREditableComponentLocalization *> list = m_localizations;
    bool added = false;
    for (const QString &entry : entries) {
        // Skipping names that start with a dot also drops a folder called just ".lproj", so the
        // designation below cannot be empty.
        if (!entry.endsWith(QLatin1String(".lproj")) || entry.startsWith(u'.'))
            continue;
        // Six is the length of ".lproj", so "de.lproj" gives "de".
        const QString designation = entry.chopped(6);
        if (auto *existing = localizationWithDesignation(designation)) {
            existing->readInfoWithRoot(resourcesRootPath());
            continue;
        }
        list.append(new QVZREditableComponentLocalization(resourcesRootPath(), designation, this));
        added = true;
    }
    if (added) {
        sortLocalizations(list);
        m_localizations = list;
        emit valueChanged(QStringLiteral("localizations"));
    }
}

// Rebuilds the resource list from disk with new item objects. If the folder cannot be listed, the
// old items stay and no signal is sent.
void QVZREditableComponent::updateResourceItems()
{
    bool listed = false;
    const QStringList entries = visibleEntries(resourcesRootPath(), &listed);
    if (!listed)
        return;
    QList<QVZRComponentEditorFileItem *> items;
    for (const QString &entry : entries) {
        if (entry.startsWith(u'.'))
            continue;
        const QString path = resourcesRootPath() + u'/' + entry;
        // Localization folders belong to loadLocalizations. A plain file that happens to end in
        // ".lproj" is still listed as a resource.
        if (entry.endsWith(QLatin1String(".lproj")) && QFileInfo(path).isDir())
            continue;
        items.append(new QVZRComponentEditorFileItem(path, this));
    }
    // The old items are deleted at once, before the signal, so a receiver must fetch the new list
    // and not touch item pointers it kept.
    qDeleteAll(m_resourceItems);
    m_resourceItems = items;
    emit valueChanged(QStringLiteral("resourceItems"));
}

// Writes the plist first, then the component's files, then the localizations. Nothing is rolled
// back, so a failure in a later step leaves the new plist on disk.
bool QVZREditableComponent::saveComponent(QVError *error)
{
    // Reports success without writing, so callers need not treat bundled components separately.
    if (isBundledComponent())
        return true;
    QVariantMap info;
    const QString path = infoPlistPath();
    // exists() follows links and is false for a dangling one. The second test makes such a link
    // count as present, so that saving fails on reading it instead of starting afresh.
    if (QFileInfo::exists(path) || QFileInfo(path).isSymLink()) {
        // Only a missing file starts afresh: one that does not read is left
        // alone rather than replaced by what the editor knows of it.
        QVError readError;
        const QVariant read = QVPropertyList::readFile(path, &readError);
        if (read.typeId() != QMetaType::QVariantMap) {
            QVSetError(error, QVZRComponentEditorError::errorWithCode(
                                  QVZRComponentEditorErrorUnableToReadFile,
                                  QStringLiteral("Could not read Info.plist file.")));
            return false;
        }
        // Starting from the dictionary on disk carries over keys that the editor does not know.
        info = read.toMap();
    }
    if (!generateInfoPlist(info, error))
        return false;
    if (!QVPropertyList::writeFile(path, info, QVPropertyList::Format::XML, error))
        return false;
    m_readInfo = info;
    if (!writeFiles(error))
        return false;
    // One localization that fails does not keep the others from being saved. The flag also marks
    // the first failure, whose error goes to the caller; later ones are only logged.
    bool saved = true;
    for (QVZREditableComponentLocalization *localization : std::as_const(m_localizations)) {
        QVError localizationError;
        if (!localization->saveWithRoot(resourcesRootPath(), &localizationError)) {
            qCWarning(lcComponentEditor).noquote() << QStringLiteral("Error writing localization %1. %2")
                                                          .arg(localization->languageName(),
                                                               localizationError.localizedDescription());
            if (saved)
                QVSetError(error, localizationError);
            saved = false;
        }
    }
    return saved;
}

// Merges the fields into the given dictionary, which is changed only on success. Fields without a
// value remove their keys, while the name and the identifier must be present.
bool QVZREditableComponent::generateInfoPlist(QVariantMap &info, QVError *error)
{
    QVariant minimumVersion;
    if (m_minimumZinnorVersion.typeId() == QMetaType::QString) {
        // A version typed as text is tried as a whole number first, so "5" is stored as 5 and not
        // as 5.0. Otherwise the user's locale decides: "4,1" is 4.1 where the comma is the decimal
        // separator. Text that is neither leaves the value invalid, and the key is then removed.
        const QString text = m_minimumZinnorVersion.toString().trimmed();
        bool ok = false;
        const qint64 whole = text.toLongLong(&ok);
        if (ok) {
            minimumVersion = whole;
        } else {
            const double number = QLocale().toDouble(text, &ok);
            if (ok)
                minimumVersion = number;
        }
    } else if (m_minimumZinnorVersion.isValid()) {
        // Only numbers pass. A value of another type, such as a boolean or a list, is treated as
        // no version.
        switch (m_minimumZinnorVersion.typeId()) {
        case QMetaType::Int:
        case QMetaType::UInt:
        case QMetaType::LongLong:
        case QMetaType::ULongLong:
        case QMetaType::Double:
            minimumVersion = m_minimumZinnorVersion;
            break;
        default:
            break;
        }
    }

    const struct
    {
        QVariant value;
        const QString &key;
        bool optional;
    } top[] = {
        {QVZRInfoPlistString(bundleName()), B::BundleNameKey, false},
        {QVZRInfoPlistString(m_bundleIdentifier), B::BundleIdentifierKey, false},
        {QVZRInfoPlistString(m_version), B::BundleVersionKey, true},
        {QVZRInfoPlistString(m_baseLocalization->humanReadableCopyright()), B::CopyrightKey, true},
        {QVZRInfoPlistString(m_minimumSystemVersion), B::MinimumSystemVersionKey, true},
        {QVZRInfoPlistString(m_maximumSystemVersion), B::MaximumSystemVersionKey, true},
        {minimumVersion, B::MinimumZinnorVersionKey, true},
    };
    // Work on a copy: a required value missing leaves the dictionary as it was.
    QVariantMap result = info;
    // The order of the table decides which error is reported: if both the name and the identifier
    // are missing, the name comes first.
    for (const auto &entry : top) {
        if (!QVZRSetInfoPlistValue(entry.value, entry.key, result, entry.optional, error))
            return false;
    }
    // Starting from the existing description keeps its other keys. An entry that is not a
    // dictionary becomes an empty map here.
    QVariantMap description = result.value(B::DescriptionKey).toMap();
    const struct
    {
        QString value;
        const QString &key;
    } inDescription[] = {
        {m_author, B::AuthorKey},
        {m_website, B::WebsiteURLKey},
        {m_email, B::EmailKey},
        {m_twitter, B::TwitterKey},
        {m_updateFeedURLString, B::UpdateURLKey},
        {m_downloadURLString, B::DownloadURLKey},
        {m_changeLog, B::ChangelogKey},
        {m_baseLocalization->requirementsDescription(), B::RequirementsKey},
        {m_baseLocalization->argumentDescription(), B::ArgumentKey},
        {m_baseLocalization->resultDescription(), B::ResultKey},
        {m_baseLocalization->summary(), B::SummaryKey},
    };
    // These entries are optional and so cannot fail, which is why neither the result nor an error
    // is looked at.
    for (const auto &entry : inDescription)
        QVZRSetInfoPlistValue(QVZRInfoPlistString(entry.value), entry.key, description, true, nullptr);
    result.insert(B::DescriptionKey, description);
    info = result;
    return true;
}

// saveComponent calls this between the plist and the localizations. There is nothing more to write
// at this level, so it succeeds.
bool QVZREditableComponent::writeFiles(QVError *)
{
    return true;
}

bool QVZREditableComponent::addResources(const QStringList &paths, QVError *error)
{
    const bool copied = QVZRCopyItemsIntoFolder(paths, resourcesRootPath(), error);
    // Files copied before a failure are there too.
    updateResourceItems();
    return copied;
}

bool QVZREditableComponent::removeResources(const QStringList &paths, QVError *error)
{
    for (const QString &path : paths) {
        // Items go to the trash one at a time, so that a failure can be tied to its path. An empty
        // result means that the item was not moved.
        if (QVFileBrowserServices::sharedInstance().moveToTrash({path}).isEmpty()) {
            // The trash call returns no reason, so one is chosen here: permission denied if the
            // item is still there, no such file if it is not.
            QVSetError(error, posixError(QFileInfo::exists(path) ? EACCES : ENOENT, path));
            // The files moved before the failure are gone from the list.
            updateResourceItems();
            return false;
        }
    }
    updateResourceItems();
    return true;
}

bool QVZREditableComponent::addLocalization(const QString &designation, QVError *error)
{
    if (designation.isEmpty())
        return true;
    const QString resources = resourcesRootPath();
    // mkdir creates only the last folder, so its parent must already exist, unlike in
    // QVZRCopyItemsIntoFolder, which creates the whole path.
    if (!QFileInfo(resources).isDir() && !QDir().mkdir(resources)) {
        QVSetError(error, folderError(resources));
        return false;
    }
    // Adding a designation that is already listed is a success without a second entry or a signal.
    if (localizationWithDesignation(designation))
        return true;
    QList<QVZREditableComponentLocalization *> list = m_localizations;
    list.append(new QVZREditableComponentLocalization(resources, designation, this));
    sortLocalizations(list);
    m_localizations = list;
    emit valueChanged(QStringLiteral("localizations"));
    return true;
}

// The folder goes to the trash before the list changes, so a failure leaves the localization in
// place. A missing folder is no error, which lets a localization that was never saved be removed
// as well.
bool QVZREditableComponent::removeLocalization(const QString &designation, QVError *error)
{
    if (designation.isNull())
        return true;
    const QString folder = resourcesRootPath() + u'/' + designation + QStringLiteral(".lproj");
    if (QFileInfo::exists(folder) && QVFileBrowserServices::sharedInstance().moveToTrash({folder}).isEmpty()) {
        QVSetError(error, posixError(EACCES, folder));
        return false;
    }
    QVZREditableComponentLocalization *localization = localizationWithDesignation(designation);
    // The base localization must stay in the list, since the component reads its name and texts
    // from it.
    if (localization && !localization->isBaseLocalization()) {
        m_localizations.removeOne(localization);
        // Deletion waits for the event loop, so receivers of the signal below can still use the
        // pointer while they let go of it.
        localization->deleteLater();
        emit valueChanged(QStringLiteral("localizations"));
    }
    return true;
}

bool QVZREditableComponent::validateFileName(const QString &name, QVError *error) const
{
    const QVariantMap recovery{{kQVZRComponentEditorErrorRecoveryValueKey, fileName()}};
    if (!QVZRIsValidFileName(name)) {
        QVSetError(error, QVZRComponentEditorError::errorWithCode(QVZRComponentEditorErrorInvalidFileName, recovery));
        return false;
    }
    const QFileInfo info(m_bundlePath);
    const QString suffix = info.suffix();
    const QString candidate = info.path() + u'/' + name + (suffix.isEmpty() ? QString() : u'.' + suffix);
    // The component's own name is exempt because its folder naturally exists. The link test
    // catches dangling links, which exists() reports as missing.
    if (name != fileName() && (QFileInfo::exists(candidate) || QFileInfo(candidate).isSymLink())) {
        QVSetError(error, QVZRComponentEditorError::errorWithCode(QVZRComponentEditorErrorFileAlreadyExists,
                                                                 recovery, name));
        return false;
    }
    return true;
}

bool QVZREditableComponent::validateBundleName(const QString &name, QVError *error) const
{
    return m_baseLocalization->validateBundleName(name, error);
}

// A null result makes an identifier that still has the default prefix look unset while the
// component is editable. validateBundleIdentifier relies on that null to report it as not yet set.
QString QVZREditableComponent::displayBundleIdentifier() const
{
    if (hasDefaultBundleIdentifierPrefix(m_bundleIdentifier) && isEditable())
        return QString();
    return m_bundleIdentifier;
}

void QVZREditableComponent::setDisplayBundleIdentifier(const QString &identifier)
{
    QString value = identifier.trimmed();
    // Clearing the field stores the suggested identifier rather than an empty one. If the current
    // identifier has the default prefix, the suggestion is that identifier, so nothing changes.
    if (value.isEmpty())
        value = displayBundleIdentifierPlaceholder();
    setBundleIdentifier(value);
}

QString QVZREditableComponent::displayBundleIdentifierPlaceholder() const
{
    if (hasDefaultBundleIdentifierPrefix(m_bundleIdentifier))
        return m_bundleIdentifier;
    QString prefix = userBundleIdentifierPrefix();
    if (prefix.isEmpty())
        prefix = defaultBundleIdentifierPrefix();
    // No dots are added here, so the infix has to bring its own: "com.me", ".x." and "MyTool" give
    // "com.me.x.MyTool".
    return prefix + bundleIdentifierInfix() + normalizedBundleName();
}

// Checks a typed identifier and may rewrite it in place. Only the default prefix is refused;
// unsuitable characters pass here and are reported by validateBundleIdentifier.
bool QVZREditableComponent::validateDisplayBundleIdentifier(QString &value, QVError *error) const
{
    if (hasDefaultBundleIdentifierPrefix(value)) {
        const QString recovery
            = m_bundleIdentifier == displayBundleIdentifierPlaceholder() ? QStringLiteral("") : m_bundleIdentifier;
        QVSetError(error, QVZRComponentEditorError::errorWithCode(
                              QVZRComponentEditorErrorBundleIdentifierTemplatePrefix,
                              {{kQVZRComponentEditorErrorRecoveryValueKey, recovery}}));
        return false;
    }
    const QString placeholder = displayBundleIdentifierPlaceholder();
    // An empty entry takes the placeholder, unless that has the default prefix and would itself be
    // refused; the value then stays empty.
    if (value.isEmpty() && !hasDefaultBundleIdentifierPrefix(placeholder)) {
        value = placeholder;
        return true;
    }
    static const QRegularExpression ends(QStringLiteral("^[\\s.]+|[\\s.]+$"));
    static const QRegularExpression blanks(QStringLiteral("[ ]+"));
    static const QRegularExpression dots(QStringLiteral("[.]+"));
    QString normalized = value;
    // For " com..my tool. " the steps give "com..my tool", "com..mytool" and "com.mytool". Only
    // spaces are removed from the middle, so an inner tab remains.
    normalized.remove(ends);
    normalized.remove(blanks);
    normalized.replace(dots, QStringLiteral("."));
    // Removing the blanks may bare dots at the ends again (" . a").
    normalized.remove(ends);
    value = normalized;
    return true;
}

bool QVZREditableComponent::validateBundleIdentifier(QVError *error) const
{
    const QString &identifier = m_bundleIdentifier;
    // Zero stands for no problem found, so no error code used here may be 0. The first test that
    // applies sets the code, and emptiness has to come first because a null identifier would also
    // satisfy the "not yet set" test.
    qint64 code = 0;
    if (identifier.isEmpty()) {
        code = QVZRComponentEditorErrorBundleIdentifierZeroLength;
    } else if (identifier.contains(QLatin1String("..")) || identifier.startsWith(u'.') || identifier.endsWith(u'.')) {
        code = QVZRComponentEditorErrorInvalidBundleIdentifier;
    } else if (displayBundleIdentifier().isNull()) {
        code = QVZRComponentEditorErrorBundleIdentifierNotYetSet;
    } else {
        // Zinnor names folders after identifiers and loads ASCII ones only.
        for (const QChar c : identifier) {
            // The ranges are spelled out because QChar's letter tests also accept letters such as
            // "é". An underscore is refused as well.
            const char16_t u = c.unicode();
            const bool allowed = (u >= u'a' && u <= u'z') || (u >= u'A' && u <= u'Z') || (u >= u'0' && u <= u'9')
                || u == u'.' || u == u'-';
            if (!allowed) {
                code = QVZRComponentEditorErrorInvalidBundleIdentifierCharacter;
                break;
            }
        }
    }
    if (code == 0)
        return true;
    QVSetError(error, QVZRComponentEditorError::errorWithCode(code));
    return false;
}

QString QVZREditableComponent::bundleIdentifierValidationMessage() const
{
    QVError error;
    if (validateBundleIdentifier(&error))
        return QString();
    return error.localizedDescription();
}

QVariant QVZREditableComponent::valueForKeyPath(const QString &keyPath) const
{
    // In Qt 6 a variant holding a null string is not itself null, so a null text is turned into an
    // invalid variant explicitly.
    const auto text = [](const QString &value) { return value.isNull() ? QVariant() : QVariant(value); };
    if (keyPath == QLatin1String("fileName"))
        return text(fileName());
    if (keyPath == QLatin1String("bundleName"))
        return text(bundleName());
    if (keyPath == QLatin1String("bundleIdentifier"))
        return text(m_bundleIdentifier);
    if (keyPath == QLatin1String("version"))
        return text(m_version);
    if (keyPath == QLatin1String("minimumSystemVersion"))
        return text(m_minimumSystemVersion);
    if (keyPath == QLatin1String("maximumSystemVersion"))
        return text(m_maximumSystemVersion);
    // Returned as held, so the caller may get a number or the text that was typed.
    if (keyPath == QLatin1String("minimumZinnorVersion"))
        return m_minimumZinnorVersion;
    if (keyPath == QLatin1String("author"))
        return text(m_author);
    if (keyPath == QLatin1String("website"))
        return text(m_website);
    if (keyPath == QLatin1String("email"))
        return text(m_email);
    if (keyPath == QLatin1String("twitter"))
        return text(m_twitter);
    return QVariant();
}

QImage QVZREditableTheme::icon() const
{
    return QVZROrvelleImage(QStringLiteral("ZinnorThemeDocumentIcon"));
}

// Returns null if the Info.plist cannot be read. The reason is not passed on, since readInfo is
// called without an error to fill.
std::unique_ptr<QVZREditableTheme> QVZREditableTheme::componentWithBundlePath(const QString &path)
{
    std::unique_ptr<QVZREditableTheme> theme(new QVZREditableTheme);
    theme->setBundlePath(path);
    if (!theme->readInfo())
        return nullptr;
    return theme;
}

// Makes a theme that exists only in memory: with no bundle path set, changing its name renames
// nothing on disk. The identifier is stored as given, without validation.
std::unique_ptr<QVZREditableTheme> QVZREditableTheme::componentWithName(const QString &name, const QString &identifier)
{
    if (name.isEmpty() || identifier.isEmpty())
        return nullptr;
    std::unique_ptr<QVZREditableTheme> theme(new QVZREditableTheme);
    theme->baseLocalization()->setBundleName(name);
    theme->setBundleIdentifier(identifier);
    return theme;
}

} // namespace zinnor

#include "moc_QVZREditableComponent.cpp"

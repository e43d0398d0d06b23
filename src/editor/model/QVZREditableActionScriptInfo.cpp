/*
 * Keeps one script slot of an action as editable state, turns it from and into the slot's
 * dictionary, and puts the script file itself on disk. Reading passes a parsed script info through
 * the ordinary setters, so changes are signalled and dependent flags are switched on just as when
 * the user edits. The file type is not stored but derived from the script name's extension.
 * Renaming touches no file: the setter remembers the name before, and writing the script file
 * later uses it to move or remove the old file. The language table at the top ties types, names
 * and extensions together and also picks the template a new script starts from.
 */
#include "QVZREditableActionScriptInfo.h"

#include "QVBundle.h"
#include "QVUserDefaults.h"
#include "QVZRActionBundleFormat.h"
#include "QVZRComponentEditorError.h"
#include "QVZRComponentEditorFileItem.h"
#include "QVZREditableComponent.h"
#include "QVZROrvelleLocations.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace zinnor {

namespace B = QVZRActionBundle;

namespace {

struct Language
{
    // The name is matched against the stored language preference as well as shown, so it stays
    // untranslated here. The extension is the one given to new files and carries no dot.
    QVZRScriptFileType type;
    const char *name;
    const char *extension;
};

// One row for each type, found by linear search. Further extensions that are merely recognized,
// such as "applescript" or "zrjs", are listed in QVZRScriptFileTypeForName, so a new language
// needs both places.
const Language languages[] = {
    {QVZRScriptFileTypeJavaScript, "JavaScript", "js"},     {QVZRScriptFileTypeAppleScript, "AppleScript", "scpt"},
    {QVZRScriptFileTypeShellScript, "Shell Script", "sh"},  {QVZRScriptFileTypePython, "Python", "py"},
    {QVZRScriptFileTypeRuby, "Ruby", "rb"},                  {QVZRScriptFileTypeSwift, "Swift", "swift"},
};

QString unknownLanguageName()
{
    return QVZROrvelleLocalizedString(QStringLiteral("Unknown"));
}

// The text after the last dot: "a.b.js" gives "js", and a name without a dot gives an empty
// string.
QString fileExtension(const QString &name)
{
    const qsizetype dot = name.lastIndexOf(u'.');
    return dot < 0 ? QString() : name.mid(dot + 1);
}

// Cuts at the same last dot as fileExtension, so "a.b.js" gives "a.b" and a name without a dot is
// returned whole.
QString nameWithoutExtension(const QString &name)
{
    const qsizetype dot = name.lastIndexOf(u'.');
    return dot < 0 ? name : name.left(dot);
}

// A file that can't be opened counts as different, which makes callers keep the script rather than
// drop it.
bool sameContents(const QString &path, const QString &otherPath)
{
    QFile a(path);
    QFile b(otherPath);
    if (!a.open(QIODevice::ReadOnly) || !b.open(QIODevice::ReadOnly) || a.size() != b.size())
        return false;
    // The sizes are equal by now, so both files reach their end together and testing one of them
    // is enough. Reading in blocks keeps a large script out of memory.
    while (!a.atEnd()) {
        if (a.read(64 * 1024) != b.read(64 * 1024))
            return false;
    }
    return true;
}

// A write error whose text names the file in place of "%1".
QVError namedFileError(const QString &path, const QString &what)
{
    return QVError(QVFileErrorDomain, QVFileWriteUnknownError, what.arg(QFileInfo(path).fileName()),
                   {{QVFilePathErrorKey, path}});
}

} // namespace

// Goes by the extension alone, whatever its case, and never looks at the file: "Run.JS" is
// JavaScript even if no such file exists.
QVZRScriptFileType QVZRScriptFileTypeForName(const QString &fileName)
{
    const QString extension = fileExtension(fileName).toLower();
    if (extension == QLatin1String("js") || extension == QLatin1String("javascript")
        || extension == QLatin1String("zrjs"))
        return QVZRScriptFileTypeJavaScript;
    if (extension == QLatin1String("scpt") || extension == QLatin1String("applescript"))
        return QVZRScriptFileTypeAppleScript;
    if (extension == QLatin1String("sh"))
        return QVZRScriptFileTypeShellScript;
    if (extension == QLatin1String("py"))
        return QVZRScriptFileTypePython;
    if (extension == QLatin1String("rb"))
        return QVZRScriptFileTypeRuby;
    if (extension == QLatin1String("swift"))
        return QVZRScriptFileTypeSwift;
    return QVZRScriptFileTypeUnknown;
}

// Builds the path without checking that a file is there; callers test that themselves. The
// suggestions slot with Python gives ".../Script Templates/suggestions.py".
QString QVZRScriptTemplatePath(QVZRScriptType slot, QVZRScriptFileType type)
{
    const QString base = QVZREditableActionScriptInfo::templateBaseNameForSlot(slot);
    // The table's extension is used, not the script's own, so "run.applescript" is compared with,
    // or made from, the ".scpt" template.
    const QString extension = QVZREditableActionScriptInfo::fileExtensionForScriptFileType(type);
    if (base.isEmpty() || extension.isEmpty())
        return QString();
    const auto bundle = QVZROrvelleBundle();
    const QString folder = bundle ? bundle->bundlePath() : QVBundle::resourceBundle()->bundlePath() + "/Orvelle";
    return folder + QStringLiteral("/Script Templates/") + base + u'.' + extension;
}

QString QVZRPreferredScriptFileName(const QString &baseName)
{
    const QString language = QVZROrvelleUserDefaults().stringForKey(QStringLiteral("preferredScriptLanguage"));
    const QVZRScriptFileType type = QVZREditableActionScriptInfo::scriptTypeForName(language);
    return baseName + u'.' + QVZREditableActionScriptInfo::fileExtensionForScriptFileType(type);
}

QStringList QVZREditableActionScriptInfo::availableScriptTypeNames()
{
    QStringList names{unknownLanguageName()};
    for (const Language &language : languages)
        names.append(QString::fromLatin1(language.name));
    // The translated word for an unknown language is sorted in with the others, so a position in
    // this list says nothing about the type. Map a chosen name back with scriptTypeForName.
    std::sort(names.begin(), names.end());
    return names;
}

// The comparison is exact, including case: "Python" is found, "python" is not. The translated
// unknown name matches no row and so comes back as the unknown type.
QVZRScriptFileType QVZREditableActionScriptInfo::scriptTypeForName(const QString &languageName)
{
    for (const Language &language : languages) {
        if (languageName == QLatin1String(language.name))
            return language.type;
    }
    return QVZRScriptFileTypeUnknown;
}

QString QVZREditableActionScriptInfo::scriptNameForType(QVZRScriptFileType type)
{
    for (const Language &language : languages) {
        if (language.type == type)
            return QString::fromLatin1(language.name);
    }
    return unknownLanguageName();
}

QString QVZREditableActionScriptInfo::fileExtensionForScriptFileType(QVZRScriptFileType type)
{
    for (const Language &language : languages) {
        if (language.type == type)
            return QString::fromLatin1(language.extension);
    }
    return QStringLiteral("");
}

QString QVZREditableActionScriptInfo::labelForSlot(QVZRScriptType slot)
{
    switch (slot) {
    case QVZRScriptTypeDefault:
        return QStringLiteral("Default");
    case QVZRScriptTypeSuggestions:
        return QStringLiteral("Suggestions");
    case QVZRScriptTypeActionURL:
        return QStringLiteral("Action URL");
    default:
        return QString();
    }
}

QString QVZREditableActionScriptInfo::keyForSlot(QVZRScriptType slot)
{
    switch (slot) {
    case QVZRScriptTypeDefault:
        return B::DefaultScriptKey;
    case QVZRScriptTypeSuggestions:
        return B::SuggestionsScriptKey;
    case QVZRScriptTypeActionURL:
        return B::ActionURLScriptKey;
    default:
        return QString();
    }
}

QString QVZREditableActionScriptInfo::templateBaseNameForSlot(QVZRScriptType slot)
{
    switch (slot) {
    case QVZRScriptTypeDefault:
        return QStringLiteral("default");
    case QVZRScriptTypeSuggestions:
        return QStringLiteral("suggestions");
    case QVZRScriptTypeActionURL:
        return QStringLiteral("actionURL");
    default:
        return QString();
    }
}

// These names are the ones valueForKeyPath answers and the change signals carry. A new property
// has to be spelled the same in all of them.
QStringList QVZREditableActionScriptInfo::properties()
{
    return {QStringLiteral("scriptName"),
            QStringLiteral("fileType"),
            QStringLiteral("liveFeedbackEnabled"),
            QStringLiteral("backgroundKillEnabled"),
            QStringLiteral("keepWindowActive"),
            QStringLiteral("runInBackground"),
            QStringLiteral("requiresArgument"),
            QStringLiteral("acceptsStringArguments"),
            QStringLiteral("acceptsPathArguments"),
            QStringLiteral("returnsResult"),
            QStringLiteral("resultType"),
            QStringLiteral("allowsInstantReuseOfLastTextInputString")};
}

// Sets the name directly rather than through setScriptName, so a fresh object has no previous name
// and writing it can't rename or delete a file.
QVZREditableActionScriptInfo::QVZREditableActionScriptInfo(const QString &scriptName, QVZRScriptType slot,
                                                           QObject *parent)
    : QObject(parent)
    , m_slot(slot)
    , m_scriptName(scriptName)
{ }

std::unique_ptr<QVZREditableActionScriptInfo>
QVZREditableActionScriptInfo::scriptInfoWithDictionary(const QVariantMap &dictionary, QVZRScriptType slot,
                                                       const QString &scriptsFolder, QVError *error)
{
    // Named as reading names it (the last component only), so that no
    // earlier name outside the scripts folder is ever remembered.
    const QString name = dictionary.value(B::ScriptNameKey).toString();
    // Giving the name already here makes setScriptName return early during reading when the reader
    // arrives at the same name, so a script just read is not taken for a renamed one.
    auto info = std::make_unique<QVZREditableActionScriptInfo>(name.isEmpty() ? name : QFileInfo(name).fileName(),
                                                               slot);
    if (!info->readInfoFromDictionary(dictionary, scriptsFolder, error))
        return nullptr;
    return info;
}

// The name being replaced is kept for writeScriptFile, which needs it to find the old file. The
// file type is signalled too because it follows from the name, even when the extension stays the
// same.
void QVZREditableActionScriptInfo::setScriptName(const QString &name)
{
    if (name == m_scriptName)
        return;
    m_previousScriptName = m_scriptName;
    m_scriptName = name;
    emit valueChanged(QStringLiteral("scriptName"));
    emit valueChanged(QStringLiteral("fileType"));
}

// Changing the type is a rename: "run.js" set to Python becomes "run.py", with "run.js" remembered
// as the previous name.
void QVZREditableActionScriptInfo::setFileType(QVZRScriptFileType type)
{
    setScriptName(nameWithoutExtension(m_scriptName) + u'.' + fileExtensionForScriptFileType(type));
}

// The member is set before the signal, so a receiver that reads the property back sees the new
// value. Setting the same value again emits nothing.
void QVZREditableActionScriptInfo::setFlag(bool &member, bool on, const QString &keyPath)
{
    if (member == on)
        return;
    member = on;
    emit valueChanged(keyPath);
}

// Switching this on brings the window flag with it; switching it off leaves that flag as it is.
void QVZREditableActionScriptInfo::setReturnsResult(bool on)
{
    setFlag(m_returnsResult, on, QStringLiteral("returnsResult"));
    if (on)
        setKeepWindowActive(true);
}

// Switching on sets off a chain: string arguments, then the result, which in turn keeps the window
// active. Switching off undoes none of these.
void QVZREditableActionScriptInfo::setLiveFeedbackEnabled(bool on)
{
    setFlag(m_liveFeedbackEnabled, on, QStringLiteral("liveFeedbackEnabled"));
    if (on) {
        setAcceptsStringArguments(true);
        setReturnsResult(true);
    }
}

void QVZREditableActionScriptInfo::setAllowsInstantReuseOfLastTextInputString(bool on)
{
    setFlag(m_allowsInstantReuse, on, QStringLiteral("allowsInstantReuseOfLastTextInputString"));
    if (on)
        setAcceptsStringArguments(true);
}

void QVZREditableActionScriptInfo::setResultType(const QVariant &type)
{
    // Validity is compared as well, so that an unset type and a set one always count as a change,
    // whatever the variants' own equality says.
    if (type == m_resultType && type.isValid() == m_resultType.isValid())
        return;
    m_resultType = type;
    emit valueChanged(QStringLiteral("resultType"));
}

// An empty dictionary stands for a slot that is not in use and succeeds without changing anything.
// A filled one must name its script.
bool QVZREditableActionScriptInfo::readInfoFromDictionary(const QVariantMap &dictionary, const QString &scriptsFolder,
                                                          QVError *error)
{
    if (dictionary.isEmpty())
        return true;
    const QString name = dictionary.value(B::ScriptNameKey).toString();
    if (name.isEmpty()) {
        const QString format = QVZROrvelleLocalizedString(QStringLiteral("%@ missing for script type %@."));
        QString message = format;
        // Each call replaces the first placeholder still left, so the key goes in before the
        // slot's label; the text then ends in, say, "for script type Action URL."
        message.replace(message.indexOf(QLatin1String("%@")), 2, B::ScriptNameKey);
        message.replace(message.indexOf(QLatin1String("%@")), 2, labelForSlot(m_slot));
        QVSetError(error, QVZRComponentEditorError::errorWithCode(QVZRComponentEditorErrorRequiredValueMissing,
                                                                 message));
        return false;
    }
    const auto reader = QVZRScriptInfo::scriptInfoWithType(m_slot, dictionary, scriptsFolder);
    setScriptName(QFileInfo(reader->scriptPath()).fileName());
    // The raw value is kept beside the flag because the flag alone can't tell a written false from
    // a missing key, and infoDictionary treats the two differently.
    m_runInBackgroundRead = dictionary.value(B::RunInBackgroundKey);
    setRunInBackground(reader->launchMode() == QVZRScriptLaunchModeBackground);
    setKeepWindowActive(reader->keepWindowActive());
    // The order of the setters matters, since some switch others on. String arguments and the
    // result are set again below with the values read, so the chain started here doesn't decide
    // them. The window flag was set before, so live feedback or a result leaves it on even when
    // the dictionary has it off.
    setLiveFeedbackEnabled(reader->isLiveFeedbackEnabled());
    setBackgroundKillEnabled(reader->isBackgroundKillEnabled());
    setRequiresArgument(reader->requiresArgument());
    // A missing list is read as accepting neither kind of argument.
    const QStringList accepted = reader->acceptedArgumentTypes().value_or(QStringList());
    setAcceptsStringArguments(accepted.contains(QStringLiteral("string")));
    setAcceptsPathArguments(accepted.contains(QStringLiteral("path")));
    setReturnsResult(reader->returnsResult());
    setResultType(qint64(reader->resultType()));
    // Coming last, this turns string arguments on again when instant reuse is on, even if the
    // accepted types read above don't list "string".
    setAllowsInstantReuseOfLastTextInputString(reader->allowsInstantReuseOfLastTextInputString());
    return true;
}

// The counterpart of readInfoFromDictionary: without a script name the result is empty, which
// reading in turn accepts as an unused slot. Flags that are off are left out instead of written as
// false, apart from the background flag below.
QVariantMap QVZREditableActionScriptInfo::infoDictionary(QVError *error) const
{
    QVariantMap dictionary;
    if (m_scriptName.isEmpty())
        return dictionary;
    QVZRSetInfoPlistValue(m_scriptName, B::ScriptNameKey, dictionary, false, error);
    if (m_runInBackground) {
        dictionary.insert(B::RunInBackgroundKey, true);
    } else if (m_runInBackgroundRead.isValid()
               && !QVZRScriptInfo::booleanValue(m_runInBackgroundRead).value_or(true)) {
        // Written as false, Zinnor runs the script in the foreground on
        // purpose (not by default): keep saying so.
        dictionary.insert(B::RunInBackgroundKey, false);
    }
    const std::pair<bool, const QString &> flags[] = {
        {m_requiresArgument, B::RequiresArgumentKey},     {m_returnsResult, B::ReturnsResultKey},
        {m_liveFeedbackEnabled, B::LiveFeedbackEnabledKey}, {m_allowsInstantReuse, B::AllowsInstantReuseKey},
        {m_keepWindowActive, B::KeepWindowActiveKey},     {m_backgroundKillEnabled, B::BackgroundKillEnabledKey},
    };
    for (const auto &[on, key] : flags) {
        if (on)
            dictionary.insert(key, true);
    }
    // Reading always stores a number, so a script that was read gets this key even when its number
    // is none of 1 to 3; it is then written as "unknown". Only a type never set leaves the key
    // out.
    if (m_resultType.isValid() && !m_resultType.isNull()) {
        QString type = QStringLiteral("unknown");
        switch (m_resultType.toLongLong()) {
        case 1:
            type = QStringLiteral("string");
            break;
        case 2:
            type = QStringLiteral("path");
            break;
        case 3:
            type = QStringLiteral("paths");
            break;
        default:
            break;
        }
        dictionary.insert(B::ResultTypeKey, type);
    }
    QVariantList types;
    if (m_acceptsStringArguments)
        types.append(QStringLiteral("string"));
    if (m_acceptsPathArguments)
        types.append(QStringLiteral("path"));
    if (!types.isEmpty())
        dictionary.insert(B::AcceptedArgumentTypesKey, types);
    return dictionary;
}

// Answers whether the file can be dropped without losing the user's work. A missing file counts as
// empty, while anything that can't be compared counts as edited.
bool QVZREditableActionScriptInfo::scriptIsEmptyOrSameAsTemplate(const QString &path) const
{
    if (path.isEmpty() || !QFileInfo::exists(path))
        return true;
    const QString templatePath = QVZRScriptTemplatePath(m_slot, QVZRScriptFileTypeForName(path));
    // Tested before the size, so a file whose extension belongs to no known language is kept even
    // when it is empty.
    if (templatePath.isEmpty())
        return false;
    const QFileInfo info(path);
    if (!info.isFile())
        return false;
    if (info.size() == 0)
        return true;
    if (!QFileInfo(templatePath).isFile())
        return false;
    return sameContents(path, templatePath);
}

// Makes sure the named script exists, in one of four ways: a file already there is left untouched,
// else the previous file is renamed, else the template is copied, else an empty file is made.
// Afterwards an unedited script under the old name is cleared away.
bool QVZREditableActionScriptInfo::writeScriptFile(const QString &scriptsFolder, QVError *error)
{
    if (m_scriptName.isEmpty()) {
        // The other slots are optional, and one without a name has nothing to write.
        if (m_slot != QVZRScriptTypeDefault)
            return true;
        QVSetError(error, QVZRComponentEditorError::errorWithCode(
                              QVZRComponentEditorErrorInvalidFileName,
                              QVZROrvelleLocalizedString(QStringLiteral("Default script name can not be empty."))));
        return false;
    }
    // Names come from bundles that anyone may share: one that is no plain
    // file name would reach out of the scripts folder.
    if (!QVZRIsValidFileName(m_scriptName)) {
        QVSetError(error, QVZRComponentEditorError::errorWithCode(
                              QVZRComponentEditorErrorInvalidFileName,
                              {{kQVZRComponentEditorErrorRecoveryValueKey, m_scriptName}}));
        return false;
    }
    if (!QFileInfo(scriptsFolder).isDir() && !QDir().mkpath(scriptsFolder)) {
        QVSetError(error, namedFileError(scriptsFolder, QStringLiteral("The folder “%1” could not be created.")));
        return false;
    }
    const QString target = scriptsFolder + u'/' + m_scriptName;
    const QString templatePath = QVZRScriptTemplatePath(m_slot, fileType());
    // The previous name gets the same check as the present one, since the file it points to may be
    // renamed or deleted below.
    const bool hasPrevious = !m_previousScriptName.isEmpty() && QVZRIsValidFileName(m_previousScriptName);
    const QString previous = hasPrevious ? scriptsFolder + u'/' + m_previousScriptName : QString();
    bool result = true;
    // exists() follows links and is false for a link whose target is gone. The second test catches
    // such a link, so nothing is written through it to a place outside the folder.
    if (!QFileInfo::exists(target) && !QFileInfo(target).isSymLink()) {
        // The old file is moved only when the language stays the same: "run.js" to "main.js" keeps
        // the code, while "run.js" to "run.py" starts from the Python template, as JavaScript
        // would not run under that name.
        if (!previous.isEmpty() && m_previousScriptName != m_scriptName && QFileInfo(previous).isFile()
            && QVZRScriptFileTypeForName(m_previousScriptName) == fileType()) {
            result = QFile::rename(previous, target);
            if (!result)
                QVSetError(error, namedFileError(target, QStringLiteral("The script “%1” could not be renamed.")));
        } else if (!templatePath.isEmpty() && QFileInfo(templatePath).isFile()) {
            result = QFile::copy(templatePath, target);
            // The copy would otherwise be read-only whenever the template is, and the user could
            // not edit it.
            if (result)
                QFile(target).setPermissions(QFile(templatePath).permissions() | QFileDevice::WriteOwner);
            else
                QVSetError(error, namedFileError(target, QStringLiteral("The script “%1” could not be written.")));
        } else {
            QFile file(target);
            // NewOnly makes opening fail if a file has appeared in the meantime, so its contents
            // are not cut to nothing.
            result = file.open(QIODevice::WriteOnly | QIODevice::NewOnly);
            if (!result)
                QVSetError(error, namedFileError(target, QStringLiteral("The script “%1” could not be created.")));
        }
    }
    // This has to follow the step above, which may still need the old file for the rename. After a
    // successful rename there is no file under the old name and nothing is removed.
    if (!previous.isEmpty() && m_previousScriptName != m_scriptName) {
        // The old script goes only when nothing of the user's is in it.
        QVZREditableActionScriptInfo previousEntry(m_previousScriptName, m_slot);
        // An edited "run.js" therefore stays in the folder after a change to "run.py", while one
        // still equal to its template is deleted.
        if (QFileInfo(previous).isFile() && previousEntry.scriptIsEmptyOrSameAsTemplate(previous))
            QFile::remove(previous);
    }
    return result;
}

// Only checks; setScriptName doesn't call it, so a caller has to ask before setting a name the
// user typed.
bool QVZREditableActionScriptInfo::validateScriptName(const QString &name, QVError *error) const
{
    if (QVZRIsValidFileName(name))
        return true;
    // The error carries the present name, not the refused one, as the value to go back to.
    QVSetError(error, QVZRComponentEditorError::errorWithCode(
                          QVZRComponentEditorErrorInvalidFileName,
                          {{kQVZRComponentEditorErrorRecoveryValueKey, m_scriptName}}));
    return false;
}

QVariant QVZREditableActionScriptInfo::valueForKeyPath(const QString &key) const
{
    if (key == QLatin1String("scriptName"))
        return m_scriptName;
    // Worked out from the name at each call, so it can't disagree with the script's extension.
    if (key == QLatin1String("fileType"))
        return quint64(fileType());
    if (key == QLatin1String("liveFeedbackEnabled"))
        return m_liveFeedbackEnabled;
    if (key == QLatin1String("backgroundKillEnabled"))
        return m_backgroundKillEnabled;
    if (key == QLatin1String("keepWindowActive"))
        return m_keepWindowActive;
    if (key == QLatin1String("runInBackground"))
        return m_runInBackground;
    if (key == QLatin1String("requiresArgument"))
        return m_requiresArgument;
    if (key == QLatin1String("acceptsStringArguments"))
        return m_acceptsStringArguments;
    if (key == QLatin1String("acceptsPathArguments"))
        return m_acceptsPathArguments;
    if (key == QLatin1String("returnsResult"))
        return m_returnsResult;
    if (key == QLatin1String("resultType"))
        return m_resultType;
    if (key == QLatin1String("allowsInstantReuseOfLastTextInputString"))
        return m_allowsInstantReuse;
    // An unknown key gives an invalid variant, not an error. The result type can be invalid too,
    // while it is unset.
    return QVariant();
}

} // namespace zinnor

#include "moc_QVZREditableActionScriptInfo.cpp"

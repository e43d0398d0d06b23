/*
 * Gives scripts the running action's details and its preferences, and parses property-list text.
 * Details come from the handler or, through infoValue, from the bundle's info dictionary. The
 * preferences are loaded on first access and kept as one script value, which the script changes in
 * place or replaces through setPreferences. Nothing of them is written until cleanUp runs
 * savePreferences, which needs the engine to be there still. Both parse and the file object's
 * readPlist can rest on parsePropertyList, which reports errors as text and raises nothing itself.
 */
#include "QVZRJavaScriptAction.h"

#include "QVZRJavaScriptValue.h"
#include "QVZRScriptRunnerLogging.h"

#include "QVBundle.h"
#include "QVPropertyList.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>

namespace zinnor {

QString QVZRJavaScriptAction::path() const
{
    return handler()->actionBundlePath();
}

QString QVZRJavaScriptAction::scriptType() const
{
    return handler()->scriptInfo().value(QStringLiteral("scriptType")).toString();
}

// A bundle that cannot be opened, an absent key and a value that is not a string all answer
// undefined, so a number stored under CFBundleVersion is not turned into text.
QJSValue QVZRJavaScriptAction::infoValue(const QString &key) const
{
    // Read afresh: an action may be rewritten while its helper runs.
    const std::shared_ptr<QVBundle> bundle = QVBundle::bundleWithPath(path(), true);
    if (!bundle)
        return QJSValue();
    const QVariant value = bundle->infoDictionary().value(key);
    return value.typeId() == QMetaType::QString ? QJSValue(value.toString()) : QJSValue();
}

QJSValue QVZRJavaScriptAction::version() const
{
    return infoValue(QStringLiteral("CFBundleVersion"));
}

QJSValue QVZRJavaScriptAction::shortVersion() const
{
    return infoValue(QStringLiteral("CFBundleShortVersionString"));
}

QJSValue QVZRJavaScriptAction::bundleIdentifier() const
{
    return infoValue(QStringLiteral("CFBundleIdentifier"));
}

QJSValue QVZRJavaScriptAction::bundleName() const
{
    return infoValue(QStringLiteral("CFBundleName"));
}

QString QVZRJavaScriptAction::cachePath() const
{
    return handler()->scriptInfo().value(QStringLiteral("actionCachePath")).toString();
}

QString QVZRJavaScriptAction::supportPath() const
{
    return handler()->scriptInfo().value(QStringLiteral("actionSupportPath")).toString();
}

bool QVZRJavaScriptAction::debugLogEnabled() const
{
    return handler()->isDebugLogEnabled();
}

QString QVZRJavaScriptAction::preferencesPath() const
{
    return supportPath() + QStringLiteral("/Preferences.plist");
}

QJSValue QVZRJavaScriptAction::preferences()
{
    // The same object has to come back on each read: a script that runs Action.preferences.count =
    // 1 changes the object it was given, and savePreferences writes m_preferences. Loading again
    // here would lose that change.
    if (m_hasPreferences)
        return m_preferences;
    const QString path = preferencesPath();
    QVError error;
    QVariant value = QVPropertyList::readFile(path, &error);
    // A missing file is the ordinary first run and passes by this branch. A file that exists but
    // does not parse, or that parses to an array, enters it.
    if (QFileInfo::exists(path) && value.typeId() != QMetaType::QVariantMap) {
        // The file would be overwritten at the end of the connection: what
        // it held is kept beside it for the user to recover.
        const QString aside = path + QStringLiteral(".damaged-")
            + QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-HHmmss-zzz"));
        const bool moved = QFile::rename(path, aside);
        const QString reason = value.isValid() ? QStringLiteral("it is not a dictionary") : error.localizedDescription();
        const QString line = moved ? QStringLiteral("The action's preferences could not be read (%1); moved them to %2")
                                         .arg(reason, aside)
                                   : QStringLiteral("The action's preferences could not be read (%1)").arg(reason);
        qCWarning(lcScriptRunner).noquote() << line;
        handler()->log(line);
        value = QVariantMap();
    }
    if (value.typeId() != QMetaType::QVariantMap)
        value = QVariantMap();
    m_preferences = QVZRJavaScriptFromPropertyListValue(handler()->engine(), value);
    m_hasPreferences = true;
    return m_preferences;
}

void QVZRJavaScriptAction::setPreferences(const QJSValue &value)
{
    // Any value is accepted, even a number; savePreferences decides whether it can be written. The
    // flag also keeps a later read from loading the file over the assigned value.
    m_preferences = value;
    m_hasPreferences = true;
}

void QVZRJavaScriptAction::cleanUp()
{
    // Saving has to come first, because the next two lines clear what savePreferences reads.
    savePreferences();
    m_preferences = QJSValue();
    m_hasPreferences = false;
}

// Containers are rebuilt from their children up. A dropped child takes its key or position with
// it: [1, bad, 3] becomes [1, 3], and {a: bad} becomes {}, which is kept as an empty dictionary.
QVariant QVZRJavaScriptAction::writablePropertyListValue(const QVariant &value)
{
    if (value.typeId() == QMetaType::QVariantMap) {
        QVariantMap kept;
        const QVariantMap map = value.toMap();
        for (auto it = map.cbegin(); it != map.cend(); ++it) {
            const QVariant child = writablePropertyListValue(it.value());
            if (child.isValid())
                kept.insert(it.key(), child);
        }
        return kept;
    }
    if (value.typeId() == QMetaType::QVariantList) {
        QVariantList kept;
        for (const QVariant &element : value.toList()) {
            const QVariant child = writablePropertyListValue(element);
            if (child.isValid())
                kept.append(child);
        }
        return kept;
    }
    // A leaf a property list cannot store (a string with a NUL, a date
    // outside the range the format holds) is dropped.
    if (QVPropertyList::toData(value, QVPropertyList::Format::XML).isEmpty())
        return QVariant();
    return value;
}

void QVZRJavaScriptAction::savePreferences()
{
    // Preferences that were neither read nor assigned leave the file untouched. Without an engine
    // the script value could not be converted.
    if (!m_hasPreferences || !handler()->engine())
        return;
    const QVariant dictionary
        = writablePropertyListValue(QVZRJavaScriptToPropertyListValue(handler()->engine(), m_preferences));
    // Anything but a dictionary (the script assigned a number, say) would
    // replace a valid file with one no reader takes.
    if (dictionary.typeId() != QMetaType::QVariantMap)
        return;
    QVError error;
    if (!QVPropertyList::writeFile(preferencesPath(), dictionary, QVPropertyList::Format::XML, &error))
        qCInfo(lcScriptRunner).noquote() << "The action's preferences were not saved:" << error.localizedDescription();
}

QVariant QVZRJavaScriptPlist::parsePropertyList(const QByteArray &bytes, QString *errorText)
{
    QVError error;
    // This parser gets the first try; its error is kept in case the old-style parser is not tried
    // at all.
    QVariant value = QVPropertyList::fromData(bytes, &error);
    if (value.isValid())
        return value;
    // Text that is neither XML nor binary is taken in the old-style form.
    const QByteArray start = bytes.trimmed().left(8);
    // The bytes were trimmed, so blank lines ahead of an XML document do not send it to the
    // old-style parser.
    if (!start.startsWith('<') && !start.startsWith("bplist")) {
        QVError textError;
        value = QVPropertyList::fromOldStyleText(bytes, &textError);
        if (value.isValid())
            return value;
        // Input that reached the second parser is described by that parser's error, while XML and
        // binary input keep the first one's.
        error = textError;
    }
    *errorText = error.localizedDescription();
    return QVariant();
}

QJSValue QVZRJavaScriptPlist::parse(const QJSValue &arguments)
{
    const QJSValue text = arguments.property(0);
    // No other type is converted to text: a number or a data object raises the usage message.
    if (!text.isString()) {
        QVZRSetExceptionWithNewErrorFromMessage(handler()->engine(), QStringLiteral("Expected parse(string)"));
        return QJSValue();
    }
    QString error;
    const QVariant value = parsePropertyList(text.toString().toUtf8(), &error);
    if (!value.isValid()) {
        QVZRSetExceptionWithNewErrorFromMessage(handler()->engine(), error);
        return QJSValue();
    }
    return QVZRJavaScriptFromPropertyListValue(handler()->engine(), value);
}

} // namespace zinnor

#include "moc_QVZRJavaScriptAction.cpp"

#include "QVZREditableComponentLocalization.h"

#include "QVPropertyList.h"
#include "QVStringsFile.h"
#include "QVZRActionBundleFormat.h"
#include "QVZRComponentEditorError.h"

#include <QDir>
#include <QFileInfo>
#include <QSaveFile>
#include <QStringEncoder>
#include <unicode/locid.h>
#include <unicode/unistr.h>

namespace zinnor {

namespace {

QString keyPathForKey(const QString &key)
{
    static const QHash<QString, QString> names{
        {QStringLiteral("CFBundleName"), QStringLiteral("bundleName")},
        {QStringLiteral("ZRSummary"), QStringLiteral("summary")},
        {QStringLiteral("NSHumanReadableCopyright"), QStringLiteral("humanReadableCopyright")},
        {QStringLiteral("ZRTextInputTitle"), QStringLiteral("textInputTitle")},
        {QStringLiteral("ZRArgument"), QStringLiteral("argumentDescription")},
        {QStringLiteral("ZRResult"), QStringLiteral("resultDescription")},
        {QStringLiteral("ZRRequirements"), QStringLiteral("requirementsDescription")},
    };
    return names.value(key, key);
}

QVError fileError(const QString &path, const QString &what)
{
    return QVError(QVFileErrorDomain, QVFileWriteUnknownError, what, {{QVFilePathErrorKey, path}});
}

} // namespace

const QStringList &QVZREditableComponentLocalization::keys()
{
    static const QStringList list{QStringLiteral("CFBundleName"),   QStringLiteral("ZRSummary"),
                                  QStringLiteral("NSHumanReadableCopyright"), QStringLiteral("ZRTextInputTitle"),
                                  QStringLiteral("ZRArgument"),     QStringLiteral("ZRResult"),
                                  QStringLiteral("ZRRequirements")};
    return list;
}

QVZREditableComponentLocalization::QVZREditableComponentLocalization(const QString &rootPath,
                                                                     const QString &languageDesignation,
                                                                     QObject *parent)
    : QObject(parent)
    , m_isBase(languageDesignation.isNull())
    , m_languageDesignation(m_isBase ? baseLanguageDesignation() : languageDesignation)
{
    readInfoWithRoot(rootPath);
}

QString QVZREditableComponentLocalization::languageName() const
{
    if (m_isBase)
        return m_languageDesignation;
    return languageNameForDesignation(m_languageDesignation);
}

QString QVZREditableComponentLocalization::languageNameForDesignation(const QString &designation)
{
    const QByteArray tag = designation.toUtf8();
    icu::Locale locale = icu::Locale::createCanonical(tag.constData());
    if (locale.isBogus() || QString::fromLatin1(locale.getLanguage()).isEmpty())
        return designation;
    icu::UnicodeString name;
    locale.getDisplayName(icu::Locale::getDefault(), name);
    const QString result = QString(reinterpret_cast<const QChar *>(name.getBuffer()), name.length());
    // ICU answers an unknown language with its code: no name then.
    if (result.isEmpty() || result.compare(designation, Qt::CaseInsensitive) == 0
        || result == QString::fromLatin1(locale.getLanguage()))
        return designation;
    return result;
}

void QVZREditableComponentLocalization::setText(const QString &key, const QString &value)
{
    const auto it = m_texts.constFind(key);
    const bool had = it != m_texts.cend();
    if (had == !value.isNull() && (!had || *it == value))
        return;
    if (value.isNull())
        m_texts.remove(key);
    else
        m_texts.insert(key, value);
    emit valueChanged(keyPathForKey(key));
}

QString QVZREditableComponentLocalization::filePathWithRoot(const QString &rootPath) const
{
    if (m_isBase)
        return rootPath + u'/' + QVZRActionBundle::InfoPlistPath;
    return rootPath + u'/' + m_languageDesignation + QStringLiteral(".lproj/") + QVZRActionBundle::LocalizedInfoFileName;
}

bool QVZREditableComponentLocalization::readInfoWithRoot(const QString &rootPath, QVError *)
{
    const QString path = filePathWithRoot(rootPath);
    QHash<QString, QString> read;
    if (m_isBase) {
        const QVariantMap info = QVPropertyList::readFile(path).toMap();
        for (auto it = info.cbegin(); it != info.cend(); ++it) {
            if (it.value().typeId() == QMetaType::QString)
                read.insert(it.key(), it.value().toString());
        }
    } else if (QFileInfo::exists(path)) {
        read = QVStringsFile::readFile(path);
    }
    for (const QString &key : keys())
        setText(key, read.contains(key) ? read.value(key) : QString());
    return true;
}

QVariantMap QVZREditableComponentLocalization::generatedDictionary() const
{
    QVariantMap dictionary;
    for (const QString &key : keys()) {
        const auto it = m_texts.constFind(key);
        if (it != m_texts.cend())
            dictionary.insert(key, *it);
    }
    return dictionary;
}

bool QVZREditableComponentLocalization::saveWithRoot(const QString &rootPath, QVError *error)
{
    if (m_isBase)
        return true;
    const QVariantMap dictionary = generatedDictionary();
    const QString path = filePathWithRoot(rootPath);
    if (!dictionary.isEmpty() && QFileInfo::exists(path)) {
        QVError readError;
        const QHash<QString, QString> existing = QVStringsFile::readFile(path, &readError);
        if (!readError && existing.size() == dictionary.size()) {
            bool same = true;
            for (auto it = dictionary.cbegin(); same && it != dictionary.cend(); ++it) {
                const auto found = existing.constFind(it.key());
                same = found != existing.cend() && *found == it.value().toString();
            }
            if (same)
                return true;
        }
    }
    QString text;
    for (auto it = dictionary.cbegin(); it != dictionary.cend(); ++it)
        text += QVStringsFile::formatEntry(it.key(), it.value().toString());

    const QString folder = QFileInfo(path).path();
    if (!QDir().mkpath(folder)) {
        QVSetError(error, fileError(folder, QStringLiteral("The folder “%1” could not be created.").arg(folder)));
        return false;
    }
    QStringEncoder encoder(QStringConverter::Utf16LE, QStringConverter::Flag::WriteBom);
    // An empty table is an empty file, without even a byte-order mark.
    const QByteArray bytes = text.isEmpty() ? QByteArray() : QByteArray(encoder.encode(text));
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit()) {
        QVSetError(error, fileError(path, QStringLiteral("The file “%1” could not be written: %2")
                                              .arg(QFileInfo(path).fileName(), file.errorString())));
        return false;
    }
    return true;
}

bool QVZREditableComponentLocalization::validateBundleName(const QString &name, QVError *error) const
{
    if (!name.isEmpty())
        return true;
    QVSetError(error, QVZRComponentEditorError::errorWithCode(
                          QVZRComponentEditorErrorInvalidBundleName,
                          {{kQVZRComponentEditorErrorRecoveryValueKey, bundleName()}}));
    return false;
}

} // namespace zinnor

#include "moc_QVZREditableComponentLocalization.cpp"

// One script slot of an action as the editor edits it: the script's file
// name in "Contents/Scripts" and the run settings of its "ZRScripts" entry,
// read through Zinnor's own reader of those entries so that both agree.
// Also the script languages, their extensions and the templates that new
// scripts start from.
#pragma once

#include "QVError.h"
#include "QVZRScriptInfo.h"

#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantMap>

namespace zinnor {

enum QVZRScriptFileType : quint64 {
    QVZRScriptFileTypeUnknown = 0,
    QVZRScriptFileTypeJavaScript = 1,
    QVZRScriptFileTypeAppleScript = 2,
    QVZRScriptFileTypeShellScript = 3,
    QVZRScriptFileTypePython = 4,
    QVZRScriptFileTypeRuby = 5,
    QVZRScriptFileTypeSwift = 6,
};

// The type of a file name by its extension (in any case).
QVZRScriptFileType QVZRScriptFileTypeForName(const QString &fileName);
// The template of a slot and language in the editor's "Script Templates",
// or an empty string for the unknown type or slot (the file itself need not
// exist: then new scripts are empty).
QString QVZRScriptTemplatePath(QVZRScriptType slot, QVZRScriptFileType type);
// "<baseName>.<extension>" of the language in "preferredScriptLanguage".
QString QVZRPreferredScriptFileName(const QString &baseName);

class QVZREditableActionScriptInfo : public QObject
{
    Q_OBJECT
public:
    static QStringList availableScriptTypeNames();
    static QVZRScriptFileType scriptTypeForName(const QString &languageName);
    static QString scriptNameForType(QVZRScriptFileType type);
    static QString fileExtensionForScriptFileType(QVZRScriptFileType type);
    // "Default", "Suggestions", "Action URL".
    static QString labelForSlot(QVZRScriptType slot);
    // The key of the slot in "ZRScripts".
    static QString keyForSlot(QVZRScriptType slot);
    static QString templateBaseNameForSlot(QVZRScriptType slot);
    static QStringList properties();

    QVZREditableActionScriptInfo(const QString &scriptName, QVZRScriptType slot, QObject *parent = nullptr);
    // An entry that has read the slot's dictionary, or null with the error.
    static std::unique_ptr<QVZREditableActionScriptInfo>
    scriptInfoWithDictionary(const QVariantMap &dictionary, QVZRScriptType slot, const QString &scriptsFolder,
                             QVError *error = nullptr);

    QVZRScriptType actionScriptType() const { return m_slot; }
    const QString &scriptName() const { return m_scriptName; }
    void setScriptName(const QString &name);
    const QString &previousScriptName() const { return m_previousScriptName; }
    QVZRScriptFileType fileType() const { return QVZRScriptFileTypeForName(m_scriptName); }
    // Keeps the name, puts the type's extension on it.
    void setFileType(QVZRScriptFileType type);

    bool runInBackground() const { return m_runInBackground; }
    void setRunInBackground(bool on) { setFlag(m_runInBackground, on, QStringLiteral("runInBackground")); }
    bool backgroundKillEnabled() const { return m_backgroundKillEnabled; }
    void setBackgroundKillEnabled(bool on)
    {
        setFlag(m_backgroundKillEnabled, on, QStringLiteral("backgroundKillEnabled"));
    }
    bool keepWindowActive() const { return m_keepWindowActive; }
    void setKeepWindowActive(bool on) { setFlag(m_keepWindowActive, on, QStringLiteral("keepWindowActive")); }
    bool returnsResult() const { return m_returnsResult; }
    // On also keeps the window active.
    void setReturnsResult(bool on);
    bool liveFeedbackEnabled() const { return m_liveFeedbackEnabled; }
    // On also accepts text and returns a result.
    void setLiveFeedbackEnabled(bool on);
    bool allowsInstantReuseOfLastTextInputString() const { return m_allowsInstantReuse; }
    // On also accepts text.
    void setAllowsInstantReuseOfLastTextInputString(bool on);
    bool requiresArgument() const { return m_requiresArgument; }
    void setRequiresArgument(bool on) { setFlag(m_requiresArgument, on, QStringLiteral("requiresArgument")); }
    bool acceptsStringArguments() const { return m_acceptsStringArguments; }
    void setAcceptsStringArguments(bool on)
    {
        setFlag(m_acceptsStringArguments, on, QStringLiteral("acceptsStringArguments"));
    }
    bool acceptsPathArguments() const { return m_acceptsPathArguments; }
    void setAcceptsPathArguments(bool on)
    {
        setFlag(m_acceptsPathArguments, on, QStringLiteral("acceptsPathArguments"));
    }
    // 1 string, 2 path, 3 paths; 0 or null for none.
    const QVariant &resultType() const { return m_resultType; }
    void setResultType(const QVariant &type);
    // "ZRRunInBackground" as read: false and missing stay apart, so that an
    // entry written back says what it said (true, false or nothing).
    const QVariant &runInBackgroundAsRead() const { return m_runInBackgroundRead; }

    // Reads the slot's dictionary (null: nothing changes); one without a
    // script name is error 1.
    bool readInfoFromDictionary(const QVariantMap &dictionary, const QString &scriptsFolder, QVError *error = nullptr);
    // The slot's entry, or an empty map for a switched-off slot.
    QVariantMap infoDictionary(QVError *error = nullptr) const;
    // Creates, moves or copies the script file in the folder so that it
    // matches the name, and removes the previous file when it was empty or
    // still the template.
    bool writeScriptFile(const QString &scriptsFolder, QVError *error = nullptr);
    // The file is missing, empty or the same as its template.
    bool scriptIsEmptyOrSameAsTemplate(const QString &path) const;
    // A typed script name: an unusable one is error 11 with the current name.
    bool validateScriptName(const QString &name, QVError *error) const;

    QVariant valueForKeyPath(const QString &key) const;

signals:
    void valueChanged(const QString &keyPath);

private:
    void setFlag(bool &member, bool on, const QString &keyPath);

    QVZRScriptType m_slot;
    QString m_scriptName;
    QString m_previousScriptName;
    bool m_runInBackground = false;
    QVariant m_runInBackgroundRead;
    bool m_backgroundKillEnabled = false;
    bool m_keepWindowActive = false;
    bool m_returnsResult = false;
    bool m_liveFeedbackEnabled = false;
    bool m_allowsInstantReuse = false;
    bool m_requiresArgument = false;
    bool m_acceptsStringArguments = false;
    bool m_acceptsPathArguments = false;
    QVariant m_resultType;
};

} // namespace zinnor

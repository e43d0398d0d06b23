// One entry of an action bundle's "ZRScripts" table: which script file runs
// for one use of the action (opening, live suggestions, action URLs) and the
// flags that say how. QVZRScriptActionInfo makes one per used entry when it
// loads a bundle; the script action and the runners read it. Immutable after
// it is made, so any thread may read it.
//
// The entry's dictionary is normalised when the object is made: a
// suggestions entry always returns results, requires an argument and takes
// only text; any other entry with live feedback returns results and takes
// text besides what it listed.
#pragma once

#include <QString>
#include <QStringList>
#include <QUrl>
#include <QVariantMap>
#include <memory>
#include <optional>

namespace zinnor {

enum QVZRScriptType : quint64 {
    QVZRScriptTypeUnknown = 0,
    QVZRScriptTypeDefault = 1,
    QVZRScriptTypeSuggestions = 2,
    QVZRScriptTypeActionURL = 3,
};

enum QVZRScriptResultType : quint64 {
    QVZRScriptResultTypeNone = 0,
    QVZRScriptResultTypeString = 1,
    QVZRScriptResultTypePath = 2,
    QVZRScriptResultTypePaths = 3,
};

enum QVZRArgumentAcceptance : quint64 {
    QVZRArgumentAcceptanceUnspecified = 0,
    QVZRArgumentAcceptanceAccepted = 1,
    QVZRArgumentAcceptanceRejected = 2,
};

enum QVZRScriptLaunchMode : quint64 {
    QVZRScriptLaunchModeUnspecified = 0,
    QVZRScriptLaunchModeBackground = 1,
    QVZRScriptLaunchModeForeground = 2,
};

class QVZRScriptInfo
{
public:
    // The entry of the type with its dictionary; scriptsFolder is the
    // bundle's "Contents/Scripts" folder, which "ZRScriptName" is relative to.
    QVZRScriptInfo(QVZRScriptType type, const QVariantMap &dictionary, const QString &scriptsFolder);
    static std::shared_ptr<QVZRScriptInfo> scriptInfoWithType(QVZRScriptType type, const QVariantMap &dictionary,
                                                              const QString &scriptsFolder);

    QVZRScriptType type() const { return m_type; }
    // The script file: the scripts folder plus "ZRScriptName" (it need not
    // exist, and nothing is resolved here).
    QUrl scriptURL() const { return QUrl::fromLocalFile(m_scriptPath); }
    const QString &scriptPath() const { return m_scriptPath; }
    const QString &scriptsFolder() const { return m_scriptsFolder; }
    // The normalised entry.
    const QVariantMap &dictionary() const { return m_dictionary; }

    QVZRScriptLaunchMode launchMode() const;
    bool isBackgroundKillEnabled() const { return flag(QStringLiteral("ZRBackgroundKillEnabled")); }
    bool keepWindowActive() const { return flag(QStringLiteral("ZRKeepWindowActive")); }
    bool returnsResult() const { return flag(QStringLiteral("ZRReturnsResult")); }
    bool isLiveFeedbackEnabled() const { return flag(QStringLiteral("ZRLiveFeedbackEnabled")); }
    bool allowsInstantReuseOfLastTextInputString() const
    {
        return flag(QStringLiteral("ZRAllowsInstantReuseOfLastTextInputString"));
    }
    bool requiresArgument() const { return flag(QStringLiteral("ZRRequiresArgument")); }
    QVZRScriptResultType resultType() const;
    // "ZRTimeLimit": the seconds a run of the script may take, when the
    // entry gives a positive number; nothing otherwise.
    std::optional<double> timeLimit() const;
    // "ZRAcceptedArgumentTypes", or nothing without it.
    std::optional<QStringList> acceptedArgumentTypes() const;
    QVZRArgumentAcceptance stringArgumentAcceptance() const
    {
        return argumentAcceptanceForType(QStringLiteral("string"));
    }
    QVZRArgumentAcceptance pathArgumentAcceptance() const { return argumentAcceptanceForType(QStringLiteral("path")); }
    // 0 without types or with none listed, 1 when the word is listed, else 2.
    QVZRArgumentAcceptance argumentAcceptanceForType(const QString &word) const;

    // Equal entries have equal normalised dictionaries.
    bool isEqualToScriptInfo(const QVZRScriptInfo &other) const { return m_dictionary == other.m_dictionary; }
    bool operator==(const QVZRScriptInfo &other) const { return isEqualToScriptInfo(other); }
    size_t hash() const;

    // A property-list boolean: a bool or a number (non-zero is true).
    static std::optional<bool> booleanValue(const QVariant &value);

private:
    bool flag(const QString &key) const { return booleanValue(m_dictionary.value(key)).value_or(false); }

    QVZRScriptType m_type;
    QString m_scriptsFolder;
    QString m_scriptPath;
    QVariantMap m_dictionary;
};

} // namespace zinnor

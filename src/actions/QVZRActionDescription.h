// The texts that describe an action to the user: summary, requirements,
// what it takes and returns, version, copyright and its signature verdict.
// Every action answers one (QVZRAction::actionDescription()); built-in
// actions fill it through the setters, script actions make it from their
// bundle. It turns itself into labelled rows (the subtitle and inspector)
// and into information items (browsing the action's information). A plain
// value made on demand.
#pragma once

#include "QVOrderedDictionary.h"
#include "QVZRItem.h"

#include <QString>
#include <QVariantMap>

namespace zinnor {

class QVZRScriptActionInfo;

class QVZRActionDescription
{
public:
    QVZRActionDescription() = default;
    // Every field from the bundle's localized Info.plist and default entry.
    explicit QVZRActionDescription(const QVZRScriptActionInfo &info);

    const QString &summary() const { return m_summary; }
    void setSummary(const QString &summary) { m_summary = summary; }
    const QString &requirements() const { return m_requirements; }
    void setRequirements(const QString &requirements) { m_requirements = requirements; }
    const QString &argumentDescription() const { return m_argumentDescription; }
    void setArgumentDescription(const QString &text) { m_argumentDescription = text; }
    const QString &resultDescription() const { return m_resultDescription; }
    void setResultDescription(const QString &text) { m_resultDescription = text; }
    const QString &version() const { return m_version; }
    void setVersion(const QString &version) { m_version = version; }
    const QString &copyright() const { return m_copyright; }
    void setCopyright(const QString &copyright) { m_copyright = copyright; }
    const std::optional<QVariantMap> &codeSignatureCheckResults() const { return m_codeSignatureCheckResults; }
    void setCodeSignatureCheckResults(const std::optional<QVariantMap> &results)
    {
        m_codeSignatureCheckResults = results;
    }

    // Localized label -> text: requirements, input, result, version (not for
    // built-in actions), the signature rows, copyright (not built in); each
    // only when its text is not empty.
    QVOrderedDictionary<QString, QVariant> labeledProperties(bool isBuiltIn) const;
    // Description, requirements, input, result, version and the signature
    // verdict, each only when not empty.
    QVZRItemList infoItems() const;

private:
    QString validityDisplayString() const;

    QString m_summary;
    QString m_requirements;
    QString m_argumentDescription;
    QString m_resultDescription;
    QString m_version;
    QString m_copyright;
    std::optional<QVariantMap> m_codeSignatureCheckResults;
};

} // namespace zinnor

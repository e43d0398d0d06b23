/*
 * Turns the metadata of a script action's bundle into display texts and lays them out for two
 * views. The constructor reads the localized bundle dictionary and the default script entry once
 * and stores finished strings, so the two listing methods merely pair texts with labels and leave
 * out empty ones. Input and result texts join a type worked out from the entry with the bundle's
 * own wording. The signature result stays a raw dictionary and is put into words when a listing is
 * built.
 */
#include "QVZRActionDescription.h"

#include "QVCodeSignatureCheckResult.h"
#include "QVLocalization.h"
#include "QVZRInfoItem.h"
#include "QVZRScriptActionInfo.h"

namespace zinnor {

namespace {

// Signature labels are looked up in the string table of the signature check, not in the default
// table used for the other labels here.
QString codeSignatureLabel(const char *key)
{
    return QVLocalizedStringFromTable(QString::fromLatin1(key), QVCodeSignatureCheckResult::localizationTable());
}

// Gives the value as text only when it is stored as a string. A missing key or another type gives
// an empty string, so a number 12 does not become "12" and its row is left out.
QString descriptionText(const QVariantMap &description, const QString &key)
{
    const QVariant value = description.value(key);
    return value.typeId() == QMetaType::QString ? value.toString() : QString();
}

} // namespace

QVZRActionDescription::QVZRActionDescription(const QVZRScriptActionInfo &info)
{
    const QVariantMap &merged = info.mergedLocalizedBundleInfoDictionary();
    const QVariant descriptionValue = merged.value(QStringLiteral("ZRDescription"));
    // A description of any type but a map counts as an empty one; the type texts worked out below
    // still appear then.
    const QVariantMap description
        = descriptionValue.typeId() == QMetaType::QVariantMap ? descriptionValue.toMap() : QVariantMap();
    const std::shared_ptr<QVZRScriptInfo> entry = info.defaultScriptInfo();

    m_summary = descriptionText(description, QStringLiteral("ZRSummary"));

    QString argumentType;
    // Text is tested before paths, so an entry that accepts both is shown as "Text".
    if (entry && entry->stringArgumentAcceptance() == QVZRArgumentAcceptanceAccepted)
        argumentType = QVLocalizedString(QStringLiteral("Text"));
    else if (entry && entry->pathArgumentAcceptance() == QVZRArgumentAcceptanceAccepted)
        argumentType = QVLocalizedString(QStringLiteral("File/Folder"));
    // A non-empty type implies that the entry exists, which is why it is used here without another
    // null check.
    if (!argumentType.isEmpty() && !entry->requiresArgument())
        argumentType = QStringLiteral("%1 (optional)").arg(argumentType);
    if (argumentType.isEmpty())
        argumentType = QVLocalizedString(QStringLiteral("None"));
    const QString argumentText = descriptionText(description, QStringLiteral("ZRArgument"));
    // With type "Text (optional)" and the wording "Words to find" this gives "(Text (optional))
    // Words to find". Both values go into one arg() call, so a "%1" inside the first is not
    // replaced by the second.
    m_argumentDescription
        = argumentText.isEmpty() ? argumentType : QStringLiteral("(%1) %2").arg(argumentType, argumentText);

    QString resultType;
    // Three outcomes: a known type, "None" when there is no entry or it returns nothing, and an
    // empty string when it returns something of another type. The empty case shows the bundle's
    // wording alone, or "Unspecified" without one.
    if (entry && entry->returnsResult()) {
        if (entry->resultType() == QVZRScriptResultTypeString)
            resultType = QVLocalizedString(QStringLiteral("Text"));
        else if (entry->resultType() == QVZRScriptResultTypePath)
            resultType = QVLocalizedString(QStringLiteral("File/Folder"));
    } else {
        resultType = QVLocalizedString(QStringLiteral("None"));
    }
    const QString resultText = descriptionText(description, QStringLiteral("ZRResult"));
    if (!resultText.isEmpty())
        m_resultDescription = resultType.isEmpty() ? resultText : QStringLiteral("(%1) %2").arg(resultType, resultText);
    else
        m_resultDescription = resultType.isEmpty() ? QVLocalizedString(QStringLiteral("Unspecified")) : resultType;

    m_requirements = descriptionText(description, QStringLiteral("ZRRequirements"));
    m_version = descriptionText(merged, QStringLiteral("CFBundleVersion"));
    m_copyright = descriptionText(merged, QStringLiteral("NSHumanReadableCopyright"));
    m_codeSignatureCheckResults = info.codeSignatureCheckResult();
}

QString QVZRActionDescription::validityDisplayString() const
{
    return QVCodeSignatureCheckResult::initWithDictionaryRepresentation(
               m_codeSignatureCheckResults.value_or(QVariantMap()))
        .validityDisplayString();
}

QVOrderedDictionary<QString, QVariant> QVZRActionDescription::labeledProperties(bool isBuiltIn) const
{
    QVOrderedDictionary<QString, QVariant> rows;
    const auto add = [&rows](const QString &label, const QString &text) {
        if (!text.isEmpty())
            rows.setObject(text, label);
    };
    add(QVLocalizedString(QStringLiteral("Requirements")), m_requirements);
    add(QVLocalizedString(QStringLiteral("Input")), m_argumentDescription);
    add(QVLocalizedString(QStringLiteral("Result")), m_resultDescription);
    if (!isBuiltIn)
        add(QVLocalizedString(QStringLiteral("Version")), m_version);
    // This check also guards the dereferences of the optional in the rows below.
    if (m_codeSignatureCheckResults && !m_codeSignatureCheckResults->isEmpty()) {
        add(codeSignatureLabel("Code Signature"), validityDisplayString());
        add(codeSignatureLabel("Code signed by"),
            descriptionText(*m_codeSignatureCheckResults, QStringLiteral("certificateSubjectDisplayString")));
        add(codeSignatureLabel("Certificate Issuer"),
            descriptionText(*m_codeSignatureCheckResults, QStringLiteral("certificateIssuerDisplayString")));
    }
    if (!isBuiltIn)
        add(QVLocalizedString(QStringLiteral("Copyright")), m_copyright);
    return rows;
}

QVZRItemList QVZRActionDescription::infoItems() const
{
    QVZRItemList items;
    const auto add = [&items](const QString &label, const QString &text) {
        if (!text.isEmpty())
            items.append(QVZRInfoItem::infoItemWithString(text, label));
    };
    add(QVLocalizedString(QStringLiteral("Description")), m_summary);
    add(QVLocalizedString(QStringLiteral("Requirements")), m_requirements);
    add(QVLocalizedString(QStringLiteral("Input")), m_argumentDescription);
    add(QVLocalizedString(QStringLiteral("Result")), m_resultDescription);
    add(QVLocalizedString(QStringLiteral("Version")), m_version);
    if (m_codeSignatureCheckResults && !m_codeSignatureCheckResults->isEmpty())
        add(codeSignatureLabel("Code Signature"), validityDisplayString());
    return items;
}

} // namespace zinnor

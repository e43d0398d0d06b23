/*
 * Gives actions their default texts, signature verdict, text input checks and sort order. Texts
 * start from nonLocalizedActionName() or className(), pass through the "Actions" table and meet in
 * actionDescription(), from which the item description, list subtitle, properties and info items
 * are read. The signature questions build on each other: the indexing rule says whether a
 * signature is required, codeSignatureCheckResults() supplies the validity, and
 * checkCodeSignature() turns a refusal into an alert. Subclasses change the outcome by overriding
 * the virtual steps. The bundle reviewer is shared by the whole process, while the collator behind
 * the name order exists once per thread.
 */
#include "QVZRAction.h"

#include "QVLocalization.h"
#include "QVModalAlert.h"
#include "QVZRActionsLogging.h"
#include "QVZRActionsRule.h"
#include "QVZRStringItem.h"
#include "QVZRTextInputHandler.h"
#include "QVZRWebSearchActionHandlerForMultipleSelection.h"

#include <QCollator>
#include <QDate>
#include <QLocale>

namespace zinnor {

QString QVZRAction::localizeString(const QString &key)
{
    return QVLocalizedStringFromTable(key, localizationTable());
}

QString QVZRAction::subcategoryName() const
{
    return QStringLiteral("Built-in Action");
}

QString QVZRAction::originalName() const
{
    // An empty name is handed back as it is, so the table is not searched for an empty key.
    const QString name = nonLocalizedActionName();
    return name.isEmpty() ? name : localizeString(name);
}

QString QVZRAction::actionDescriptionSummaryKey() const
{
    // className() is virtual, so a subclass gets its own key without overriding this:
    // QVZRScriptAction gives "ScriptActionDescription". A name without the prefix is kept whole.
    QString name = className();
    if (name.startsWith(QLatin1String("QVZR")))
        name.remove(0, 4);
    return name + QStringLiteral("Description");
}

QString QVZRAction::localizedActionDescriptionSummary() const
{
    const QString key = actionDescriptionSummaryKey();
    const QString summary = localizeString(key);
    // A failed lookup shows itself either as the key echoed back or as text beginning with the
    // missing-key marker. Both become a null string, which actionDescription() takes as the sign
    // to use its fallback texts.
    return summary == key || summary.startsWith(QVMissingKeyMarker) ? QString() : summary;
}

QVZRActionDescription QVZRAction::actionDescription() const
{
    QVZRActionDescription description;
    const QString summary = localizedActionDescriptionSummary();
    if (!summary.isEmpty()) {
        description.setSummary(summary);
        description.setArgumentDescription(QVLocalizedString(QStringLiteral("None")));
        description.setResultDescription(QVLocalizedString(QStringLiteral("None")));
    } else {
        description.setSummary(localizeString(QStringLiteral("No description available.")));
        description.setArgumentDescription(localizeString(QStringLiteral("n/a")));
        description.setResultDescription(localizeString(QStringLiteral("n/a")));
    }
    // The year is read on each call, so a process that runs past New Year shows the new one.
    description.setCopyright(QStringLiteral("Copyright © the Zinnor developers, %1").arg(QDate::currentDate().year()));
    return description;
}

QString QVZRAction::itemDescription() const
{
    return actionDescription().summary();
}

QVOrderedDictionary<QString, QVariant> QVZRAction::labeledProperties() const
{
    return actionDescription().labeledProperties(isBuiltInAction());
}

bool QVZRAction::isCodeSignatureRequired() const
{
    // With no indexing rule, or a rule of another class, the cast gives null and no signature is
    // required.
    const auto rule = std::dynamic_pointer_cast<QVZRActionsRule>(indexingRule());
    return rule && rule->isCodeSignatureRequired();
}

std::optional<QVariantMap> QVZRAction::codeSignatureCheckResults() const
{
    // Stored as quint64 under the key that isCodeSignatureValid() and checkCodeSignature() read;
    // an override has to keep the key "validity" and the value 1 for valid.
    return QVariantMap{{QStringLiteral("validity"), quint64(1)}};
}

bool QVZRAction::isCodeSignatureValid() const
{
    const std::optional<QVariantMap> results = codeSignatureCheckResults();
    // Missing results, or a map without the key (which reads as 0), count as not valid.
    return results && results->value(QStringLiteral("validity")).toULongLong() == 1;
}

bool QVZRAction::isCodeSignatureSatisfying() const
{
    return !isCodeSignatureRequired() || isCodeSignatureValid();
}

// Picks the message by range and the additional information by exact value, so the two can differ
// in detail. Validity 3 gives the SignatureInvalid message with ResourcesInvalidOrModified; 0
// gives UnidentifiedDeveloper with Unknown; 1, and values above 7, give ValidationError with
// Unknown.
std::pair<QString, QString> QVZRAction::invalidCodeSignatureAlertTexts(quint64 validity, const QString &name)
{
    QString messageKey;
    if (validity > 7)
        messageKey = QStringLiteral("InvalidCodeSignatureMessage_ValidationError %@");
    else if (validity == 0 || (validity >= 4 && validity <= 7))
        messageKey = QStringLiteral("InvalidCodeSignatureMessage_UnidentifiedDeveloper %@");
    else if (validity == 2 || validity == 3)
        messageKey = QStringLiteral("InvalidCodeSignatureMessage_SignatureInvalid %@");
    else
        messageKey = QStringLiteral("InvalidCodeSignatureMessage_ValidationError %@");

    QString infoKey;
    switch (validity) {
    case 2:
        infoKey = QStringLiteral("InvalidCodeSignatureAdditionalInfo_Action_CodeOrSignatureModified");
        break;
    case 3:
        infoKey = QStringLiteral("InvalidCodeSignatureAdditionalInfo_Action_ResourcesInvalidOrModified");
        break;
    case 4:
        infoKey = QStringLiteral("InvalidCodeSignatureAdditionalInfo_Action_CodeNotSigned");
        break;
    case 5:
        infoKey = QStringLiteral("InvalidCodeSignatureAdditionalInfo_Action_AdHocSigned");
        break;
    case 6:
        infoKey = QStringLiteral("InvalidCodeSignatureAdditionalInfo_Action_UntrustedCertificate");
        break;
    case 7:
        infoKey = QStringLiteral("InvalidCodeSignatureAdditionalInfo_Revoked");
        break;
    default:
        infoKey = QStringLiteral("InvalidCodeSignatureAdditionalInfo_Action_Unknown");
        break;
    }
    // The name goes in after the lookup because "%@" is part of the table key; replacing it
    // earlier would search for a key that contains the action's name.
    const QString message = localizeString(messageKey).replace(QStringLiteral("%@"), name);
    // The two-argument arg() fills both places in one pass, so a "%2" inside the first text is not
    // taken for a placeholder.
    const QString informative
        = QStringLiteral("%1\n\n%2")
              .arg(localizeString(infoKey), localizeString(QStringLiteral("InvalidCodeSignatureInfo")));
    return {message, informative};
}

namespace {

QVZRAction::BundleReviewer &bundleReviewer()
{
    // Built on first use, so a caller during static initialization finds it ready. It starts as an
    // empty function, which tests false and keeps "Review…" out of the alert.
    static QVZRAction::BundleReviewer reviewer;
    return reviewer;
}

} // namespace

void QVZRAction::setBundleReviewer(BundleReviewer reviewer)
{
    // Replaces the previous reviewer; passing an empty function takes the button away again. No
    // lock is held here.
    bundleReviewer() = std::move(reviewer);
}

bool QVZRAction::checkCodeSignature()
{
    if (isCodeSignatureSatisfying())
        return true;
    const std::optional<QVariantMap> results = codeSignatureCheckResults();
    // Absent results become validity 0, which selects the unidentified-developer message.
    const quint64 validity = results ? results->value(QStringLiteral("validity")).toULongLong() : 0;
    const auto [message, informative] = invalidCodeSignatureAlertTexts(validity, originalName());
    QVAlertRequest request;
    request.style = QVAlertRequest::Style::critical;
    request.messageText = message;
    request.informativeText = informative;
    request.buttonTitles = {QVLocalizedString(QStringLiteral("OK"))};
    const QString bundle = reviewableBundlePath();
    const bool reviewable = bundleReviewer() && !bundle.isEmpty();
    // The order of the buttons matters: "OK" has index 0 and "Review…", appended after it, index
    // 1, the answer tested below.
    if (reviewable)
        request.buttonTitles.append(QVLocalizedString(QStringLiteral("Review…")));
    // The reviewer's answer becomes the result directly; the signature is not checked a second
    // time here. Every other answer refuses the action.
    if (QVRunModalAlert(request) == 1 && reviewable)
        return bundleReviewer()(bundle, reviewableBundleIdentifier());
    return false;
}

QString QVZRAction::openActionName() const
{
    return QVLocalizedString(QStringLiteral("Open"));
}

QVZRActionResponse QVZRAction::openInDisplayContext(const QVZRDisplayContext *context,
                                                    const std::shared_ptr<QVZRItem> &argument,
                                                    QVZRLaunchOptions options, QVZRItemList *items)
{
    // Tested before the base class opens anything, so an action without its handler fails with no
    // items touched.
    if (!checkTextInputHandler())
        return QVZRActionResponseFailed;
    return QVZRItem::openInDisplayContext(context, argument, options, items);
}

bool QVZRAction::checkTextInputHandler() const
{
    const QString handlerClass = defaultTextInputHandlerClass();
    // A null class name means that the action takes no text input and passes. The test is for
    // null, not empty: an empty but non-null name still needs a handler.
    if (handlerClass.isNull() || defaultTextInputHandler())
        return true;
    qCWarning(lcActions).noquote() << QStringLiteral("no text input for %1").arg(handlerClass);
    return false;
}

QVZRActionResponse QVZRAction::enterTextInput(const std::shared_ptr<QVZRItem> &argument) const
{
    const std::shared_ptr<QVZRTextInputHandler> handler = defaultTextInputHandler();
    if (!handler) {
        // Called for its log line alone; the result is ignored because the failure is already
        // known.
        checkTextInputHandler();
        return QVZRActionResponseFailed;
    }
    // The cast gives null both for a missing argument and for one that is not a string item.
    // Neither is an error: the history stays as it is and text input is still entered.
    if (const auto *text = dynamic_cast<const QVZRStringItem *>(argument.get()))
        handler->registerTextInputHistoryString(text->string());
    return QVZRActionResponseEnterText;
}

QString QVZRAction::actionHandlerClassForMultipleSelection() const
{
    // Web searches share one handler for several selected items; other categories keep the item
    // default.
    if (actionCategory() == QLatin1String("web-search"))
        return QVZRWebSearchActionHandlerForMultipleSelection::staticClassName();
    return QVZRItem::actionHandlerClassForMultipleSelection();
}

QString QVZRAction::iconName(bool highlighted) const
{
    Q_UNUSED(highlighted)
    return QStringLiteral("ActionTemplate");
}

QString QVZRAction::itemListSubtitleForDisplayContext(const QVZRDisplayContext *context, QVRange *emphasizedRange) const
{
    Q_UNUSED(context)
    Q_UNUSED(emphasizedRange)
    return actionDescription().summary();
}

QString QVZRAction::showChildrenActionName() const
{
    return QVLocalizedString(QStringLiteral("Browse %@")).replace(QStringLiteral("%@"), displayName());
}

QVZRItemList QVZRAction::additionalInfoItems() const
{
    return actionDescription().infoItems();
}

// Negative, zero or positive, as with other comparisons. Numeric mode puts "Item 2" before "Item
// 10", and "mail" and "Mail" compare as equal. The collator is made at a thread's first call, so a
// later change of the system locale does not reach that thread.
int QVZRAction::localizedStandardCompare(const QString &a, const QString &b)
{
    // A collator is not safe to share between threads (the scanner sorts on
    // the indexing thread).
    thread_local const QCollator collator = [] {
        const QLocale system = QLocale::system();
        QCollator made(system.language() == QLocale::C ? QLocale(QLocale::English, QLocale::UnitedStates) : system);
        made.setNumericMode(true);
        made.setCaseSensitivity(Qt::CaseInsensitive);
        return made;
    }();
    return collator.compare(a, b);
}

bool QVZRAction::associatedActionLessThan(const QVZRAction &a, const QVZRAction &b)
{
    // Names are compared only when the precedences are equal. With (1, "Alpha"), (0, "Item 10")
    // and (0, "Item 2") the order is Item 2, Item 10, Alpha. Two actions equal in both are not
    // less than each other either way, as a sort requires.
    if (a.associatedApplicationSortPrecedence() != b.associatedApplicationSortPrecedence())
        return a.associatedApplicationSortPrecedence() < b.associatedApplicationSortPrecedence();
    return localizedStandardCompare(a.displayName(), b.displayName()) < 0;
}

} // namespace zinnor

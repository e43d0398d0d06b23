// The base of every action: an item that is indexed by the actions rule,
// found by abbreviation, listed under the category "Action", run by opening
// it (with or without an argument item) and sent other items. It supplies
// the action's names (English in nonLocalizedActionName(), shown through the
// "Actions" string table), its description, icon, the signature verdict that
// decides whether it may run, and the application it is listed under. The
// built-in actions subclass it directly; QVZRScriptAction makes actions of
// action bundles.
//
// Built-in actions are made by class name through QVZRActionFactory (the
// action scanner lists them in its order and skips names nobody
// registered).
#pragma once

#include "QVClassRegistry.h"
#include "QVZRBaseRatings.h"
#include "QVZRActionDescription.h"
#include "QVZRItem.h"

#include <functional>

namespace zinnor {

class QVZRAction : public QVZRItem
{
public:
    static QString staticClassName() { return QStringLiteral("QVZRAction"); }
    QString className() const override { return staticClassName(); }

    // A new action of the class T with the parent and no locator.
    template<class T> static std::shared_ptr<T> actionWithParent(const std::shared_ptr<QVZRObject> &parent)
    {
        return QVZRItem::create<T>(parent, QString());
    }

    static QString localizationTable() { return QStringLiteral("Actions"); }
    // A key of the "Actions" table.
    static QString localizeString(const QString &key);

    QString categoryName() const override { return QStringLiteral("Action"); }
    float baseRatingAdjustment() const override { return QVZRBaseRating::action; }
    QString subcategoryName() const override;
    // The English name through the "Actions" table.
    QString originalName() const override;
    virtual bool isBuiltInAction() const { return true; }

    // "<class name without QVZR>Description".
    virtual QString actionDescriptionSummaryKey() const;
    // The summary key's text in the "Actions" table; null when it has none.
    virtual QString localizedActionDescriptionSummary() const;
    virtual QVZRActionDescription actionDescription() const;
    QString itemDescription() const override;
    QVOrderedDictionary<QString, QVariant> labeledProperties() const override;

    // Only an action whose signature satisfies the requirement is valid.
    bool isValid() const override { return isCodeSignatureSatisfying(); }
    // "web-search" for the web searches; null here.
    virtual QString actionCategory() const { return QString(); }

    // The actions rule's signature switch.
    virtual bool isCodeSignatureRequired() const;
    // The check results; a built-in action is always valid.
    virtual std::optional<QVariantMap> codeSignatureCheckResults() const;
    bool isCodeSignatureValid() const;
    bool isCodeSignatureSatisfying() const;
    // Whether the action may run; otherwise shows the invalid-signature
    // alert and answers false. Asked before an action is run or browsed.
    virtual bool checkCodeSignature();
    // The message and informative text of the invalid-signature alert for
    // the validity ("…%@" formatted with the name).
    static std::pair<QString, QString> invalidCodeSignatureAlertTexts(quint64 validity, const QString &name);
    // The bundle the user may review and allow when the check fails (a
    // script action's, not built in); null when none.
    virtual QString reviewableBundlePath() const { return QString(); }
    virtual QString reviewableBundleIdentifier() const { return QString(); }
    // Shows a bundle for review; true when the user allowed it (its approval
    // is recorded). With one installed, the refusal alert offers "Review…".
    using BundleReviewer = std::function<bool(const QString &bundlePath, const QString &bundleIdentifier)>;
    static void setBundleReviewer(BundleReviewer reviewer);

    // The default open of items, but an action whose text input handler
    // this build cannot make beeps (-1) and logs "no text input for <class>".
    QVZRActionResponse openInDisplayContext(const QVZRDisplayContext *context, const std::shared_ptr<QVZRItem> &argument,
                                            QVZRLaunchOptions options, QVZRItemList *items) override;
    // Whether the action's text input handler can be made; logs "no text
    // input for <class>" when not.
    bool checkTextInputHandler() const;
    // Opens the action's text input: the argument's text, when it has one,
    // goes into the input's history; -1 (logged) when the handler cannot be
    // made.
    QVZRActionResponse enterTextInput(const std::shared_ptr<QVZRItem> &argument) const;
    QString openActionName() const override;
    bool isPotentialSendToTargetItem() const override { return true; }
    QString indexTableActionName() const override { return QString(); }
    QString actionHandlerClassForMultipleSelection() const override;
    QString iconName(bool highlighted) const override;
    QString itemListSubtitleForDisplayContext(const QVZRDisplayContext *context,
                                              QVRange *emphasizedRange) const override;
    QString showChildrenActionName() const override;
    QVZRItemList additionalInfoItems() const override;

    // The desktop id of the application the action is listed under.
    virtual QString associatedApplication() const { return QString(); }
    virtual qint64 associatedApplicationSortPrecedence() const { return 0; }
    // The file manager's order of names: case-insensitive, numbers by value,
    // the user's locale (English under the C locale, which knows no numbers).
    static int localizedStandardCompare(const QString &a, const QString &b);
    // Lower precedence first, then by shown name.
    static bool associatedActionLessThan(const QVZRAction &a, const QVZRAction &b);
};

// Makes built-in actions by class name with their parent.
using QVZRActionFactory = QVClassRegistry<QVZRAction, std::shared_ptr<QVZRObject>>;

} // namespace zinnor

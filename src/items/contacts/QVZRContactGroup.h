// One group of the user's address book (a CATEGORIES value, a group card or
// a mailing list of the address book): a distinct group of contact items.
// Opening it writes a new e-mail to its members, sending files or text to it
// makes them the content of such an e-mail. Made by the contacts scanner.
#pragma once

#include "QVZRDistinctItemGroup.h"

namespace zinnor {

class QVZRContactGroup : public QVZRDistinctItemGroup
{
public:
    using QVZRDistinctItemGroup::QVZRDistinctItemGroup;

    static QString staticClassName() { return QStringLiteral("QVZRContactGroup"); }
    QString className() const override { return staticClassName(); }
    QString categoryName() const override { return QStringLiteral("Contact Group"); }
    QString itemNotation() const override { return QStringLiteral("contact"); }
    qint64 sortPrecedence() const override { return 2; }

    QString groupIdentifier() const { return resourceLocator(); }
    // "mailto:" with the group's name as path.
    QUrl URL() const override;
    QString iconName(bool highlighted) const override;
    // "Group" while a contact is browsed and list subtitles are off.
    void getItemListExtraDetails(QString *details, double *truncatability, QVariantMap *proposedAttributes,
                                 const QVZRDisplayContext *context) const override;
    QString openActionName() const override;
    bool canBeRevealed() const override { return true; }
    QVZRActionResponse revealWithOptions(QVZRLaunchOptions options) override;
    QString revealActionName() const override;
    bool isPotentialSendToTargetItem() const override { return true; }
    QString sendToActionNameForSourceItem(const std::shared_ptr<QVZRItem> &sourceItem,
                                          Qt::KeyboardModifiers modifiers) const override;
    std::shared_ptr<QVZRItem> sendToArgumentForTargetApplication(const QString &applicationPath) const override;
    // Without argument the "mailto:" URL item opens; with one, its files or
    // text go to the members' preferred addresses (-1 when none has one).
    QVZRActionResponse openInDisplayContext(const QVZRDisplayContext *context,
                                            const std::shared_ptr<QVZRItem> &argument, QVZRLaunchOptions options,
                                            QVZRItemList *items) override;
    QList<QUrl> quickLookURLs() const override;
    QString showChildrenActionName() const override;
};

} // namespace zinnor

// The item of one e-mail address: typed or pasted text that is an address,
// a "mailto:" URL, a contact's address, an address the user wrote to before.
// Opening it starts a new e-mail in the user's mail client, with the owner's
// name in front of the address when the user wants it; sending text or
// files to it (or to several addresses and contacts at once) addresses a new
// e-mail with that content; browsing its information lists the address, the
// address with the name and its domain, whose entry browses every indexed
// address of the domain. Made by the factories
// (QVZRItemFactories::emailItemWithParent) and the contacts scanner.
#pragma once

#include "QVZRBaseRatings.h"
#include "QVZRContactDetailItem.h"

namespace zinnor {

class QVZREmailItem : public QVZRContactDetailItem
{
public:
    // An item of the address (the resource locator); an empty name becomes
    // the address, a name ending in ":" loses that character.
    static std::shared_ptr<QVZREmailItem> emailItemWithParent(const std::shared_ptr<QVZRObject> &parent,
                                                              const QString &name, const QString &emailAddress,
                                                              const QString &label);

    using QVZRContactDetailItem::QVZRContactDetailItem;

    static QString staticClassName() { return QStringLiteral("QVZREmailItem"); }
    QString className() const override { return staticClassName(); }
    float baseRatingAdjustment() const override { return QVZRBaseRating::emailItem; }
    QString categoryName() const override { return QStringLiteral("Email Address"); }

    // The name of an address without owner: localized "Email Address".
    static QString defaultName();
    // The address as the scanner or the user gave it.
    QString emailAddress() const { return resourceLocator(); }
    // With the flag, "Name <address>" with the owner's name as a display
    // name that a mail program reads as one name (quoted where it holds
    // special characters, line breaks removed); the plain address when the
    // name is the default one, equals the address, or the locator holds
    // several addresses.
    QString labeledEmailAddress(bool withRealName) const;
    // The same with the user default "AddRealNameToEmailAddress" (on unless
    // set off).
    QString labeledEmailAddress() const;
    static bool addsRealNameToEmailAddress();
    // "mailto:" and the percent-encoded addresses joined by ","; a name
    // holding a comma is put in double quotes unless it is quoted already.
    // Empty when no URL can be made.
    static QUrl mailtoURLWithLabeledEmailAddresses(const QStringList &addresses);
    static QUrl mailtoURLWithEmailAddresses(const QStringList &addresses)
    {
        return mailtoURLWithLabeledEmailAddresses(addresses);
    }
    QUrl labeledMailtoURL(bool withRealName) const;

    // The "mailto:" URL of the plain address; empty when none can be made.
    QUrl URL() const override;
    bool isValid() const override { return !URL().isEmpty(); }
    QString primaryDetail() const override { return emailAddress(); }
    QString inspectorDetailsLabel() const override { return localizedCategoryName(); }
    QString inspectorDetailsString() const override { return emailAddress(); }
    QString toolTip() const override { return emailAddress(); }
    QString pasteboardString() const override { return emailAddress(); }
    QUrl pasteboardURL() const override { return URL(); }
    QString subtitleForDisplayContext(const QVZRDisplayContext *context) const override;
    QString iconName(bool highlighted) const override;
    // The text after the first "@"; the whole address without one.
    QString emailDomain() const override;
    bool isPotentialSendToTargetItem() const override { return true; }
    // The URL item of the labelled "mailto:" URL.
    std::shared_ptr<QVZRItem> sendToArgumentForTargetApplication(const QString &applicationPath) const override;
    // Opens the item alone through openItems().
    QVZRActionResponse openInDisplayContext(const QVZRDisplayContext *context,
                                            const std::shared_ptr<QVZRItem> &argument, QVZRLaunchOptions options,
                                            QVZRItemList *items) override;
    QString openActionName() const override;
    QString actionHandlerClassForMultipleSelection() const override { return staticClassName(); }
    static bool acceptsArgumentWhenOpeningMultipleSelection() { return true; }
    // The e-mail item that stands for the item: the item itself, a
    // contact's primary e-mail item; null for others.
    static std::shared_ptr<QVZREmailItem> emailItemForItem(const std::shared_ptr<QVZRItem> &item);
    // One new e-mail to the labelled addresses of the items (contacts
    // without address are left out): without argument through the mail
    // handler of "mailto:" URLs, with one its files attached or its text as
    // body. -1 without any address.
    static QVZRActionResponse openItems(const QVZRItemList &items, const QVZRDisplayContext *context,
                                        const std::shared_ptr<QVZRItem> &argument, QVZRLaunchOptions options,
                                        QVZRItemList *returnedItems);
    static QVZRActionResponse openEmailAddresses(const QStringList &addresses,
                                                 const std::shared_ptr<QVZRItem> &argument,
                                                 QVZRLaunchOptions options);
    // "Email to %lu Recipients" for a count other than one, else "Email to
    // “name”" (the address for an address without owner).
    static QString sendToActionNameForSourceItem(const std::shared_ptr<QVZRItem> &sourceItem,
                                                 const QVZRItemList &targetItems, Qt::KeyboardModifiers modifiers);
    QString sendToActionNameForSourceItem(const std::shared_ptr<QVZRItem> &sourceItem,
                                          Qt::KeyboardModifiers modifiers) const override;
    QString textSearchTitle() const override;
    QString defaultTextInputHandlerClass() const override;
    // Sends the typed text to the labelled address: 0x400 (done) when the
    // mail client took it, else 1.
    quint64 commitTextInputWithString(const QString &string, QVZRLaunchOptions options, QVZRItemList *items) override;
    QString copyActionSubject() const override;
    QString alternativeCopyActionSubject() const override;
    // The labelled address as text and the plain "mailto:" URL.
    bool writeAlternateContentToPasteboard(QVPasteboard &pasteboard) const override;
    // While information is browsed: whether the domain holds two indexed
    // addresses or more.
    bool hasChildrenForDisplayContext(const QVZRDisplayContext *context, quint64 browseOptions) const override;
    // Every indexed e-mail item of the domain or of the same name, by name.
    QVZRItemList children(quint64 browseOptions = 0, std::shared_ptr<QVZRItem> *preferred = nullptr) const override;
    // The address, the labelled address and the browsable domain.
    QVZRItemList additionalInfoItems() const override;
};

// An address the user wrote e-mail to that is on no card; its parent is the
// contacts rule, it has no label.
class QVZRPreviousRecipientItem : public QVZREmailItem
{
public:
    static std::shared_ptr<QVZRPreviousRecipientItem>
    previousRecipientItemWithParent(const std::shared_ptr<QVZRObject> &parent, const QString &name,
                                    const QString &emailAddress);

    using QVZREmailItem::QVZREmailItem;

    static QString staticClassName() { return QStringLiteral("QVZRPreviousRecipientItem"); }
    QString className() const override { return staticClassName(); }
    QString categoryName() const override { return QStringLiteral("Previous Recipient"); }
    // Also in the "Email Address" category.
    QStringList categoryNames(qsizetype maxCount) const override;
    QString inspectorDetailsLabel() const override;
    QString iconName(bool highlighted) const override;
};

// The owner's name as a display name of RFC 5322: line breaks become
// spaces, and a name with characters that a mail program would read as
// structure (",", "<", "\"", "@" …) is put in double quotes with "\"" and
// "\\" escaped. Such a name never adds a recipient.
QString QVZREmailDisplayName(const QString &name);

} // namespace zinnor

// The item of one e-mail address: typed or pasted text that is an address,
// a "mailto:" URL, a contact's address. Opening it starts a new e-mail in
// the user's mail client; browsing its information counts on its domain.
// Made by the factories (QVZRItemFactories::emailItemWithParent) and the
// contacts scanner.
#pragma once

#include "QVZRBaseRatings.h"
#include "QVZRContactDetailItem.h"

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
    // "mailto:" and the percent-encoded addresses joined by ",".
    static QUrl mailtoURLWithEmailAddresses(const QStringList &addresses);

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
    // Opens the mail client's new e-mail to the address; -1 with an argument
    // (sending content waits for the contacts items).
    QVZRActionResponse openInDisplayContext(const QVZRDisplayContext *context,
                                            const std::shared_ptr<QVZRItem> &argument, QVZRLaunchOptions options,
                                            QVZRItemList *items) override;
};

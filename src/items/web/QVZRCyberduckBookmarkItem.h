// One saved site of the file-transfer client's Site Manager: its name, the
// server's address as a URL ("sftp://deploy@host:2222/srv/www") and its place
// in the Site Manager, the locator ("0/Team/Prod": the folders and the site's
// name, "/" and "\" in a name escaped by "\"). Opening starts the client on
// that site ("filezilla --site=<locator>"), so it connects with what it keeps
// (the password stays with the client: it never reaches Zinnor). Made by the
// sites scanner, parent the sites rule.
#pragma once

#include "QVZRBaseRatings.h"
#include "QVZRNamedItem.h"

namespace zinnor {

class QVZRCyberduckBookmarkItem : public QVZRNamedItem
{
public:
    using QVZRNamedItem::QVZRNamedItem;

    // The desktop file id of the client that opens the sites.
    static QString clientApplicationIdentifier() { return QStringLiteral("filezilla.desktop"); }

    static QString staticClassName() { return QStringLiteral("QVZRCyberduckBookmarkItem"); }
    QString className() const override { return staticClassName(); }
    float baseRatingAdjustment() const override { return QVZRBaseRating::cyberduckBookmarkItem; }
    QString itemIdentifierPrefix() const override { return staticClassName(); }
    QString categoryName() const override { return QStringLiteral("FileZilla Site"); }

    // Sets the URL string and the icon name (after QVZRItem::create).
    void setURLString(const QString &URLString) { m_URLString = URLString; }
    void setBookmarkIconName(const QString &iconName) { m_iconName = iconName; }
    const QString &URLString() const { return m_URLString; }

    // The base merge; then the other item's URL string when it differs.
    void mergeWithItem(const std::shared_ptr<QVZRItem> &item, QVZRRegisteredObjects &registeredObjects) override;

    QUrl URL() const override;
    QString primaryDetail() const override { return m_URLString; }
    QString inspectorDetailsString() const override { return m_URLString; }
    QString itemListSubtitleForDisplayContext(const QVZRDisplayContext *context,
                                              QVRange *emphasizedRange) const override;
    QString pasteboardString() const override { return m_URLString; }
    QString inspectorDetailsLabel() const override;
    QString copyActionSubject() const override;
    QString subtitleForDisplayContext(const QVZRDisplayContext *context) const override;
    QString iconName(bool highlighted) const override;
    QString openActionName() const override;
    // Starts the client on the site: 0; with an argument, or when the client
    // is missing or does not start, -1 and a beep.
    QVZRActionResponse openInDisplayContext(const QVZRDisplayContext *context,
                                            const std::shared_ptr<QVZRItem> &argument, QVZRLaunchOptions options,
                                            QVZRItemList *items) override;
    // The URL, labelled "URL" (info type 4).
    QVZRItemList additionalInfoItems() const override;

private:
    QString m_URLString;
    QString m_iconName;
};

} // namespace zinnor

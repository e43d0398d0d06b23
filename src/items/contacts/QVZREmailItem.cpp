#include "QVZREmailItem.h"

#include "QVLocalization.h"
#include "QVZRURLItem.h"

std::shared_ptr<QVZREmailItem> QVZREmailItem::emailItemWithParent(const std::shared_ptr<QVZRObject> &parent,
                                                                  const QString &name, const QString &emailAddress,
                                                                  const QString &label)
{
    QString realName = name.isEmpty() ? emailAddress : name;
    if (realName.endsWith(u':'))
        realName.chop(1);
    return QVZRItem::create<QVZREmailItem>(parent, emailAddress, realName, label);
}

QString QVZREmailItem::defaultName()
{
    return QVLocalizedString(QStringLiteral("Email Address"));
}

QUrl QVZREmailItem::mailtoURLWithEmailAddresses(const QStringList &addresses)
{
    QUrl url;
    url.setScheme(QStringLiteral("mailto"));
    url.setPath(addresses.join(u','), QUrl::DecodedMode);
    return url.isValid() && !addresses.join(QString()).isEmpty() ? url : QUrl();
}

QUrl QVZREmailItem::URL() const
{
    return mailtoURLWithEmailAddresses({emailAddress()});
}

QString QVZREmailItem::subtitleForDisplayContext(const QVZRDisplayContext *context) const
{
    return titleForDisplayContext(context) == emailAddress() ? localizedCategoryName() : emailAddress();
}

QString QVZREmailItem::iconName(bool highlighted) const
{
    Q_UNUSED(highlighted)
    return QStringLiteral("Contacts/EmailColored");
}

QString QVZREmailItem::emailDomain() const
{
    const QString address = emailAddress();
    const qsizetype at = address.indexOf(u'@');
    return at < 0 ? address : address.mid(at + 1);
}

QVZRActionResponse QVZREmailItem::openInDisplayContext(const QVZRDisplayContext *context,
                                                       const std::shared_ptr<QVZRItem> &argument,
                                                       QVZRLaunchOptions options, QVZRItemList *items)
{
    Q_UNUSED(context)
    Q_UNUSED(items)
    if (argument)
        return QVZRActionResponseFailed;
    const QUrl url = URL();
    if (url.isEmpty())
        return QVZRActionResponseFailed;
    return QVZRURLItem::openURLString(url.toString(QUrl::FullyEncoded), QString(), options,
                                      QVZRItemSource::OutsideData);
}

/*
 * Turns the chat names and social profiles of a contact card into items that can be opened and
 * sent to applications. Both kinds keep their identity in one resource locator, service and name
 * joined by a colon, which the factories build and the accessors split again at the first colon. A
 * chat name derives its URL from those two halves on every call, while a profile stores the URL it
 * was given and uses the locator for its names, icon and category. A chat name with an empty URL,
 * or a profile with an empty URL string, fails to open and sends null.
 */
#include "QVZRBuddyItem.h"

#include "QVLocalization.h"
#include "QVStringTransformations.h"
#include "QVZRURLItem.h"

namespace zinnor {

namespace {

// A locator without a colon comes back whole, so it counts as a service with no name; afterColon()
// answers null for it.
QString beforeColon(const QString &locator)
{
    const qsizetype colon = locator.indexOf(u':');
    return colon < 0 ? locator : locator.left(colon);
}

// Splits at the first colon, so later colons stay in the name: "sip:a:b" gives "a:b" here and
// "sip" from beforeColon(). Both helpers must keep using the same colon.
QString afterColon(const QString &locator)
{
    const qsizetype colon = locator.indexOf(u':');
    return colon < 0 ? QString() : locator.mid(colon + 1);
}

std::shared_ptr<QVZRItem> urlItem(const QString &string)
{
    return QVZRItem::create<QVZRURLItem>(nullptr, string);
}

} // namespace

// ---------------------------------------------------------------------------
// Chat names.

std::shared_ptr<QVZRBuddyItem> QVZRBuddyItem::buddyItemWithParent(const std::shared_ptr<QVZRObject> &parent,
                                                                  const QString &name, const QString &protocol,
                                                                  const QString &screenName, const QString &label)
{
    // The protocol must not contain a colon, or protocol() and screenName() would split the
    // locator in the wrong place. The label is stored too, but label() answers the protocol.
    return QVZRItem::create<QVZRBuddyItem>(parent, protocol + u':' + screenName, name, label);
}

// Entries must be lower case, because URL() looks up QUrl::scheme(), which is lower case, with an
// exact comparison. A service that is newly mapped in URL() also needs its scheme here, or its URL
// is discarded.
const QStringList &QVZRBuddyItem::chatURLSchemes()
{
    static const QStringList schemes{QStringLiteral("aim"),   QStringLiteral("ymsgr"), QStringLiteral("xmpp"),
                                     QStringLiteral("icq"),   QStringLiteral("skype"), QStringLiteral("msnim"),
                                     QStringLiteral("gg"),    QStringLiteral("sip")};
    return schemes;
}

QString QVZRBuddyItem::screenName() const
{
    return afterColon(resourceLocator());
}

QString QVZRBuddyItem::protocol() const
{
    return beforeColon(resourceLocator());
}

// Maps the service to its scheme and puts the encoded screen name into that scheme's pattern. For
// the locator "Jabber:a+b" the service becomes "jabber", the name "a%2Bb" and the result
// "xmpp:a%2Bb?message". A service without a branch is tried as a scheme itself, so "skype" works
// unmapped.
QUrl QVZRBuddyItem::URL() const
{
    // Lower case lets the comparisons below match however the card spells the service, such as
    // "AIM" or "GoogleTalk".
    const QString service = protocol().toLower();
    QString name = QString::fromLatin1(QUrl::toPercentEncoding(screenName(), "!$'()*,;=:@/?"));
    name.replace(u'+', QLatin1String("%2B"));
    name.replace(u'&', QLatin1String("%26"));
    QString text;
    if (service == QLatin1String("aim"))
        text = QStringLiteral("aim:goim?screenname=") + name;
    else if (service == QLatin1String("yahoo"))
        text = QStringLiteral("ymsgr:sendim?") + name;
    else if (service == QLatin1String("jabber") || service == QLatin1String("googletalk")
             || service == QLatin1String("google talk") || service == QLatin1String("xmpp"))
        text = QStringLiteral("xmpp:%1?message").arg(name);
    else if (service == QLatin1String("msn"))
        text = QStringLiteral("msnim:chat?contact=") + name;
    else if (service == QLatin1String("gadugadu"))
        text = QStringLiteral("gg:") + name;
    else
        text = service + u':' + name;
    // Strict parsing refuses malformed text instead of repairing it. The scheme test then limits
    // the last branch above, where the card's own service text becomes the scheme: "http" would
    // parse, but it is not in the list and gives an empty URL.
    const QUrl url(text, QUrl::StrictMode);
    if (!url.isValid() || !chatURLSchemes().contains(url.scheme()))
        return QUrl();
    return url;
}

QString QVZRBuddyItem::iconName(bool highlighted) const
{
    Q_UNUSED(highlighted)
    return QStringLiteral("Contacts/SocialProfile");
}

std::shared_ptr<QVZRItem> QVZRBuddyItem::sendToArgumentForTargetApplication(const QString &applicationPath) const
{
    Q_UNUSED(applicationPath)
    const QUrl url = URL();
    // The encoded form keeps escapes such as "%2B" intact when the string is parsed as a URL
    // again.
    return url.isEmpty() ? nullptr : urlItem(url.toString(QUrl::FullyEncoded));
}

QVZRActionResponse QVZRBuddyItem::openInDisplayContext(const QVZRDisplayContext *context,
                                                       const std::shared_ptr<QVZRItem> &argument,
                                                       QVZRLaunchOptions options, QVZRItemList *items)
{
    Q_UNUSED(context)
    Q_UNUSED(items)
    if (argument)
        return QVZRActionResponseFailed;
    // The URL is built before anything is launched, so a service without chat scheme fails here
    // with no side effect.
    const QUrl url = URL();
    if (url.isEmpty())
        return QVZRActionResponseFailed;
    // The text of this URL stems from the contact card, hence the source passed along is
    // OutsideData.
    return QVZRURLItem::openURLString(url.toString(QUrl::FullyEncoded), QString(), options,
                                      QVZRItemSource::OutsideData);
}

QString QVZRBuddyItem::openActionName() const
{
    return QVLocalizedString(QStringLiteral("Invite to Chat"));
}

QString QVZRBuddyItem::copyActionSubject() const
{
    return QVLocalizedString(QStringLiteral("Screen Name"));
}

// ---------------------------------------------------------------------------
// Profiles.

std::shared_ptr<QVZRSocialProfileItem>
QVZRSocialProfileItem::socialProfileItemWithParent(const std::shared_ptr<QVZRObject> &parent, const QString &name,
                                                   const QString &URLString, const QString &userName,
                                                   const QString &label)
{
    // Without a user name the URL takes its place, so that the locator still tells profiles of one
    // service apart. The colons inside the URL do no harm, since the split happens at the first
    // one, right after the label.
    const QString user = userName.isEmpty() ? URLString : userName;
    return QVZRItem::create<QVZRSocialProfileItem>(parent, label + u':' + user, name, label, URLString);
}

QString QVZRSocialProfileItem::categoryName() const
{
    return serviceName() + QStringLiteral(" Profile");
}

// Appends the general "Profile" after the base's names if the limit leaves room: with a limit of 1
// and one name from the base, nothing is added.
QStringList QVZRSocialProfileItem::categoryNames(qsizetype maxCount) const
{
    QStringList names = QVZRContactDetailItem::categoryNames(maxCount);
    if (names.size() < maxCount)
        names.append(QStringLiteral("Profile"));
    return names;
}

// The stored string is parsed on each call; text that QUrl finds invalid gives an empty URL, the
// same answer as no URL at all.
QUrl QVZRSocialProfileItem::URL() const
{
    if (m_URLString.isEmpty())
        return QUrl();
    const QUrl url(m_URLString);
    return url.isValid() ? url : QUrl();
}

QString QVZRSocialProfileItem::serviceName() const
{
    return beforeColon(resourceLocator());
}

QString QVZRSocialProfileItem::userName() const
{
    return afterColon(resourceLocator());
}

// The service is compared without regard to case, and the user name must also pass the handle
// check. A URL standing in for a missing user name goes through that check as well.
// primaryDetail() and additionalInfoItems() take a null result as "not a Twitter handle".
QString QVZRSocialProfileItem::twitterHandle() const
{
    const QString user = userName();
    if (serviceName().compare(QLatin1String("twitter"), Qt::CaseInsensitive) == 0 && isValidTwitterHandle(user))
        return user;
    return QString();
}

QString QVZRSocialProfileItem::primaryDetail() const
{
    const QString handle = twitterHandle();
    return handle.isEmpty() ? userName() : u'@' + handle;
}

// The twin's URL replaces this one whenever they differ, even when the twin's is empty. The cast
// yields null for a null item or another kind, which leaves the URL as it is.
void QVZRSocialProfileItem::mergeWithItem(const std::shared_ptr<QVZRItem> &item,
                                          QVZRRegisteredObjects &registeredObjects)
{
    QVZRContactDetailItem::mergeWithItem(item, registeredObjects);
    if (const auto *twin = dynamic_cast<const QVZRSocialProfileItem *>(item.get());
        twin && twin != this && twin->m_URLString != m_URLString)
        m_URLString = twin->m_URLString;
}

QString QVZRSocialProfileItem::iconName(bool highlighted) const
{
    Q_UNUSED(highlighted)
    static const QHash<QString, QString> icons{
        {QStringLiteral("Twitter"), QStringLiteral("SocialProfiles/Twitter")},
        {QStringLiteral("Facebook"), QStringLiteral("SocialProfiles/Facebook")},
        {QStringLiteral("Flickr"), QStringLiteral("SocialProfiles/Flickr")},
        {QStringLiteral("Instagram"), QStringLiteral("SocialProfiles/Instagram")},
        {QStringLiteral("LinkedIn"), QStringLiteral("SocialProfiles/LinkedIn")},
        {QStringLiteral("Sina Weibo"), QStringLiteral("SocialProfiles/SinaWeibo")},
        {QStringLiteral("Tencent Weibo"), QStringLiteral("SocialProfiles/TencentWeibo")},
        {QStringLiteral("Myspace"), QStringLiteral("SocialProfiles/Myspace")},
        {QStringLiteral("TikTok"), QStringLiteral("SocialProfiles/TikTok")},
        {QStringLiteral("Tumblr"), QStringLiteral("SocialProfiles/Tumblr")},
        {QStringLiteral("Yelp"), QStringLiteral("SocialProfiles/Yelp")},
    };
    // The lookup is case-sensitive: "Twitter" finds its icon, while "twitter" and unlisted
    // services get the general one.
    return icons.value(serviceName(), QStringLiteral("SocialProfiles/SocialProfile"));
}

QVZRItemList QVZRSocialProfileItem::additionalInfoItems() const
{
    QVZRItemList items = QVZRContactDetailItem::additionalInfoItems();
    const QString handle = twitterHandle();
    if (!handle.isEmpty()) {
        QUrl page;
        page.setScheme(QStringLiteral("https"));
        page.setHost(QStringLiteral("twitter.com"));
        // The leading slash is required: QUrl treats a URL with a host and a relative path as
        // invalid, and toString() would then return an empty string.
        page.setPath(u'/' + handle);
        items.append(QVZRItem::create<QVZRURLItem>(nullptr, page.toString(QUrl::FullyEncoded),
                                                   QVLocalizedString(QStringLiteral("Twitter Profile Page"))));
    }
    return items;
}

QString QVZRSocialProfileItem::accessibilityTitleNameComponent() const
{
    return stringByDeletingSuffixEnclosedInBrackets(QVZRContactDetailItem::accessibilityTitleNameComponent());
}

// Hands out the stored string rather than URL(), so an empty string is the one case that gives
// null here.
std::shared_ptr<QVZRItem> QVZRSocialProfileItem::sendToArgumentForTargetApplication(const QString &applicationPath) const
{
    Q_UNUSED(applicationPath)
    return m_URLString.isEmpty() ? nullptr : urlItem(m_URLString);
}

QVZRActionResponse QVZRSocialProfileItem::openInDisplayContext(const QVZRDisplayContext *context,
                                                               const std::shared_ptr<QVZRItem> &argument,
                                                               QVZRLaunchOptions options, QVZRItemList *items)
{
    if (argument)
        return QVZRActionResponseFailed;
    // Opening reuses the item made for sending, so both act on the same address. The context,
    // options and result list go on to that URL item.
    const std::shared_ptr<QVZRItem> url = sendToArgumentForTargetApplication(QString());
    return url ? url->openInDisplayContext(context, nullptr, options, items) : QVZRActionResponseFailed;
}

} // namespace zinnor

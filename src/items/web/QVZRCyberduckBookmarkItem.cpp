/*
 * Describes one saved site from two stored strings, its address and its icon name, and starts the
 * client on it. The address serves display, copying and URL(); the connection is made from
 * resourceLocator() instead, so changing the address does not change which site is opened. A
 * rescan refreshes both strings through mergeWithItem().
 */
#include "QVZRCyberduckBookmarkItem.h"

#include "QVApplicationLauncher.h"
#include "QVDesktopApplications.h"
#include "QVKeySynthesizer.h"
#include "QVLocalization.h"
#include "QVZRInfoItem.h"
#include "QVZRItemsLogging.h"

namespace zinnor {

void QVZRCyberduckBookmarkItem::mergeWithItem(const std::shared_ptr<QVZRItem> &item,
                                              QVZRRegisteredObjects &registeredObjects)
{
    QVZRNamedItem::mergeWithItem(item, registeredObjects);
    // An item of another class, or null, fails the cast and leaves both strings as they were.
    if (const auto twin = std::dynamic_pointer_cast<QVZRCyberduckBookmarkItem>(item)) {
        if (twin->m_URLString != m_URLString)
            m_URLString = twin->m_URLString;
        m_iconName = twin->m_iconName;
    }
}

QUrl QVZRCyberduckBookmarkItem::URL() const
{
    // Strict parsing still accepts "host/srv" as a relative URL, so the scheme is tested as well;
    // a string that fails either test gives an empty QUrl.
    const QUrl url(m_URLString, QUrl::StrictMode);
    return url.isValid() && !url.scheme().isEmpty() ? url : QUrl();
}

QString QVZRCyberduckBookmarkItem::itemListSubtitleForDisplayContext(const QVZRDisplayContext *, QVRange *) const
{
    return m_URLString;
}

QString QVZRCyberduckBookmarkItem::inspectorDetailsLabel() const
{
    return QVLocalizedString(QStringLiteral("URL"));
}

QString QVZRCyberduckBookmarkItem::copyActionSubject() const
{
    return QVLocalizedString(QStringLiteral("URL"));
}

QString QVZRCyberduckBookmarkItem::subtitleForDisplayContext(const QVZRDisplayContext *) const
{
    return localizedCategoryName();
}

QString QVZRCyberduckBookmarkItem::iconName(bool) const
{
    return m_iconName;
}

QString QVZRCyberduckBookmarkItem::openActionName() const
{
    return QVLocalizedString(QStringLiteral("Open Connection"));
}

QVZRActionResponse QVZRCyberduckBookmarkItem::openInDisplayContext(const QVZRDisplayContext *,
                                                                   const std::shared_ptr<QVZRItem> &argument,
                                                                   QVZRLaunchOptions, QVZRItemList *)
{
    // An argument is refused silently, before the client is looked up; the log line and the beep
    // belong to failed launches.
    if (argument)
        return QVZRActionResponseFailed;
    // The client's own program, as its desktop entry starts it, told which
    // site to connect to; an argument vector, so nothing in the site's name
    // is read by a shell.
    const QString client = QVDesktopApplications::applicationPathForDesktopFileId(clientApplicationIdentifier());
    // Filled in beforehand because an empty client path skips the launch call below, and the
    // warning needs a reason then too; a launch that is tried gets the same object for its own
    // error.
    QVError error(QVApplicationLauncherErrorDomain, QVLaunchNotAnApplication,
                  QStringLiteral("FileZilla is not installed"));
    if (client.isEmpty()
        || !QVApplicationLauncher::launchApplicationWithArguments(
            client, {QStringLiteral("--site=") + resourceLocator()}, &error)) {
        qCWarning(lcItems).noquote()
            << QStringLiteral("The site \"%1\" cannot be opened: %2").arg(storedName(), error.localizedDescription());
        QVBeep();
        return QVZRActionResponseFailed;
    }
    return QVZRActionResponseDone;
}

QVZRItemList QVZRCyberduckBookmarkItem::additionalInfoItems() const
{
    // shared_from_this() is const in a const method, hence the cast; it throws unless a shared_ptr
    // already owns the item.
    const auto self = std::const_pointer_cast<QVZRItem>(std::static_pointer_cast<const QVZRItem>(shared_from_this()));
    return {QVZRInfoItem::infoItemWithString(m_URLString, QVLocalizedString(QStringLiteral("URL")), QVZRInfoItemTypeURL,
                                             self)};
}

} // namespace zinnor

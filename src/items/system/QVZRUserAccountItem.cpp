/*
 * Gives an account item its behaviour from one string, the locator, which is split into user ID
 * and short name each time they are needed. Opening has two routes: with user switching available
 * it goes to the greeter, shows a notice or switches session, depending on the ID; otherwise it
 * opens the home folder. That folder is looked up in the system's user database on each request
 * and also supplies the item's content. The only data stored here is the picture.
 */
#include "QVZRUserAccountItem.h"

#include "QVLocalization.h"
#include "QVModalAlert.h"
#include "QVUserSwitching.h"
#include "QVWorkspace.h"
#include "QVZRInfoItem.h"
#include "QVZRItemFactories.h"

#include <QFileInfo>

#include <pwd.h>
#include <unistd.h>

namespace zinnor {

std::shared_ptr<QVZRUserAccountItem> QVZRUserAccountItem::userAccountItem(const std::shared_ptr<QVZRObject> &parent,
                                                                          const QString &resourceLocator,
                                                                          const QString &name, const QVImage &image)
{
    return QVZRItem::create<QVZRUserAccountItem>(parent, resourceLocator, name, image);
}

QVZRUserAccountItem::QVZRUserAccountItem(const QString &name, const QVImage &image)
    : QVZRNamedItem(name)
    , m_image(image)
{ }

// Splits at the first colon: "1000:bob" gives "1000", and "-1" without a colon is returned whole.
// The text is not checked to be a number, so callers that need one must convert it and test the
// result.
QString QVZRUserAccountItem::userID() const
{
    const QString locator = resourceLocator();
    const qsizetype colon = locator.indexOf(u':');
    return colon < 0 ? locator : locator.left(colon);
}

QString QVZRUserAccountItem::userName() const
{
    const QString locator = resourceLocator();
    const qsizetype colon = locator.indexOf(u':');
    // The null string for a locator without a colon is what lets toolTip leave out its text.
    return colon < 0 ? QString() : locator.mid(colon + 1);
}

QString QVZRUserAccountItem::homeDirectory() const
{
    const QString name = userName();
    if (name.isEmpty())
        return QString();
    const QByteArray encoded = name.toLocal8Bit();
    // sysconf returns -1 when the system states no limit, so the larger of its answer and 16384 is
    // used; this also keeps a negative size from reaching the buffer.
    const long bufferSize = std::max(sysconf(_SC_GETPW_R_SIZE_MAX), 16384L);
    // The strings of the record point into this buffer, so it has to live until the home path has
    // been copied into a QString.
    QByteArray buffer(bufferSize, Qt::Uninitialized);
    passwd record{};
    passwd *found = nullptr;
    // An unknown user is not an error for getpwnam_r: it returns 0 and leaves the result pointer
    // null, so both have to be tested.
    if (getpwnam_r(encoded.constData(), &record, buffer.data(), size_t(buffer.size()), &found) != 0 || !found
        || !found->pw_dir)
        return QString();
    const QString home = QString::fromLocal8Bit(found->pw_dir);
    // A recorded home that is missing or is not a directory counts as none, so callers need only
    // test for an empty string.
    return QFileInfo(home).isDir() ? home : QString();
}

QString QVZRUserAccountItem::iconName(bool highlighted) const
{
    Q_UNUSED(highlighted)
    return QStringLiteral("UserAccountTemplate");
}

QVImage QVZRUserAccountItem::iconWithSize(const QSizeF &size, bool highlighted) const
{
    // The account's picture is used at whatever size it has; the template icon named above is for
    // accounts without one.
    if (!m_image.isNull())
        return m_image;
    return QVZRNamedItem::iconWithSize(size, highlighted);
}

QString QVZRUserAccountItem::itemListSubtitleForDisplayContext(const QVZRDisplayContext *context,
                                                               QVRange *emphasizedRange) const
{
    Q_UNUSED(context)
    Q_UNUSED(emphasizedRange)
    return userName();
}

QString QVZRUserAccountItem::toolTip() const
{
    const QString name = userName();
    if (name.isNull())
        return QString();
    return QVLocalizedString(QStringLiteral("Short Name: %@")).replace(QStringLiteral("%@"), name);
}

bool QVZRUserAccountItem::isFastUserSwitchingAvailable()
{
    return QVUserSwitching::isAvailable();
}

QString QVZRUserAccountItem::openActionName() const
{
    // Asks the same question as openInDisplayContext, so that the name shown matches what opening
    // will do.
    return QVLocalizedString(isFastUserSwitchingAvailable() ? QStringLiteral("Fast User Switching")
                                                            : QStringLiteral("Open Home Folder"));
}

QVZRActionResponse QVZRUserAccountItem::openInDisplayContext(const QVZRDisplayContext *context,
                                                             const std::shared_ptr<QVZRItem> &argument,
                                                             QVZRLaunchOptions options, QVZRItemList *items)
{
    Q_UNUSED(context)
    Q_UNUSED(options)
    Q_UNUSED(items)
    if (argument)
        return QVZRActionResponseFailed;
    // Switching takes precedence and its response is final: the home folder is not tried after it.
    if (isFastUserSwitchingAvailable())
        return performFastUserSwitching();
    const QString home = homeDirectory();
    if (home.isEmpty())
        return QVZRActionResponseFailed;
    QVWorkspace::sharedWorkspace().openFile(home);
    return QVZRActionResponseDone;
}

// Chooses between the login screen, a notice and a session switch by the numeric ID. It is called
// only after switching was found to be available, and it does not test that again.
QVZRActionResponse QVZRUserAccountItem::performFastUserSwitching()
{
    bool isNumber = false;
    // A text that is no number converts to 0, which is also root's ID, so the flag is tested along
    // with the value in both cases below.
    const qint64 uid = userID().toLongLong(&isNumber);
    if (isNumber && uid < 0) {
        QVUserSwitching::switchToGreeter();
        return QVZRActionResponseDoneHideApplication;
    }
    // Widened to 64 bits because uid_t is unsigned on Linux; the comparison then stays exact for
    // large IDs.
    if (isNumber && uid == qint64(getuid())) {
        QVAlertRequest request;
        request.messageText = QVLocalizedString(QStringLiteral("Fast User Switching"));
        request.informativeText = QVLocalizedString(QStringLiteral("You are currently logged in as this user."));
        request.buttonTitles = {QVLocalizedString(QStringLiteral("OK"))};
        QVRunModalAlert(request);
        // Nothing was switched, so this response differs from the one that hides the application.
        return QVZRActionResponseShowResultItems;
    }
    // The switch goes by short name, not by number. A locator whose ID is not numeric also ends up
    // here.
    QVUserSwitching::switchToUser(userName());
    return QVZRActionResponseDoneHideApplication;
}

QVZRItemList QVZRUserAccountItem::contentItems() const
{
    const QString home = homeDirectory();
    if (home.isEmpty())
        return {};
    // The factory's result is tested so that a null item does not enter the list.
    if (auto item = QVZRItemFactories::itemWithHomeDirectory(home))
        return {item};
    return {};
}

QVZRItemList QVZRUserAccountItem::additionalInfoItems() const
{
    // An account without a short name, such as the login screen, shows no details at all, not even
    // its ID.
    const QString name = userName();
    if (name.isEmpty())
        return {};
    // Details, not addresses: opening the short name must not try it as a URL.
    return {QVZRInfoItem::infoItemWithString(name, QVLocalizedString(QStringLiteral("Short Name"))),
            QVZRInfoItem::infoItemWithString(userID(), QVLocalizedString(QStringLiteral("User ID")))};
}

} // namespace zinnor

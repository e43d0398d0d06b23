#include "QVZRUserAccountScanner.h"

#include "QVImage.h"
#include "QVLocalization.h"
#include "QVRegularFile.h"
#include "QVSystemBus.h"
#include "QVUserSwitching.h"
#include "QVZRUserAccountItem.h"

#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusReply>
#include <QDBusVariant>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QMutex>
#include <QPainter>
#include <QPainterPath>

#include <pwd.h>
#include <cstdio>

namespace zinnor {

namespace {

// A scan waits this long for the accounts service, which answers at once
// when it runs.
constexpr int AccountsServiceTimeoutMs = 2000;

QMutex &databaseLock()
{
    static QMutex lock;
    return lock;
}

QString &passwdFile()
{
    static QString path;
    return path;
}

QString &accountsServiceFolder()
{
    static QString path;
    return path;
}

QVZRUserAccount accountOf(const passwd &record)
{
    QVZRUserAccount account;
    account.uid = qint64(record.pw_uid);
    account.userName = QString::fromLocal8Bit(record.pw_name ? record.pw_name : "");
    account.realName = QString::fromLocal8Bit(record.pw_gecos ? record.pw_gecos : "").section(u',', 0, 0).trimmed();
    account.home = QString::fromLocal8Bit(record.pw_dir ? record.pw_dir : "");
    account.shell = QString::fromLocal8Bit(record.pw_shell ? record.pw_shell : "");
    return account;
}

// AccountsService's picture of the user as the service tells it: null when
// the service is not there or has none.
QString accountsServiceIconOverBus(qint64 uid)
{
    const QString service = QStringLiteral("org.freedesktop.Accounts");
    const QDBusConnection bus = QVSystemBus();
    if (!bus.isConnected())
        return QString();
    QDBusMessage find = QDBusMessage::createMethodCall(service, QStringLiteral("/org/freedesktop/Accounts"), service,
                                                       QStringLiteral("FindUserById"));
    find.setArguments({QVariant::fromValue(uid)});
    const QDBusReply<QDBusObjectPath> user = bus.call(find, QDBus::Block, AccountsServiceTimeoutMs);
    if (!user.isValid())
        return QString();
    QDBusMessage get = QDBusMessage::createMethodCall(service, user.value().path(),
                                                      QStringLiteral("org.freedesktop.DBus.Properties"),
                                                      QStringLiteral("Get"));
    get.setArguments({QStringLiteral("org.freedesktop.Accounts.User"), QStringLiteral("IconFile")});
    const QDBusReply<QDBusVariant> icon = bus.call(get, QDBus::Block, AccountsServiceTimeoutMs);
    return icon.isValid() ? icon.value().variant().toString() : QString();
}

// AccountsService's "Icon" of the user, when its file says so.
QString accountsServiceIcon(const QString &userName)
{
    const QString folder
        = accountsServiceFolder().isNull() ? QStringLiteral("/var/lib/AccountsService/users") : accountsServiceFolder();
    const QString path = folder + u'/' + userName;
    const std::optional<QByteArray> data = QVReadRegularFile(path, 64 * 1024);
    if (!data)
        return QString();
    bool inUserGroup = false;
    for (const QByteArray &rawLine : data->split('\n')) {
        const QByteArray line = rawLine.trimmed();
        if (line.startsWith('[')) {
            inUserGroup = line == "[User]";
            continue;
        }
        if (inUserGroup && line.startsWith("Icon="))
            return QString::fromUtf8(line.mid(5)).trimmed();
    }
    return QString();
}

// The picture cut to a circle, as account pictures are shown; drawn into an
// image of its own, as this runs on the scan thread.
QImage roundPicture(const QImage &image)
{
    constexpr int side = 64;
    QImage round(side, side, QImage::Format_ARGB32_Premultiplied);
    round.fill(Qt::transparent);
    QPainter painter(&round);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    QPainterPath circle;
    circle.addEllipse(QRectF(0, 0, side, side));
    painter.setClipPath(circle);
    const QImage scaled = image.scaled(side, side, Qt::KeepAspectRatioByExpanding, Qt::SmoothTransformation);
    painter.drawImage(QPointF((side - scaled.width()) / 2.0, (side - scaled.height()) / 2.0), scaled);
    return round;
}

} // namespace

void QVZRUserAccountScanner::setPasswdFileForTesting(const QString &path)
{
    QMutexLocker locker(&databaseLock());
    passwdFile() = path;
}

void QVZRUserAccountScanner::setAccountsServiceFolderForTesting(const QString &path)
{
    QMutexLocker locker(&databaseLock());
    accountsServiceFolder() = path;
}

bool QVZRUserAccountScanner::isPersonsAccount(const QVZRUserAccount &account)
{
    if (account.uid < FirstUserID || account.uid > LastUserID || account.userName.isEmpty())
        return false;
    const QString shell = QFileInfo(account.shell).fileName();
    return !account.shell.isEmpty() && shell != QStringLiteral("nologin") && shell != QStringLiteral("false");
}

QList<QVZRUserAccount> QVZRUserAccountScanner::userAccounts()
{
    QList<QVZRUserAccount> accounts;
    // The database is read through one cursor for the whole process.
    QMutexLocker locker(&databaseLock());
    if (!passwdFile().isNull()) {
        FILE *file = std::fopen(QFile::encodeName(passwdFile()).constData(), "re");
        if (!file)
            return accounts;
        while (const passwd *record = fgetpwent(file)) {
            const QVZRUserAccount account = accountOf(*record);
            if (isPersonsAccount(account))
                accounts.append(account);
        }
        std::fclose(file);
        return accounts;
    }
    setpwent();
    while (const passwd *record = getpwent()) {
        const QVZRUserAccount account = accountOf(*record);
        if (isPersonsAccount(account))
            accounts.append(account);
    }
    endpwent();
    return accounts;
}

QString QVZRUserAccountScanner::picturePath(const QVZRUserAccount &account)
{
    for (const QString &icon : {accountsServiceIconOverBus(account.uid), accountsServiceIcon(account.userName)}) {
        if (!icon.isEmpty() && QFileInfo(icon).isFile())
            return icon;
    }
    const QString face = account.home + QStringLiteral("/.face");
    if (!account.home.isEmpty() && QFileInfo(face).isFile())
        return face;
    return QString();
}

bool QVZRUserAccountScanner::scanItems(QVZREngineIndexingCenter *center, bool usingCache,
                                       std::atomic<bool> *showDetails, const std::atomic<bool> *stop)
{
    Q_UNUSED(center)
    Q_UNUSED(usingCache)
    Q_UNUSED(showDetails)
    Q_UNUSED(stop)
    for (const QVZRUserAccount &account : userAccounts()) {
        QVImage picture;
        const QString path = picturePath(account);
        if (!path.isEmpty()) {
            if (const std::optional<QByteArray> data = QVReadRegularFile(path, MaximumPictureSize)) {
                const QImage image = QImage::fromData(*data);
                if (!image.isNull())
                    picture = QVImage(roundPicture(image));
            }
        }
        const QString name = account.realName.isEmpty() ? account.userName : account.realName;
        addItem(QVZRUserAccountItem::userAccountItem(
            indexingRule(), QStringLiteral("%1:%2").arg(account.uid).arg(account.userName), name, picture));
    }
    if (QVZRUserAccountItem::isFastUserSwitchingAvailable())
        addItem(QVZRUserAccountItem::userAccountItem(indexingRule(), QStringLiteral("-1"),
                                                     QVLocalizedString(QStringLiteral("Login Window"))));
    return true;
}

} // namespace zinnor

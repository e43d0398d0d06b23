// An accounts service of the tests' own on a private bus (PrivateBus.h): it
// knows users by ID ("FindUserById" answers /org/freedesktop/Accounts/User<uid>)
// and tells each one's "IconFile" property; an unknown ID is an error, as the
// real service answers. Runs on a thread of its own.
#pragma once

#include "FakeBusService.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusVariant>
#include <QDBusVirtualObject>
#include <QHash>
#include <QThread>

namespace zinnor {

class FakeAccountsService : public FakeBusService
{
public:
    // The icon file of each known user ID (empty: a user without a picture).
    FakeAccountsService(PrivateBus &bus, QHash<qint64, QString> iconFiles)
        : FakeBusService(bus, QStringLiteral("fake-accounts"))
        , m_iconFiles(std::move(iconFiles))
    {
        serve(QStringLiteral("org.freedesktop.Accounts"), kPath, QDBusConnection::SubPath);
    }
    ~FakeAccountsService() override { stopServing(); }

    bool handleMessage(const QDBusMessage &message, const QDBusConnection &connection) override
    {
        QDBusConnection bus = connection;
        const QString userPrefix = kPath + QStringLiteral("/User");
        if (message.member() == QStringLiteral("FindUserById") && message.path() == kPath) {
            const qint64 uid = message.arguments().value(0).toLongLong();
            bus.send(m_iconFiles.contains(uid)
                         ? message.createReply(QVariant::fromValue(QDBusObjectPath(userPrefix + QString::number(uid))))
                         : message.createErrorReply(QStringLiteral("org.freedesktop.Accounts.Error.Failed"),
                                                    QStringLiteral("Failed to look up user")));
            return true;
        }
        if (message.member() == QStringLiteral("Get") && message.path().startsWith(userPrefix)
            && message.arguments().value(1).toString() == QStringLiteral("IconFile")) {
            const qint64 uid = message.path().mid(userPrefix.size()).toLongLong();
            bus.send(message.createReply(QVariant::fromValue(QDBusVariant(m_iconFiles.value(uid)))));
            return true;
        }
        bus.send(message.createErrorReply(QDBusError::UnknownMethod, message.member()));
        return true;
    }

private:
    static inline const QString kPath = QStringLiteral("/org/freedesktop/Accounts");
    QHash<qint64, QString> m_iconFiles;
};

} // namespace zinnor

// The scan of the machine's user accounts: the people's accounts of the user
// database (NSS, so directory services count too), one user account item
// each, parent the user accounts rule, plus the login screen ("-1") when the
// display manager can switch users. People's accounts are those with a user
// ID from 1000 to 60000 and a login shell (not nologin or false); their name
// is the first field of the comment (GECOS) field, else the login name; their
// picture the display manager's account picture (AccountsService's "Icon"),
// else "~/.face".
#pragma once

#include "QVZRIndexScannerBase.h"

#include <QList>
#include <QString>

namespace zinnor {

struct QVZRUserAccount
{
    qint64 uid = 0;
    QString userName;
    QString realName;
    QString home;
    QString shell;
    bool operator==(const QVZRUserAccount &) const = default;
};

class QVZRUserAccountScanner : public QVZRIndexScannerBase
{
public:
    using QVZRIndexScannerBase::QVZRIndexScannerBase;

    static QString staticClassName() { return QStringLiteral("QVZRUserAccountScanner"); }
    QString className() const override { return staticClassName(); }
    bool scanItems(QVZREngineIndexingCenter *center, bool usingCache, std::atomic<bool> *showDetails,
                   const std::atomic<bool> *stop) override;

    // The user IDs of people's accounts.
    static constexpr qint64 FirstUserID = 1000;
    static constexpr qint64 LastUserID = 60000;
    // The largest account picture read.
    static constexpr qint64 MaximumPictureSize = 8 * 1024 * 1024;

    // The people's accounts of the database (or of the passwd file set for
    // tests), in its order.
    static QList<QVZRUserAccount> userAccounts();
    static bool isPersonsAccount(const QVZRUserAccount &account);
    // The picture file of an account: the one AccountsService names (asked
    // over the system bus, as its own files are readable by root alone; else
    // read from them, for a Zinnor run as root), else "~/.face"; null when
    // none exists.
    static QString picturePath(const QVZRUserAccount &account);

    // Tests read accounts from a passwd file and pictures from a folder of
    // AccountsService user files instead of the system's (null: the system's).
    static void setPasswdFileForTesting(const QString &path);
    static void setAccountsServiceFolderForTesting(const QString &path);
};

} // namespace zinnor

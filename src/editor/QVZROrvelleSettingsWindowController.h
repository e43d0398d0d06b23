// Orvelle's settings window: what the editor writes into every new action
// besides the action itself (the author's name, e-mail address, web site and
// social handle), the user's own identifier prefix, the preferred script
// language of new actions, and forgetting the scripts tab's remembered
// keep-or-trash answer. The author's name can come from the login account
// (AccountsService's RealName on the system bus, else the account's GECOS
// name); an account has no e-mail address, site or handle, so those are kept
// as typed. Every value lives in Orvelle's defaults. At most one window
// exists; closing it drops it. Main thread only.
#pragma once

#include "QVError.h"

#include <QDBusConnection>
#include <QObject>
#include <QPointer>
#include <QStringList>
#include <optional>

class QAction;
class QCheckBox;
class QComboBox;
class QLineEdit;
class QStackedWidget;
class QToolBar;
class QWidget;

namespace zinnor {

// Reads the author name from the login account when the user asked for it
// ("queryPersonalInformationFromContacts"); false only when neither the
// account service nor the password database answers. Called at every start
// with the system bus.
bool QVZRUpdatePersonalInformationFromContacts();
bool QVZRUpdatePersonalInformationFromContacts(const QDBusConnection &bus);
// The account's real name from AccountsService on the bus; nothing when the
// service does not answer.
std::optional<QString> QVZRAccountServiceRealName(const QDBusConnection &bus);
// The account's name from the password database (its GECOS field up to the
// first comma); nothing when the account has no entry.
std::optional<QString> QVZRPasswordDatabaseRealName();

class QVZROrvelleSettingsWindowController : public QObject
{
    Q_OBJECT
public:
    static QVZROrvelleSettingsWindowController &sharedInstance();
    static bool hasSharedInstance();

    QWidget *window() const { return m_window; }
    void showWindow();

    // The script languages offered for new actions.
    const QStringList &preferredLanguages() const { return m_preferredLanguages; }
    // The account has no e-mail addresses: always empty.
    QStringList emailAddresses() const { return {}; }

    // Validation of typed values; value is replaced by what is stored.
    // The prefix: blanks and dots trimmed from both ends; the template's
    // "com.yourcompany" (or anything beginning with its letters) is error 8.
    static bool validateMyBundleIdentifier(QString &value, QVError *error = nullptr);
    // The handle: blanks and "@" trimmed, one "@" put in front; an "@" among
    // other characters is error 12; nothing left keeps the text as typed.
    static bool validateTwitterHandle(QString &value, QVError *error = nullptr);

    QString myBundleIdentifier() const;
    void setMyBundleIdentifier(const QString &value);
    QString twitterHandle() const;
    void setTwitterHandle(const QString &value);

    void toggleQueryPersonalInformationFromContacts();
    // Shows the tab; refused (false) while the prefix field holds a refused text.
    bool switchTab(int index);
    int selectedTab() const;
    void clearAllWarnings();

    QLineEdit *myBundleIdentifierTextField() const { return m_prefixField; }
    QLineEdit *twitterHandleTextField() const { return m_twitterField; }
    QLineEdit *authorTextField() const { return m_authorField; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QVZROrvelleSettingsWindowController();
    ~QVZROrvelleSettingsWindowController() override;
    void buildWindow();
    void refreshFields();
    void commitPrefix();
    void commitTwitter();
    void disableQueryingPersonalInformationAndShowError();

    QPointer<QWidget> m_window;
    QToolBar *m_toolBar = nullptr;
    QList<QAction *> m_tabActions;
    QStackedWidget *m_tabView = nullptr;
    QLineEdit *m_authorField = nullptr;
    QComboBox *m_emailField = nullptr;
    QLineEdit *m_websiteField = nullptr;
    QLineEdit *m_twitterField = nullptr;
    QLineEdit *m_prefixField = nullptr;
    QCheckBox *m_queryCheckBox = nullptr;
    QComboBox *m_languageMenu = nullptr;
    QStringList m_preferredLanguages;
};

} // namespace zinnor

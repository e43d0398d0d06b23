/*
 * Lets the user edit the preferences used for new actions, and fills the author name from the
 * login account when asked to. The defaults store is the single source: fields write to it on
 * commit, and observers registered in the constructor copy changes back into the fields. Typed
 * prefixes and handles pass through a validator before they are stored, whether the edit ends by a
 * commit or by closing the window. Closing also clears the shared pointer and destroys the window,
 * which in turn deletes the controller, so the next request builds both again.
 */
#include "QVZROrvelleSettingsWindowController.h"

#include "QVModalAlert.h"
#include "QVUserDefaults.h"
#include "QVZRComponentEditorError.h"
#include "QVZREditableActionScriptInfo.h"
#include "QVZREditableComponent.h"
#include "QVZROrvelleLocations.h"
#include "QVZROrvelleShorthands.h"

#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDBusInterface>
#include <QDBusObjectPath>
#include <QDBusReply>
#include <QDesktopServices>
#include <QEvent>
#include <QFormLayout>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QScreen>
#include <QStackedWidget>
#include <QTimer>
#include <QToolBar>
#include <QVBoxLayout>
#include <pwd.h>
#include <unistd.h>

namespace zinnor {

namespace {

using QVZROrvelleShorthands::defaults;
using QVZROrvelleShorthands::L;

// Saved values are found by these exact strings, so a changed key leaves the user's stored value
// behind.
const QString kQuery = QStringLiteral("queryPersonalInformationFromContacts");
const QString kAuthor = QStringLiteral("personalInformationAuthor");
const QString kEmail = QStringLiteral("personalInformationEmailString");
const QString kWebsite = QStringLiteral("personalInformationWebsite");
const QString kTwitter = QStringLiteral("personalInformationTwitter");
const QString kPrefix = QStringLiteral("myBundleIdentifier");
const QString kLanguage = QStringLiteral("preferredScriptLanguage");

// The window's height for each tab; the frame adds the tool bar.
constexpr int tabHeights[] = {263, 226};
constexpr int frameExtra = 75;

// Set by sharedInstance() and cleared as soon as a close is accepted, so it can be null while the
// old controller still waits for its deletion.
QVZROrvelleSettingsWindowController *sharedSettingsController = nullptr;

// Strips white space and the characters of extra from both ends in any mixture, leaving the inside
// alone. With extra "." the 15 characters " .com.example. " give start 2 and end 13, so
// "com.example" comes back; a text of nothing but such characters gives an empty string.
QString trimmed(const QString &value, const QString &extra)
{
    qsizetype start = 0;
    qsizetype end = value.size();
    const auto strip = [&extra](QChar c) { return c.isSpace() || extra.contains(c); };
    while (start < end && strip(value[start]))
        ++start;
    while (end > start && strip(value[end - 1]))
        --end;
    return value.mid(start, end - start);
}

} // namespace

// Two blocking calls: the first turns the user id into the account's object path, the second reads
// RealName from that object. An account without a real name yields an empty string, which is
// different from nullopt, the sign that nobody answered.
std::optional<QString> QVZRAccountServiceRealName(const QDBusConnection &bus)
{
    if (!bus.isConnected())
        return std::nullopt;
    QDBusInterface accounts(QStringLiteral("org.freedesktop.Accounts"), QStringLiteral("/org/freedesktop/Accounts"),
                            QStringLiteral("org.freedesktop.Accounts"), bus);
    // Times are in milliseconds. The calls block the calling thread, so a silent service may hold
    // it for about two seconds per call.
    accounts.setTimeout(2000);
    // The cast fixes the D-Bus argument type: FindUserById takes a signed 64-bit integer, and
    // uid_t is narrower and unsigned.
    const QDBusReply<QDBusObjectPath> user = accounts.call(QStringLiteral("FindUserById"), qint64(getuid()));
    if (!user.isValid())
        return std::nullopt;
    QDBusInterface properties(QStringLiteral("org.freedesktop.Accounts"), user.value().path(),
                              QStringLiteral("org.freedesktop.DBus.Properties"), bus);
    properties.setTimeout(2000);
    const QDBusReply<QDBusVariant> name = properties.call(
        QStringLiteral("Get"), QStringLiteral("org.freedesktop.Accounts.User"), QStringLiteral("RealName"));
    if (!name.isValid())
        return std::nullopt;
    // Properties.Get wraps its result in a D-Bus variant, so it has to be unwrapped before the
    // text can be read.
    return name.value().variant().toString();
}

std::optional<QString> QVZRPasswordDatabaseRealName()
{
    const passwd *entry = getpwuid(getuid());
    if (!entry)
        return std::nullopt;
    // A null GECOS pointer counts as an empty name, not as a missing account. For "Ada
    // Example,Room 4" the section before the first comma gives "Ada Example".
    const QString gecos = entry->pw_gecos ? QString::fromLocal8Bit(entry->pw_gecos) : QString();
    return gecos.section(u',', 0, 0).trimmed();
}

bool QVZRUpdatePersonalInformationFromContacts()
{
    // Tested before the bus is asked for, so with the preference off no system bus connection is
    // made here.
    if (!defaults().boolForKey(kQuery))
        return true;
    return QVZRUpdatePersonalInformationFromContacts(QDBusConnection::systemBus());
}

bool QVZRUpdatePersonalInformationFromContacts(const QDBusConnection &bus)
{
    // Tested again because this overload can be called directly with another bus. A preference
    // that is off counts as success and leaves the typed author alone.
    if (!defaults().boolForKey(kQuery))
        return true;
    std::optional<QString> name = QVZRAccountServiceRealName(bus);
    // An empty name from the service also falls back to the password database. If that has no
    // entry either, the empty name stays and still counts as an answer; only two missing answers
    // give false.
    if (!name || name->isEmpty()) {
        const std::optional<QString> local = QVZRPasswordDatabaseRealName();
        if (local)
            name = local;
    }
    if (!name)
        return false;
    defaults().setString(*name, kAuthor);
    return true;
}

QVZROrvelleSettingsWindowController &QVZROrvelleSettingsWindowController::sharedInstance()
{
    if (!sharedSettingsController)
        sharedSettingsController = new QVZROrvelleSettingsWindowController;
    return *sharedSettingsController;
}

bool QVZROrvelleSettingsWindowController::hasSharedInstance()
{
    return sharedSettingsController != nullptr;
}

QVZROrvelleSettingsWindowController::QVZROrvelleSettingsWindowController()
{
    // Every script language that runs here; the unknown type is none.
    const QString unknown = QVZREditableActionScriptInfo::scriptNameForType(QVZRScriptFileTypeUnknown);
    const QString appleScript = QVZREditableActionScriptInfo::scriptNameForType(QVZRScriptFileTypeAppleScript);
    QStringList names = QVZREditableActionScriptInfo::availableScriptTypeNames();
    // Sorted so that the language menu lists the names in a fixed order, whatever order they
    // arrive in.
    std::sort(names.begin(), names.end());
    names.removeAll(unknown);
    names.removeAll(appleScript);
    m_preferredLanguages = names;

    // Must follow the assignment of m_preferredLanguages, because buildWindow() fills the language
    // menu from it.
    buildWindow();
    defaults().observe(kQuery, this, [this] {
        refreshFields();
        if (!defaults().boolForKey(kQuery))
            return;
        // Success stores the author, whose own observer below then updates the field. On failure
        // the alert waits for a later pass of the event loop, so no modal dialog runs inside this
        // notification.
        if (!QVZRUpdatePersonalInformationFromContacts())
            QTimer::singleShot(0, this,
                               &QVZROrvelleSettingsWindowController::disableQueryingPersonalInformationAndShowError);
    });
    for (const QString &key : {kTwitter, kPrefix, kAuthor, kEmail, kWebsite})
        defaults().observe(key, this, [this] { refreshFields(); });
}

QVZROrvelleSettingsWindowController::~QVZROrvelleSettingsWindowController()
{
    // The pointer may already belong to a newer controller, made after this one's window closed
    // but before its deferred deletion; that one must stay registered.
    if (sharedSettingsController == this)
        sharedSettingsController = nullptr;
    // The QPointer is null once the window has destroyed itself, so a window that closed normally
    // is not deleted twice.
    delete m_window.data();
}

void QVZROrvelleSettingsWindowController::buildWindow()
{
    m_window = new QWidget(nullptr, Qt::Window);
    m_window->setWindowTitle(L("Settings"));
    m_window->setAttribute(Qt::WA_DeleteOnClose);
    // A closed window ends the controller: the next request makes a new one.
    m_window->installEventFilter(this);
    connect(m_window, &QObject::destroyed, this, [this] {
        if (sharedSettingsController == this)
            sharedSettingsController = nullptr;
        // Deferred because this runs inside a signal being delivered to the controller.
        deleteLater();
    });
    auto *layout = new QVBoxLayout(m_window);
    m_toolBar = new QToolBar;
    // An action group is exclusive by default, so checking one tab's action unchecks the other.
    auto *group = new QActionGroup(m_toolBar);
    const QStringList titles = {L("General"), L("Scripts")};
    const QStringList identifiers = {QStringLiteral("GeneralTab"), QStringLiteral("ScriptsTab")};
    // The index i links the action, its page in m_tabView and its entry in tabHeights. The pages
    // below must therefore be added in the same order: General is 0, Scripts is 1.
    for (int i = 0; i < titles.size(); ++i) {
        QAction *action = m_toolBar->addAction(titles[i]);
        action->setObjectName(identifiers[i]);
        action->setCheckable(true);
        action->setData(i);
        group->addAction(action);
        connect(action, &QAction::triggered, this, [this, i] { switchTab(i); });
        m_tabActions << action;
    }
    m_tabActions.first()->setChecked(true);
    layout->addWidget(m_toolBar);

    m_tabView = new QStackedWidget;
    auto *general = new QWidget;
    auto *form = new QFormLayout(general);
    m_queryCheckBox = new QCheckBox(L("Use the name of my login account"));
    // clicked is sent for the user's clicks but not for setChecked(), so refreshFields() can
    // update the box without switching the preference again.
    connect(m_queryCheckBox, &QCheckBox::clicked, this,
            &QVZROrvelleSettingsWindowController::toggleQueryPersonalInformationFromContacts);
    m_authorField = new QLineEdit;
    connect(m_authorField, &QLineEdit::editingFinished, this,
            [this] { defaults().setString(m_authorField->text(), kAuthor); });
    m_emailField = new QComboBox;
    m_emailField->setEditable(true);
    connect(m_emailField->lineEdit(), &QLineEdit::editingFinished, this,
            [this] { defaults().setString(m_emailField->currentText(), kEmail); });
    m_websiteField = new QLineEdit;
    connect(m_websiteField, &QLineEdit::editingFinished, this,
            [this] { defaults().setString(m_websiteField->text(), kWebsite); });
    m_twitterField = new QLineEdit;
    connect(m_twitterField, &QLineEdit::editingFinished, this, &QVZROrvelleSettingsWindowController::commitTwitter);
    m_prefixField = new QLineEdit;
    m_prefixField->setPlaceholderText(QVZREditableComponent::defaultBundleIdentifierPrefix());
    connect(m_prefixField, &QLineEdit::editingFinished, this, &QVZROrvelleSettingsWindowController::commitPrefix);
    form->addRow(QString(), m_queryCheckBox);
    form->addRow(L("Author:"), m_authorField);
    form->addRow(L("E-mail:"), m_emailField);
    form->addRow(L("Website:"), m_websiteField);
    form->addRow(L("Social Handle:"), m_twitterField);
    form->addRow(L("Bundle Identifier Prefix:"), m_prefixField);
    m_tabView->addWidget(general);

    auto *scripts = new QWidget;
    auto *scriptsForm = new QFormLayout(scripts);
    m_languageMenu = new QComboBox;
    m_languageMenu->addItems(m_preferredLanguages);
    // activated is sent for the user's choice only, so the selection made in refreshFields() is
    // not written back to the defaults.
    connect(m_languageMenu, &QComboBox::activated, this,
            [this] { defaults().setString(m_languageMenu->currentText(), kLanguage); });
    auto *clear = new QPushButton(L("Reset Warnings"));
    connect(clear, &QPushButton::clicked, this, &QVZROrvelleSettingsWindowController::clearAllWarnings);
    scriptsForm->addRow(L("Preferred Script Language:"), m_languageMenu);
    scriptsForm->addRow(QString(), clear);
    m_tabView->addWidget(scripts);
    layout->addWidget(m_tabView, 1);
    // Opens at the General tab's size: 263 + 75 = 338 pixels high.
    m_window->resize(480, tabHeights[0] + frameExtra);
    refreshFields();
}

void QVZROrvelleSettingsWindowController::refreshFields()
{
    // Observers can still fire after the window is gone and before the controller is deleted. The
    // field pointers are raw and die with the window, so this test has to come first.
    if (!m_window)
        return;
    // A field with the focus is skipped so that a change elsewhere does not overwrite what the
    // user is typing. Equal text is skipped too, since setText() would move the cursor.
    const auto set = [](QLineEdit *field, const QString &text) {
        if (!field->hasFocus() && field->text() != text)
            field->setText(text);
    };
    m_queryCheckBox->setChecked(defaults().boolForKey(kQuery));
    set(m_authorField, defaults().stringForKey(kAuthor));
    // While the login account supplies the name, the field shows it but takes no typing.
    m_authorField->setReadOnly(defaults().boolForKey(kQuery));
    set(m_emailField->lineEdit(), defaults().stringForKey(kEmail));
    set(m_websiteField, defaults().stringForKey(kWebsite));
    set(m_twitterField, twitterHandle());
    set(m_prefixField, myBundleIdentifier());
    // findText() gives -1 when the stored language is not offered here; the menu then keeps its
    // current entry.
    const int language = m_languageMenu->findText(defaults().stringForKey(kLanguage));
    if (language >= 0)
        m_languageMenu->setCurrentIndex(language);
}

void QVZROrvelleSettingsWindowController::showWindow()
{
    m_window->show();
    m_window->raise();
    m_window->activateWindow();
    if (QScreen *screen = m_window->screen()) {
        // Taken after show(), since the window manager's frame is not known before. The available
        // area leaves out desktop panels, so the window is centred in the space that is left.
        QRect frame = m_window->frameGeometry();
        frame.moveCenter(screen->availableGeometry().center());
        m_window->move(frame.topLeft());
    }
}

// Changes value only on success, so after a refusal the caller still holds the text as typed. The
// error carries the stored prefix as its recovery value.
bool QVZROrvelleSettingsWindowController::validateMyBundleIdentifier(QString &value, QVError *error)
{
    const QString result = trimmed(value, QStringLiteral("."));
    // A plain test of the beginning: "com.yourcompanyx" is refused too.
    if (result.startsWith(QVZREditableComponent::defaultBundleIdentifierPrefix())) {
        QVSetError(error,
                   QVZRComponentEditorError::errorWithCode(
                       QVZRComponentEditorErrorBundleIdentifierPrefixTemplatePrefix,
                       {{kQVZRComponentEditorErrorRecoveryValueKey, defaults().stringForKey(kPrefix)}}));
        return false;
    }
    value = result;
    return true;
}

bool QVZROrvelleSettingsWindowController::validateTwitterHandle(QString &value, QVError *error)
{
    const QString result = trimmed(value, QStringLiteral("@"));
    // Leading and trailing signs are already gone, so one found here stands inside the text:
    // "@ada" passes and becomes "@ada" again, while "ada@home" is refused.
    if (result.contains(u'@')) {
        QVSetError(error,
                   QVZRComponentEditorError::errorWithCode(
                       QVZRComponentEditorErrorInvalidTwitterHandle,
                       {{kQVZRComponentEditorErrorRecoveryValueKey, defaults().stringForKey(kTwitter)}}));
        return false;
    }
    if (!result.isEmpty())
        value = u'@' + result;
    return true;
}

QString QVZROrvelleSettingsWindowController::myBundleIdentifier() const
{
    return defaults().stringForKey(kPrefix);
}

void QVZROrvelleSettingsWindowController::setMyBundleIdentifier(const QString &value)
{
    defaults().setString(value, kPrefix);
}

QString QVZROrvelleSettingsWindowController::twitterHandle() const
{
    return defaults().stringForKey(kTwitter);
}

void QVZROrvelleSettingsWindowController::setTwitterHandle(const QString &value)
{
    defaults().setString(value, kTwitter);
}

namespace {

void presentRefusal(const QVError &error)
{
    QVAlertRequest request;
    request.style = QVAlertRequest::Style::warning;
    request.messageText = error.localizedDescription();
    request.buttonTitles = {QVZROrvelleLocalizedString(QStringLiteral("OK"))};
    QVRunModalAlert(request);
}

} // namespace

// Runs when editing of the prefix field ends, and stores only a validated, trimmed prefix.
void QVZROrvelleSettingsWindowController::commitPrefix()
{
    QString value = m_prefixField->text();
    QVError error;
    if (!validateMyBundleIdentifier(value, &error)) {
        presentRefusal(error);
        return; // the field keeps the refused text until it is corrected
    }
    // The field is set before the store because refreshFields() skips a focused field. After
    // Return the focus stays, and the trimmed text would otherwise not appear.
    m_prefixField->setText(value);
    setMyBundleIdentifier(value);
}

void QVZROrvelleSettingsWindowController::commitTwitter()
{
    QString value = m_twitterField->text();
    QVError error;
    if (!validateTwitterHandle(value, &error)) {
        presentRefusal(error);
        return;
    }
    // Shows the normalised form, so a typed "ada" turns into "@ada" in the field as well as in the
    // defaults.
    m_twitterField->setText(value);
    setTwitterHandle(value);
}

void QVZROrvelleSettingsWindowController::toggleQueryPersonalInformationFromContacts()
{
    // Flips the stored value and does not read the check box. The observer from the constructor
    // then updates the box and, if the value is now true, fetches the name.
    defaults().setBool(!defaults().boolForKey(kQuery), kQuery);
}

int QVZROrvelleSettingsWindowController::selectedTab() const
{
    return m_tabView->currentIndex();
}

// Called by the tool bar actions and open to other callers, so it checks the index itself and also
// sets the action's check mark.
bool QVZROrvelleSettingsWindowController::switchTab(int index)
{
    // A prefix being edited must be one that can be stored.
    if (m_prefixField->hasFocus() || m_prefixField->text() != myBundleIdentifier()) {
        // Validation works on a copy; nothing is stored here, even when the prefix is accepted.
        QString typed = m_prefixField->text();
        if (!validateMyBundleIdentifier(typed)) {
            // The click has already checked the requested action, so the mark goes back to
            // General, the page with the refused prefix. Dropping the focus ends the edit, which
            // can run commitPrefix() and show the reason.
            m_tabActions.first()->setChecked(true);
            m_prefixField->clearFocus();
            return false;
        }
    }
    if (index < 0 || index >= m_tabView->count())
        return false;
    m_tabView->setCurrentIndex(index);
    m_tabActions[index]->setChecked(true);
    // The top edge stays where it is (Qt counts y from the top).
    const QRect frame = m_window->geometry();
    // Only the height changes: Scripts gets 226 + 75 = 301 pixels, General 338.
    m_window->setGeometry(frame.x(), frame.y(), frame.width(), tabHeights[index] + frameExtra);
    return true;
}

void QVZROrvelleSettingsWindowController::clearAllWarnings()
{
    // Both the "remember" flag and the remembered answer go, so no old answer is left to apply
    // when the flag is set again.
    defaults().setBool(false, QStringLiteral("rememberScriptPreservationSetting"));
    defaults().removeObjectForKey(QStringLiteral("scriptPreservationSetting"));
}

void QVZROrvelleSettingsWindowController::disableQueryingPersonalInformationAndShowError()
{
    const QVError error = QVZRComponentEditorError::errorWithCode(QVZRComponentEditorErrorAddressBookAccessNotGranted);
    QVAlertRequest request;
    request.style = QVAlertRequest::Style::warning;
    request.messageText = error.localizedDescription();
    request.buttonTitles = {L("OK"), L("Open System Settings")};
    const int answer = QVRunModalAlert(request);
    // Switched off whichever button was pressed. This triggers the constructor's observer again,
    // which sees false, refreshes the fields and stops before another lookup.
    defaults().setBool(false, kQuery);
    // Answers count buttons from 0 in the order of buttonTitles, so 1 is "Open System Settings".
    if (answer == 1) {
        // The desktop's panel of user accounts.
        if (!QProcess::startDetached(QStringLiteral("gnome-control-center"),
                                     {QStringLiteral("system"), QStringLiteral("users")}))
            QProcess::startDetached(QStringLiteral("systemsettings"), {QStringLiteral("kcm_users")});
    }
}

// Sees the window's close event before the window does. Returning true stops the event there;
// returning false lets the close go on, and with it the deletion of the window.
bool QVZROrvelleSettingsWindowController::eventFilter(QObject *watched, QEvent *event)
{
    if (watched != m_window || event->type() != QEvent::Close)
        return false;
    // A field that holds a refused value keeps the window open.
    QString prefix = m_prefixField->text();
    QString handle = m_twitterField->text();
    // Both calls also replace the local copies with their cleaned form, which is what gets
    // compared and stored below. If the prefix is refused the handle is not checked, but then
    // nothing is stored anyway.
    if (!validateMyBundleIdentifier(prefix) || !validateTwitterHandle(handle)) {
        event->ignore();
        return true;
    }
    // Values typed but not yet committed are kept.
    if (prefix != myBundleIdentifier())
        setMyBundleIdentifier(prefix);
    if (handle != twitterHandle())
        setTwitterHandle(handle);
    // Cleared now and not only when the window is destroyed, because delete-on-close takes effect
    // later. A request in between gets a fresh controller instead of one about to go.
    if (sharedSettingsController == this)
        sharedSettingsController = nullptr;
    return false;
}

} // namespace zinnor

#include "moc_QVZROrvelleSettingsWindowController.cpp"

// The settings window: eight tabs shown one at a time under a bar of tab
// buttons, each with its own window height. Nearly every control is bound
// (QVBinding, the hot-key fields' own binding) to a registered user default;
// the controller adds what a binding cannot do: choosing and remembering the
// tab ("LastSelectedSettingsTab"), the window height per tab, the themes
// menu, the titles that follow the keyboard layout, the rules of the hot-key
// fields, the top-level-domain field's formatting, the handler pop-ups'
// file dialogs, the alerts that explain an option, and the box that starts
// Zinnor at login (an autostart entry, QVLoginItem, not a user default).
//
// The application installs it as the shared QVZRSettingsController at
// start-up (install()); the application menu's Settings…, "zinnor
// --settings" and the command URL "pref-pane" reach it through that seam.
// One window exists at a time: closing it lets the controller go, and the
// next request builds the window afresh. A changed setting takes effect
// through the observers of its user default in the subsystems that use it;
// this window only writes the values. Main thread only.
#pragma once

#include "QVFileChooserPopUpButton.h"
#include "QVHotKeyTextFieldDelegate.h"
#include "QVZRSettingsController.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <functional>

class QComboBox;
class QDBusConnection;
class QCheckBox;
class QLineEdit;
class QTabWidget;
class QPushButton;
class QWidget;

namespace zinnor {

class QVHotKeyTextField;
class QVZRReriZazerRequirementsController;
class QVUserDefaults;

class QVZRSettingsWindowController : public QObject,
                                     public QVZRSettingsController,
                                     public QVHotKeyTextFieldDelegate,
                                     public QVFileChooserPopUpButtonDelegate
{
    Q_OBJECT
public:
    // One entry of the themes pop-up: a theme, or a separator (empty identifier).
    struct ThemeEntry
    {
        QString title;
        QString identifier;
        bool isSeparator() const { return identifier.isEmpty(); }
    };
    // What the themes menu needs to know of a theme.
    struct ThemeInfo
    {
        QString localizedName;
        QString identifier;
        int origin = 0; // 0 default, 1 in the application, 2 installed by the user
        bool isDark = false;
    };

    static QString lastSelectedTabKey() { return QStringLiteral("LastSelectedSettingsTab"); }

    // Installs the seam that shows this window (the application's start-up).
    static void install();
    // The controller of the open window, made (with its window) on first use.
    static QVZRSettingsWindowController &sharedSettingsWindowController();
    // The open window's controller, or null.
    static QVZRSettingsWindowController *existingController();

    // The tab identifiers in order, and each one's content height.
    static QStringList tabIdentifiers();
    static int contentHeightForTab(const QString &identifier);

    // The default top-level-domain field's formatting: "." and the value,
    // and the stored value of a typed text (white space removed, empty
    // pieces between dots dropped; nothing left gives "com").
    static QString domainDisplayString(const QString &value);
    static QString domainFromText(const QString &text);

    // The themes menu: the default theme, a separator, the application's
    // themes by name, and after a second separator the user's; never a dark
    // variant.
    static QList<ThemeEntry> themeEntries(const QList<ThemeInfo> &themes);
    // The titles of the control-key navigation modes 2 and 3, from what the
    // keyboard layout types for the key codes of H, J, K, L and I.
    static QStringList controlKeyNavigationTitles(const std::function<QString(quint16)> &translation);

    // The handler pop-ups' file dialogs: their name filters and start folder.
    struct OpenPanelSetup
    {
        QStringList nameFilters;
        QString directory;
    };
    static OpenPanelSetup openPanelSetup(bool scriptHandler, const QString &currentPath);

    ~QVZRSettingsWindowController() override;

    QWidget *window() const { return m_window; }
    QTabWidget *tabView() const { return m_tabView; }
    // The selected tab's identifier, with the nested tab's after a dot.
    QString selectedTabPath() const;

    // QVZRSettingsController: selects the tab (pieces split at ".", each one
    // choosing in the nested tab view of the one before) and shows the window.
    void showTabWithIdentifier(const QString &identifier) override;
    void showWindow();
    // Closes the window as its close button does.
    void cancel();
    // The online help at the selected tab's anchor.
    void help();
    void clearClipboardHistory();
    void toggleStatusIcon();
    // Writes or removes the entry that starts Zinnor at login, as the box says.
    void toggleStartAtLogin();
    void selectReriZazerCheckbox();
    // The explanation of what ReriZazer needs, as a sheet on the window.
    void showReriZazerRequirements();
    void showIgnoreApplications();

    // The controls tests look at.
    QVHotKeyTextField *zinnorHotKeyTextField() const { return m_zinnorHotKeyField; }
    QVHotKeyTextField *selectFromHistoryHotKeyTextField() const { return m_selectFromHistoryField; }
    QLineEdit *defaultTLDTextField() const { return m_defaultTLDField; }
    QComboBox *controlKeyNavigationPopUpButton() const { return m_controlKeyNavigationPopUp; }
    QComboBox *themePopUpButton() const { return m_themePopUp; }
    QCheckBox *statusIconCheckBox() const { return m_statusIconCheckBox; }
    QCheckBox *startAtLoginCheckBox() const { return m_startAtLoginCheckBox; }
    QWidget *statusIconSheet() const { return m_statusIconSheet; }
    // Shows while ReriZazer is on without the access it needs.
    QPushButton *reriZazerWarningButton() const { return m_reriZazerWarningButton; }
    QVZRReriZazerRequirementsController *reriZazerRequirementsController() const { return m_reriZazerRequirements; }

    // QVHotKeyTextFieldDelegate
    bool hotKeyTextFieldShouldOverrideRegisteredHotKeys(QVHotKeyTextField &field) override;
    bool hotKeyTextFieldIsValidHotKeyShortcut(QVHotKeyTextField &field, const QVKeyboardShortcut &shortcut,
                                              bool *playAlertSound) override;
    // QVFileChooserPopUpButtonDelegate
    bool fileChooserShouldShowIcon(QVFileChooserPopUpButton *, const QString &) override { return true; }
    bool fileChooserShouldShowPathExtension(QVFileChooserPopUpButton *, const QString &) override { return false; }
    bool fileChooserWillRunOpenPanel(QVFileChooserPopUpButton *button, QFileDialog *panel,
                                     const QString &path) override;

    // Whether a status icon can be shown: a StatusNotifierItem host
    // (org.kde.StatusNotifierWatcher) is on the session bus. Tests replace
    // the answer.
    static bool isStatusIconAvailable();
    // Whether a StatusNotifierItem host is on the bus.
    static bool hasStatusNotifierWatcher(const QDBusConnection &bus);
    static void setStatusIconAvailabilityForTesting(std::function<bool()> available);
    // What the update tab's Check Now does (the application's update check).
    static void setCheckForUpdateHandler(std::function<void()> handler);
    // How a new window's ReriZazer requirements ask for accessibility
    // (null: the system's answer).
    static void setAccessibilityTrustCheckForTesting(std::function<bool()> trustCheck);

signals:
    // The window closed; the controller goes on the next turn.
    void windowClosed();

private:
    explicit QVZRSettingsWindowController(QVUserDefaults &defaults);
    friend class QVZRSettingsWindow;

    void buildWindow();
    QWidget *buildGeneralTab();
    QWidget *buildAppearanceTab();
    QWidget *buildShortcutsTab();
    QWidget *buildActionsTab();
    QWidget *buildCalculatorTab();
    QWidget *buildClipboardTab();
    QWidget *buildUpdateTab();
    QWidget *buildAdvancedTab();
    void tabDidChange(int index);
    void updateWindowForSelectedTab();
    void updateThemesMenu();
    void updateControlKeyNavigationTitles();
    void updateKeyboardInputSourcesMenu();
    void commitDefaultTLD();
    void windowWillClose();
    void endStatusIconSheet(bool confirmed);
    void updateReriZazerWarning();

    QVUserDefaults &m_defaults;
    QVZRReriZazerRequirementsController *m_reriZazerRequirements = nullptr;
    QPushButton *m_reriZazerWarningButton = nullptr;
    QPointer<QWidget> m_window;
    QTabWidget *m_tabView = nullptr;
    QVHotKeyTextField *m_zinnorHotKeyField = nullptr;
    QVHotKeyTextField *m_selectFromHistoryField = nullptr;
    QLineEdit *m_defaultTLDField = nullptr;
    QComboBox *m_controlKeyNavigationPopUp = nullptr;
    QComboBox *m_themePopUp = nullptr;
    QComboBox *m_inputSourcesPopUp = nullptr;
    QCheckBox *m_statusIconCheckBox = nullptr;
    QCheckBox *m_startAtLoginCheckBox = nullptr;
    QPointer<QWidget> m_statusIconSheet;
    QVFileChooserPopUpButton *m_phoneHandlerPopUp = nullptr;
    QVFileChooserPopUpButton *m_emailHandlerPopUp = nullptr;
    QVFileChooserPopUpButton *m_defaultApplicationPopUp = nullptr;
    bool m_updatingThemes = false;
    bool m_closing = false;
};

} // namespace zinnor

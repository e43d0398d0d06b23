/*
 * Builds and runs the settings window, whose widgets read and write the user defaults. A request
 * for the shared controller makes one together with its window; each tab builder ties its widgets
 * to defaults keys, so a change takes effect at once and a change made elsewhere shows up in the
 * widget. The few settings that need more than that go through slots: the login entry, the status
 * icon, the top-level domain, ReriZazer and the hot keys. Tab identifiers tie the parts together,
 * as they name the pages, pick the heights, form the help anchors and are stored as the last
 * selected tab. Closing commits the pending edit, gives up the shared place and then deletes
 * controller and window, so the next request starts afresh.
 */
#include "QVZRSettingsWindowController.h"

#include "QVAutoresizingButton.h"
#include "QVBinding.h"
#include "QVBundle.h"
#include "QVDesktopApplications.h"
#include "QVDesktopEntry.h"
#include "QVHotKeyTextField.h"
#include "QVKeyCodeTranslator.h"
#include "QVKeyboardInputSourceManager.h"
#include "QVKeyboardShortcut.h"
#include "QVLocalization.h"
#include "QVLoginItem.h"
#include "QVSystemAlert.h"
#include "QVUserDefaults.h"
#include "QVWorkspace.h"
#include "QVX11Keyboard.h"
#include "QVZRApplicationSupport.h"
#include "QVZRClipboardHistory.h"
#include "QVZRClipboardHistoryIgnoreListController.h"
#include "QVZRHelpManager.h"
#include "QVZRHotkey.h"
#include "QVZRPaddedButton.h"
#include "QVZRReriZazerRequirementsController.h"
#include "QVZRTheme.h"
#include "QVZRUserDefaultsValue.h"
#include "QVZRWindowManager.h"

#include <QApplication>
#include <QCheckBox>
#include <QCollator>
#include <QComboBox>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDialog>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QShortcut>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QStyle>
#include <QTabWidget>
#include <QTimer>
#include <QVBoxLayout>

namespace zinnor {

namespace {

// Looks the key up in the "Settings" table. The form helpers below call it on the labels they are
// given, so their callers pass raw keys; passing a text that is already translated would look it
// up a second time.
QString settingsText(const QString &key)
{
    return QVLocalizedStringFromTable(key, QStringLiteral("Settings"));
}

// One row per tab. The identifier is more than a name: it becomes the page's object name, the
// stored last tab, a piece of the dotted tab path and the end of the help anchor, so changing one
// makes saved settings and outside callers miss the tab. The label is a key for settingsText().
struct TabInfo
{
    const char *identifier;
    int contentHeight;
    const char *label;
};

// The tabs in the order of the bar and the content height of the window
// while each is shown.
constexpr TabInfo kTabs[] = {
    {"general", 507, "General"}, {"appearance", 330, "Appearance"}, {"shortcuts", 583, "Shortcuts"},
    {"actions", 380, "Actions"}, {"calculator", 260, "Calculator"}, {"clipboard", 415, "Clipboard"},
    {"update", 180, "Update"},   {"advanced", 494, "Advanced"},
};

// The German texts are longer: every tab gets at least this width. Wider
// still when the tab titles need it (a larger desktop font): the window is
// never narrower than its tab bar.
constexpr int kGermanContentWidth = 640;
// The least width in the other languages. Unlike the German width it is a floor that a wider
// window keeps; see updateWindowForSelectedTab().
constexpr int kContentWidth = 560;

// Key codes (the stored, physical form) of H, J, K, L and I.
constexpr quint16 kKeyH = 4, kKeyJ = 38, kKeyK = 40, kKeyL = 37, kKeyI = 34;

// The controller whose window is open, or null. windowWillClose() empties it while the closing
// controller still exists, so a non-null value means a controller that is not on its way out.
QVZRSettingsWindowController *gController = nullptr;
// When set, it replaces the session bus query in isStatusIconAvailable().
std::function<bool()> gStatusIconAvailable;
// Shared by every window that is opened: it is set from outside and survives the controllers,
// which come and go.
std::function<void()> gCheckForUpdate;
// Handed to the requirements controller in the constructor, so a check set while a window is open
// counts from the next window on.
std::function<bool()> gSettingsAccessibilityTrustCheck;

} // namespace

bool QVZRSettingsWindowController::isStatusIconAvailable()
{
    // An installed check has the last word, even when it says false; the bus is asked only when
    // there is none.
    if (gStatusIconAvailable)
        return gStatusIconAvailable();
    return hasStatusNotifierWatcher(QDBusConnection::sessionBus());
}

bool QVZRSettingsWindowController::hasStatusNotifierWatcher(const QDBusConnection &bus)
{
    // A disconnected bus has no interface to ask, hence the null. If the call itself fails,
    // value() of the reply is a default-made bool, so an error counts as "no watcher", the same as
    // a plain no.
    QDBusConnectionInterface *interface = bus.isConnected() ? bus.interface() : nullptr;
    return interface && interface->isServiceRegistered(QStringLiteral("org.kde.StatusNotifierWatcher")).value();
}

namespace {

// The name of the application that opens "mailto:" addresses, without extension.
QString defaultEmailClientName()
{
    // Three steps, each a fallback of the one before: the localized name in the desktop entry, the
    // file's own name if the entry cannot be read or has no name, and a fixed text if no
    // application is set at all.
    const QString path = QVDesktopApplications::defaultApplicationPathForURLScheme(QStringLiteral("mailto"));
    if (path.isEmpty())
        return settingsText(QStringLiteral("_noEmailClient"));
    const std::optional<QVDesktopEntry> entry = QVDesktopEntry::read(path);
    if (entry && !entry->localizedName().isEmpty())
        return entry->localizedName();
    // completeBaseName() takes off just the last suffix:
    // "/usr/share/applications/org.example.mail.desktop" gives "org.example.mail", not "org".
    return QFileInfo(path).completeBaseName();
}

bool runningLocalizationIsGerman()
{
    // The first preferred localization of the resource bundle decides, not the system's locale.
    // The comparison is exact, so "de" counts and a regional form such as "de_AT" does not; with
    // no bundle or an empty list the answer is false.
    const auto bundle = QVBundle::resourceBundle();
    return bundle && bundle->preferredLocalizations().value(0) == QLatin1String("de");
}

// The controller's seam: each request goes to the window of the moment.
class SettingsSeam : public QVZRSettingsController
{
public:
    void showTabWithIdentifier(const QString &identifier) override
    {
        // The seam keeps no pointer to a controller, because each one dies with its window. Asking
        // for the shared one here opens a new window if the last was closed.
        QVZRSettingsWindowController::sharedSettingsWindowController().showTabWithIdentifier(identifier);
    }
};

} // namespace

// The window: closing it (button, Super+W, Ctrl+W, Escape) goes through the
// controller, which commits the field being edited.
class QVZRSettingsWindow : public QWidget
{
public:
    explicit QVZRSettingsWindow(QVZRSettingsWindowController &controller)
        : m_controller(controller)
    {
        // The window deletes itself after closing. The controller relies on this:
        // windowWillClose() drops its pointer without deleting anything.
        setAttribute(Qt::WA_DeleteOnClose);
        setObjectName(QStringLiteral("QVZRSettingsWindow"));
    }

protected:
    void closeEvent(QCloseEvent *event) override
    {
        // The controller comes first, while the fields and their focus still exist to be
        // committed. The base class then accepts the event, so closing cannot be refused here.
        m_controller.windowWillClose();
        QWidget::closeEvent(event);
    }
    void keyPressEvent(QKeyEvent *event) override
    {
        // Escape gets here only if the focused widget left it unhandled; an open pop-up list, for
        // example, uses it up to close itself.
        if (event->key() == Qt::Key_Escape) {
            close();
            return;
        }
        QWidget::keyPressEvent(event);
    }

private:
    // Used only in closeEvent(). The controller is still alive then, because it removes itself
    // with deleteLater() and not during the call.
    QVZRSettingsWindowController &m_controller;
};

void QVZRSettingsWindowController::install()
{
    // Call this once before anything asks the settings controller for a tab. It makes no window;
    // the first request does.
    QVZRSettingsController::setSharedSettingsController(std::make_shared<SettingsSeam>());
}

QVZRSettingsWindowController &QVZRSettingsWindowController::sharedSettingsWindowController()
{
    // The pointer is assigned only after the constructor has returned, and the constructor builds
    // the whole window. Nothing called while building may therefore ask for the shared controller:
    // it would still find null here and start a second one.
    if (!gController)
        gController = new QVZRSettingsWindowController(QVUserDefaults::standardUserDefaults());
    return *gController;
}

QVZRSettingsWindowController *QVZRSettingsWindowController::existingController()
{
    // Unlike sharedSettingsWindowController(), this never opens anything, so it suits code that
    // merely wants to know whether the window is there.
    return gController;
}

void QVZRSettingsWindowController::setAccessibilityTrustCheckForTesting(std::function<bool()> trustCheck)
{
    gSettingsAccessibilityTrustCheck = std::move(trustCheck);
}

void QVZRSettingsWindowController::setStatusIconAvailabilityForTesting(std::function<bool()> available)
{
    gStatusIconAvailable = std::move(available);
}

QStringList QVZRSettingsWindowController::tabIdentifiers()
{
    // In the order of the tab bar, so a position in this list is also a tab index; buildWindow()
    // uses it that way to restore the stored tab.
    QStringList identifiers;
    for (const TabInfo &tab : kTabs)
        identifiers.append(QString::fromLatin1(tab.identifier));
    return identifiers;
}

int QVZRSettingsWindowController::contentHeightForTab(const QString &identifier)
{
    for (const TabInfo &tab : kTabs) {
        if (identifier == QLatin1String(tab.identifier))
            return tab.contentHeight;
    }
    // An unknown identifier gives 0, which does no harm to the layout:
    // updateWindowForSelectedTab() takes the larger of this and the window's minimum height.
    return 0;
}

QString QVZRSettingsWindowController::domainDisplayString(const QString &value)
{
    // The dot is for display only. The default holds "com", the field shows ".com", and
    // domainFromText() takes the dot off again.
    return QLatin1Char('.') + value;
}

QString QVZRSettingsWindowController::domainFromText(const QString &text)
{
    // Drops white space anywhere in the text, not just at the ends, then the empty pieces between
    // dots. So " .co. uk" becomes ".co.uk" and then "co.uk", and "..com." becomes "com". Text with
    // nothing left, such as " . ", falls back to "com", so the stored domain is never empty when
    // it comes from here.
    QString compact;
    for (const QChar c : text) {
        if (!c.isSpace())
            compact.append(c);
    }
    const QString joined = compact.split(u'.', Qt::SkipEmptyParts).join(u'.');
    return joined.isEmpty() ? QStringLiteral("com") : joined;
}

QList<QVZRSettingsWindowController::ThemeEntry>
QVZRSettingsWindowController::themeEntries(const QList<ThemeInfo> &themes)
{
    // Numeric mode compares runs of digits as numbers, so "Theme 2" stands before "Theme 10"; a
    // plain comparison would turn them round.
    QCollator collator;
    collator.setNumericMode(true);
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    QList<ThemeEntry> defaults, application, user;
    for (const ThemeInfo &theme : themes) {
        // Dark themes get no entry of their own in the menu. If one is the stored theme, the menu
        // finds no match and shows no selection.
        if (theme.isDark)
            continue;
        // Origin 0 goes to the defaults, 1 to the application's themes, and any other value to the
        // user's, so an origin added later would land in the user's group.
        const ThemeEntry entry{theme.localizedName, theme.identifier};
        (theme.origin == 0 ? defaults : theme.origin == 1 ? application : user).append(entry);
    }
    const auto byName
        = [&collator](const ThemeEntry &a, const ThemeEntry &b) { return collator.compare(a.title, b.title) < 0; };
    // Only these two groups are sorted; the defaults keep the order in which they came. The stable
    // sort keeps themes the collator finds equal in their given order, so the menu does not
    // reshuffle from one rebuild to the next.
    std::stable_sort(application.begin(), application.end(), byName);
    std::stable_sort(user.begin(), user.end(), byName);
    QList<ThemeEntry> entries = defaults;
    // An entry with neither title nor identifier stands for a separator. Given Default (origin 0),
    // "Theme 10" and "theme 2" (origin 1) and "Mine" (origin 2), the result is Default, separator,
    // "theme 2", "Theme 10", separator, "Mine". The second separator is added only if the user has
    // themes, which keeps the menu from ending in a line.
    entries.append(ThemeEntry{});
    entries.append(application);
    if (!user.isEmpty()) {
        entries.append(ThemeEntry{});
        entries.append(user);
    }
    return entries;
}

QStringList QVZRSettingsWindowController::controlKeyNavigationTitles(const std::function<QString(quint16)> &translation)
{
    // The stored codes name places on the keyboard, so the letters shown depend on the layout: the
    // titles say what is printed on the user's keys. With a US layout they are "Control-H-J-K-L"
    // and "Control-J-K-L-I".
    const auto key = [&translation](quint16 code) { return translation(code).toUpper(); };
    const QString format = QStringLiteral("Control-%1-%2-%3-%4");
    // The four texts go into one arg() call, which fills all places in a single pass. Chained
    // calls would look for places again in text already filled in, and a key that gives "%" could
    // upset them.
    return {format.arg(key(kKeyH), key(kKeyJ), key(kKeyK), key(kKeyL)),
            format.arg(key(kKeyJ), key(kKeyK), key(kKeyL), key(kKeyI))};
}

QVZRSettingsWindowController::OpenPanelSetup QVZRSettingsWindowController::openPanelSetup(bool scriptHandler,
                                                                                          const QString &currentPath)
{
    OpenPanelSetup setup;
    if (scriptHandler) {
        // The description is translated and the pattern added after it, since Qt reads the part in
        // brackets as the file pattern. A translation must therefore not bring its own brackets
        // with a pattern.
        setup.nameFilters = {settingsText(QStringLiteral("_actionFilesFilter")) + QStringLiteral(" (*.zraction)")};
        setup.directory
            = QVZRApplicationSupport::sharedInstance().applicationSupportFolder() + QStringLiteral("/Actions");
    } else {
        setup.nameFilters = {settingsText(QStringLiteral("_applicationFilesFilter")) + QStringLiteral(" (*.desktop)")};
        setup.directory = QStringLiteral("/usr/share/applications");
    }
    // An existing choice wins over the standard folder: with "/opt/tools/edit.desktop" the panel
    // starts in "/opt/tools". The name filter stays the one picked above.
    if (!currentPath.isEmpty())
        setup.directory = QFileInfo(currentPath).path();
    return setup;
}

QVZRSettingsWindowController::QVZRSettingsWindowController(QVUserDefaults &defaults)
    : m_defaults(defaults)
    , m_reriZazerRequirements(new QVZRReriZazerRequirementsController(gSettingsAccessibilityTrustCheck, this))
{
    // The requirements controller has to exist by now, because building the clipboard tab asks it
    // whether accessibility is enabled and connects to its signal.
    buildWindow();
}

QVZRSettingsWindowController::~QVZRSettingsWindowController()
{
    // After a normal close the global is already null or holds a newer controller, which must
    // stay. It is cleared here only if this controller is destroyed without its window having been
    // closed.
    if (gController == this)
        gController = nullptr;
    if (m_window) {
        // Set before the deletion, so that a windowWillClose() arriving meanwhile returns at once
        // and does not commit fields or call deleteLater() on an object that is already being
        // destroyed.
        m_closing = true;
        delete m_window;
    }
}

// ----------------------------------------------------------------------
// The window and its tabs.

namespace {

QCheckBox *addCheckBox(QFormLayout *form, QVUserDefaults &defaults, const QString &key, const QString &title)
{
    // The key serves as the defaults key and the object name, so a widget can be found by the
    // setting it shows. The empty row label puts the box in the field column, in line with the
    // other controls. The form takes the box over, so the returned pointer is not the caller's to
    // delete.
    auto *box = new QCheckBox(settingsText(title));
    box->setObjectName(key);
    QVBinding::bind(box, "checked", defaults, key);
    form->addRow(QString(), box);
    return box;
}

// A pop-up that fits its items (the keyboard layouts and themes change while
// the window is open) and tells, just before its list opens, that it is
// about to.
class PopUpButton : public QVAutoresizingPopUpButton
{
public:
    void setWillPopUpHandler(std::function<void()> handler) { m_willPopUp = std::move(handler); }
    void showPopup() override
    {
        // The handler runs before the base class opens the list, so it may rebuild the items: the
        // list that appears is already the new one.
        if (m_willPopUp)
            m_willPopUp();
        QVAutoresizingPopUpButton::showPopup();
    }

private:
    std::function<void()> m_willPopUp;
};

// The main window comes forward (without the focus) while a theme is being
// chosen, so that the user sees it.
void raiseZinnorWindowWhilePoppingUp(PopUpButton *popUp)
{
    // The window manager is asked anew at each opening, so nothing is held that could go stale.
    popUp->setWillPopUpHandler([] { QVZRWindowManager::windowManager().raiseZinnorWindow(); });
}

// A pop-up whose items stand for the stored integer values given with them;
// a stored value no item has selects none.
// Every tab title shows whole: no scroll arrows, no "…"; the tab bar asks
// for its full width, which the window then takes.
void showWholeTabTitles(QTabWidget *tabs)
{
    tabs->setUsesScrollButtons(false);
    tabs->setElideMode(Qt::ElideNone);
}

PopUpButton *addPopUp(QFormLayout *form, QVUserDefaults &defaults, const QString &key, const QString &label,
                      const QList<std::pair<QString, int>> &items)
{
    auto *popUp = new PopUpButton;
    popUp->setObjectName(key);
    // Each item carries its stored number as item data, and only that number is saved, not the
    // position. Items can be reordered or retitled without touching saved settings; changing a
    // number would give existing settings another meaning.
    for (const auto &[title, value] : items)
        popUp->addItem(settingsText(title), value);
    // Captures the defaults by reference, so they must outlive the pop-up. findData() gives -1 for
    // a number without an item, and index -1 leaves the pop-up blank; the stored value is not
    // altered by that.
    const auto show
        = [popUp, &defaults, key] { popUp->setCurrentIndex(popUp->findData(int(defaults.integerForKey(key)))); };
    show();
    defaults.observe(key, popUp, show);
    // activated comes only from a choice by the user, not from setCurrentIndex(). With
    // currentIndexChanged, showing a stored value would write it back, and a blank pop-up would
    // store 0.
    QObject::connect(popUp, &QComboBox::activated, popUp,
                     [popUp, &defaults, key](int index) { defaults.setInteger(popUp->itemData(index).toInt(), key); });
    form->addRow(settingsText(label), popUp);
    return popUp;
}

QSpinBox *addSpinBox(QFormLayout *form, QVUserDefaults &defaults, const QString &key, const QString &label, int minimum,
                     int maximum)
{
    auto *spin = new QSpinBox;
    spin->setObjectName(key);
    // The range must be set before the binding. A new spin box allows 0 to 99, so a stored 100 for
    // the recent items would be cut to 99 on being shown.
    spin->setRange(minimum, maximum);
    QVBinding::bind(spin, "value", defaults, key);
    form->addRow(settingsText(label), spin);
    return spin;
}

} // namespace

void QVZRSettingsWindowController::buildWindow()
{
    auto *window = new QVZRSettingsWindow(*this);
    // Set before the pages are built, because code run from the builders on may use it. The window
    // has no parent; its deletion is up to its own close or to the destructor.
    m_window = window;
    window->setWindowTitle(settingsText(QStringLiteral("Settings")));
    auto *layout = new QVBoxLayout(window);
    m_tabView = new QTabWidget(window);
    m_tabView->setObjectName(QStringLiteral("tabView"));
    m_tabView->setDocumentMode(true);
    showWholeTabTitles(m_tabView);
    layout->addWidget(m_tabView);
    auto *buttons = new QHBoxLayout;
    auto *helpButton = new QVZRPaddedButton(settingsText(QStringLiteral("Help")));
    helpButton->setObjectName(QStringLiteral("helpButton"));
    connect(helpButton, &QPushButton::clicked, this, &QVZRSettingsWindowController::help);
    buttons->addWidget(helpButton);
    buttons->addStretch();
    layout->addLayout(buttons);

    // The builder at position i makes the page for kTabs[i], and the loop below runs over the
    // length of kTabs. A new tab needs an entry at the same position in both lists; with one
    // missing here, the loop would read past the end.
    const std::function<QWidget *()> builders[] = {
        [this] { return buildGeneralTab(); },    [this] { return buildAppearanceTab(); },
        [this] { return buildShortcutsTab(); },  [this] { return buildActionsTab(); },
        [this] { return buildCalculatorTab(); }, [this] { return buildClipboardTab(); },
        [this] { return buildUpdateTab(); },     [this] { return buildAdvancedTab(); },
    };
    for (size_t i = 0; i < std::size(kTabs); ++i) {
        QWidget *page = builders[i]();
        // The lookups by identifier, the stored tab and the help anchor all read this object name.
        // The visible title cannot serve for them, as it is translated.
        page->setObjectName(QString::fromLatin1(kTabs[i].identifier));
        m_tabView->addTab(page, settingsText(QString::fromLatin1(kTabs[i].label)));
    }

    // Closing: Super+W, Ctrl+W and the desktop's Close keys, each once (a
    // key given twice would be ambiguous and do nothing).
    QList<QKeySequence> closeKeys{QKeySequence(Qt::META | Qt::Key_W), QKeySequence(Qt::CTRL | Qt::Key_W)};
    // The desktop's own list often holds Ctrl+W too, which is why each key is compared with those
    // already there.
    for (const QKeySequence &sequence : QKeySequence::keyBindings(QKeySequence::Close)) {
        if (!closeKeys.contains(sequence))
            closeKeys.append(sequence);
    }
    for (const QKeySequence &sequence : std::as_const(closeKeys)) {
        auto *shortcut = new QShortcut(sequence, window);
        connect(shortcut, &QShortcut::activated, this, &QVZRSettingsWindowController::cancel);
    }
    auto *helpShortcut = new QShortcut(QKeySequence::HelpContents, window);
    connect(helpShortcut, &QShortcut::activated, this, &QVZRSettingsWindowController::help);

    // The stored tab, else the first.
    const QString stored = m_defaults.stringForKey(lastSelectedTabKey());
    // Gives -1 for an empty or unknown stored identifier, which the next line turns into the first
    // tab.
    const int storedIndex = tabIdentifiers().indexOf(stored);
    m_tabView->setCurrentIndex(storedIndex >= 0 ? storedIndex : 0);
    // Connected only after the stored tab has been selected, so restoring it does not write the
    // setting. The price is that the first sizing has to be called by hand at the end of this
    // method.
    connect(m_tabView, &QTabWidget::currentChanged, this, &QVZRSettingsWindowController::tabDidChange);

    // Fills in the two titles the general tab left empty, so it has to come after the pages have
    // been built.
    updateControlKeyNavigationTitles();
    // The navigation titles follow the keyboard layout.
    connect(&QVX11Keyboard::announcements(), &QVKeyboardAnnouncements::selectedInputSourceDidChange, this, [this] {
        updateControlKeyNavigationTitles();
        updateKeyboardInputSourcesMenu();
    });
    updateWindowForSelectedTab();
}

QWidget *QVZRSettingsWindowController::buildGeneralTab()
{
    auto *page = new QWidget;
    auto *form = new QFormLayout(page);

    // Whether the autostart entry is there: no user default keeps it.
    m_startAtLoginCheckBox = new QCheckBox(settingsText(QStringLiteral("Start Zinnor at login")));
    m_startAtLoginCheckBox->setObjectName(QStringLiteral("startAtLogin"));
    m_startAtLoginCheckBox->setChecked(QVLoginItem::shared().isEnabled());
    // clicked is sent for the user's clicks and not for setChecked(), so putting the box right
    // elsewhere does not try to change the login entry again.
    connect(m_startAtLoginCheckBox, &QCheckBox::clicked, this, &QVZRSettingsWindowController::toggleStartAtLogin);
    // The shared login item outlives the window. With the box as context the connection ends when
    // the box is destroyed, so the lambda cannot touch a dead widget.
    connect(&QVLoginItem::shared(), &QVLoginItem::enabledChanged, m_startAtLoginCheckBox, [this](bool enabled) {
        const QSignalBlocker blocker(m_startAtLoginCheckBox);
        m_startAtLoginCheckBox->setChecked(enabled);
    });
    form->addRow(QString(), m_startAtLoginCheckBox);

    m_statusIconCheckBox
        = addCheckBox(form, m_defaults, QStringLiteral("ShowDockIcon"), QStringLiteral("Show status icon"));
    // The binding and this slot both react to a click. The slot reads the default, so it counts on
    // the binding having stored the new state; a check box sends toggled before clicked, which
    // makes that order possible.
    connect(m_statusIconCheckBox, &QCheckBox::clicked, this, &QVZRSettingsWindowController::toggleStatusIcon);
    // Asked once, while the tab is built. If a watcher appears later, the box stays disabled until
    // the window is opened again.
    if (!isStatusIconAvailable()) {
        m_statusIconCheckBox->setEnabled(false);
        m_statusIconCheckBox->setToolTip(settingsText(QStringLiteral("_statusIconUnavailable")));
        auto *why = new QLabel(settingsText(QStringLiteral("_statusIconUnavailable")));
        why->setObjectName(QStringLiteral("statusIconUnavailableLabel"));
        why->setWordWrap(true);
        form->addRow(QString(), why);
    }
    addCheckBox(form, m_defaults, QStringLiteral("ZinnorWindowShowsOnMainScreen"),
                QStringLiteral("Show the window on the main screen"));

    m_controlKeyNavigationPopUp = new PopUpButton;
    m_controlKeyNavigationPopUp->setObjectName(QStringLiteral("ControlKeyNavigationMode"));
    // The items stand for the stored modes 2 (Control-P-N-B-F only), 0 and 1.
    m_controlKeyNavigationPopUp->addItem(settingsText(QStringLiteral("Control-P-N-B-F")), 2);
    // The separator takes up index 1, so the two layout-dependent items come to stand at 2 and 3,
    // the indexes updateControlKeyNavigationTitles() writes to. Adding an item before them means
    // changing those numbers as well.
    m_controlKeyNavigationPopUp->insertSeparator(1);
    m_controlKeyNavigationPopUp->addItem(QString(), 0);
    m_controlKeyNavigationPopUp->addItem(QString(), 1);
    // Stored 2 selects index 0, stored 0 index 2 and stored 1 index 3. Any other number selects
    // the first item here, though the stored value stays as it is until the user chooses.
    const auto showMode = [this] {
        const int index = m_controlKeyNavigationPopUp->findData(
            int(m_defaults.integerForKey(QStringLiteral("ControlKeyNavigationMode"))));
        m_controlKeyNavigationPopUp->setCurrentIndex(index >= 0 ? index : 0);
    };
    showMode();
    m_defaults.observe(QStringLiteral("ControlKeyNavigationMode"), m_controlKeyNavigationPopUp, showMode);
    connect(m_controlKeyNavigationPopUp, &QComboBox::activated, this, [this](int index) {
        m_defaults.setInteger(m_controlKeyNavigationPopUp->itemData(index).toInt(),
                              QStringLiteral("ControlKeyNavigationMode"));
    });
    form->addRow(settingsText(QStringLiteral("Control-key navigation:")), m_controlKeyNavigationPopUp);

    auto *inputSourcesPopUp = new PopUpButton;
    m_inputSourcesPopUp = inputSourcesPopUp;
    m_inputSourcesPopUp->setObjectName(QStringLiteral("PreferredKeyboardInputSource"));
    updateKeyboardInputSourcesMenu();
    // The enabled layouts may have changed since: the list is made afresh.
    inputSourcesPopUp->setWillPopUpHandler([this] { updateKeyboardInputSourcesMenu(); });
    // Stores the item's data, the layout's identifier. The first item carries an invalid variant
    // in place of an identifier, which stands for no preference.
    connect(m_inputSourcesPopUp, &QComboBox::activated, this, [this](int index) {
        m_defaults.setObject(m_inputSourcesPopUp->itemData(index), QStringLiteral("PreferredKeyboardInputSource"));
    });
    form->addRow(settingsText(QStringLiteral("Keyboard layout in the window:")), m_inputSourcesPopUp);

    m_defaultTLDField = new QLineEdit;
    m_defaultTLDField->setObjectName(QStringLiteral("OpenLocationDefaultTLD"));
    const auto showDomain = [this] {
        m_defaultTLDField->setText(
            domainDisplayString(m_defaults.stringForKey(QStringLiteral("OpenLocationDefaultTLD"))));
    };
    showDomain();
    m_defaults.observe(QStringLiteral("OpenLocationDefaultTLD"), m_defaultTLDField, showDomain);
    // Sent on Return and when the field loses the focus, so the value is stored once editing ends
    // and not at each keystroke; a half-typed domain does not get into the defaults.
    connect(m_defaultTLDField, &QLineEdit::editingFinished, this, &QVZRSettingsWindowController::commitDefaultTLD);
    form->addRow(settingsText(QStringLiteral("Default top-level domain:")), m_defaultTLDField);

    addCheckBox(form, m_defaults, QStringLiteral("ShowIndexingProgressAutomatically"),
                QStringLiteral("Show the indexing progress automatically"));
    return page;
}

QWidget *QVZRSettingsWindowController::buildAppearanceTab()
{
    auto *page = new QWidget;
    auto *form = new QFormLayout(page);
    auto *themePopUp = new PopUpButton;
    raiseZinnorWindowWhilePoppingUp(themePopUp);
    m_themePopUp = themePopUp;
    m_themePopUp->setObjectName(QStringLiteral("Theme"));
    updateThemesMenu();
    // The whole menu is rebuilt when the stored theme changes, and not just the selection, so
    // themes added or removed since then show up too.
    m_defaults.observe(QStringLiteral("Theme"), m_themePopUp, [this] { updateThemesMenu(); });
    connect(m_themePopUp, &QComboBox::activated, this, [this](int index) {
        if (m_updatingThemes)
            return;
        // Copied out before it is stored: storing the theme sets off the observer above, which
        // clears the very items this was read from.
        const QString identifier = m_themePopUp->itemData(index).toString();
        // An item without an identifier is not a theme, so the stored one is left alone.
        if (!identifier.isEmpty())
            m_defaults.setString(identifier, QStringLiteral("Theme"));
    });
    form->addRow(settingsText(QStringLiteral("Theme:")), m_themePopUp);
    raiseZinnorWindowWhilePoppingUp(addPopUp(
        form, m_defaults, QStringLiteral("ThemeAppearance"), QStringLiteral("Appearance:"),
        {{QStringLiteral("Follow the system"), 0}, {QStringLiteral("Light"), 1}, {QStringLiteral("Dark"), 2}}));
    addSpinBox(form, m_defaults, QStringLiteral("ItemListVisibleRows"), QStringLiteral("Visible rows:"), 1, 50);
    addCheckBox(form, m_defaults, QStringLiteral("ShowItemListSubtitles"), QStringLiteral("Show subtitles"));
    addCheckBox(form, m_defaults, QStringLiteral("ShowTags"), QStringLiteral("Show tags"));
    addCheckBox(form, m_defaults, QStringLiteral("ShowAbbreviation"), QStringLiteral("Show the abbreviation"));
    return page;
}

QWidget *QVZRSettingsWindowController::buildShortcutsTab()
{
    auto *page = new QWidget;
    auto *form = new QFormLayout(page);
    // One key gives a row of two controls: "ZinnorHotKey" makes a field for the shortcut itself
    // and a box for "ZinnorHotKeyEnabled". The field's enabled state is bound to that same second
    // default, so unticking the box greys out the field but keeps the shortcut for later.
    const auto addHotKey = [this, form](const QString &key, const QString &label) {
        auto *row = new QHBoxLayout;
        auto *enabled = new QCheckBox;
        enabled->setObjectName(key + QStringLiteral("Enabled"));
        QVBinding::bind(enabled, "checked", m_defaults, key + QStringLiteral("Enabled"));
        auto *field = new QVHotKeyTextField;
        field->setObjectName(key);
        field->bindValue(m_defaults, key);
        // The field asks this controller about each shortcut typed; see
        // hotKeyTextFieldIsValidHotKeyShortcut() for the two it turns down by itself.
        field->setDelegate(this);
        QVBinding::bind(field, "enabled", m_defaults, key + QStringLiteral("Enabled"));
        row->addWidget(enabled);
        row->addWidget(field, 1);
        form->addRow(settingsText(label), row);
        return field;
    };
    m_zinnorHotKeyField = addHotKey(QStringLiteral("ZinnorHotKey"), QStringLiteral("Show Zinnor:"));
    // The activation hot key is compared with the desktop's launcher key.
    connect(m_zinnorHotKeyField, &QVHotKeyTextField::objectValueChanged, this,
            [this] { QVZRHotkey::checkSpotlightHotKeyConflictForWindow(m_window); });
    addHotKey(QStringLiteral("SnippetsHotKey"), QStringLiteral("Snippets:"));
    addHotKey(QStringLiteral("EmojiHotKey"), QStringLiteral("Emoji:"));
    addHotKey(QStringLiteral("CalculatorHotKey"), QStringLiteral("Calculator:"));
    addHotKey(QStringLiteral("ShowClipboardHistoryHotKey"), QStringLiteral("Clipboard history:"));
    // Kept because this field alone demands a modifier key, and the delegate method recognises it
    // by its pointer.
    m_selectFromHistoryField
        = addHotKey(QStringLiteral("SelectFromClipboardHistoryHotKey"), QStringLiteral("Select from history:"));
    addHotKey(QStringLiteral("PasteClipboardHistoryHotKey"), QStringLiteral("Paste and remove from history:"));
    addPopUp(form, m_defaults, QStringLiteral("ModifierTapActivation"), QStringLiteral("Double-tap to show Zinnor:"),
             {{QStringLiteral("Off"), 0},
              {QStringLiteral("Super twice"), 21},
              {QStringLiteral("Alt twice"), 22},
              {QStringLiteral("Control twice"), 23},
              {QStringLiteral("Shift twice"), 24}});
    return page;
}

QWidget *QVZRSettingsWindowController::buildActionsTab()
{
    auto *page = new QWidget;
    auto *form = new QFormLayout(page);
    // Unlike the helpers above, this takes titles that are already translated, because one of them
    // has an application's name put into it first. Only the row label is still a key.
    const auto addChooser = [this, form, page](const QString &key, const QString &label,
                                               const QList<std::pair<QString, QString>> &presets) {
        auto *popUp = new QVFileChooserPopUpButton;
        popUp->setObjectName(key);
        for (const auto &[title, value] : presets)
            popUp->addItem(title, value);
        // With a single preset the separator lands at index 1 and "Other…" at 2. That last item
        // has no value of its own; it stands for choosing a file.
        popUp->insertSeparator(popUp->count());
        popUp->addItem(settingsText(QStringLiteral("Other…")));
        popUp->setDelegate(this);
        // The value object is a child of the page and goes away with it, so it needs no other
        // owner.
        popUp->bindSelectedObject(new QVZRUserDefaultsValue(m_defaults, key, page), "value");
        form->addRow(settingsText(label), popUp);
        return popUp;
    };
    // The three pop-ups are kept so that fileChooserWillRunOpenPanel() can tell which kind of file
    // to offer.
    m_defaultApplicationPopUp
        = addChooser(QStringLiteral("DefaultApplication"), QStringLiteral("Open with by default:"),
                     {{settingsText(QStringLiteral("The type's application")), QString(QStringLiteral(""))}});
    // The first item names the application that opens "mailto:" addresses.
    m_emailHandlerPopUp = addChooser(QStringLiteral("EmailHandler"), QStringLiteral("E-mail:"),
                                     {{settingsText(QStringLiteral("_defaultEmailClient %@"))
                                           .replace(QStringLiteral("%@"), defaultEmailClientName()),
                                       QString(QStringLiteral(""))}});
    m_phoneHandlerPopUp = addChooser(QStringLiteral("PhoneHandler"), QStringLiteral("Phone numbers:"),
                                     {{settingsText(QStringLiteral("Large Type")), QString(QStringLiteral(""))}});
    addCheckBox(form, m_defaults, QStringLiteral("RunWorkflows"), QStringLiteral("Run workflows"));
    addCheckBox(form, m_defaults, QStringLiteral("SpeechSynthesisEnabled"), QStringLiteral("Speak texts"));
    return page;
}

QWidget *QVZRSettingsWindowController::buildCalculatorTab()
{
    auto *page = new QWidget;
    auto *form = new QFormLayout(page);
    addSpinBox(form, m_defaults, QStringLiteral("CalculatorPrecision"), QStringLiteral("Precision:"), 0, 30);
    addPopUp(form, m_defaults, QStringLiteral("CalculatorTrigonometryMode"), QStringLiteral("Angles:"),
             {{QStringLiteral("Radians"), 0}, {QStringLiteral("Degrees"), 1}, {QStringLiteral("Gradians"), 2}});
    addCheckBox(form, m_defaults, QStringLiteral("CalculatorSmartBrackets"), QStringLiteral("Close brackets"));
    addCheckBox(form, m_defaults, QStringLiteral("SwitchToCalculatorAutomatically"),
                QStringLiteral("Switch to the calculator when typing a formula"));
    addCheckBox(form, m_defaults, QStringLiteral("SwitchToCalculatorWithEqualsSign"),
                QStringLiteral("Switch to the calculator with ="));
    addCheckBox(form, m_defaults, QStringLiteral("InstantCalculate"), QStringLiteral("Calculate while typing"));
    return page;
}

QWidget *QVZRSettingsWindowController::buildClipboardTab()
{
    auto *page = new QWidget;
    auto *form = new QFormLayout(page);
    addCheckBox(form, m_defaults, QStringLiteral("ClipboardHistoryEnabled"),
                QStringLiteral("Keep a clipboard history"));
    addCheckBox(form, m_defaults, QStringLiteral("PersistentClipboardHistory"),
                QStringLiteral("Keep the history when Zinnor quits"));
    addPopUp(form, m_defaults, QStringLiteral("ClipboardHistoryAction"), QStringLiteral("Choosing an entry:"),
             {{QStringLiteral("Copies it"), 0},
              {QStringLiteral("Copies and pastes it"), 1},
              {QStringLiteral("Pastes it"), 2}});
    addCheckBox(form, m_defaults, QStringLiteral("ClipboardHistoryPreferPlainText"),
                QStringLiteral("Prefer plain text"));
    auto *ignoreRow = new QHBoxLayout;
    auto *ignoreEnabled = new QCheckBox(settingsText(QStringLiteral("Ignore some applications")));
    ignoreEnabled->setObjectName(QStringLiteral("ClipboardHistoryIgnoreApplicationsEnabled"));
    QVBinding::bind(ignoreEnabled, "checked", m_defaults, QStringLiteral("ClipboardHistoryIgnoreApplicationsEnabled"));
    auto *ignoreButton = new QVZRPaddedButton(settingsText(QStringLiteral("Ignore Applications…")));
    ignoreButton->setObjectName(QStringLiteral("ignoreApplicationsButton"));
    connect(ignoreButton, &QPushButton::clicked, this, &QVZRSettingsWindowController::showIgnoreApplications);
    ignoreRow->addWidget(ignoreEnabled);
    ignoreRow->addWidget(ignoreButton);
    form->addRow(QString(), ignoreRow);
    auto *reriZazer = new QCheckBox(settingsText(QStringLiteral("ReriZazer")));
    reriZazer->setObjectName(QStringLiteral("ReriZazerEnabled"));
    QVBinding::bind(reriZazer, "checked", m_defaults, QStringLiteral("ReriZazerEnabled"));
    // Bound to clicks by the user, so that a change of the default from elsewhere updates the box
    // and the warning without opening a sheet.
    connect(reriZazer, &QCheckBox::clicked, this, &QVZRSettingsWindowController::selectReriZazerCheckbox);
    // Beside the box, a warning that says why ReriZazer cannot work here.
    m_reriZazerWarningButton = new QPushButton;
    m_reriZazerWarningButton->setObjectName(QStringLiteral("reriZazerWarningButton"));
    m_reriZazerWarningButton->setIcon(m_reriZazerWarningButton->style()->standardIcon(QStyle::SP_MessageBoxWarning));
    m_reriZazerWarningButton->setFlat(true);
    m_reriZazerWarningButton->setAccessibleName(settingsText(QStringLiteral("_reriZazerRequirementsAXDescription")));
    m_reriZazerWarningButton->setToolTip(m_reriZazerWarningButton->accessibleName());
    connect(m_reriZazerWarningButton, &QPushButton::clicked, this,
            &QVZRSettingsWindowController::showReriZazerRequirements);
    auto *reriZazerRow = new QHBoxLayout;
    reriZazerRow->addWidget(reriZazer);
    reriZazerRow->addWidget(m_reriZazerWarningButton);
    reriZazerRow->addStretch();
    form->addRow(QString(), reriZazerRow);
    // Must follow addRow(): until its row is in the form the button has no parent, and making it
    // visible then would open it as a small window of its own. The call is also needed for the
    // right first state, which the two connections below only keep up to date.
    updateReriZazerWarning();
    m_defaults.observe(QStringLiteral("ReriZazerEnabled"), m_reriZazerWarningButton,
                       [this] { updateReriZazerWarning(); });
    // The warning depends on two things that change separately, the default and the accessibility
    // state, so each has its own trigger.
    connect(m_reriZazerRequirements, &QVZRReriZazerRequirementsController::accessibilityEnabledChanged,
            m_reriZazerWarningButton, [this] { updateReriZazerWarning(); });
    auto *clear = new QVZRPaddedButton(settingsText(QStringLiteral("Clear History")));
    clear->setObjectName(QStringLiteral("clearHistoryButton"));
    connect(clear, &QPushButton::clicked, this, &QVZRSettingsWindowController::clearClipboardHistory);
    form->addRow(QString(), clear);
    const QString limitations = QVZRClipboardHistory::clipboardHistory().limitations();
    // The label exists only if the clipboard history reports limitations; an empty row would leave
    // a gap in the form.
    if (!limitations.isEmpty()) {
        auto *label = new QLabel(limitations);
        label->setObjectName(QStringLiteral("clipboardLimitations"));
        label->setWordWrap(true);
        form->addRow(QString(), label);
    }
    return page;
}

QWidget *QVZRSettingsWindowController::buildUpdateTab()
{
    auto *page = new QWidget;
    auto *form = new QFormLayout(page);
    addCheckBox(form, m_defaults, QStringLiteral("SoftwareUpdateCheckAutomatically"),
                QStringLiteral("Check for updates automatically"));
    addCheckBox(form, m_defaults, QStringLiteral("SoftwareUpdateShowPreReleaseVersions"),
                QStringLiteral("Include pre-release versions"));
    auto *checkNow = new QVZRPaddedButton(settingsText(QStringLiteral("Check Now")));
    checkNow->setObjectName(QStringLiteral("checkNowButton"));
    connect(checkNow, &QPushButton::clicked, this, [] {
        // The handler is looked up at the click and not when the tab is built, so one set later
        // still works. Without one the button does nothing.
        if (gCheckForUpdate)
            gCheckForUpdate();
    });
    form->addRow(QString(), checkNow);
    return page;
}

QWidget *QVZRSettingsWindowController::buildAdvancedTab()
{
    auto *page = new QWidget;
    auto *layout = new QVBoxLayout(page);
    layout->setContentsMargins(0, 0, 0, 0);
    // The nested tab view: the first subview of the tab.
    auto *nested = new QTabWidget(page);
    nested->setObjectName(QStringLiteral("advancedTabView"));
    showWholeTabTitles(nested);
    layout->addWidget(nested);

    auto *items = new QWidget;
    items->setObjectName(QStringLiteral("items"));
    auto *itemsForm = new QFormLayout(items);
    addCheckBox(itemsForm, m_defaults, QStringLiteral("AbbreviateFilePaths"), QStringLiteral("Abbreviate file paths"));
    addCheckBox(itemsForm, m_defaults, QStringLiteral("SpaceKeyShowsRelatedURLs"),
                QStringLiteral("Space shows a page's related addresses"));
    addCheckBox(itemsForm, m_defaults, QStringLiteral("SortDownloadFolderContentsByDateAdded"),
                QStringLiteral("Sort downloads by date added"));
    addSpinBox(itemsForm, m_defaults, QStringLiteral("MaximumNumberOfRecentItems"), QStringLiteral("Recent items:"), 0,
               100);
    nested->addTab(items, settingsText(QStringLiteral("Items")));

    auto *input = new QWidget;
    input->setObjectName(QStringLiteral("input"));
    auto *inputForm = new QFormLayout(input);
    addCheckBox(inputForm, m_defaults, QStringLiteral("UseCommaToStageItems"), QStringLiteral("Comma stages items"));
    addCheckBox(inputForm, m_defaults, QStringLiteral("InstantSend"), QStringLiteral("Instant send"));
    addCheckBox(inputForm, m_defaults, QStringLiteral("DuplicateTriggersRename"),
                QStringLiteral("Duplicating asks for a new name"));
    addCheckBox(inputForm, m_defaults, QStringLiteral("DebugOptions"), QStringLiteral("Debug options"));
    nested->addTab(input, settingsText(QStringLiteral("Input")));
    return page;
}

// ----------------------------------------------------------------------
// Menus and titles that follow the themes and the keyboard.

void QVZRSettingsWindowController::updateThemesMenu()
{
    // The themes are reduced to plain values first, so that themeEntries() can sort and group them
    // without knowing the theme class.
    QList<ThemeInfo> themes;
    for (const std::shared_ptr<QVZRTheme> &theme : QVZRTheme::compatibleThemes())
        themes.append(ThemeInfo{theme->localizedName(), theme->identifier(), int(theme->origin()), theme->isDark()});
    // Raised while the list is incomplete, so the pop-up's handler ignores anything sent during
    // the rebuild and cannot store a half-built selection.
    m_updatingThemes = true;
    m_themePopUp->clear();
    for (const ThemeEntry &entry : themeEntries(themes)) {
        if (entry.isSeparator())
            m_themePopUp->insertSeparator(m_themePopUp->count());
        else
            m_themePopUp->addItem(entry.title, entry.identifier);
    }
    // If the stored theme is not in the menu this is -1 and the pop-up shows blank, which is
    // preferred to naming a theme that is not the stored one.
    const int selected = m_themePopUp->findData(m_defaults.stringForKey(QStringLiteral("Theme")));
    m_themePopUp->setCurrentIndex(selected);
    m_updatingThemes = false;
}

void QVZRSettingsWindowController::updateControlKeyNavigationTitles()
{
    const QVKeyCodeTranslator &translator = QVKeyCodeTranslator::currentTranslator();
    const QStringList titles
        = controlKeyNavigationTitles([&translator](quint16 code) { return translator.translationForKeyCode(code); });
    // Index 2 is the item for mode 0 and index 3 the one for mode 1; index 1 is the separator.
    // value() gives an empty string if a title is absent and does not fail.
    m_controlKeyNavigationPopUp->setItemText(2, titles.value(0));
    m_controlKeyNavigationPopUp->setItemText(3, titles.value(1));
}

void QVZRSettingsWindowController::updateKeyboardInputSourcesMenu()
{
    // Runs when the tab is built, when the keyboard layout changes and just before the list opens.
    // It starts from nothing each time, so repeated calls do not pile up items.
    m_inputSourcesPopUp->clear();
    m_inputSourcesPopUp->addItem(settingsText(QStringLiteral("_preferredInputSourceDefault")), QVariant());
    m_inputSourcesPopUp->insertSeparator(1);
    for (const auto &source : QVKeyboardInputSourceManager::sharedInstance().ASCIICapableKeyboardInputSources())
        m_inputSourcesPopUp->addItem(source->icon(), source->localizedName(), source->identifier());
    const QString preferred = m_defaults.stringForKey(QStringLiteral("PreferredKeyboardInputSource"));
    // A preferred layout that is no longer enabled shows as the default item, but the setting is
    // kept: once the layout is enabled again, the next rebuild selects it.
    const int index = preferred.isEmpty() ? 0 : m_inputSourcesPopUp->findData(preferred);
    m_inputSourcesPopUp->setCurrentIndex(index >= 0 ? index : 0);
}

void QVZRSettingsWindowController::commitDefaultTLD()
{
    const QString domain = domainFromText(m_defaultTLDField->text());
    m_defaults.setString(domain, QStringLiteral("OpenLocationDefaultTLD"));
    // Written back here as well as by the observer, because the stored value may not have changed:
    // with "com" stored, typing "..com" gives "com" again, and the field would keep the odd
    // spelling. setText() also clears the field's modified mark, which windowWillClose() looks at.
    m_defaultTLDField->setText(domainDisplayString(domain));
}

// ----------------------------------------------------------------------
// Tabs and showing.

QString QVZRSettingsWindowController::selectedTabPath() const
{
    // Goes down one tab view at a time and collects the current pages' names: "clipboard" for a
    // plain tab, "advanced.items" where a tab view is nested. showTabWithIdentifier() takes the
    // same form.
    QStringList pieces;
    QTabWidget *tabs = m_tabView;
    while (tabs && tabs->currentWidget()) {
        QWidget *page = tabs->currentWidget();
        pieces.append(page->objectName());
        tabs = page->findChild<QTabWidget *>(QString(), Qt::FindDirectChildrenOnly);
    }
    return pieces.join(u'.');
}

void QVZRSettingsWindowController::showTabWithIdentifier(const QString &identifier)
{
    // Each piece of the path selects a tab one level further down: "advanced.input" first picks
    // the advanced tab and then its second page. A piece that matches no tab leaves that level's
    // selection as it is, and pieces beyond the last tab view are ignored. The window is shown in
    // either case.
    QTabWidget *tabs = m_tabView;
    for (const QString &piece : identifier.split(u'.')) {
        if (!tabs)
            break;
        for (int i = 0; i < tabs->count(); ++i) {
            if (tabs->widget(i)->objectName() == piece) {
                tabs->setCurrentIndex(i);
                break;
            }
        }
        // The nested tab view is the first child of the selected tab.
        tabs = tabs->currentWidget()
            ? tabs->currentWidget()->findChild<QTabWidget *>(QString(), Qt::FindDirectChildrenOnly)
            : nullptr;
    }
    showWindow();
}

void QVZRSettingsWindowController::toggleStartAtLogin()
{
    // The click has already changed the box, so isChecked() is the state the user wants. On
    // success nothing is left to do; on failure the box goes back and a sheet gives the reason.
    QVError error;
    if (QVLoginItem::shared().setEnabled(m_startAtLoginCheckBox->isChecked(), &error))
        return;
    // The box shows what is: the entry as it stayed.
    {
        // Without the blocker this correction would send toggled as if the setting had been
        // changed.
        const QSignalBlocker blocker(m_startAtLoginCheckBox);
        m_startAtLoginCheckBox->setChecked(QVLoginItem::shared().isEnabled());
    }
    auto *alert = new QVSystemAlert(m_window);
    alert->setObjectName(QStringLiteral("startAtLoginAlert"));
    // Nobody keeps the alert, so it deletes itself on closing. The handler is empty because
    // nothing depends on the answer.
    alert->setAttribute(Qt::WA_DeleteOnClose);
    alert->setMessageText(settingsText(QStringLiteral("_startAtLoginFailed")));
    alert->setInformativeText(error.localizedDescription());
    alert->addButtonWithTitle(settingsText(QStringLiteral("OK")));
    alert->beginSheetModalForWindow(m_window, [](int) {});
}

void QVZRSettingsWindowController::showWindow()
{
    // The pointer is null once the window has closed, while this controller may still be waiting
    // for its deletion.
    if (!m_window)
        return;
    // The entry may have been removed or added outside since.
    {
        const QSignalBlocker blocker(m_startAtLoginCheckBox);
        m_startAtLoginCheckBox->setChecked(QVLoginItem::shared().isEnabled());
    }
    // A window already on screen keeps its place and size and is only brought to the front;
    // centring is for a window about to appear.
    if (m_window->isVisible()) {
        m_window->raise();
        m_window->activateWindow();
        return;
    }
    // Centred on the screen under the pointer.
    QScreen *screen = QGuiApplication::screenAt(QCursor::pos());
    // screenAt() gives null if the pointer is on no screen, and even the primary screen can be
    // absent, so the move is skipped without one.
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    if (screen) {
        const QRect available = screen->availableGeometry();
        QRect frame = m_window->geometry();
        // Centred in the area left free by panels. With 1920 by 1080 available from (0, 0) and a
        // window of 560 by 507, the centre is (959, 539) and the window's top left corner comes to
        // (680, 286).
        frame.moveCenter(available.center());
        m_window->move(frame.topLeft());
    }
    m_window->show();
    m_window->raise();
    m_window->activateWindow();
    // The focus starts on the tab view, so that keys typed right after opening do not land in a
    // hot key or text field.
    m_tabView->setFocus(Qt::OtherFocusReason);
}

void QVZRSettingsWindowController::tabDidChange(int index)
{
    Q_UNUSED(index)
    const QString identifier = m_tabView->currentWidget() ? m_tabView->currentWidget()->objectName() : QString();
    // With no current page there is no name, and storing an empty one would lose the remembered
    // tab.
    if (!identifier.isEmpty())
        m_defaults.setString(identifier, lastSelectedTabKey());
    updateWindowForSelectedTab();
}

void QVZRSettingsWindowController::updateWindowForSelectedTab()
{
    QWidget *page = m_tabView->currentWidget();
    if (!page || !m_window)
        return;
    const int contentHeight = contentHeightForTab(page->objectName());
    // German uses its fixed width, so a window drawn wider goes back to 640 at the next tab; other
    // languages keep what the user has. With a minimum of 590, a window 700 wide becomes max(640,
    // 590) = 640 in German and max(max(560, 700), 590) = 700 otherwise. The minimum comes last so
    // that the tab bar always fits.
    const int width
        = std::max(runningLocalizationIsGerman() ? kGermanContentWidth : std::max(kContentWidth, m_window->width()),
                   m_window->minimumSizeHint().width());
    // The top edge stays where it is; the window grows or shrinks below it.
    const QPoint topLeft = m_window->pos();
    // The listed height is a wish: the update tab asks for 180, but if a larger font needs 230,
    // the window gets 230 and nothing is cut off.
    m_window->resize(width, std::max(contentHeight, m_window->minimumSizeHint().height()));
    // A window not yet visible is left alone, as showWindow() places it.
    if (m_window->isVisible())
        m_window->move(topLeft);
    // From the first sizing on, the title is that of the selected tab, in place of the general one
    // given in buildWindow().
    m_window->setWindowTitle(m_tabView->tabText(m_tabView->currentIndex()));
}

void QVZRSettingsWindowController::cancel()
{
    // Goes through close() so that closeEvent() runs and the pending edit is committed; deleting
    // the window would skip that. The check is needed because this can also arrive late, from a
    // timer.
    if (m_window)
        m_window->close();
}

void QVZRSettingsWindowController::help()
{
    // The outer tab decides the anchor, for example "preferences/clipboard"; both pages of the
    // advanced tab lead to the same help.
    const QString identifier = m_tabView->currentWidget() ? m_tabView->currentWidget()->objectName() : QString();
    QVZRHelpManager::showHelpWithAnchor(QStringLiteral("preferences/") + identifier);
}

void QVZRSettingsWindowController::windowWillClose()
{
    // Closing may be reported more than once, and committing or announcing it a second time would
    // be wrong.
    if (m_closing)
        return;
    m_closing = true;
    // The field being edited commits its value.
    if (QWidget *focus = m_window ? m_window->focusWidget() : nullptr)
        focus->clearFocus();
    // A field in an inactive window may not get a focus change from the line above, so its
    // editingFinished would not come. The modified mark tells whether the text is still
    // uncommitted; after a commit it is clear and this is skipped.
    if (m_defaultTLDField && m_defaultTLDField->isModified())
        commitDefaultTLD();
    // Given up before the signal is sent: a listener that asks for the shared controller in
    // response then gets a new one and not this one.
    if (gController == this)
        gController = nullptr;
    emit windowClosed();
    // The window deletes itself after this event, so the pointer is dropped; otherwise the
    // destructor could delete it a second time.
    m_window = nullptr;
    // Deferred because the call comes from the window's closeEvent(), which may have been started
    // by one of this object's own slots; both have to return first.
    deleteLater();
}

// ----------------------------------------------------------------------
// Actions.

void QVZRSettingsWindowController::clearClipboardHistory()
{
    QVZRClipboardHistory::clipboardHistory().clearHistory();
}

void QVZRSettingsWindowController::showIgnoreApplications()
{
    auto *controller = new QVZRClipboardHistoryIgnoreListController(m_window);
    // It belongs to the settings window as its parent but goes as soon as it is closed, so
    // repeated use does not collect old ones.
    controller->setAttribute(Qt::WA_DeleteOnClose);
    controller->edit(m_window);
}

void QVZRSettingsWindowController::selectReriZazerCheckbox()
{
    // Opens the explanation only when the box has just been turned on and accessibility is
    // missing. The setting stays on all the same, and the warning button beside it offers the
    // sheet again.
    if (m_defaults.boolForKey(QStringLiteral("ReriZazerEnabled")) && !m_reriZazerRequirements->isAccessibilityEnabled())
        showReriZazerRequirements();
}

void QVZRSettingsWindowController::showReriZazerRequirements()
{
    m_reriZazerRequirements->beginAccessibilityAlertSheetModalForWindow(m_window);
}

void QVZRSettingsWindowController::updateReriZazerWarning()
{
    // Both conditions are needed: with ReriZazer off nothing is missing, and with accessibility
    // enabled there is nothing to warn about. It reads the default and not the box, so it is right
    // whichever of them changed first.
    m_reriZazerWarningButton->setVisible(m_defaults.boolForKey(QStringLiteral("ReriZazerEnabled"))
                                         && !m_reriZazerRequirements->isAccessibilityEnabled());
}

void QVZRSettingsWindowController::toggleStatusIcon()
{
    // Turning the icon on needs no question. When the sheet appears the default is already off,
    // which is why endStatusIconSheet() has to turn it on again after a refusal.
    if (m_defaults.boolForKey(QStringLiteral("ShowDockIcon")))
        return;
    // Turning the icon off asks first: without it, the hot key is the only
    // way back to the window.
    auto *sheet = new QDialog(m_window);
    m_statusIconSheet = sheet;
    sheet->setObjectName(QStringLiteral("statusIconSheet"));
    sheet->setAttribute(Qt::WA_DeleteOnClose);
    sheet->setWindowModality(Qt::WindowModal);
    auto *layout = new QVBoxLayout(sheet);
    auto *info = new QLabel(settingsText(QStringLiteral("_hideStatusIconInfo")));
    info->setWordWrap(true);
    layout->addWidget(info);
    auto *buttons = new QDialogButtonBox;
    QPushButton *confirm
        = buttons->addButton(settingsText(QStringLiteral("Hide Status Icon")), QDialogButtonBox::AcceptRole);
    confirm->setObjectName(QStringLiteral("confirmButton"));
    QPushButton *cancelButton
        = buttons->addButton(settingsText(QStringLiteral("Cancel")), QDialogButtonBox::RejectRole);
    cancelButton->setObjectName(QStringLiteral("cancelButton"));
    layout->addWidget(buttons);
    connect(buttons, &QDialogButtonBox::accepted, sheet, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, sheet, &QDialog::reject);
    // finished comes for both buttons and for Escape, which rejects the dialog, so each way out of
    // the sheet reaches endStatusIconSheet() and anything but the confirm button counts as a
    // refusal.
    connect(sheet, &QDialog::finished, this, [this](int result) { endStatusIconSheet(result == QDialog::Accepted); });
    // open() returns at once and blocks only the settings window; the answer arrives through the
    // signal above.
    sheet->open();
}

void QVZRSettingsWindowController::endStatusIconSheet(bool confirmed)
{
    // Confirming hides the icon at once (whoever shows it follows the
    // default); cancelling turns the box on again.
    m_defaults.setBool(!confirmed, QStringLiteral("ShowDockIcon"));
}

void QVZRSettingsWindowController::setCheckForUpdateHandler(std::function<void()> handler)
{
    // Replaces the previous handler, and an empty function removes it. An open window uses the new
    // one from the next click.
    gCheckForUpdate = std::move(handler);
}

// ----------------------------------------------------------------------
// Delegates of the fields and pop-ups.

bool QVZRSettingsWindowController::hotKeyTextFieldShouldOverrideRegisteredHotKeys(QVHotKeyTextField &field)
{
    Q_UNUSED(field)
    return true;
}

bool QVZRSettingsWindowController::hotKeyTextFieldIsValidHotKeyShortcut(QVHotKeyTextField &field,
                                                                        const QVKeyboardShortcut &shortcut,
                                                                        bool *playAlertSound)
{
    // Super+W closes the window, as it does everywhere else in it.
    if (shortcut.modifierFlags() == Qt::MetaModifier && shortcut.keyEquivalent().toLower() == QLatin1String("w")) {
        // The caller may pass null if it has no interest in the sound. It is switched off because
        // the key does something here and is not a mistake.
        if (playAlertSound)
            *playAlertSound = false;
        // Left to the event loop, because the field is still in the middle of asking. Closing at
        // once would take the focus from this very field and start the teardown before it has its
        // answer.
        QTimer::singleShot(0, this, &QVZRSettingsWindowController::cancel);
        return false;
    }
    // Only this field insists on a modifier, since releasing it is what chooses the entry. In
    // another field a bare F5 goes on to the general test at the end.
    if (&field == m_selectFromHistoryField && shortcut.modifierFlags() == Qt::NoModifier) {
        // The alert below explains the refusal, so the sound would be one signal too many.
        if (playAlertSound)
            *playAlertSound = false;
        auto *alert = new QVSystemAlert(m_window);
        alert->setObjectName(QStringLiteral("modifierRequiredAlert"));
        alert->setAttribute(Qt::WA_DeleteOnClose);
        alert->setMessageText(settingsText(QStringLiteral("Please choose a shortcut with at least one modifier key")));
        alert->setInformativeText(settingsText(QStringLiteral(
            "The selected item can then be activated automatically when the modifier key is released.")));
        alert->addButtonWithTitle(settingsText(QStringLiteral("OK")));
        alert->beginSheetModalForWindow(m_window, [](int) {});
        return false;
    }
    return shortcut.isValidHotKeyShortcut();
}

bool QVZRSettingsWindowController::fileChooserWillRunOpenPanel(QVFileChooserPopUpButton *button, QFileDialog *panel,
                                                               const QString &path)
{
    // The e-mail and phone pop-ups offer action files, the default application pop-up desktop
    // entries. A further chooser added to the actions tab gets desktop entries unless it is named
    // here.
    const bool scriptHandler = button == m_phoneHandlerPopUp || button == m_emailHandlerPopUp;
    const OpenPanelSetup setup = openPanelSetup(scriptHandler, path);
    panel->setNameFilters(setup.nameFilters);
    // Set on the panel itself, so the starting folder follows the current choice each time the
    // panel opens and not the folder visited last.
    panel->setDirectory(setup.directory);
    return true;
}

} // namespace zinnor

#include "moc_QVZRSettingsWindowController.cpp"

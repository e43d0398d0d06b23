/*
 * Sets the debug options at launch, first from the stored number and then, when Alt is held, from
 * a modal panel whose result replaces it. Continue turns the ticked boxes into option bits and
 * runs the one-time actions, such as opening a log viewer or logging the settings; Cancel clears
 * the options. Logged settings pass through a filter that writes out plain values and gives just
 * the kind and size of the others.
 */
#include "QVZRDebugController.h"

#include "QVBundle.h"
#include "QVDesktopApplications.h"
#include "QVObjectLocalization.h"
#include "QVSettingsLogging.h"
#include "QVStringsFile.h"
#include "QVSystemFacts.h"
#include "QVUserDefaults.h"
#include "QVWorkspace.h"
#include "QVZRDebugOptions.h"
#include "QVZRExceptionCrasher.h"

#include <QCheckBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QGuiApplication>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace zinnor {

namespace {

const QString DebugOptionsKey = QStringLiteral("DebugOptions");
const QString ForceCrashLogKey = QStringLiteral("ForceCrashLog");

// The desktops' journal viewers, by desktop file id, in the order they are tried.
const QStringList JournalViewerIdentifiers = {
    QStringLiteral("org.gnome.Logs"),
    QStringLiteral("org.kde.ksystemlog"),
    QStringLiteral("gnome-system-log"),
    QStringLiteral("qjournalctl"),
};

// Holds the one replaceable query; it is empty until setModifierQuery fills it. Being a local
// static, it is built at first use and does not depend on the order in which files are
// initialized.
QVZRDebugController::ModifierQuery &installedModifierQuery()
{
    static QVZRDebugController::ModifierQuery query;
    return query;
}

// An installed query wins, even in a program without a graphical interface. Otherwise the window
// system is asked for the present state, because keyboardModifiers() knows just what past events
// told it and at launch there may have been none.
Qt::KeyboardModifiers modifiersAtLaunch()
{
    const QVZRDebugController::ModifierQuery &query = installedModifierQuery();
    if (query)
        return query();
    // A program without a graphical interface has no keyboard to ask.
    if (!qobject_cast<QGuiApplication *>(QCoreApplication::instance()))
        return Qt::NoModifier;
    return QGuiApplication::queryKeyboardModifiers();
}

// The layout already belongs to the dialog, so adding the box makes the dialog its owner. The
// pointers kept by the controller are valid as long as m_window lives.
QCheckBox *addCheckBox(QVBoxLayout *layout, const QString &name, const QString &title)
{
    auto *box = new QCheckBox(title);
    box->setObjectName(name);
    layout->addWidget(box);
    return box;
}

// Just a count of 1 takes the singular: 1 gives "1 item", while 0 gives "0 items".
QString plural(qsizetype count, const char *singular, const char *pluralForm)
{
    return QStringLiteral("%1 %2").arg(count).arg(QLatin1String(count == 1 ? singular : pluralForm));
}

// Values that say nothing private: their text is logged.
bool isLoggedWithValue(const QString &key, const QVariant &value)
{
    // Numbers and booleans are written out whatever their key. A string is written out just for
    // "Theme" or a key that ends in "HotKey", with upper and lower case distinguished.
    switch (value.typeId()) {
    case QMetaType::Bool:
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Double:
        return true;
    case QMetaType::QString:
        return key == QLatin1String("Theme") || key.endsWith(QLatin1String("HotKey"));
    default:
        return false;
    }
}

// A string "abc" under the key "Name" becomes "<string, 3 characters>", while the same text under
// "Theme" is logged as it is. The size counts UTF-16 units, so a character outside the basic plane
// counts as two.
QString safeDescription(const QString &key, const QVariant &value)
{
    if (isLoggedWithValue(key, value)) {
        if (value.typeId() == QMetaType::Bool)
            return value.toBool() ? QStringLiteral("YES") : QStringLiteral("NO");
        return value.toString();
    }
    switch (value.typeId()) {
    case QMetaType::QString:
        return QStringLiteral("<string, %1>").arg(plural(value.toString().size(), "character", "characters"));
    case QMetaType::QVariantList:
    case QMetaType::QStringList:
        return QStringLiteral("<array, %1>").arg(plural(value.toList().size(), "item", "items"));
    case QMetaType::QVariantMap:
        return QStringLiteral("<dictionary, %1>").arg(plural(value.toMap().size(), "entry", "entries"));
    case QMetaType::QByteArray:
        return QStringLiteral("<data, %1>").arg(plural(value.toByteArray().size(), "byte", "bytes"));
    case QMetaType::QDateTime:
        return QStringLiteral("<date>");
    default:
        return QStringLiteral("<%1>").arg(QString::fromLatin1(value.typeName()));
    }
}

} // namespace

QVZRDebugController::QVZRDebugController()
    : m_window(std::make_unique<QDialog>())
{
    m_window->setObjectName(QStringLiteral("window"));
    m_window->setWindowTitle(QStringLiteral("Debug Options"));
    m_window->setModal(true);
    auto *layout = new QVBoxLayout(m_window.get());
    auto *explanation = new QLabel(QStringLiteral("These options hold for this run of Zinnor only."));
    explanation->setWordWrap(true);
    layout->addWidget(explanation);
    // The boxes start unticked, so Continue without a change turns on no single option.
    m_launchConsoleButton
        = addCheckBox(layout, QStringLiteral("launchConsoleButton"), QStringLiteral("Open the system log viewer"));
    m_logUserDefaultsButton
        = addCheckBox(layout, QStringLiteral("logUserDefaultsButton"), QStringLiteral("Log the settings"));
    m_logFileIndexingProgressButton = addCheckBox(layout, QStringLiteral("logFileIndexingProgressButton"),
                                                  QStringLiteral("Log the indexing of folders"));
    m_logAddressBookPeopleIndexingProgressButton
        = addCheckBox(layout, QStringLiteral("logAddressBookPeopleIndexingProgressButton"),
                      QStringLiteral("Log the indexing of contacts"));
    m_logAddressBookGroupIndexingProgressButton
        = addCheckBox(layout, QStringLiteral("logAddressBookGroupIndexingProgressButton"),
                      QStringLiteral("Log the indexing of contact groups"));
    m_disableRulesButton = addCheckBox(layout, QStringLiteral("disableRulesButton"),
                                       QStringLiteral("Disable all indexing rules and open the Index window"));
    m_forceCrashLogButton = addCheckBox(layout, QStringLiteral("forceCrashLogButton"),
                                        QStringLiteral("Crash at the first exception, to leave a crash report"));

    // Cancel ends the modal run with abort, Continue with stop.
    auto *buttons = new QDialogButtonBox;
    QPushButton *cancel = buttons->addButton(QStringLiteral("Cancel"), QDialogButtonBox::RejectRole);
    cancel->setObjectName(QStringLiteral("abortModal"));
    QPushButton *confirm = buttons->addButton(QStringLiteral("Continue"), QDialogButtonBox::AcceptRole);
    confirm->setObjectName(QStringLiteral("stopModal"));
    // Makes the Enter key choose Continue.
    confirm->setDefault(true);
    QObject::connect(buttons, &QDialogButtonBox::accepted, m_window.get(), &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, m_window.get(), &QDialog::reject);
    layout->addWidget(buttons);

    // Comes last so that the whole tree of widgets exists when its texts are localized.
    QVLocalizeObjectTree(m_window.get(), localizationTable());
}

QVZRDebugController::~QVZRDebugController() = default;

// The stored options are set first and stay in force unless the panel opens. The crash setting is
// separate: a stored ForceCrashLog still takes effect after Cancel, because either source is
// enough.
void QVZRDebugController::initDebugOptions()
{
    const QVUserDefaults &defaults = QVUserDefaults::standardUserDefaults();
    QVZRDebugOptions::setValue(quint64(defaults.integerForKey(DebugOptionsKey)));

    bool panelChoseCrashLog = false;
    // Tests for Alt alone, so other keys held along with it do not matter.
    if (modifiersAtLaunch().testFlag(Qt::AltModifier)) {
        QVZRDebugController controller;
        controller.runConfigurationPanel();
        // Copied out because the controller and its dialog go at the end of this block.
        panelChoseCrashLog = controller.forceCrashLog();
    }
    if (panelChoseCrashLog || defaults.boolForKey(ForceCrashLogKey))
        QVZRExceptionCrasher::forceCrashLog();
}

// Blocks in the dialog's own event loop until it closes. Escape and the window's close button
// reject it as Cancel does, so these too set the options to 0, stored ones included, and skip all
// logging.
void QVZRDebugController::runConfigurationPanel()
{
    const int result = m_window->exec();
    m_window->hide();
    if (result != QDialog::Accepted) {
        QVZRDebugOptions::setValue(0);
        return;
    }

    // Enabled is set even when no box is ticked, which keeps a plain Continue distinct from
    // Cancel's 0. With just the rules box ticked the value is Enabled | DisableRules.
    quint64 value = QVZRDebugOptions::Enabled;
    m_forceCrashLog = m_forceCrashLogButton->isChecked();
    // The boxes for the viewer, the settings log and the crash are not listed, because they have
    // no bit and are read separately.
    const std::pair<QCheckBox *, QVZRDebugOptions::Bit> bits[] = {
        {m_logFileIndexingProgressButton, QVZRDebugOptions::LogFileIndexingProgress},
        {m_logAddressBookPeopleIndexingProgressButton, QVZRDebugOptions::LogContactsPeopleIndexingProgress},
        {m_logAddressBookGroupIndexingProgressButton, QVZRDebugOptions::LogContactsGroupIndexingProgress},
        {m_disableRulesButton, QVZRDebugOptions::DisableRules},
    };
    for (const auto &[box, bit] : bits) {
        if (box->isChecked())
            value |= bit;
    }
    QVZRDebugOptions::setValue(value);

    if (m_launchConsoleButton->isChecked())
        launchConsole();
    logVersionInfo();
    if (m_logUserDefaultsButton->isChecked())
        logUserDefaults();
}

void QVZRDebugController::logVersionInfo()
{
    const std::shared_ptr<QVBundle> bundle = QVBundle::resourceBundle();
    // Without a bundle the map is empty, and the version line is logged with empty fields.
    const QVariantMap info = bundle ? bundle->infoDictionary() : QVariantMap();
    qCInfo(lcSettings, "--------------------------------------");
    qCInfo(lcSettings, "Zinnor Version: %s (%s)",
           qUtf8Printable(info.value(QStringLiteral("CFBundleShortVersionString")).toString()),
           qUtf8Printable(info.value(QStringLiteral("CFBundleVersion")).toString()));
    qCInfo(lcSettings, "System Version: %s", qUtf8Printable(QVOperatingSystemVersionDescription()));
}

// The map iterates in key order, so the text is sorted by key. Window frames and table columns are
// left out by prefix, whatever follows it in the key.
QString QVZRDebugController::userDefaultsDescription(const QVariantMap &storedValues)
{
    QString description;
    for (auto it = storedValues.cbegin(); it != storedValues.cend(); ++it) {
        if (it.key().startsWith(QLatin1String("NSWindow Frame"))
            || it.key().startsWith(QLatin1String("NSTableView Columns")))
            continue;
        description += QVStringsFile::formatEntry(it.key(), safeDescription(it.key(), it.value()));
    }
    return description;
}

void QVZRDebugController::logUserDefaults()
{
    const QString description = userDefaultsDescription(QVUserDefaults::standardUserDefaults().persistentDomain());
    // The text goes in as an argument and not as the format, so a percent sign in a setting is
    // printed as it is.
    qCInfo(lcSettings, "user defaults:\n%s", qUtf8Printable(description));
}

// Stops at the first viewer that is both found and started. An empty result from launchApplication
// counts as a failure, and the next identifier is tried.
bool QVZRDebugController::launchConsole()
{
    for (const QString &identifier : JournalViewerIdentifiers) {
        const QString path = QVDesktopApplications::applicationPathForBundleIdentifier(identifier);
        if (!path.isEmpty() && !QVWorkspace::sharedWorkspace().launchApplication(path, false).isEmpty())
            return true;
    }
    qCWarning(lcSettings, "No journal viewer is installed");
    return false;
}

// Has to be called before initDebugOptions to have an effect on it. An empty query brings the real
// keyboard back.
void QVZRDebugController::setModifierQuery(ModifierQuery query)
{
    installedModifierQuery() = std::move(query);
}

} // namespace zinnor

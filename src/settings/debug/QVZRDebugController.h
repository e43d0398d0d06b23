// The debug options: diagnostics switched on at run time, without a special
// build. At launch the application calls initDebugOptions(), which sets the
// process-wide debug value (QVZRDebugOptions.h) from the user default
// "DebugOptions"; when Alt is held at that moment it shows a small modal
// panel instead, whose choices hold for this run only:
// - confirmed, the value is 1 plus the bits of the boxes that are on (log
//   file indexing 2, contacts 4, contact groups 8, disable the rules 16); the
//   version is logged, the user defaults too when asked, and the desktop's
//   journal viewer is started when asked ("No journal viewer is installed"
//   is logged when there is none);
// - cancelled, the value is 0, whatever "DebugOptions" says.
// Then the forced crash log (QVZRExceptionCrasher.h) is switched on when the
// panel chose it or the user default "ForceCrashLog" is on.
//
// The logged user defaults are those stored in the application's domain,
// less the window frames and table columns, in the strings-file format.
// Stored values can be private (paths, mail and phone handlers, application
// lists), so only booleans, numbers, the hot keys and "Theme" show their
// values; every other value shows only its type and size, as
// "<string, 12 characters>" or "<array, 3 items>".
//
// Main thread only; the panel is application-modal.
#pragma once

#include <QVariantMap>
#include <Qt>
#include <functional>
#include <memory>

class QCheckBox;
class QDialog;

namespace zinnor {

class QVZRDebugController
{
public:
    // Builds the panel (not shown yet).
    QVZRDebugController();
    ~QVZRDebugController();
    QVZRDebugController(const QVZRDebugController &) = delete;
    QVZRDebugController &operator=(const QVZRDebugController &) = delete;

    static QString localizationTable() { return QStringLiteral("DebugController"); }

    // Sets the debug value for this run (see above); once, at start-up,
    // before the welcome window.
    static void initDebugOptions();

    // Runs the panel modally and applies its choices (see above).
    void runConfigurationPanel();
    // Whether the confirmed panel asked for the forced crash log.
    bool forceCrashLog() const { return m_forceCrashLog; }

    // Logs a separator line, "Zinnor Version: <short version> (<build>)" and
    // "System Version: <system>".
    static void logVersionInfo();
    // Logs "user defaults:\n" and the stored user defaults in the safe form.
    static void logUserDefaults();
    // The safe form of stored values, one strings-file line per key, sorted.
    static QString userDefaultsDescription(const QVariantMap &storedValues);
    // Starts the desktop's journal viewer; whether one was started.
    static bool launchConsole();

    // The panel and its check boxes (named after them, for tests).
    QDialog *window() const { return m_window.get(); }
    QCheckBox *launchConsoleButton() const { return m_launchConsoleButton; }
    QCheckBox *logUserDefaultsButton() const { return m_logUserDefaultsButton; }
    QCheckBox *logFileIndexingProgressButton() const { return m_logFileIndexingProgressButton; }
    QCheckBox *logAddressBookPeopleIndexingProgressButton() const
    {
        return m_logAddressBookPeopleIndexingProgressButton;
    }
    QCheckBox *logAddressBookGroupIndexingProgressButton() const { return m_logAddressBookGroupIndexingProgressButton; }
    QCheckBox *disableRulesButton() const { return m_disableRulesButton; }
    QCheckBox *forceCrashLogButton() const { return m_forceCrashLogButton; }

    // The keyboard modifiers held at launch; the desktop's by default. Tests
    // install their own (null: back to the desktop's).
    using ModifierQuery = std::function<Qt::KeyboardModifiers()>;
    static void setModifierQuery(ModifierQuery query);

private:
    std::unique_ptr<QDialog> m_window;
    QCheckBox *m_launchConsoleButton = nullptr;
    QCheckBox *m_logUserDefaultsButton = nullptr;
    QCheckBox *m_logFileIndexingProgressButton = nullptr;
    QCheckBox *m_logAddressBookPeopleIndexingProgressButton = nullptr;
    QCheckBox *m_logAddressBookGroupIndexingProgressButton = nullptr;
    QCheckBox *m_disableRulesButton = nullptr;
    QCheckBox *m_forceCrashLogButton = nullptr;
    bool m_forceCrashLog = false;
};

} // namespace zinnor

// Whether ReriZazer (merging a copy into the previous clipboard entry) is
// switched on, and whether the desktop lets Zinnor watch the copy key and
// type into other applications (X11 with XTEST and XInput 2), which it
// needs. Tells the user once per run when ReriZazer is on but that is
// missing. The clipboard history and the settings window each hold one.
#pragma once

#include <QObject>
#include <functional>

class QWidget;

namespace zinnor {

class QVZRReriZazerRequirementsController : public QObject
{
    Q_OBJECT
public:
    // The trust check (null: the system's) is asked now and whenever
    // recheckAccessibility() runs.
    explicit QVZRReriZazerRequirementsController(std::function<bool()> trustCheck = {}, QObject *parent = nullptr);

    bool isReriZazerEnabled() const;
    bool isAccessibilityEnabled() const { return m_accessibilityEnabled; }

    // The alert, when it was not shown in this run, ReriZazer is on and the
    // trust is missing.
    void runModalAccessibilityAlertIfNecessary();
    void runModalAccessibilityAlert() { beginAccessibilityAlertSheetModalForWindow(nullptr); }
    void beginAccessibilityAlertSheetModalForWindow(QWidget *window);

    // Asks the trust again one second later (the desktop changed it).
    void scheduleAccessibilityCheck();
    void recheckAccessibility();

    // Whether the alert was shown in this run; for tests, false again.
    static bool alertWasShown();
    static void resetAlertForTesting();
    // Replaces the alert (null: the system's). For tests.
    static void setAlertPresenterForTesting(std::function<void()> presenter);

signals:
    void accessibilityEnabledChanged(bool enabled);

private:
    std::function<bool()> m_trustCheck;
    bool m_accessibilityEnabled = false;
};

} // namespace zinnor

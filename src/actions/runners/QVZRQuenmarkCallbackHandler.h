// What a running JavaScript action asks of Zinnor, performed for its
// runner: log lines at once, everything else on the main thread in the
// order asked (alerts, opening URLs, notifications, Large Type, other
// actions, hiding, command URLs, pasting, the clipboard, Quick Look). An
// alert still open when its run ends is closed.
#pragma once

#include "QVZRQuenmarkConnection.h"

#include <QList>
#include <QPointer>

class QMessageBox;

namespace zinnor {

class QVZRScriptRunner;

class QVZRQuenmarkCallbackHandler : public QVZRQuenmarkCallbacks
{
public:
    explicit QVZRQuenmarkCallbackHandler(std::weak_ptr<QVZRScriptRunner> runner);
    ~QVZRQuenmarkCallbackHandler() override;

    // The button chosen: its index when titles were given (0 the first),
    // else 1000 for the default button.
    void alertWithMessage(const QString &message, const QString &info, const QStringList &buttonTitles,
                          std::function<void(qint64 button)> reply) override;
    void fetchClipboardString(std::function<void(const QString &text)> reply) override;
    void perform(const QString &callback, const QVariantList &arguments) override;

    // Closes the alerts of the run (their answers go nowhere).
    void endRun();

private:
    std::weak_ptr<QVZRScriptRunner> m_runner;
    QList<QPointer<QMessageBox>> m_alerts;
};

} // namespace zinnor

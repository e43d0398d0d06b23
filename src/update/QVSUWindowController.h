// What the update driver tells the update window: which update to show,
// which of its views (presentation, download progress, error), the
// download's progress and the named error alerts. The window reports the
// user's buttons back to the driver. The driver makes the window through
// its window factory; tests give one of their own.
#pragma once

#include "QVSUUpdate.h"

#include <QString>
#include <QVariantList>
#include <memory>

class QWidget;

namespace zinnor {

class QVSUWindowController
{
public:
    virtual ~QVSUWindowController() = default;

    virtual void setUpdate(std::shared_ptr<const QVSUUpdate> update) = 0;
    // Shows the window in front as the key window.
    virtual void showWindow() = 0;
    virtual void switchToPresentationView() = 0;
    virtual void switchToDownloadView() = 0;
    virtual void setProgressDescription(const QString &description) = 0;
    virtual void downloadStarted() = 0;
    // Total is -1 while unknown.
    virtual void downloadProgress(qint64 received, qint64 total) = 0;
    virtual void processingAborted() = 0;
    virtual void offerInstallation(QVSUUpdate::InstallationMechanism mechanism) = 0;
    virtual void resetDownloadView() = 0;
    // Shows the alert of the table "QVSoftwareUpdate" in the window's error view.
    virtual void runAlertWithName(const QString &name, const QVariantList &arguments) = 0;
    // Hides the window without closing it (the check goes on).
    virtual void hideWindow() = 0;
    // Closes the window for good; it reports no choice any more.
    virtual void close() = 0;
    virtual QWidget *window() const = 0;
};

} // namespace zinnor

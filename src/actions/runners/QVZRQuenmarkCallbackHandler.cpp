#include "QVZRQuenmarkCallbackHandler.h"

#include "QVInterApplicationServices.h"
#include "QVPasteboard.h"
#include "QVPasteboardType.h"
#include "QVQuickLookPreviewPanel.h"
#include "QVWorkspace.h"
#include "QVZRActionsLogging.h"
#include "QVZRScripting.h"
#include "QVZRScriptingOperations.h"
#include "QVZRScriptRunner.h"
#include "QVZRWindowManager.h"

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QUrl>

namespace zinnor {

QVZRQuenmarkCallbackHandler::QVZRQuenmarkCallbackHandler(std::weak_ptr<QVZRScriptRunner> runner)
    : m_runner(std::move(runner))
{
}

QVZRQuenmarkCallbackHandler::~QVZRQuenmarkCallbackHandler()
{
    endRun();
}

void QVZRQuenmarkCallbackHandler::endRun()
{
    const QList<QPointer<QMessageBox>> alerts = std::exchange(m_alerts, {});
    for (const QPointer<QMessageBox> &alert : alerts) {
        if (alert) {
            alert->disconnect();
            alert->close();
            alert->deleteLater();
        }
    }
}

void QVZRQuenmarkCallbackHandler::alertWithMessage(const QString &message, const QString &info,
                                                   const QStringList &buttonTitles,
                                                   std::function<void(qint64 button)> reply)
{
    auto *alert = new QMessageBox;
    alert->setAttribute(Qt::WA_DeleteOnClose);
    alert->setWindowTitle(QCoreApplication::applicationName());
    if (!message.isEmpty())
        alert->setText(message);
    if (!info.isEmpty())
        alert->setInformativeText(info);
    QList<QAbstractButton *> buttons;
    for (const QString &title : buttonTitles) {
        QPushButton *button = alert->addButton(title, QMessageBox::AcceptRole);
        buttons.append(button);
        if (buttons.size() == 1)
            alert->setDefaultButton(button);
    }
    if (buttons.isEmpty())
        alert->setDefaultButton(alert->addButton(QMessageBox::Ok));
    m_alerts.append(alert);
    QObject::connect(alert, &QMessageBox::buttonClicked, alert, [alert, buttons, reply](QAbstractButton *clicked) {
        const qsizetype index = buttons.indexOf(clicked);
        reply(buttons.isEmpty() ? 1000 : qMax<qsizetype>(index, 0));
        alert->disconnect(alert);
    });
    // Escape or the window's close button chooses the default.
    QObject::connect(alert, &QDialog::rejected, alert, [alert, buttons, reply] {
        reply(buttons.isEmpty() ? 1000 : 0);
        alert->disconnect(alert);
    });
    alert->show();
    alert->raise();
    alert->activateWindow();
}

void QVZRQuenmarkCallbackHandler::fetchClipboardString(std::function<void(const QString &text)> reply)
{
    const QString text = QVPasteboard::generalPasteboard().stringForType(QVPasteboardTypeString);
    reply(text);
}

void QVZRQuenmarkCallbackHandler::perform(const QString &callback, const QVariantList &arguments)
{
    const auto text = [&arguments](int index) { return arguments.value(index).toString(); };
    if (callback == QLatin1String("log") || callback == QLatin1String("debugLog")) {
        const std::shared_ptr<QVZRScriptRunner> runner = m_runner.lock();
        if (!runner)
            return;
        if (callback == QLatin1String("log"))
            runner->log(text(0));
        else
            runner->debugLog(text(0));
    } else if (callback == QLatin1String("openURL:withApplication:hideOtherApplications:")) {
        QVWorkspace::sharedWorkspace().openURL(QUrl(text(0)), text(1), arguments.value(2).toBool());
    } else if (callback == QLatin1String("displayInNotificationCenter:withTitle:subtitle:andURL:afterDelay:")) {
        QVZRScriptingOperations::displayInNotificationCenter(text(0), text(1), text(2), text(3), text(4), true);
    } else if (callback == QLatin1String("displayInLargeType:withTitle:usingFontNamed:playSoundNamed:afterDelay:")) {
        QVZRScriptingOperations::displayInLargeType(text(0), text(1), text(2), text(3), text(4), QString());
    } else if (callback == QLatin1String("performAction:withString:")) {
        QVZRScriptingOperations::performAction(text(0), text(1));
    } else if (callback == QLatin1String("performService:withString:")) {
        QVZRScriptingOperations::performService(text(0), text(1));
    } else if (callback == QLatin1String("hide")) {
        QVZRWindowManager::windowManager().hideZinnorWindow();
    } else if (callback == QLatin1String("openZinnorCommandURLString:")) {
        QVZRScripting::sharedInstance().openZinnorCommandURLString(text(0), true);
    } else if (callback == QLatin1String("paste:")) {
        QVInterApplicationServices::pasteInFrontmostApplication(text(0));
    } else if (callback == QLatin1String("setClipboardString:")) {
        QVPasteboard &pasteboard = QVPasteboard::generalPasteboard();
        const QVPasteboardWriting writing(pasteboard);
        pasteboard.clearContents();
        pasteboard.setString(text(0), QVPasteboardTypeString);
    } else if (callback == QLatin1String("clearClipboard")) {
        QVPasteboard::generalPasteboard().clearContents();
    } else if (callback == QLatin1String("openQuickLookForURLs:")) {
        QList<QUrl> urls;
        for (const QVariant &url : arguments.value(0).toList())
            urls.append(QUrl(url.toString()));
        QVQuickLookPreviewPanel::sharedPreviewPanel().setURLs(urls);
    } else if (callback == QLatin1String("closeQuickLook")) {
        QVQuickLookPreviewPanel::sharedPreviewPanel().close();
    } else {
        qCInfo(lcActions).noquote() << "Ignored the unknown callback" << callback << "of a JavaScript action";
    }
}

} // namespace zinnor

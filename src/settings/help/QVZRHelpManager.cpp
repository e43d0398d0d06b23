/*
 * Turns an anchor into the address of the running build's online help and has it opened. The
 * address is put together from the resource bundle's entries and checked first. Only a valid one
 * reaches the installed opener or, without one, the shared workspace, and then the main window is
 * hidden.
 */
#include "QVZRHelpManager.h"

#include "QVBundle.h"
#include "QVSettingsLogging.h"
#include "QVWorkspace.h"
#include "QVZRWindowManager.h"

namespace zinnor {

namespace {

QVZRHelpManager::URLOpener &installedOpener()
{
    static QVZRHelpManager::URLOpener opener;
    return opener;
}

} // namespace

bool QVZRHelpManager::isUsableBaseURL(const QString &baseURL)
{
    if (baseURL.isEmpty() || !baseURL.endsWith(u'/'))
        return false;
    // helpURL() adds a fragment of its own, so the base may not bring one. Strict parsing turns a
    // malformed address down instead of repairing it.
    const QUrl url(baseURL, QUrl::StrictMode);
    return url.isValid() && url.scheme() == QLatin1String("https") && !url.host().isEmpty() && !url.hasQuery()
        && !url.hasFragment();
}

QUrl QVZRHelpManager::helpURL(const QString &baseURL, const QString &bundleVersion, const QString &anchor)
{
    if (!isUsableBaseURL(baseURL))
        return QUrl();
    // Version "12" and anchor "index/configuration" append "#/12/index/configuration"; without an
    // anchor the address ends after the version.
    QString address = baseURL + QStringLiteral("#/") + bundleVersion;
    if (!anchor.isEmpty())
        address += u'/' + anchor;
    return QUrl(address);
}

QUrl QVZRHelpManager::helpURLWithAnchor(const QString &anchor)
{
    const std::shared_ptr<QVBundle> bundle = QVBundle::resourceBundle();
    if (!bundle)
        return QUrl();
    const QVariantMap info = bundle->infoDictionary();
    return helpURL(info.value(baseURLInfoKey()).toString(), info.value(QStringLiteral("CFBundleVersion")).toString(),
                   anchor);
}

void QVZRHelpManager::showHelpWithAnchor(const QString &anchor)
{
    const QUrl url = helpURLWithAnchor(anchor);
    if (!url.isValid()) {
        qCWarning(lcSettings, "Online help is not available");
        return;
    }
    const URLOpener &opener = installedOpener();
    if (opener)
        opener(url);
    else
        QVWorkspace::sharedWorkspace().openURL(url);
    QVZRWindowManager::windowManager().hideZinnorWindow();
}

void QVZRHelpManager::setURLOpener(URLOpener opener)
{
    installedOpener() = std::move(opener);
}

} // namespace zinnor

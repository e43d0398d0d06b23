/*
 * Builds the requests of the update transfers and judges whether a redirect may be followed,
 * comparing hosts by registered domain. request() leaves redirects undecided: under its policy Qt
 * goes on only once the reply is told redirectAllowed(). The timeout is one value shared by the
 * whole process and read when a request is built, so a change doesn't reach requests made earlier.
 */
#include "QVSUTransport.h"

#include "QVPlugin.h"
#include "QVUserAgent.h"

#include <QHostAddress>

namespace zinnor {

namespace QVSUTransport {

namespace {

int timeout = DefaultInactivityTimeout;

} // namespace

int inactivityTimeout()
{
    return timeout;
}

void setInactivityTimeout(int milliseconds)
{
    timeout = milliseconds;
}

QNetworkRequest request(const QUrl &url)
{
    QNetworkRequest request(url);
    request.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);
    request.setAttribute(QNetworkRequest::CacheSaveControlAttribute, false);
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::UserVerifiedRedirectPolicy);
    request.setTransferTimeout(timeout);
    request.setHeader(QNetworkRequest::UserAgentHeader, defaultUserAgentStringIncludingModelIdentifier());
    return request;
}

QString registeredDomain(const QString &host)
{
    // An address belongs to no domain: only the very same address passes.
    if (host.isEmpty() || !QHostAddress(host).isNull())
        return QString();
    const QVSUPublicSuffixLibrary1 *library
        = QVPlugins::instance<QVSUPublicSuffixLibrary1>("public-suffixes", "QVSUPublicSuffixLibrary1Instance");
    if (!library)
        return QString();
    return library->registeredDomain(QUrl::toAce(host.toLower()));
}

bool allowsRedirect(const QUrl &origin, const QUrl &target)
{
    if (target.scheme() != QLatin1String("https") || target.host().isEmpty())
        return false;
    if (target.host().compare(origin.host(), Qt::CaseInsensitive) == 0)
        return true;
    const QString originDomain = registeredDomain(origin.host());
    // The empty test matters: two hosts without a registered domain both give a null string and
    // would otherwise compare equal.
    return !originDomain.isEmpty() && originDomain == registeredDomain(target.host());
}

} // namespace QVSUTransport

} // namespace zinnor

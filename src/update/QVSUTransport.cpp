#include "QVSUTransport.h"

#include "QVUserAgent.h"

#include <QHostAddress>
#include <libpsl.h>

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
    // The system's list when it is installed, else the library's own copy.
    static const psl_ctx_t *const list = [] {
        const psl_ctx_t *latest = psl_latest(nullptr);
        return latest ? latest : psl_builtin();
    }();
    // An address belongs to no domain: only the very same address passes.
    if (!list || host.isEmpty() || !QHostAddress(host).isNull())
        return QString();
    const QByteArray name = QUrl::toAce(host.toLower());
    const char *domain = psl_registrable_domain(list, name.constData());
    return domain ? QString::fromLatin1(domain) : QString();
}

bool allowsRedirect(const QUrl &origin, const QUrl &target)
{
    if (target.scheme() != QLatin1String("https") || target.host().isEmpty())
        return false;
    if (target.host().compare(origin.host(), Qt::CaseInsensitive) == 0)
        return true;
    const QString originDomain = registeredDomain(origin.host());
    return !originDomain.isEmpty() && originDomain == registeredDomain(target.host());
}

} // namespace QVSUTransport

// The network rules of the software update: every request (feed, archive,
// release notes) is https, follows redirects only to https addresses of the
// feed's registered domain (or its very host), never ignores a certificate
// error, gives up after a minute without data and stops at a size no real
// feed or archive comes near.
//
// libpsl (the public-suffix list) is loaded when a redirect is first judged:
// its wrapper is the plugin "public-suffixes" (QVSUPublicSuffixLibrary.cpp).
// Without it no host has a registered domain, and redirects go to the very
// same host only.
#pragma once

#include <QNetworkRequest>
#include <QString>
#include <QUrl>

namespace zinnor {

// What the plugin implements: registeredDomain() below, of a host name
// already in lower-case ASCII (ACE) form.
class QVSUPublicSuffixLibrary1
{
public:
    virtual QString registeredDomain(const QByteArray &host) const = 0;

protected:
    ~QVSUPublicSuffixLibrary1() = default;
};

namespace QVSUTransport {

// Bytes at most: the feed and the release notes, and the update archive.
constexpr qint64 MaximumFeedSize = 1 << 20;
constexpr qint64 MaximumArchiveSize = qint64(256) << 20;
// Milliseconds without any data after which a transfer fails: a minute,
// unless a test sets a shorter time.
constexpr int DefaultInactivityTimeout = 60'000;
int inactivityTimeout();
void setInactivityTimeout(int milliseconds);

// The request for an address: no cached answer, the inactivity limit, the
// application's one User-Agent string, and redirects left to
// allowsRedirect().
QNetworkRequest request(const QUrl &url);

// The registered domain of a host by the public-suffix list ("b.co.uk" for
// "a.b.co.uk"); null for a host that has none (a bare suffix, "localhost",
// an address).
QString registeredDomain(const QString &host);

// Whether a transfer that began in the domain of origin may go on at the
// target: https only, and the same host or the same registered domain.
bool allowsRedirect(const QUrl &origin, const QUrl &target);

} // namespace QVSUTransport

} // namespace zinnor

#include "QVSUTransport.h"
#include "TestSupport.h"
#include "WithoutPlugins.h"

#include <gtest/gtest.h>

namespace zinnor {

namespace {

TEST(UpdateTransport, RegisteredDomainsByThePublicSuffixList)
{
    // The domain is the public suffix plus one label: co.uk is a suffix, so a.b.co.uk gives
    // b.co.uk. A bare suffix, a single label and an address have none. The result is in lower
    // case.
    const std::pair<const char *, const char *> cases[] = {
        {"a.b.co.uk", "b.co.uk"}, {"www.zinnor.org", "zinnor.org"}, {"ZINNOR.org", "zinnor.org"},
        {"co.uk", ""},            {"localhost", ""},                {"127.0.0.1", ""},
        {"::1", ""},              {"", ""},
    };
    for (const auto &[host, domain] : cases) {
        SCOPED_TRACE(host);
        EXPECT_EQ(QVSUTransport::registeredDomain(QString::fromLatin1(host)), QString::fromLatin1(domain));
    }
}

TEST(UpdateTransport, RedirectsStayInTheFeedsDomainAndOnHttps)
{
    struct Case
    {
        const char *from;
        const char *to;
        bool allowed;
    };
    const Case cases[] = {
        {"https://www.zinnor.org/feed", "https://download.zinnor.org/a.tar.gz", true},
        {"https://a.co.uk/feed", "https://b.co.uk/feed", false},
        {"https://a.x.co.uk/feed", "https://b.x.co.uk/feed", true},
        {"https://zinnor.org/feed", "http://zinnor.org/feed", false},
        {"https://zinnor.org/feed", "https://zinnor.org.example.com/feed", false},
        {"https://127.0.0.1:4433/feed", "https://127.0.0.1:4433/other", true},
        {"https://127.0.0.1:4433/feed", "https://localhost:4433/feed", false},
        {"https://localhost/feed", "https://localhost/other", true},
        {"https://zinnor.org/feed", "ftp://zinnor.org/feed", false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.from) + " -> " + c.to);
        EXPECT_EQ(QVSUTransport::allowsRedirect(QUrl(QString::fromLatin1(c.from)), QUrl(QString::fromLatin1(c.to))), c.allowed);
    }
}

TEST(UpdateTransport, WithoutThePublicSuffixPluginRedirectsStayOnTheirHost)
{
    // Capturing starts before the first lookup, since the message about the plugin comes only
    // once.
    QVTest::LogCapture log;
    const QVTest::WithoutPlugins without;
    EXPECT_EQ(QVSUTransport::registeredDomain(QStringLiteral("www.zinnor.org")), QString());
    EXPECT_FALSE(QVSUTransport::allowsRedirect(QUrl(QStringLiteral("https://www.zinnor.org/feed")),
                                               QUrl(QStringLiteral("https://download.zinnor.org/a.tar.gz"))));
    EXPECT_TRUE(QVSUTransport::allowsRedirect(QUrl(QStringLiteral("https://www.zinnor.org/feed")),
                                              QUrl(QStringLiteral("https://www.zinnor.org/a.tar.gz"))));
    // Three calls without the plugin leave a single message.
    EXPECT_EQ(without.mentions(log.messages(), "public-suffixes"), 1);
}

} // namespace

} // namespace zinnor

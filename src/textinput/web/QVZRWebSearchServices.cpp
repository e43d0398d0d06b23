/*
 * Builds each address on demand from a host name or, once a test origin is set, from that origin
 * alone. No address is cached here, so a change through setOriginForTesting() shows in the next
 * one asked for, while templates already handed out keep the old origin.
 */
#include "QVZRWebSearchServices.h"

namespace zinnor {

namespace {

const QString googleHost = QStringLiteral("www.google.com");
const QString dictionaryHost = QStringLiteral("www.dict.cc");

QString &originOverride()
{
    // A function-local static is made on first use, so it does not depend on the order in which
    // file-level objects are initialised.
    static QString origin;
    return origin;
}

} // namespace

namespace QVZRWebSearchServices {

QString origin(const QString &host)
{
    // The override replaces scheme and host together. It must not end in a slash, because the
    // callers append paths that begin with one.
    return originOverride().isEmpty() ? QStringLiteral("https://") + host : originOverride();
}

void setOriginForTesting(const QString &testOrigin)
{
    originOverride() = testOrigin;
}

QString googleHomePage()
{
    return origin(googleHost) + u'/';
}

QString googleSearchTemplate()
{
    return origin(googleHost) + QStringLiteral("/search?q=*");
}

QString googleDirectHitTemplate()
{
    return origin(googleHost) + QStringLiteral("/search?btnI&q=*");
}

QString googleSuggestionsTemplate()
{
    return origin(googleHost) + QStringLiteral("/complete/search?output=toolbar&q=*");
}

QString dictionaryName()
{
    return QStringLiteral("dict.cc");
}

QString dictionaryHomePage()
{
    return origin(dictionaryHost) + u'/';
}

QString dictionarySearchTemplate()
{
    return origin(dictionaryHost) + QStringLiteral("/?s=*");
}

QString dictionarySuggestionsTemplate()
{
    return origin(dictionaryHost) + QStringLiteral("/inc/ajax_autosuggest.php?lp_id=1&s=*");
}

QString wikiURLString(const QString &languageCode, const QString &wiki)
{
    // The test origin serves every wiki under a path of its own.
    if (!originOverride().isEmpty())
        return originOverride() + QStringLiteral("/%1.%2/").arg(languageCode, wiki);
    return QStringLiteral("https://%1.%2.org/").arg(languageCode, wiki);
}

} // namespace QVZRWebSearchServices

} // namespace zinnor

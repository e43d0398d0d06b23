// The addresses of the built-in web searches, in one table: the web
// search, the dictionary and the Wikimedia wikis, their search pages and
// their suggestion services. Templates hold "*" where the search text goes
// (QVZRSearchTemplateItem::URLStringWithTemplate fills it in). The search
// actions take their home pages from here too.
//
// Tests point every service at a local server with setOriginForTesting().
#pragma once

#include <QString>

namespace zinnor {

namespace QVZRWebSearchServices {

// "https://<host>", or the test's origin.
QString origin(const QString &host);
// Every service at one origin ("https://127.0.0.1:4443"); null restores
// the services' own hosts.
void setOriginForTesting(const QString &origin);

QString googleHomePage();
QString googleSearchTemplate();
// The first hit opened directly.
QString googleDirectHitTemplate();
QString googleSuggestionsTemplate();

// The dictionary site's name, which is its domain.
QString dictionaryName();
QString dictionaryHomePage();
QString dictionarySearchTemplate();
QString dictionarySuggestionsTemplate();

// The wiki of the language: "https://<language>.<wiki>.org/".
QString wikiURLString(const QString &languageCode, const QString &wiki);

} // namespace QVZRWebSearchServices

} // namespace zinnor

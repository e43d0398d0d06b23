/*
 * Supplies what differs between the three searches: icons, titles, history keys, address templates
 * and the reading of suggestion answers. Each processResponse() turns an answer's text into
 * suggestion items. The two XML searches go through readXML(), which logs a failure and yields an
 * empty list, while the dictionary's lines are parsed directly. The wiki handler derives address,
 * title, history key and icon from its item and copes with having none; the other two use fixed
 * names.
 */
#include "QVZRWebSearchTextInputHandlers.h"

#include "QVLocalization.h"
#include "QVWebSearchLogging.h"
#include "QVZRItem.h"
#include "QVZRTextInputSuggestionItem.h"
#include "QVZRWebSearchServices.h"
#include "QVZRWebSuggestions.h"

namespace zinnor {

namespace {

// The suggestions of an XML answer; logs what could not be read.
QList<QVZRWebSuggestion> readXML(const QString &text,
                                 QVZRWebSuggestionsResult (*read)(const QString &))
{
    // Null marks an answer that could not be decoded and is logged as such; an empty text that is
    // not null goes on to the parser.
    if (text.isNull()) {
        qCWarning(lcWebSearch).noquote()
            << QStringLiteral("Error parsing suggestions data (%1). XML: %2")
                   .arg(QStringLiteral("the answer is not in its character set"), text);
        return {};
    }
    const QVZRWebSuggestionsResult result = read(text);
    switch (result.status) {
    case QVZRWebSuggestionsResult::Status::unreadable:
        qCWarning(lcWebSearch).noquote()
            << QStringLiteral("Error parsing suggestions data (%1). XML: %2").arg(result.error, text);
        return {};
    // Here the XML was read to its end without error, but no element matched the path the parser
    // looks for.
    case QVZRWebSuggestionsResult::Status::notFound:
        qCWarning(lcWebSearch).noquote() << QStringLiteral("Can't find suggestions data (%1). XML: %2")
                                                .arg(QStringLiteral("no suggestion element"), text);
        return {};
    case QVZRWebSuggestionsResult::Status::found:
        break;
    }
    return result.suggestions;
}

std::shared_ptr<QVZRItem> suggestionItem(const QString &text, const QVImage &icon, const QString &subtitle,
                                         bool truncateTail)
{
    return QVZRTextInputSuggestionItem::textInputSuggestionItem(text, icon, subtitle, QString(), truncateTail);
}

} // namespace

// ---------------------------------------------------------------------------
// The web search.

QVZRSearchGoogleTextInputHandler::QVZRSearchGoogleTextInputHandler(std::shared_ptr<QVZRItem> item)
    : QVZRAsynchronousWebTextInputHandler(std::move(item))
{ }

QVImage QVZRSearchGoogleTextInputHandler::iconWithSize(const QSizeF &, bool) const
{
    return QVZRItemIconImageNamed(QStringLiteral("Google"));
}

QString QVZRSearchGoogleTextInputHandler::searchTemplate() const
{
    return QVZRWebSearchServices::googleSearchTemplate();
}

QString QVZRSearchGoogleTextInputHandler::alternativeSearchTemplate() const
{
    return QVZRWebSearchServices::googleDirectHitTemplate();
}

QString QVZRSearchGoogleTextInputHandler::suggestionsTemplate() const
{
    return QVZRWebSearchServices::googleSuggestionsTemplate();
}

QVZRItemList QVZRSearchGoogleTextInputHandler::processResponse(const QString &text) const
{
    // Looked up once before the loop, since all items of the answer share it.
    const QVImage icon = QVZRItemIconImageNamed(QStringLiteral("Google"));
    QVZRItemList items;
    for (const QVZRWebSuggestion &suggestion : readXML(text, &QVZRGoogleSuggestions))
        items.append(suggestionItem(suggestion.text, icon, QString(), false));
    return items;
}

// ---------------------------------------------------------------------------
// The wikis.

QVZRSearchWikimediaTextInputHandler::QVZRSearchWikimediaTextInputHandler(std::shared_ptr<QVZRItem> action)
    : QVZRAsynchronousWebTextInputHandler(std::move(action))
{ }

QString QVZRSearchWikimediaTextInputHandler::wikiURLString() const
{
    // The first point cuts the locator: "en.wikipedia" has it at 2, so left(2) gives the language
    // "en" and mid(3) the wiki "wikipedia". Later points stay in the wiki's part. Without a point,
    // left(-1) returns the whole locator as the language and the wiki is empty.
    const QString locator = item() ? item()->resourceLocator() : QString();
    const qsizetype point = locator.indexOf(u'.');
    return QVZRWebSearchServices::wikiURLString(locator.left(point), point < 0 ? QString() : locator.mid(point + 1));
}

QString QVZRSearchWikimediaTextInputHandler::textInputHistoryKey() const
{
    // The locator holds both language and wiki, so the same wiki in two languages has two separate
    // histories.
    return item() ? item()->resourceLocator() : QString();
}

QVImage QVZRSearchWikimediaTextInputHandler::iconWithSize(const QSizeF &size, bool highlighted) const
{
    return item() ? item()->iconWithSize(size, highlighted) : QVImage();
}

QString QVZRSearchWikimediaTextInputHandler::textInputTitle() const
{
    return item() ? item()->displayName() : QString();
}

QString QVZRSearchWikimediaTextInputHandler::searchTemplate() const
{
    // The wiki's address already ends in a slash, so what is appended here and in
    // suggestionsTemplate() must not start with one. The star has to stay unencoded, as it marks
    // the place of the search text.
    return wikiURLString() + QStringLiteral("?search=*");
}

QString QVZRSearchWikimediaTextInputHandler::suggestionsTemplate() const
{
    return wikiURLString() + QStringLiteral("w/api.php?action=opensearch&format=xml&search=*");
}

QVZRItemList QVZRSearchWikimediaTextInputHandler::processResponse(const QString &text) const
{
    const QVImage icon = item() ? item()->iconWithSize(QSizeF(0, 0), false) : QVImage();
    QVZRItemList items;
    // The subtitle arrives with its parenthesised parts already removed by the parser. These
    // items, unlike those of the other two searches, ask for truncation at the tail.
    for (const QVZRWebSuggestion &suggestion : readXML(text, &QVZROpenSearchSuggestions))
        items.append(suggestionItem(suggestion.text, icon, suggestion.subtitle, true));
    return items;
}

// ---------------------------------------------------------------------------
// The dictionary.

QVZRSearchDictCCTextInputHandler::QVZRSearchDictCCTextInputHandler(std::shared_ptr<QVZRItem> item)
    : QVZRAsynchronousWebTextInputHandler(std::move(item))
{ }

QString QVZRSearchDictCCTextInputHandler::textInputHistoryKey() const
{
    // The key is the plain name and not the localized title, so the history stays the same when
    // the interface language changes.
    return QVZRWebSearchServices::dictionaryName();
}

QVImage QVZRSearchDictCCTextInputHandler::iconWithSize(const QSizeF &, bool) const
{
    return QVZRItemIconImageNamed(QStringLiteral("DictCC"));
}

QString QVZRSearchDictCCTextInputHandler::textInputTitle() const
{
    // The site's name serves as the lookup key in the "Actions" table.
    return QVLocalizedStringFromTable(QVZRWebSearchServices::dictionaryName(), QStringLiteral("Actions"));
}

QString QVZRSearchDictCCTextInputHandler::searchTemplate() const
{
    return QVZRWebSearchServices::dictionarySearchTemplate();
}

QString QVZRSearchDictCCTextInputHandler::suggestionsTemplate() const
{
    return QVZRWebSearchServices::dictionarySuggestionsTemplate();
}

QVZRItemList QVZRSearchDictCCTextInputHandler::processResponse(const QString &text) const
{
    QVZRItemList items;
    // There is no status to test here: the parser drops lines that do not fit, so an unusable or
    // null answer gives an empty list and nothing is logged.
    for (const QVZRWebSuggestion &suggestion : QVZRDictionarySuggestions(text))
        items.append(suggestionItem(suggestion.text,
                                    QVZRItemIconImageNamed(imageNameForMarker(suggestion.marker)),
                                    QString(), false));
    return items;
}

QString QVZRSearchDictCCTextInputHandler::imageNameForMarker(qint64 marker)
{
    // The marker is 0 when its field was not a number, so such a suggestion gets "DictCCUS" as
    // well: "1" gives "DictCCAT", while "2" and "x" both give "DictCCUS".
    return marker == 1 ? QStringLiteral("DictCCAT") : QStringLiteral("DictCCUS");
}

} // namespace zinnor

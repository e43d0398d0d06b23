/*
 * Runs one desktop search for the current text and lists what it finds. A text change stops the
 * running search and starts another through beginSearch(); the answer comes back by the finished
 * signal to showResults(), which filters it and fills the list. The progress state set when a
 * search starts is cleared when its results are shown.
 */
#include "QVZRAsynchronousSpotlightTextInputHandler.h"

#include "QVDesktopSearch.h"
#include "QVLocalization.h"
#include "QVUserDefaults.h"
#include "QVZRInfoItem.h"
#include "QVZRItem.h"
#include "QVZRSpotlightItem.h"
#include "QVZRSpotlightTextInputHandler.h"

namespace zinnor {

QVZRAsynchronousSpotlightTextInputHandler::QVZRAsynchronousSpotlightTextInputHandler(std::shared_ptr<QVZRItem> item)
    : QVZRAsynchronousTextInputHandler(std::move(item))
    , m_search(std::make_unique<QVDesktopSearch>())
{
    // The search object is also the connection's context, so the captured handler is not called
    // once that object is gone.
    QObject::connect(m_search.get(), &QVDesktopSearch::finished, m_search.get(),
                     [this](const QList<QVariantMap> &results, bool indexAvailable) {
                         showResults(results, indexAvailable);
                     });
}

QVZRAsynchronousSpotlightTextInputHandler::~QVZRAsynchronousSpotlightTextInputHandler()
{
    // Defined here and not in the header, since deleting the search object needs its complete
    // type.
    m_search->stop();
}

qint64 QVZRAsynchronousSpotlightTextInputHandler::maximumResultItems()
{
    QVUserDefaults &defaults = QVUserDefaults::standardUserDefaults();
    // The static makes registration happen once, while the value itself is read at each call, so a
    // changed setting counts for the next search.
    static const bool registered = [&defaults] {
        defaults.registerDefaults({{QStringLiteral("MaxSpotlightSearchResultItems"), defaultMaximumResultItems}});
        return true;
    }();
    Q_UNUSED(registered)
    return defaults.integerForKey(QStringLiteral("MaxSpotlightSearchResultItems"));
}

bool QVZRAsynchronousSpotlightTextInputHandler::isUserFileItem(const QVariantMap &result)
{
    return QVDesktopSearch::isUserFilePath(result.value(QStringLiteral("kMDItemPath")).toString(),
                                           result.value(QVMetadataItemContentTypeAttribute).toString());
}

QVImage QVZRAsynchronousSpotlightTextInputHandler::iconWithSize(const QSizeF &, bool) const
{
    return QVZRItemIconImageNamed(QStringLiteral("Spotlight"));
}

void QVZRAsynchronousSpotlightTextInputHandler::textInputDidChange(const QString &string)
{
    m_search->stop();
    // The first text always starts, an empty one too: it empties the list.
    if (m_hasQueryString && string == m_queryString)
        return;
    // Stored before the search begins, because beginSearch() takes the text from the member.
    m_queryString = string;
    m_hasQueryString = true;
    beginSearch();
}

void QVZRAsynchronousSpotlightTextInputHandler::beginSearch()
{
    if (m_queryString.isEmpty()) {
        if (itemListManager())
            itemListManager()->setTextInputResult({});
        // No search starts for an empty text, so no result would come to end the progress state of
        // an earlier one.
        setAsynchronousOperationInProgress(false);
        return;
    }
    // Set before the start, so that results arriving at once would clear it afterwards and not be
    // overridden.
    setAsynchronousOperationInProgress(true);
    // The clamp keeps the number positive and within an int: a setting of 0 asks for 1.
    m_search->start(m_queryString, int(std::clamp<qint64>(maximumResultItems(), 1, 100000)));
}

void QVZRAsynchronousSpotlightTextInputHandler::showResults(const QList<QVariantMap> &results, bool indexAvailable)
{
    QVZRItemList items;
    if (!indexAvailable) {
        // A row in the list tells a missing index apart from a search without matches.
        items.append(QVZRInfoItem::infoItemWithString(
            QVLocalizedString(QStringLiteral("No desktop search index is available")), QString()));
    } else {
        const qint64 maximum = maximumResultItems();
        for (const QVariantMap &result : results) {
            // Counts the items listed, not the results looked at, so results that are skipped take
            // no place.
            if (items.size() >= maximum)
                break;
            if (!isUserFileItem(result))
                continue;
            if (auto item = QVZRSpotlightItem::itemWithMetadataItem(result))
                items.append(item);
        }
    }
    if (itemListManager())
        itemListManager()->setTextInputResult(items);
    setAsynchronousOperationInProgress(false);
}

std::shared_ptr<QVZRItem> QVZRAsynchronousSpotlightTextInputHandler::handleTabKeyEvent()
{
    return itemListManager() ? itemListManager()->selectedItem() : nullptr;
}

quint64 QVZRAsynchronousSpotlightTextInputHandler::commitTextInputWithString(const QString &string,
                                                                            QVZRLaunchOptions, QVZRItemList *)
{
    // The static commit shared with the other search handler decides the outcome; the options and
    // the item list are not used.
    return QVZRSpotlightTextInputHandler::commitSpotlightSearch(string);
}

void QVZRAsynchronousSpotlightTextInputHandler::cancelAsynchronousOperations()
{
    m_search->stop();
}

} // namespace zinnor

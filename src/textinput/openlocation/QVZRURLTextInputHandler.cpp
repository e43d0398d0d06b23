/*
 * Turns typed text into a complete address, ranks the indexed URLs against it and makes the item
 * to open or show. The first text comes from getInitialStringValue(); after that
 * willReplaceCharactersInRange() may rewrite an edit, and textInputDidChange() splits the result
 * into the typed part and the selected completion before it asks for suggestions. The selection is
 * thus the link between completion and ranking: what is selected at the end counts as not typed.
 * Tab and Return share itemForAddress(), which completes the text once more, so a bare name left
 * alone in the field still becomes an address.
 */
#include "QVZRURLTextInputHandler.h"

#include "QVDispatchQueue.h"
#include "QVKeySynthesizer.h"
#include "QVLocalization.h"
#include "QVSingleLineTextField.h"
#include "QVStringExtensions.h"
#include "QVURLString.h"
#include "QVUserDefaults.h"
#include "QVZRHabits.h"
#include "QVZRItem.h"
#include "QVZRItemFactories.h"
#include "QVZRItemStore.h"
#include "QVZRScripting.h"
#include "QVZRSearchTemplateItem.h"
#include "QVZRURLSuggestionItem.h"

#include <QRegularExpression>
#include <QSet>
#include <QThread>
#include <algorithm>
#include <cmath>
#include <latch>

namespace zinnor {

namespace {

const QString featureKey = QStringLiteral("OpenLocation");

// Below this many URL items the ranking runs on the calling thread: handing
// the work out would cost more than it saves.
constexpr qsizetype defaultParallelRankingThreshold = 4096;

// Hands out a reference so that the setter for tests can change the one value that all handlers
// share.
qsizetype &parallelRankingThreshold()
{
    static qsizetype threshold = defaultParallelRankingThreshold;
    return threshold;
}

QVariant setting(const char *key, const QVariant &fallback)
{
    const QVariant value = QVUserDefaults::standardUserDefaults().objectForKey(QLatin1String(key));
    return value.isValid() ? value : fallback;
}

// The strings that completion builds from the settings.
struct Completion
{
    QString webScheme; // "https" or "http"
    QString webPrefix; // web scheme and "://"
    QString ftpPrefix; // "sftp://" or "ftp://"
    QString hostPrefix; // "www." or empty
    QString domainSuffix; // ".com/" with the default top-level domain

    // Reads the settings anew at each call, so a changed setting takes effect with the next edit.
    // The suffix starts with a dot and ends with a slash whatever the domain is; callers count on
    // both when they chop it.
    static Completion current()
    {
        Completion completion;
        const bool secure = setting("OpenLocationPreferSecureSchemes", true).toBool();
        completion.webScheme = secure ? QStringLiteral("https") : QStringLiteral("http");
        completion.webPrefix = completion.webScheme + QStringLiteral("://");
        completion.ftpPrefix = secure ? QStringLiteral("sftp://") : QStringLiteral("ftp://");
        completion.hostPrefix = setting("OpenLocationPrependWWW", true).toBool() ? QStringLiteral("www.") : QString();
        completion.domainSuffix = u'.' + setting("OpenLocationDefaultTLD", QStringLiteral("com")).toString() + u'/';
        return completion;
    }

    // The full address of a bare name.
    QString fullAddress(const QString &name) const { return webPrefix + hostPrefix + name + domainSuffix; }

    // What a text without a scheme needs in front: "mailto:" for an address
    // with "@", the file-transfer or web prefix for a host with a dot,
    // nothing otherwise (and nothing for a text with a scheme).
    QString schemePrefix(const QString &text) const
    {
        if (rangeOfURLScheme(text).isFound())
            return QString();
        if (text.contains(u'@'))
            return QStringLiteral("mailto:");
        if (text.contains(u'.'))
            return text.startsWith(QLatin1String("ftp.")) ? ftpPrefix : webPrefix;
        return QString();
    }
};

// Space turns a scheme into the next one of its cycle.
QString nextScheme(const QString &scheme)
{
    static const QHash<QString, QString> cycle{
        {QStringLiteral("http"), QStringLiteral("https")}, {QStringLiteral("https"), QStringLiteral("http")},
        {QStringLiteral("ftp"), QStringLiteral("sftp")},   {QStringLiteral("sftp"), QStringLiteral("ftps")},
        {QStringLiteral("ftps"), QStringLiteral("ftp")},
    };
    // An unknown scheme gives a null string, which the caller takes as "no next scheme".
    return cycle.value(scheme);
}

// The part of a URL string that words are looked for in: without a leading
// "http://" or "https://", a following "www.", and the tail at its end.
QVRange significantRange(const QString &string, const QString &tail)
{
    qsizetype start = 0;
    if (string.startsWith(QLatin1String("http://")))
        start = 7;
    else if (string.startsWith(QLatin1String("https://")))
        start = 8;
    if (string.size() - start >= 4 && QStringView(string).sliced(start).startsWith(QLatin1String("www.")))
        start += 4;
    qsizetype end = string.size();
    if (!tail.isEmpty() && string.endsWith(tail))
        end -= tail.size();
    return QVRange{start, std::max(end, start) - start};
}

// The product of the words' factors: each the share of the significant part
// that the word covers (cut to a multiple of 0.0001), plus 0.0001 times how
// near its first occurrence is to the start. 0 when a word is missing.
double relevanceOfURL(const QString &url, const QString &tail, const QStringList &words)
{
    // For the word "exam" in the significant part "example" the share is 4/7, cut to 0.5714, and
    // the position is 1, which makes 0.5715.
    const QVRange range = significantRange(url, tail);
    const QStringView significant = QStringView(url).sliced(range.location, range.length);
    double relevance = 0;
    bool first = true;
    for (const QString &word : words) {
        const qsizetype offset = significant.indexOf(word);
        // Also guards the divisions below: a non-empty word that was found means that the
        // significant part is not empty and at least as long as the word.
        if (offset < 0)
            return 0;
        // The small addend keeps a share that rounding left just under a whole step from losing
        // that step.
        const double share = std::floor(double(word.size()) / double(significant.size()) * 10000.0 + 1e-9) / 10000.0;
        // A word as long as the whole part can only start at 0, and the general formula would
        // divide by zero.
        const double position
            = word.size() == significant.size() ? 1.0 : 1.0 - double(offset) / double(significant.size() - word.size());
        // The position adds at most one step of the share, so for a single word it only orders
        // URLs whose shares are equal or a step apart.
        const double factor = share + 0.0001 * position;
        relevance = first ? factor : relevance * factor;
        first = false;
    }
    return relevance;
}

// Nothing for an empty text or the untouched completion of an empty name;
// otherwise the address the text stands for.
QString addressOfText(const QString &text, const Completion &completion)
{
    if (text.isEmpty() || text == completion.fullAddress(QString()))
        return QString();
    if (rangeOfURLScheme(text).isFound())
        return text;
    // An address with "@" is a mail address even without a dot in its host.
    if (text.contains(u'@') || text.contains(u'.'))
        return completion.schemePrefix(text) + text;
    return completion.fullAddress(text);
}

} // namespace

std::shared_ptr<QVZRURLTextInputHandler> QVZRURLTextInputHandler::handlerWithURLFragment(const QString &fragment)
{
    return std::make_shared<QVZRURLTextInputHandler>(fragment);
}

QVZRURLTextInputHandler::QVZRURLTextInputHandler(const QString &fragment)
    : QVZRTextInputHandler(nullptr)
    , m_fragment(fragment)
{ }

// Leaves the fragment null, so the field starts empty.
QVZRURLTextInputHandler::QVZRURLTextInputHandler(std::shared_ptr<QVZRItem> item)
    : QVZRTextInputHandler(std::move(item))
{ }

QVImage QVZRURLTextInputHandler::iconWithSize(const QSizeF &size, bool highlighted) const
{
    Q_UNUSED(size)
    Q_UNUSED(highlighted)
    return QVZRItemIconImageNamed(QStringLiteral("OpenLocation"));
}

QString QVZRURLTextInputHandler::textInputTitle() const
{
    return QVLocalizedStringFromTable(QStringLiteral("Open Location"), QStringLiteral("Actions"));
}

void QVZRURLTextInputHandler::getInitialStringValue(QString *string, std::optional<QVRange> *selectedRange) const
{
    const Completion completion = Completion::current();
    QString result;
    qsizetype selected = 0;
    if (m_fragment.isEmpty()) {
        // Nothing to start from.
    } else if (m_fragment == QLatin1String(".")) {
        // What the user types next becomes the host name.
        result = completion.fullAddress(QString());
        selected = completion.domainSuffix.size();
    } else {
        result = m_fragment;
        // True when the only dot is the last character. Without a dot indexOf() gives -1, which
        // cannot match because the fragment is not empty here.
        if (m_fragment.indexOf(u'.') == m_fragment.size() - 1) {
            if (m_fragment == completion.hostPrefix || m_fragment == QLatin1String("www.")
                || m_fragment == QLatin1String("ftp.")) {
                selected = completion.domainSuffix.size();
            } else {
                // The typed dot stays; the rest of the suffix is selected.
                result.chop(1);
                // "example." becomes "example.com/" with the 4 characters "com/" selected, so
                // typing "org" gives "example.org".
                selected = completion.domainSuffix.size() - 1;
            }
            result += completion.domainSuffix;
        }
        if (!rangeOfURLScheme(result).isFound()) {
            if (result.contains(u'@'))
                result.prepend(QStringLiteral("mailto:"));
            else
                result.prepend(result.startsWith(QLatin1String("ftp.")) ? completion.ftpPrefix : completion.webPrefix);
        }
    }
    if (string)
        *string = result;
    // Counted from the end, so the prefix put in front above does not shift it.
    if (selectedRange)
        *selectedRange = QVRange{result.size() - selected, selected};
}

// Edits its arguments in place: the range to replace, the text to put there and the selection
// afterwards. They must agree with each other, because a completion replaces the whole text and
// not just the typed range.
void QVZRURLTextInputHandler::willReplaceCharactersInRange(QVRange &range, const QString &text, QString &replacement,
                                                           QVRange &proposedSelectedRange)
{
    const Completion completion = Completion::current();
    if (replacement == QLatin1String(" ")) {
        // Space is never typed: it cycles the scheme.
        const qsizetype colon = text.indexOf(u':');
        // Without a colon the whole text is tried as a scheme, so Space also turns a lone "http"
        // into "https".
        const QString scheme = colon < 0 ? text : text.left(colon);
        const QString next = nextScheme(scheme);
        const QVRange replaced = range;
        proposedSelectedRange = replaced;
        if (next.isNull()) {
            // An empty replacement of an empty range leaves the text as it is, and the selection
            // that Space would have replaced is kept.
            replacement = QString();
            range = QVRange{0, 0};
            QVBeep();
            return;
        }
        const qsizetype schemeEnd = scheme.size();
        const qsizetype difference = next.size() - scheme.size();
        QVRange &selection = proposedSelectedRange;
        if (selection.length > 0 && selection.location < schemeEnd && selection.end() >= schemeEnd)
            selection.length += difference; // holds the scheme's last character
        else if (selection.location >= schemeEnd)
            selection.location += difference;
        replacement = next;
        // Only the scheme is replaced; the colon and all that follows stay.
        range = QVRange{0, scheme.size()};
        return;
    }

    QString typed = replacement;
    // Text of white space alone is not trimmed, as it would turn empty and pass for a deletion.
    if (containsVisibleCharacters(typed))
        typed = typed.trimmed();
    if (typed.isEmpty())
        return; // a deletion
    // Pasted addresses often come in quotes or angle brackets. One pair is taken off, and at least
    // one character must be left between them.
    if (typed.size() >= 3
        && ((typed.front() == u'"' && typed.back() == u'"') || (typed.front() == u'<' && typed.back() == u'>')))
        typed = typed.mid(1, typed.size() - 2);
    replacement = typed;
    proposedSelectedRange = QVRange{range.location + typed.size(), 0};
    // Completion is for typing at the end; adding a suffix during an edit in the middle would
    // change text the user did not touch.
    if (range.end() != text.size())
        return; // an edit inside the text is applied as it is
    const QString newText = text.left(range.location) + typed + text.mid(range.end());

    // Typing over the selected domain suffix: "/" accepts it, ":" starts a
    // port behind it.
    if (!completion.domainSuffix.isEmpty()
        && QStringView(text).sliced(range.location, range.length) == completion.domainSuffix) {
        // The slash is already the suffix's last character, so nothing is inserted and the cursor
        // moves to the end, which drops the selection.
        if (typed == QLatin1String("/")) {
            replacement = QString();
            range = QVRange{text.size(), 0};
            proposedSelectedRange = QVRange{text.size(), 0};
            return;
        }
        if (typed == QLatin1String(":")) {
            // ".com/" becomes ".com:/" with the cursor before the slash, where the port number
            // goes.
            replacement = completion.domainSuffix.chopped(1) + QStringLiteral(":/");
            proposedSelectedRange = QVRange{range.location + replacement.size() - 1, 0};
            return;
        }
    }

    const QString prefix = completion.schemePrefix(newText);
    const QString full = prefix + newText;
    QString built = newText;
    const qsizetype maximumDots = completion.hostPrefix == QLatin1String("www.") ? 2 : 1;
    const qsizetype firstDot = newText.indexOf(u'.');
    const bool slashAfterDot = firstDot >= 0 && newText.indexOf(u'/', firstDot) >= 0;
    if (full.contains(QStringLiteral("://") + completion.hostPrefix) && newText.count(u'.') < maximumDots
        && !slashAfterDot) {
        // A bare host name: complete the domain and select the completion.
        built = newText + completion.domainSuffix;
        range = QVRange{0, text.size()};
        replacement = built;
        proposedSelectedRange = QVRange{newText.size(), completion.domainSuffix.size()};
    }
    if (!prefix.isEmpty()) {
        range = QVRange{0, text.size()};
        replacement = prefix + built;
        proposedSelectedRange.location += prefix.size();
    }
}

void QVZRURLTextInputHandler::textInputDidChange(const QString &string)
{
    QString typed = string;
    QString tail;
    if (QVSingleLineTextField *field = textInputTextField()) {
        const QVRange selection = field->selectedRange();
        if (selection.end() == string.size() && selection.location <= string.size()) {
            tail = string.mid(selection.location);
            typed = string.left(selection.location);
        }
    }
    if (itemListManager())
        itemListManager()->setTextInputSuggestions(suggestionItemsForString(typed, tail), true);
}

QVZRItemList QVZRURLTextInputHandler::suggestionItemsForString(const QString &string, const QString &tail)
{
    const QVRange range = significantRange(string, QString());
    const QStringList words = string.sliced(range.location, range.length)
                                  .split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts);
    if (words.isEmpty() || !QVZRItemStore::hasSharedStore())
        return {};

    // Every URL item of the index, invisible ones included; templates are
    // no addresses.
    constexpr qint64 invisibleAfterVisible = 2;
    QList<std::shared_ptr<QVZRURLItem>> candidates;
    QStringList urls;
    const std::unique_ptr<QVZRItemEnumerator> enumerator
        = QVZRItemStore::sharedStore()->indexEnumeratorWithOptions(invisibleAfterVisible);
    while (std::optional<std::shared_ptr<QVZRItem>> next = enumerator->nextObject()) {
        auto url = std::dynamic_pointer_cast<QVZRURLItem>(*next);
        if (!url || std::dynamic_pointer_cast<QVZRSearchTemplateItem>(url))
            continue;
        // Read before the pointer is moved away. Both lists grow together, so one index fits both.
        urls.append(url->URLString());
        candidates.append(std::move(url));
    }
    if (candidates.isEmpty())
        return {};

    const qsizetype count = candidates.size();
    // The buffer may be longer than this run needs and hold old records at its end, so the code
    // below goes by the count, not the buffer's size.
    if (m_itemRelevances.size() < size_t(count))
        m_itemRelevances.resize(size_t(count));
    ItemRelevance *relevances = m_itemRelevances.data();
    const auto rank = [&](qsizetype begin, qsizetype end) {
        // The index is stored because sorting moves the records away from their URLs. The URLs,
        // tail and words are only read, so pieces can share them.
        for (qsizetype i = begin; i < end; ++i)
            relevances[i] = ItemRelevance{quint64(i), relevanceOfURL(urls.at(i), tail, words)};
    };
    const qsizetype chunks = count < parallelRankingThreshold() ? 1 : qBound(1, QThread::idealThreadCount(), 16);
    if (chunks == 1) {
        rank(0, count);
    } else {
        // Each piece writes only its own records.
        std::latch done(chunks);
        // Rounded up, so the pieces cover all items: 5000 items in 16 pieces give steps of 313,
        // and the last piece runs from 4695 to 5000. With few items some pieces are empty but
        // still count down.
        const qsizetype step = (count + chunks - 1) / chunks;
        for (qsizetype chunk = 0; chunk < chunks; ++chunk) {
            // The piece number is captured by value because the loop goes on changing it; the rest
            // is captured by reference to locals of this call.
            QVDispatchQueue::performOnGlobalQueueWithPriority(QVDispatchQueue::Priority::High, [&, chunk] {
                rank(std::min(count, chunk * step), std::min(count, (chunk + 1) * step));
                done.count_down();
            });
        }
        // The pieces use this call's locals, so it must not go on or return before they have all
        // counted down.
        done.wait();
    }
    // Stable, so URLs of equal relevance stay in index order and the result does not depend on how
    // the work was split.
    std::stable_sort(relevances, relevances + count,
                     [](const ItemRelevance &a, const ItemRelevance &b) { return a.relevance > b.relevance; });

    // A negative setting becomes a huge unsigned number, which leaves the number of items as the
    // limit.
    const quint64 maximum = quint64(setting("_OpenLocationMaxSuggestionsCount", 32).toLongLong());
    const quint64 limit = std::min(maximum, quint64(count));
    QVZRItemList suggestions;
    QSet<QString> taken;
    // The records are sorted, so the first one with relevance 0 ends the matches.
    for (qsizetype i = 0; i < count && relevances[i].relevance > 0; ++i) {
        const qsizetype index = qsizetype(relevances[i].index);
        const QString &url = urls.at(index);
        // Several items can have the same address; the one ranked first supplies the display name.
        if (taken.contains(url))
            continue;
        taken.insert(url);
        suggestions.append(
            QVZRURLItem::urlItemWithParent<QVZRURLSuggestionItem>(nullptr, url, candidates.at(index)->displayName()));
        if (quint64(suggestions.size()) >= limit)
            break;
    }
    return suggestions;
}

void QVZRURLTextInputHandler::setParallelRankingThresholdForTesting(qsizetype threshold)
{
    // A threshold of 1 shares out every ranking that has a candidate.
    parallelRankingThreshold() = threshold > 0 ? threshold : defaultParallelRankingThreshold;
}

std::shared_ptr<QVZRItem> QVZRURLTextInputHandler::itemForAddress(const QString &string)
{
    const QString address = addressOfText(string, Completion::current());
    if (address.isEmpty())
        return nullptr;
    return QVZRItemFactories::itemWithURLString(address, QString());
}

std::shared_ptr<QVZRItem> QVZRURLTextInputHandler::handleTabKeyEvent()
{
    QVZRHabits::defaultHabits().incrementAccessCountForFeature(featureKey);
    QVSingleLineTextField *field = textInputTextField();
    return field ? itemForAddress(field->text()) : nullptr;
}

quint64 QVZRURLTextInputHandler::commitTextInputWithString(const QString &string, QVZRLaunchOptions options,
                                                           QVZRItemList *items)
{
    QVZRHabits::defaultHabits().incrementAccessCountForFeature(featureKey);
    const std::shared_ptr<QVZRItem> item = itemForAddress(string);
    // With no address, or nowhere to put the item, text input just ends.
    if (!items || !item)
        return QVZRTextInputCommitEndTextInput;
    *items = QVZRItemList{item};
    // Tested before the Command option, so a command URL is opened even with Command held.
    const auto url = std::dynamic_pointer_cast<QVZRURLItem>(item);
    if (url && QVZRScripting::isCommandURLString(url->URLString()))
        return QVZRTextInputCommitEndTextInput | QVZRTextInputCommitOpenFirstResultItem;
    if (options & QVZRLaunchOptionCommand)
        return QVZRTextInputCommitEndTextInput; // shown, not opened
    return QVZRTextInputCommitOpenFirstResultItem;
}

} // namespace zinnor

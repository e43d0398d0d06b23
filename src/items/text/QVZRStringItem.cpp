/*
 * Turns a stored text into something that can be shown, pasted, counted or browsed. Splitting goes
 * through the static getItems, which has two modes: with a null list it only classifies, with a
 * list it also appends the pieces. The icon and the children test use the first mode, children()
 * the second, so both must reach the same verdict for the same text. Opening either pastes the
 * full text or hands Large Type a property map. The info items come from getDescription, which
 * counts by its own rules and doesn't use getItems.
 */
#include "QVZRStringItem.h"

#include "QVApplicationUtilities.h"
#include "QVInterApplicationServices.h"
#include "QVLocalization.h"
#include "QVStringExtensions.h"
#include "QVStringFormat.h"
#include "QVStringTransformations.h"
#include "QVTokenEnumerator.h"
#include "QVZRCharacterItem.h"
#include "QVZREmojiItems.h"
#include "QVZRInfoItem.h"
#include "QVZRItemFactories.h"
#include "QVZRItemStore.h"
#include "QVZRLargeType.h"

#include <QColor>
#include <QFont>
#include <QFontDatabase>
#include <QRegularExpression>
#include <QTextBoundaryFinder>

namespace zinnor {

namespace {

// The longest name of a text item; the rest of the text stays in the item.
constexpr qsizetype maximumNameLength = 300;
// The point size of a text shown in Large Type.
constexpr qreal stringLargeTypeFontSize = 48;

// Location and length count QString units (UTF-16), so callers can pass QString::size() values
// directly.
QVariantMap stringLargeTypeRun(qsizetype location, qsizetype length, bool bold)
{
    QFont font = QFontDatabase::systemFont(QFontDatabase::GeneralFont);
    font.setPointSizeF(stringLargeTypeFontSize);
    font.setBold(bold);
    return {{QVZRLargeType::runLocationKey(), location},
            {QVZRLargeType::runLengthKey(), length},
            {QVZRLargeType::runFontKey(), font},
            {QVZRLargeType::runForegroundColorKey(), QColor(Qt::white)}};
}

// The two-character break comes first in the pattern so that "\r\n" is one break and not two.
// Empty lines are kept: "a\r\n\nb" gives "a", "" and "b", and an empty string gives one empty
// line. Callers that don't want those must skip them.
QStringList linesOf(const QString &string)
{
    static const QRegularExpression lineBreak(QStringLiteral("\\r\\n|[\\n\\r\\x{2028}\\x{2029}]"));
    return string.split(lineBreak);
}

// Characters that end words without being part of them: all but letters,
// digits and the characters of paths, addresses, tags and names.
bool isSeparator(QChar c)
{
    if (c.isLetterOrNumber())
        return false;
    return c != u'/' && c != u'@' && c != u'#' && c != u'~' && c != u'_';
}

// Strips separators from both ends only; those inside stay. "(~/src)," becomes "~/src", because
// the tilde and the slash aren't separators. When everything is a separator, start meets end in
// the first loop and the result is empty.
QString trimmedOfSeparators(const QString &string)
{
    qsizetype start = 0;
    qsizetype end = string.size();
    while (start < end && isSeparator(string.at(start)))
        ++start;
    while (end > start && isSeparator(string.at(end - 1)))
        --end;
    return string.mid(start, end - start);
}

// Needed after trimming, because a piece such as "/" or "_" survives trimmedOfSeparators without
// holding a letter or digit.
bool containsAlphanumeric(const QString &string)
{
    return std::any_of(string.cbegin(), string.cend(), [](QChar c) { return c.isLetterOrNumber(); });
}

bool isVisibleUnit(QChar c)
{
    if (c.isSpace() || c.category() == QChar::Other_Control || c == QChar(0xFFFC))
        return false;
    return c != u'\u2028' && c != u'\u2029';
}

// Only a count of exactly 1 takes the singular, so zero reads "0 lines". The noun is looked up in
// its singular or plural form as a whole, which leaves each translation free to differ.
QString countText(qsizetype count, const QString &singular, const QString &plural)
{
    return QVStringWithFormat(
        QStringLiteral("%@ %@"),
        {QVZRLocalizedNumberString(quint64(count)), QVLocalizedString(count == 1 ? singular : plural)});
}

// Walks the boundaries and tests the stretch between each two neighbours. The predicate is what
// makes the count meaningful: word boundaries also enclose spaces and punctuation, so "Hi, you"
// yields "Hi", ",", " " and "you", of which a letter-or-digit test counts 2. An empty string has
// no next boundary and gives 0.
qsizetype countSegments(const QString &string, QTextBoundaryFinder::BoundaryType type,
                        const std::function<bool(QStringView)> &counts)
{
    QTextBoundaryFinder finder(type, string);
    qsizetype count = 0;
    qsizetype start = 0;
    while (finder.toNextBoundary() != -1) {
        const qsizetype end = finder.position();
        if (end > start && counts(QStringView(string).mid(start, end - start)))
            ++count;
        start = end;
    }
    return count;
}

} // namespace

// The text is kept as the stored name, which string() reads back. Code that needs the full text
// must use string(), since originalName() returns a shortened, single-line form.
QVZRStringItem::QVZRStringItem(const QString &string)
    : QVZRNamedItem(string)
{ }

std::shared_ptr<QVZRStringItem> QVZRStringItem::stringItem(const QString &string,
                                                           const std::shared_ptr<QVZRObject> &parent)
{
    return QVZRItem::create<QVZRStringItem>(parent, string, string);
}

QString QVZRStringItem::originalName() const
{
    return singleLineRepresentationTrimmedToLength(string(), maximumNameLength);
}

QString QVZRStringItem::subtitleForDisplayContext(const QVZRDisplayContext *context) const
{
    Q_UNUSED(context)
    return QString();
}

QString QVZRStringItem::iconName(bool highlighted) const
{
    // Relies on the numeric order of QVZRStringSplitKind: words, path components and lines are 2,
    // 3 and 4, and only None lies below. A new kind that splits must therefore be 2 or more.
    // hasChildrenForDisplayContext makes the same test, so the "Words" icon appears just on texts
    // that report children.
    Q_UNUSED(highlighted)
    return getItems(nullptr, string(), nullptr, true) >= QVZRStringSplitWords ? QStringLiteral("Words")
                                                                              : QStringLiteral("Text");
}

QVariantMap QVZRStringItem::quickLookLargeTypeProperties() const
{
    // Trimming before counting keeps a final line break from making a text multi-line: "Milk\n"
    // counts as one line and takes the plain-string form. That form passes the text untrimmed; the
    // attributed form trims it.
    if (largeTypeHeader().isEmpty() && linesOf(string().trimmed()).size() < 2)
        return {{QVZRLargeType::stringKey(), string()}};
    return {{QVZRLargeType::attributedStringKey(), attributedLargeTypeString()}};
}

QVariantMap QVZRStringItem::attributedLargeTypeString() const
{
    const QString header = largeTypeHeader();
    const QString body = string().trimmed();
    if (header.isEmpty())
        return {{QVZRLargeType::attributedTextKey(), body},
                {QVZRLargeType::attributedRunsKey(), QVariantList{stringLargeTypeRun(0, body.size(), true)}}};
    // The second run starts right after the header and includes the line break, hence the 1 added
    // to its length. With the header "Note" and the body "Milk" the text has 9 units, and the runs
    // cover 0 to 4 and 4 to 9 without gap or overlap. Changing the separator means changing that 1
    // too.
    return {{QVZRLargeType::attributedTextKey(), header + u'\n' + body},
            {QVZRLargeType::attributedRunsKey(),
             QVariantList{stringLargeTypeRun(0, header.size(), true),
                          stringLargeTypeRun(header.size(), 1 + body.size(), false)}}};
}

QString QVZRStringItem::openActionName() const
{
    return QVLocalizedString(QStringLiteral("Display in Large Type"));
}

QString QVZRStringItem::shiftOpenActionName() const
{
    return QVLocalizedString(QStringLiteral("Insert"));
}

QVZRItemList QVZRStringItem::preferredSendToTargetItems() const
{
    QVZRItemList targets = QVZRNamedItem::preferredSendToTargetItems();
    // Without a store there are no categories to look up, so the inherited targets stand alone.
    const std::shared_ptr<QVZRItemStore> store = configuration();
    if (!store)
        return targets;
    // The order here is the order in which the targets are appended. The names are lookup keys and
    // so aren't localized; a category the store doesn't have is left out.
    for (const char *name : {"Search Template", "Action", "Workflow", "Service"}) {
        if (std::shared_ptr<QVZRItem> category = store->categoryWithName(QString::fromLatin1(name)))
            targets.append(std::move(category));
    }
    return targets;
}

QVZRActionResponse QVZRStringItem::openInDisplayContext(const QVZRDisplayContext *context,
                                                        const std::shared_ptr<QVZRItem> &argument,
                                                        QVZRLaunchOptions options, QVZRItemList *items)
{
    Q_UNUSED(context)
    if (argument)
        return QVZRActionResponseFailed;
    // Compares the whole modifier part, so Shift together with another modifier of the mask
    // doesn't paste but falls through to Large Type. Option bits outside the mask have no
    // influence.
    if ((options & QVZRLaunchOptionModifierMask) == QVZRLaunchOptionShift) {
        QVInterApplicationServices::pasteInFrontmostApplication(string());
        return QVZRActionResponseDone;
    }
    QVZRLargeType::sharedInstance().displayLargeTypeProperties(quickLookLargeTypeProperties());
    // The list is emptied because the response asks for result items to be shown and a text yields
    // none of its own.
    if (items)
        items->clear();
    return QVZRActionResponseShowResultItems;
}

bool QVZRStringItem::hasChildrenForDisplayContext(const QVZRDisplayContext *context, quint64 browseOptions) const
{
    Q_UNUSED(context)
    Q_UNUSED(browseOptions)
    return getItems(nullptr, string(), nullptr, true) >= QVZRStringSplitWords;
}

QVZRItemList QVZRStringItem::children(quint64 browseOptions, std::shared_ptr<QVZRItem> *preferred) const
{
    Q_UNUSED(preferred)
    QVZRItemList items;
    // shared_from_this() gives a pointer to const in this const method, while the split functions
    // take a mutable parent. It also requires that the item is already owned by a shared_ptr, as
    // one made by stringItem is.
    const std::shared_ptr<QVZRObject> self = std::const_pointer_cast<QVZRObject>(shared_from_this());
    // A bit test, unlike the exact comparison for Shift in openInDisplayContext: Command selects
    // the characters even when other options are set.
    if (browseOptions & QVZRLaunchOptionCommand)
        getCharacterItems(items, string(), self);
    else
        getItems(&items, string(), self, true);
    return items;
}

QVZRItemList QVZRStringItem::infoItems() const
{
    QString lines, sentences, words, characters, printable;
    getDescription(&lines, &sentences, &words, &characters, &printable);
    QVZRItemList items;
    // This order differs from getDescription's parameters: the printable characters come before
    // all characters.
    for (const QString &text : {lines, sentences, words, printable, characters})
        items.append(QVZRInfoItem::infoItemWithString(text, QString(), QVZRInfoItemTypeDetail, nullptr));
    return items;
}

// A null pointer skips that text, so a caller pays only for the counts it asks for, apart from the
// character count, which is always taken.
void QVZRStringItem::getDescription(QString *lines, QString *sentences, QString *words, QString *characters,
                                    QString *printableCharacters) const
{
    // string() returns by value; binding the result to a const reference keeps the temporary alive
    // until the method ends.
    const QString &text = string();
    if (lines) {
        qsizetype count = 0;
        // linesOf gives one empty line for an empty text, so that case is kept at 0 here.
        // Otherwise at most one empty last line is dropped: "a\nb\n" counts 2 lines, and "a\n\n"
        // also counts 2, its second being blank.
        if (!text.isEmpty()) {
            QStringList all = linesOf(text);
            if (all.size() > 1 && all.last().isEmpty())
                all.removeLast(); // a final line break ends the last line
            count = all.size();
        }
        *lines = countText(count, QStringLiteral("line"), QStringLiteral("lines"));
    }
    if (sentences)
        *sentences = countText(countSegments(text, QTextBoundaryFinder::Sentence,
                                             [](QStringView s) { return containsVisibleCharacters(s); }),
                               QStringLiteral("sentence"), QStringLiteral("sentences"));
    if (words)
        *words = countText(countSegments(text, QTextBoundaryFinder::Word,
                                         [](QStringView s) {
                                             return std::any_of(s.cbegin(), s.cend(),
                                                                [](QChar c) { return c.isLetterOrNumber(); });
                                         }),
                           QStringLiteral("word"), QStringLiteral("words"));
    const qsizetype characterCount = numberOfComposedCharacterSequences(text);
    if (characters)
        *characters = countText(characterCount, QStringLiteral("character"), QStringLiteral("characters"));
    if (printableCharacters) {
        const qsizetype invisible
            = std::count_if(text.cbegin(), text.cend(), [](QChar c) { return !isVisibleUnit(c); });
        *printableCharacters = countText(characterCount - invisible, QStringLiteral("printable character"),
                                         QStringLiteral("printable characters"));
    }
}

// Passes false for splitSingleLine, so a single line stays one item, even if it is a path or has
// several words. Blank lines give no items, and a blank text gives an empty list.
QVZRItemList QVZRStringItem::itemsFromLinesOfString(const QString &string, const std::shared_ptr<QVZRObject> &parent)
{
    QVZRItemList items;
    getItems(&items, string, parent, false);
    return items;
}

// Tries the splits in a fixed order: lines, then path components, then words. The first that
// applies decides the kind. The list is appended to and never cleared, so it may already hold
// items of the caller's. With a null list the function returns as soon as the kind is certain, and
// the parent isn't used.
QVZRStringSplitKind QVZRStringItem::getItems(QVZRItemList *items, const QString &string,
                                             const std::shared_ptr<QVZRObject> &parent, bool splitSingleLine)
{
    QString s = string.trimmed();
    if (s.isEmpty())
        s = string;

    qsizetype lineCount = 0;
    for (const QString &line : linesOf(s)) {
        const QString trimmed = line.trimmed();
        if (trimmed.isEmpty())
            continue;
        ++lineCount;
        // With a list every line must be collected, so the loop runs to its end. Without one, the
        // second non-blank line already settles the kind.
        if (items)
            items->append(QVZRItemFactories::itemFromStringOrPathOrURLString(trimmed, parent));
        else if (lineCount >= 2)
            return QVZRStringSplitLines;
    }
    if (lineCount >= 2)
        return QVZRStringSplitLines;
    if (!splitSingleLine)
        return QVZRStringSplitNone;
    // The one line's item makes way for the pieces; a blank text collected
    // none, and what the list held before is the caller's.
    if (items && lineCount == 1)
        items->removeLast();

    // Tested before the words so that a path with spaces splits at its slashes: "/My Files/notes"
    // gives "My Files" and "notes". One component is enough for this kind, so "/tmp" also splits.
    if (s.startsWith(u'/')) {
        qsizetype components = 0;
        for (const QString &component : s.split(u'/', Qt::SkipEmptyParts)) {
            ++components;
            if (!items)
                return QVZRStringSplitPathComponents;
            items->append(QVZRItemFactories::itemWithString(component, parent));
        }
        // A text of slashes only has no components and goes on to the word test.
        if (components > 0)
            return QVZRStringSplitPathComponents;
    }

    // Looks for a space inside the text once its outer separators are gone. "- hello" trims to
    // "hello" and doesn't split, nor does "well-known". Only the plain space character counts
    // here.
    if (!trimmedOfSeparators(s).contains(u' '))
        return QVZRStringSplitNone;
    // With the emoji rule on, every emoji of a token is a piece of its own
    // and each run of other characters between them one piece.
    const std::shared_ptr<QVZREmojiItems> emojiItems = QVZREmojiItems::enabledEmojiItems();
    qsizetype pieces = 0;
    QVTokenEnumerator tokens(s);
    while (std::optional<QString> token = tokens.nextObject()) {
        // A pair with an item is an emoji and has no text; a pair with a null item is a run of
        // text still to be trimmed and checked.
        QList<std::pair<QString, std::shared_ptr<QVZRItem>>> tokenPieces;
        if (emojiItems) {
            QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, *token);
            // start is where the current grapheme begins, runStart where the text not yet turned
            // into a piece begins. For "hi😀yo" the emoji spans units 2 to 4: "hi" is flushed, the
            // emoji added and runStart set to 4, and the code after the loop adds "yo", making
            // three pieces.
            qsizetype start = 0, runStart = 0;
            while (finder.toNextBoundary() != -1) {
                const qsizetype end = finder.position();
                if (end <= start)
                    continue;
                if (std::shared_ptr<QVZRItem> emoji = emojiItems->itemForEmojiString(token->mid(start, end - start))) {
                    if (start > runStart)
                        tokenPieces.append({token->mid(runStart, start - runStart), nullptr});
                    tokenPieces.append({QString(), std::move(emoji)});
                    runStart = end;
                }
                start = end;
            }
            if (token->size() > runStart)
                tokenPieces.append({token->mid(runStart), nullptr});
        } else {
            tokenPieces.append({*token, nullptr});
        }
        for (auto &[text, emoji] : tokenPieces) {
            if (emoji) {
                ++pieces;
                if (items)
                    items->append(emoji);
            } else {
                const QString piece = trimmedOfSeparators(text);
                // A token of mere punctuation, such as "&", trims to nothing here. It is neither
                // counted nor added.
                if (!containsAlphanumeric(piece))
                    continue;
                ++pieces;
                if (items)
                    items->append(QVZRItemFactories::itemFromStringOrPathOrURLString(piece, parent));
            }
            // Two pieces settle the kind when only classifying. Pieces are counted alike with and
            // without a list, which keeps both modes in agreement.
            if (!items && pieces >= 2)
                return QVZRStringSplitWords;
        }
    }
    return pieces >= 2 ? QVZRStringSplitWords : QVZRStringSplitNone;
}

// Appends to the list without clearing it. Going by grapheme keeps a letter and its combining
// accent together as one item. The string isn't trimmed, so spaces and line breaks become items
// too.
void QVZRStringItem::getCharacterItems(QVZRItemList &items, const QString &string,
                                       const std::shared_ptr<QVZRObject> &parent)
{
    const std::shared_ptr<QVZREmojiItems> emojiItems = QVZREmojiItems::enabledEmojiItems();
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, string);
    qsizetype start = 0;
    while (finder.toNextBoundary() != -1) {
        const qsizetype end = finder.position();
        if (end > start) {
            const QString character = string.mid(start, end - start);
            // When the emoji rule is off, or the character isn't a known emoji, the pointer stays
            // null and a plain character item with the given parent is made.
            std::shared_ptr<QVZRItem> emoji = emojiItems ? emojiItems->itemForEmojiString(character) : nullptr;
            if (emoji)
                items.append(std::move(emoji));
            else
                items.append(QVZRCharacterItem::characterItem(character, parent));
        }
        start = end;
    }
}

} // namespace zinnor

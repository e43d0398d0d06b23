/*
 * Derives the offered forms from the field's text alone, so each edit rebuilds the whole list.
 * textInputDidChange() stores the size of the first group and of the full list, and
 * maxVisibleTextInputResultItems() later picks one of the two by the selected row. A null
 * m_initialString marks a handler that was not preset; both the title and the initial value depend
 * on it.
 */
#include "QVZRGenericTextInputHandler.h"

#include "QVCharacterSet.h"
#include "QVInterApplicationServices.h"
#include "QVLocalization.h"
#include "QVPathExtensions.h"
#include "QVSingleLineTextField.h"
#include "QVStringTransformations.h"
#include "QVZRItem.h"
#include "QVZRItemFactories.h"
#include "QVZRTextInputSuggestionItem.h"

#include <QDir>
#include <QRegularExpression>

namespace zinnor {

namespace {

bool hasVisibleCharacter(const QString &string)
{
    const QVCharacterSet &visible = QVCharacterSet::visibleCharacters();
    return std::any_of(string.cbegin(), string.cend(), [&](QChar c) { return visible.contains(c.unicode()); });
}

} // namespace

QVZRGenericTextInputHandler::QVZRGenericTextInputHandler(std::shared_ptr<QVZRItem> item)
    : QVZRTextInputHandler(std::move(item))
{ }

std::shared_ptr<QVZRGenericTextInputHandler> QVZRGenericTextInputHandler::handlerWithString(const QString &string,
                                                                                          bool selected)
{
    auto handler = std::make_shared<QVZRGenericTextInputHandler>();
    // The pair \r\n stands first in the pattern so that it counts as one break: "a\r\nb" becomes
    // "a b" with one space, not two.
    handler->m_initialString = string.split(QRegularExpression(QStringLiteral("\r\n|[\r\n\u2028\u2029]"))).join(u' ');
    handler->m_selectInitialString = selected;
    return handler;
}

QList<QVZRGenericTextInputHandler::Suggestion> QVZRGenericTextInputHandler::suggestionsForString(const QString &s,
                                                                                                qsizetype *firstGroupSize)
{
    QList<Suggestion> suggestions;
    qsizetype firstGroup = 0;
    // Compares with the text typed, not with the forms already offered, so two forms that may
    // coincide need a check of their own, as upper and title case have.
    auto offer = [&](const QString &text, const char *label) {
        if (text != s && hasVisibleCharacter(text))
            suggestions.append({text, QVLocalizedString(QString::fromLatin1(label))});
    };
    const bool isAddress = s.startsWith(u"http");
    const QString expanded = stringByExpandingTildeInPath(s);
    const bool isPath = !isAddress && QDir::isAbsolutePath(expanded);
    if (!s.isEmpty()) {
        if (isAddress) {
            offer(stringByAddingPercentEncoding(s), "encoded");
        } else if (!isPath) {
            const QString upper = s.toUpper();
            offer(upper, "UPPERCASE");
            offer(s.toLower(), "lowercase");
            // For "a" both upper and title case give "A"; this test keeps the second from being
            // listed again.
            if (const QString title = capitalizedStringWithCurrentLocale(s); title != upper)
                offer(title, "Titlecase");
            firstGroup = suggestions.size();
            // Trimmed for the test only: "word " is still one word, while the word styles get the
            // text as typed.
            const QString trimmed = s.trimmed();
            if (std::any_of(trimmed.cbegin(), trimmed.cend(), [](QChar c) { return c.isSpace(); })) {
                offer(camelcaseString(s), "CamelCase");
                offer(lowerCamelcaseString(s), "dromedaryCase");
                offer(spinalcaseString(s), "spinal-case");
                offer(traincaseString(s), "Train-Case");
                offer(snakecaseString(s), "snake_case");
                offer(screamingSnakecaseString(s), "SNAKE_CASE");
            }
        }
        offer(stringByRemovingPercentEncoding(s), "decoded");
        if (isPath) {
            // The two tests on "~" exclude each other, so a path is offered either expanded or
            // abbreviated, never both.
            if (s.startsWith(u'~') && expanded.size() > s.size())
                offer(expanded, "expanded");
            if (stringByAbbreviatingWithTildeInPath(s).startsWith(u'~') && !s.startsWith(u'~'))
                offer(stringByAbbreviatingWithTildeInPath(s), "abbreviated");
        }
    }
    // Without a first group the whole list counts as one and is shown at once. "hello" gives HELLO
    // and Hello, so its group is 2; "12 34" has no case forms and takes the full size.
    if (firstGroupSize)
        *firstGroupSize = firstGroup == 0 ? suggestions.size() : firstGroup;
    return suggestions;
}

QVImage QVZRGenericTextInputHandler::iconWithSize(const QSizeF &, bool) const
{
    return QVZRItemIconImageNamed(QStringLiteral("EnterText"));
}

QString QVZRGenericTextInputHandler::textInputTitle() const
{
    return m_initialString.isNull() ? QVLocalizedString(QStringLiteral("Enter Text")) : QString();
}

void QVZRGenericTextInputHandler::getInitialStringValue(QString *string, std::optional<QVRange> *selectedRange) const
{
    if (m_initialString.isNull()) {
        QVZRTextInputHandler::getInitialStringValue(string, selectedRange);
        return;
    }
    if (string)
        *string = m_initialString;
    // The range is written only for an insertion point: "abc" gives position 3 and length 0.
    // Otherwise the caller's value is left as it was passed in.
    if (selectedRange && !m_selectInitialString)
        *selectedRange = QVRange{m_initialString.size(), 0};
}

qint64 QVZRGenericTextInputHandler::maxVisibleTextInputResultItems() const
{
    // With a first group of 2 in a list of 8, rows 0 and 1 keep 2 visible and row 2 opens all 8;
    // going back up shrinks the list again.
    const qsizetype selected = itemListManager() ? itemListManager()->indexOfSelectedItem() : -1;
    return selected < m_minimumNumberOfVisibleItems ? m_minimumNumberOfVisibleItems : m_maximumNumberOfVisibleItems;
}

void QVZRGenericTextInputHandler::textInputDidChange(const QString &string)
{
    qsizetype firstGroup = 0;
    const QList<Suggestion> suggestions = suggestionsForString(string, &firstGroup);
    // Set before the rows are handed over, so that a height asked for meanwhile already fits the
    // new list.
    m_minimumNumberOfVisibleItems = firstGroup;
    m_maximumNumberOfVisibleItems = suggestions.size();
    if (!itemListManager())
        return;
    const QVImage icon = QVZRItemIconImageNamed(QStringLiteral("Text"));
    QVZRItemList items;
    for (const Suggestion &suggestion : suggestions)
        items.append(QVZRTextInputSuggestionItem::textInputSuggestionItem(suggestion.text, icon, QString(),
                                                                          suggestion.label, true));
    itemListManager()->setTextInputSuggestions(items, true);
}

quint64 QVZRGenericTextInputHandler::commitTextInputWithString(const QString &string, QVZRLaunchOptions options,
                                                               QVZRItemList *items)
{
    if (items)
        *items = {QVZRItemFactories::itemFromStringOrURLString(string)};
    if (options & QVZRLaunchOptionShift) {
        QVInterApplicationServices::pasteInFrontmostApplication(string);
        return QVZRTextInputCommitHideApplication;
    }
    return QVZRTextInputCommitEndTextInput;
}

std::shared_ptr<QVZRItem> QVZRGenericTextInputHandler::handleTabKeyEvent()
{
    const QVSingleLineTextField *field = textInputTextField();
    return QVZRItemFactories::itemFromStringOrURLString(field ? field->text() : QString());
}

} // namespace zinnor

/*
 * Represents a set as a shared, immutable predicate over one UTF-16 unit. Factories wrap a test,
 * copies of a set share it, and inversion wraps it in a negating one, so no table of members is
 * ever built. The named sets are function-local statics, created on first use and returned by
 * reference.
 */
#include "QVCharacterSet.h"

namespace zinnor {

namespace {

bool isInCategories(char16_t unit, std::initializer_list<QChar::Category> categories)
{
    // A surrogate unit has the category Other_Surrogate, which no caller here lists, so half of a
    // pair never matches.
    const QChar::Category category = QChar(unit).category();
    for (const QChar::Category c : categories) {
        if (c == category)
            return true;
    }
    return false;
}

bool isNewline(char16_t unit)
{
    return (unit >= 0x000A && unit <= 0x000D) || unit == 0x0085 || unit == 0x2028 || unit == 0x2029;
}

bool isWhitespace(char16_t unit)
{
    // Tab is a control character (Cc) in Unicode, not a space separator, so it has to be named. It
    // therefore belongs to both whitespace() and controlCharacters().
    return unit == u'\t' || QChar(unit).category() == QChar::Separator_Space;
}

bool isAlphanumeric(char16_t unit)
{
    return isInCategories(unit,
                          {QChar::Letter_Uppercase, QChar::Letter_Lowercase, QChar::Letter_Titlecase,
                           QChar::Letter_Modifier, QChar::Letter_Other, QChar::Mark_NonSpacing,
                           QChar::Mark_SpacingCombining, QChar::Mark_Enclosing, QChar::Number_DecimalDigit,
                           QChar::Number_Letter, QChar::Number_Other});
}

bool isControl(char16_t unit)
{
    return isInCategories(unit, {QChar::Other_Control, QChar::Other_Format});
}

bool isUrlQueryAllowed(char16_t unit)
{
    // Explicit ASCII ranges are used because a test such as isLetter() would also admit units like
    // U+00E9, which a URL must percent-encode.
    if ((unit >= u'a' && unit <= u'z') || (unit >= u'A' && unit <= u'Z') || (unit >= u'0' && unit <= u'9'))
        return true;
    return QStringView(u"-._~!$'()*+,;:@/?").contains(QChar(unit));
}

} // namespace

// Even the empty set gets a real predicate, so contains() and inverted() can dereference m_test
// without a null check.
QVCharacterSet::QVCharacterSet()
    : QVCharacterSet(std::make_shared<const std::function<bool(char16_t)>>([](char16_t) { return false; }))
{ }

QVCharacterSet::QVCharacterSet(std::shared_ptr<const std::function<bool(char16_t)>> test)
    : m_test(std::move(test))
{ }

QVCharacterSet QVCharacterSet::fromCharacters(QStringView characters)
{
    // The view may point at memory that is gone when the predicate runs, so the lambda keeps its
    // own copy of the units.
    const QString units = characters.toString();
    return fromPredicate([units](char16_t unit) { return units.contains(QChar(unit)); });
}

QVCharacterSet QVCharacterSet::fromPredicate(std::function<bool(char16_t)> test)
{
    return QVCharacterSet(std::make_shared<const std::function<bool(char16_t)>>(std::move(test)));
}

bool QVCharacterSet::contains(char16_t unit) const
{
    return (*m_test)(unit);
}

QVCharacterSet QVCharacterSet::inverted() const
{
    // Capturing the shared pointer rather than this keeps the test alive, so the inverted set may
    // outlive the set it was made from.
    const auto test = m_test;
    return fromPredicate([test](char16_t unit) { return !(*test)(unit); });
}

const QVCharacterSet &QVCharacterSet::whitespace()
{
    static const QVCharacterSet set = fromPredicate(isWhitespace);
    return set;
}

const QVCharacterSet &QVCharacterSet::newlines()
{
    static const QVCharacterSet set = fromPredicate(isNewline);
    return set;
}

const QVCharacterSet &QVCharacterSet::whitespaceAndNewlines()
{
    static const QVCharacterSet set = fromPredicate([](char16_t unit) {
        return isWhitespace(unit) || isNewline(unit)
            || isInCategories(unit, {QChar::Separator_Line, QChar::Separator_Paragraph});
    });
    return set;
}

const QVCharacterSet &QVCharacterSet::alphanumerics()
{
    static const QVCharacterSet set = fromPredicate(isAlphanumeric);
    return set;
}

const QVCharacterSet &QVCharacterSet::punctuation()
{
    static const QVCharacterSet set = fromPredicate([](char16_t unit) {
        return isInCategories(unit,
                              {QChar::Punctuation_Connector, QChar::Punctuation_Dash, QChar::Punctuation_Open,
                               QChar::Punctuation_Close, QChar::Punctuation_InitialQuote, QChar::Punctuation_FinalQuote,
                               QChar::Punctuation_Other});
    });
    return set;
}

const QVCharacterSet &QVCharacterSet::controlCharacters()
{
    static const QVCharacterSet set = fromPredicate(isControl);
    return set;
}

const QVCharacterSet &QVCharacterSet::invertedAlphanumerics()
{
    // The call builds alphanumerics() first if needed, so the result does not depend on which set
    // is asked for first.
    static const QVCharacterSet set = alphanumerics().inverted();
    return set;
}

const QVCharacterSet &QVCharacterSet::visibleCharacters()
{
    // U+FFFC has the category of a symbol, so none of the three helpers catches it and it is
    // excluded by value. Surrogates pass, which makes both halves of an emoji count as visible.
    static const QVCharacterSet set = fromPredicate(
        [](char16_t unit) { return !(isWhitespace(unit) || isNewline(unit) || isControl(unit) || unit == 0xFFFC); });
    return set;
}

const QVCharacterSet &QVCharacterSet::urlQueryValueAllowed()
{
    static const QVCharacterSet set = fromPredicate(isUrlQueryAllowed);
    return set;
}

} // namespace zinnor

// A set of UTF-16 units, tested one unit at a time: the separators of the
// text enumerators, the delimiters of field lists, the characters that
// trimming and splitting remove. The sets every text routine shares
// (white space, newlines, punctuation, the characters allowed in a URL query)
// are built once and live for the process.
//
// Membership is decided per UTF-16 unit, the unit in which the program
// counts characters; a character outside the Basic Multilingual Plane is seen
// as its two surrogate units, which belong to none of the named sets except
// through inversion.
#pragma once

#include <QString>
#include <functional>
#include <memory>

namespace zinnor {

class QVCharacterSet
{
public:
    // The empty set.
    QVCharacterSet();
    // The units of the string.
    static QVCharacterSet fromCharacters(QStringView characters);
    // The units for which the test answers true.
    static QVCharacterSet fromPredicate(std::function<bool(char16_t)> test);

    // Space, tab and the other horizontal spaces (Unicode Zs).
    static const QVCharacterSet &whitespace();
    // Line feed, vertical tab, form feed, carriage return, U+0085, U+2028, U+2029.
    static const QVCharacterSet &newlines();
    // The two above together with all other Unicode separators (Z*).
    static const QVCharacterSet &whitespaceAndNewlines();
    // Letters, marks and numbers (Unicode L*, M*, N*).
    static const QVCharacterSet &alphanumerics();
    // Punctuation (Unicode P*).
    static const QVCharacterSet &punctuation();
    // Control and format characters (Unicode Cc, Cf).
    static const QVCharacterSet &controlCharacters();
    // Everything except alphanumerics().
    static const QVCharacterSet &invertedAlphanumerics();
    // Everything except white space, newlines, control characters and U+FFFC
    // (object replacement character).
    static const QVCharacterSet &visibleCharacters();
    // The characters allowed in a URL query (letters, digits and
    // "-._~!$&'()*+,;=:@/?"), without "=" and "&", so that a value can stand
    // inside a key=value&... query.
    static const QVCharacterSet &urlQueryValueAllowed();

    bool contains(QChar unit) const { return contains(unit.unicode()); }
    bool contains(char16_t unit) const;
    QVCharacterSet inverted() const;

private:
    explicit QVCharacterSet(std::shared_ptr<const std::function<bool(char16_t)>> test);
    std::shared_ptr<const std::function<bool(char16_t)>> m_test;
};

} // namespace zinnor

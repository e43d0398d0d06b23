// What character items show about one code point: its Unicode name, the
// category (Unicode block) it belongs to, and where the category's icon is.
// Made for the code points of a string by the character and related-characters
// items and the emoji scanner.
#pragma once

#include <QList>
#include <QString>
#include <optional>

namespace zinnor {

class QVUnicodeInfo
{
public:
    QVUnicodeInfo(char32_t codePoint, QString category, QString subCategory = QString());

    // The information of a code point that lies in a category, else nothing.
    static std::optional<QVUnicodeInfo> unicodeInfoForCodePoint(char32_t codePoint);
    // The information of each code point of the string, in order; code points
    // without a category are left out.
    static QList<QVUnicodeInfo> unicodeInfosForCodePointsInString(const QString &string);

    char32_t codePoint() const { return m_codePoint; }
    const QString &category() const { return m_category; }
    // Null when the category has no subcategory.
    const QString &subCategory() const { return m_subCategory; }

    // The upper-case Unicode name (not capitalized).
    QString unicodeName() const;
    // "category (subcategory)", or the category alone.
    QString categoryDisplayString() const;

    // The path of the category's icon among the application's resources
    // ("CategoryImage-<name>.svg"), trying the category's names from the most
    // to the least specific; empty when there is none.
    QString categoryIconPath() const;

private:
    char32_t m_codePoint;
    QString m_category;
    QString m_subCategory;
};

} // namespace zinnor

/*
 * Pairs a code point with its block name and turns the two into display texts and an icon path.
 * Infos made by the static functions take their category from the shared QVUnicodeInfoCache, which
 * sets no subcategory, so theirs is null. A subcategory given to the constructor is added to the
 * display text and tried first for the icon.
 */
#include "QVUnicodeInfo.h"

#include "QVResourcePath.h"
#include "QVUnicodeInfoCache.h"
#include "QVUnicodeName.h"

#include <QStringList>

namespace zinnor {

QVUnicodeInfo::QVUnicodeInfo(char32_t codePoint, QString category, QString subCategory)
    : m_codePoint(codePoint)
    , m_category(std::move(category))
    , m_subCategory(std::move(subCategory))
{ }

std::optional<QVUnicodeInfo> QVUnicodeInfo::unicodeInfoForCodePoint(char32_t codePoint)
{
    QString category;
    QString subCategory;
    if (!QVUnicodeInfoCache::sharedInstance().getUnicodeCategory(&category, &subCategory, codePoint))
        return std::nullopt;
    return QVUnicodeInfo(codePoint, category, subCategory);
}

QList<QVUnicodeInfo> QVUnicodeInfo::unicodeInfosForCodePointsInString(const QString &string)
{
    QList<QVUnicodeInfo> infos;
    // toUcs4 joins surrogate pairs, so an emoji outside the BMP gives one entry, not two. Repeated
    // characters give repeated entries.
    for (const uint codePoint : string.toUcs4()) {
        if (std::optional<QVUnicodeInfo> info = unicodeInfoForCodePoint(codePoint))
            infos.append(std::move(*info));
    }
    return infos;
}

QString QVUnicodeInfo::unicodeName() const
{
    return QVRawUnicodeCharacterName(m_codePoint);
}

QString QVUnicodeInfo::categoryDisplayString() const
{
    if (m_subCategory.isNull())
        return m_category;
    return QStringLiteral("%1 (%2)").arg(m_category, m_subCategory);
}

QString QVUnicodeInfo::categoryIconPath() const
{
    // Order decides the icon, since the first name with a resource wins. Geometric Shapes without
    // a subcategory tries Geometric Shapes, GeometricShapes, Geometric, Shapes and last
    // GeometricalShapes, so the two special names below matter only when the block's own names
    // find nothing.
    QString withoutSpaces = m_category;
    withoutSpaces.remove(QLatin1Char(' '));
    QStringList names;
    if (!m_subCategory.isNull())
        names.append(withoutSpaces + m_subCategory);
    names.append(m_category);
    names.append(withoutSpaces);
    if (m_category.contains(QLatin1Char(' '))) {
        names.append(m_category.section(QLatin1Char(' '), 0, 0));
        names.append(m_category.section(QLatin1Char(' '), -1));
    }
    if (m_category == QLatin1String("Geometric Shapes"))
        names.append(QStringLiteral("GeometricalShapes"));
    if (m_category == QLatin1String("Mathematical Operators"))
        names.append(QStringLiteral("MathematicalSymbols"));

    for (const QString &name : std::as_const(names)) {
        const QString path = QVResourcePath(QStringLiteral("CategoryImage-") + name, QStringLiteral("svg"));
        if (!path.isEmpty())
            return path;
    }
    return QString();
}

} // namespace zinnor

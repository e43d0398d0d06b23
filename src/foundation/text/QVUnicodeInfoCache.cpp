/*
 * Answers two questions from ICU data: which block a code point lies in, and which characters
 * share its base form. The block is looked up afresh on each call, while the relations come from a
 * table built by walking all code points and held in a timed cache. Building the table and
 * querying it both go through baseForm, so a change there alters keys and lookups together.
 * QVRelatedCharacters splits the resulting string into single characters.
 */
#include "QVUnicodeInfoCache.h"

#include <algorithm>
#include <unicode/uchar.h>
#include <unicode/unorm2.h>
#include <unicode/ustring.h>

namespace zinnor {

namespace {

constexpr double RelatedCharactersPurgeDelay = 60.0;

const UNormalizer2 *decomposition()
{
    UErrorCode error = U_ZERO_ERROR;
    // Fetched once and kept; ICU owns the instance, so it must not be closed.
    static const UNormalizer2 *nfkd = unorm2_getNFKDInstance(&error);
    return nfkd;
}

QString normalized(const QString &text, const UNormalizer2 *normalizer)
{
    if (!normalizer || text.isEmpty())
        return text;
    // Room for fourfold growth plus a margin for very short texts. ICU reports a longer result as
    // an error, and the text then comes back as it was.
    QString result(text.size() * 4 + 8, Qt::Uninitialized);
    UErrorCode error = U_ZERO_ERROR;
    const int32_t length
        = unorm2_normalize(normalizer, reinterpret_cast<const UChar *>(text.utf16()), int32_t(text.size()),
                           reinterpret_cast<UChar *>(result.data()), int32_t(result.size()), &error);
    if (U_FAILURE(error))
        return text;
    result.truncate(length);
    return result;
}

// What a character reduces to: its compatibility decomposition without
// combining marks, case folded. "Å", "å", "ª" and "ａ" all reduce to "a"
// (the ring and the width are dropped), "ﬁ" to "fi".
QString baseForm(const QString &character)
{
    QString stripped;
    // Tells a spacing mark from a real space: a no-break space decomposes to a plain space with no
    // mark removed, so it keeps the space as its base form, while "¨" loses a mark and gets none.
    bool markRemoved = false;
    bool onlySpace = true;
    for (const char32_t c : normalized(character, decomposition()).toUcs4()) {
        const int8_t type = u_charType(UChar32(c));
        if (type == U_NON_SPACING_MARK || type == U_ENCLOSING_MARK) {
            markRemoved = true;
            continue;
        }
        onlySpace = onlySpace && u_isUWhiteSpace(UChar32(c));
        const char32_t units[] = {c};
        stripped.append(QString::fromUcs4(units, 1));
    }
    // Spacing forms of marks ("¨" is a space and a diaeresis) are no variants of the space.
    if (stripped.isEmpty() || (markRemoved && onlySpace))
        return QString();
    // Full case folding can lengthen the text, as "ß" becomes "ss"; at most three units come out
    // for each one that goes in.
    QString folded(stripped.size() * 3 + 8, Qt::Uninitialized);
    UErrorCode error = U_ZERO_ERROR;
    const int32_t length = u_strFoldCase(reinterpret_cast<UChar *>(folded.data()), int32_t(folded.size()),
                                         reinterpret_cast<const UChar *>(stripped.utf16()), int32_t(stripped.size()),
                                         U_FOLD_CASE_DEFAULT, &error);
    if (U_FAILURE(error))
        return stripped;
    folded.truncate(length);
    return folded;
}

QString stringFromCodePoint(char32_t codePoint)
{
    const char32_t units[] = {codePoint};
    return QString::fromUcs4(units, 1);
}

// Code points worth relating: assigned, and neither controls, surrogates nor
// private-use characters.
bool isRelatable(char32_t codePoint)
{
    switch (u_charType(UChar32(codePoint))) {
    case U_UNASSIGNED:
    case U_CONTROL_CHAR:
    case U_SURROGATE:
    case U_PRIVATE_USE_CHAR:
        return false;
    default:
        return true;
    }
}

} // namespace

QVUnicodeInfoCache &QVUnicodeInfoCache::sharedInstance()
{
    static QVUnicodeInfoCache cache;
    return cache;
}

QVUnicodeInfoCache::QVUnicodeInfoCache(std::shared_ptr<QVCacheClock> clock)
    : m_relatedCharactersCache(RelatedCharactersPurgeDelay, &QVUnicodeInfoCache::createRelatedCharacters,
                               std::move(clock))
{ }

QVUnicodeInfoCache::~QVUnicodeInfoCache()
{
    m_relatedCharactersCache.invalidate();
}

bool QVUnicodeInfoCache::getUnicodeCategory(QString *category, QString *subCategory, char32_t codePoint) const
{
    Q_UNUSED(subCategory);
    // Values above the Unicode range are turned away before the cast to the signed UChar32.
    if (codePoint > 0x10FFFF)
        return false;
    const UBlockCode block = ublock_getCode(UChar32(codePoint));
    if (block == UBLOCK_NO_BLOCK || block == UBLOCK_INVALID_CODE)
        return false;
    const char *name = u_getPropertyValueName(UCHAR_BLOCK, block, U_LONG_PROPERTY_NAME);
    if (!name)
        return false;
    // ICU joins the words of block names with underscores, so Basic_Latin becomes Basic Latin. A
    // null category pointer just asks whether there is a block.
    if (category)
        *category = QString::fromLatin1(name).replace(QLatin1Char('_'), QLatin1Char(' '));
    return true;
}

std::shared_ptr<QVUnicodeInfoCache::RelatedCharacters> QVUnicodeInfoCache::createRelatedCharacters()
{
    // Only characters that decompose, change when case folded, or are marks
    // can reduce to something other than themselves; the rest are passed
    // over without working out their base form.
    QHash<QString, QList<char32_t>> groups;
    UChar scratch[32];
    for (char32_t c = 0; c <= 0x10FFFF; ++c) {
        if (!isRelatable(c))
            continue;
        UErrorCode error = U_ZERO_ERROR;
        // Only the sign of the result counts: it is negative when the character has no
        // decomposition, and scratch is not read afterwards.
        const bool decomposes = unorm2_getDecomposition(decomposition(), UChar32(c), scratch, 32, &error) >= 0;
        if (!decomposes && !u_hasBinaryProperty(UChar32(c), UCHAR_CHANGES_WHEN_CASEFOLDED))
            continue;
        const QString character = stringFromCodePoint(c);
        const QString base = baseForm(character);
        if (base.isEmpty() || base == character)
            continue;
        groups[base].append(c);
    }

    auto related = std::make_shared<RelatedCharacters>();
    related->reserve(groups.size());
    for (auto group = groups.begin(); group != groups.end(); ++group) {
        QList<char32_t> &members = group.value();
        // A base that is itself one character belongs to its group.
        const QList<uint> baseCodePoints = group.key().toUcs4();
        if (baseCodePoints.size() == 1 && isRelatable(baseCodePoints.first())
            && !members.contains(char32_t(baseCodePoints.first())))
            members.append(char32_t(baseCodePoints.first()));
        // "¼" reduces to three characters, a base that adds no member of its own, so it stays
        // alone in its group and is dropped.
        if (members.size() < 2)
            continue;
        // The base was appended last: "a" (97) comes after "A" (65) and "ª" (170) until sorting
        // restores code-point order.
        std::sort(members.begin(), members.end());
        related->insert(group.key(), QString::fromUcs4(members.constData(), members.size()));
    }
    return related;
}

QString QVUnicodeInfoCache::relatedCharactersForCharacter(const QString &character)
{
    UErrorCode error = U_ZERO_ERROR;
    // Composing first lets "e" followed by a combining acute accent count as the single character
    // "é". Text that still has several code points is turned away before the table is asked for,
    // so it does not cause a build.
    const QString composed = normalized(character, unorm2_getNFCInstance(&error));
    const QList<uint> codePoints = composed.toUcs4();
    if (codePoints.size() != 1 || !isRelatable(codePoints.first()))
        return QString();
    // This reference keeps the table alive during the lookup even if the cache lets go of its own.
    const std::shared_ptr<RelatedCharacters> related = m_relatedCharactersCache.content();
    if (!related)
        return QString();
    const QString base = baseForm(composed);
    if (base.isEmpty())
        return QString();
    // "å" is looked up as "a" and gets the whole group, itself included; a base without a group
    // gives a null string.
    return related->value(base);
}

QStringList QVRelatedCharacters(const QString &character)
{
    QStringList characters;
    const QString related = QVUnicodeInfoCache::sharedInstance().relatedCharactersForCharacter(character);
    for (const uint codePoint : related.toUcs4())
        characters.append(stringFromCodePoint(codePoint));
    return characters;
}

} // namespace zinnor

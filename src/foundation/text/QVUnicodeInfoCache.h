// The shared source of character information beyond names: the Unicode block
// a code point belongs to, and the characters related to one (its variants:
// accented, cased, full-width, circled, mathematical and other compatibility
// forms of the same base). Character items and the emoji scanner use it
// through QVUnicodeInfo and QVRelatedCharacters.
//
// Both come from ICU's character data. Relations are worked out once over all
// code points and kept for 60 seconds after their last use, so the table is
// held only while characters are being looked at.
#pragma once

#include "QVTimedCache.h"

#include <QHash>
#include <QString>
#include <QStringList>

namespace zinnor {

class QVUnicodeInfoCache
{
public:
    static QVUnicodeInfoCache &sharedInstance();

    explicit QVUnicodeInfoCache(std::shared_ptr<QVCacheClock> clock = QVCacheClock::mainRunLoopClock());
    ~QVUnicodeInfoCache();
    QVUnicodeInfoCache(const QVUnicodeInfoCache &) = delete;
    QVUnicodeInfoCache &operator=(const QVUnicodeInfoCache &) = delete;

    // True and the name of the code point's Unicode block ("Basic Latin",
    // "CJK Unified Ideographs") when it lies in one. Blocks have no
    // subcategory, so subCategory is left untouched.
    bool getUnicodeCategory(QString *category, QString *subCategory, char32_t codePoint) const;

    // The character's related characters, itself included, in code-point
    // order as one string; null when nothing is related to it or the string
    // is not one character.
    QString relatedCharactersForCharacter(const QString &character);

private:
    // Base form (decomposed, marks removed, case folded) to the characters
    // that reduce to it.
    using RelatedCharacters = QHash<QString, QString>;
    static std::shared_ptr<RelatedCharacters> createRelatedCharacters();

    QVTimedCache<RelatedCharacters> m_relatedCharactersCache;
};

// The related characters of a character, one string per code point; empty
// when there are none.
QStringList QVRelatedCharacters(const QString &character);

} // namespace zinnor

/*
 * Keeps an identifier such as "file:/a/b" in little memory while it can still be read, compared
 * and hashed as one string. The text may be split into a shared, reference-counted head (prefix,
 * ":" and the beginning of the locator) and a rest, which is kept either as a 64-bit number or as
 * a buffer of one or two bytes per character. m_lead holds the pointer to the head or to the
 * interned prefix, with tag bits that tell which form is in use. Equality and hashing depend on
 * the characters alone, not on the split.
 */
#include "QVZRItemIdentifier.h"

#include "QVKeyedArchive.h"
#include "QVSmallBlockPool.h"

#include <QMutex>
#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <cstring>
#include <new>
#include <optional>
#include <stdexcept>
#include <unordered_set>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace zinnor {

namespace {

struct StringHash
{
    size_t operator()(const QString &string) const noexcept { return qHash(string); }
};

// Node-based, so the address of an interned string never changes; entries are
// never removed.
struct InternTable
{
    QMutex mutex;
    std::unordered_set<QString, StringHash> strings;
};

InternTable &internTable()
{
    static InternTable table;
    return table;
}

// prefix() returns a reference, so an identifier without a prefix needs a string that outlives the
// call.
const QString emptyString;

} // namespace

// insert() returns the entry already there for a string seen before, so equal strings give the
// same address. The mutex covers both lookup and insertion, and the pointer may be kept for as
// long as the table exists.
const QString *QVZRItemIdentifier::internedString(const QString &string)
{
    InternTable &table = internTable();
    QMutexLocker locker(&table.mutex);
    return &*table.strings.insert(string).first;
}

// The block of a head: the count of the identifiers and copies that share
// it, the locator beginning's length and width, the interned prefix, then
// the locator beginning's characters (neither the prefix nor the ":", which
// the prefix answers for).
struct QVZRItemIdentifier::Head::Data
{
    std::atomic<quint32> references;
    // The length in characters, and in the top bit whether they are kept
    // one byte each.
    quint32 lengthAndWidth;
    // Points into the intern table and is not owned, so releasing a head leaves the prefix alone.
    const QString *prefix;

    static constexpr quint32 EightBitFlag = 0x80000000u;
    // Half of the 31-bit range, so that the byte count at two bytes per character fits as well:
    // 1073741823 characters take 2147483646 bytes.
    static constexpr qsizetype MaxLength = 0x7fffffff / 2;

    qsizetype locatorLength() const { return qsizetype(lengthAndWidth & ~EightBitFlag); }
    bool isEightBit() const { return lengthAndWidth & EightBitFlag; }
    qsizetype byteCount() const { return locatorLength() * (isEightBit() ? 1 : 2); }
    // The characters lie directly behind the structure in the same block. Allocation and
    // deallocation both use this size, so the two must keep agreeing.
    static size_t blockSize(qsizetype byteCount) { return sizeof(Data) + size_t(byteCount); }
    const char *bytes() const { return reinterpret_cast<const char *>(this + 1); }
    char *bytes() { return reinterpret_cast<char *>(this + 1); }
    const uchar *latin1() const { return reinterpret_cast<const uchar *>(bytes()); }
    const char16_t *utf16() const { return reinterpret_cast<const char16_t *>(bytes()); }
    // The prefix, ":" and the locator's beginning.
    qsizetype size() const { return prefix->size() + 1 + locatorLength(); }

    static Data *make(const QString *prefix, QStringView first, QStringView second);
    // Relaxed order is enough, because whoever retains already holds a reference that keeps the
    // block alive.
    void retain() { references.fetch_add(1, std::memory_order_relaxed); }
    static void release(Data *data);

    // The locator beginning's characters as UTF-16 units; returns the end.
    char16_t *copyLocator(char16_t *out) const;
    QChar at(qsizetype index) const;
    // Whether the characters from the locator beginning's `from` on, as
    // many as the view has, are the view's.
    bool locatorEquals(qsizetype from, QStringView text) const;
};

namespace {

// Latin-1 bytes as UTF-16 units: what every joining of an identifier's
// characters does, for a head and a file name of some ten to forty
// characters each. Where the processor has the means, in runs of sixteen,
// eight and four, the last run overlapping the one before.
Q_ALWAYS_INLINE void widen(char16_t *out, const uchar *in, qsizetype count)
{
#if defined(__SSE2__)
    // Interleaving each byte with a zero byte gives the little-endian UTF-16 unit of the same
    // value.
    const __m128i zero = _mm_setzero_si128();
    // For 29 characters the loop writes 0 to 15, the next step 16 to 23, and the overlapping last
    // step 21 to 28. Units 21 to 23 are written twice with the same values.
    if (count >= 8) {
        qsizetype i = 0;
        for (; i + 16 <= count; i += 16) {
            const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i *>(in + i));
            _mm_storeu_si128(reinterpret_cast<__m128i *>(out + i), _mm_unpacklo_epi8(bytes, zero));
            _mm_storeu_si128(reinterpret_cast<__m128i *>(out + i + 8), _mm_unpackhi_epi8(bytes, zero));
        }
        const auto eight = [&](qsizetype at) {
            const __m128i bytes = _mm_loadl_epi64(reinterpret_cast<const __m128i *>(in + at));
            _mm_storeu_si128(reinterpret_cast<__m128i *>(out + at), _mm_unpacklo_epi8(bytes, zero));
        };
        if (i + 8 <= count) {
            eight(i);
            i += 8;
        }
        // Steps back so that the run ends exactly at the last character and nothing beyond either
        // buffer is touched. This needs at least eight characters, which the outer test ensures.
        if (i < count)
            eight(count - 8);
        return;
    }
    // Two runs of four cover four to seven characters: for six they are 0 to 3 and 2 to 5, and for
    // four they coincide.
    if (count >= 4) {
        const auto four = [&](qsizetype at) {
            quint32 word;
            std::memcpy(&word, in + at, sizeof word);
            const __m128i bytes = _mm_cvtsi32_si128(int(word));
            _mm_storel_epi64(reinterpret_cast<__m128i *>(out + at), _mm_unpacklo_epi8(bytes, zero));
        };
        four(0);
        four(count - 4);
        return;
    }
#endif
    // Handles up to three characters after the SSE2 branches, and any length on processors without
    // them.
    for (qsizetype i = 0; i < count; ++i)
        out[i] = in[i];
}

} // namespace

// Allocates the head with a count of one, which belongs to the caller. The prefix must already be
// interned, as only its address is kept.
QVZRItemIdentifier::Head::Data *QVZRItemIdentifier::Head::Data::make(const QString *prefix, QStringView first,
                                                                     QStringView second)
{
    const qsizetype length = first.size() + second.size();
    if (length > MaxLength)
        throw std::length_error("QVZRItemIdentifier::Head: locator too long");
    // Both parts share one width, so a single character that does not fit one byte makes the whole
    // beginning two bytes wide.
    const bool eightBit
        = QVSearchCharacterBuffer::fitsEightBit(first) && QVSearchCharacterBuffer::fitsEightBit(second);
    const qsizetype byteCount = eightBit ? length : 2 * length;
    static_assert(alignof(Data) <= 8, "the small-block pool aligns to 8 bytes");
    void *block = QVSmallBlockPool::allocate(blockSize(byteCount));
    auto *data = new (block) Data{{1}, quint32(length) | (eightBit ? EightBitFlag : 0), prefix};
    if (eightBit) {
        QVSearchCharacterBuffer::writeEightBit(data->bytes(), first);
        QVSearchCharacterBuffer::writeEightBit(data->bytes() + first.size(), second);
    } else {
        // An empty part may have no characters at all (a null view).
        if (!first.isEmpty())
            std::memcpy(data->bytes(), first.utf16(), size_t(first.size()) * sizeof(char16_t));
        if (!second.isEmpty())
            std::memcpy(data->bytes() + 2 * first.size(), second.utf16(), size_t(second.size()) * sizeof(char16_t));
    }
    return data;
}

// Accepts null. The last owner frees the block, and the acquire-release order makes the other
// owners' use of it finish before it is destroyed.
void QVZRItemIdentifier::Head::Data::release(Data *data)
{
    if (data && data->references.fetch_sub(1, std::memory_order_acq_rel) == 1) {
        // Worked out before the destructor runs, because the length is stored in the block itself.
        const size_t size = blockSize(data->byteCount());
        data->~Data();
        QVSmallBlockPool::deallocate(data, size);
    }
}

inline char16_t *QVZRItemIdentifier::Head::Data::copyLocator(char16_t *out) const
{
    const qsizetype length = locatorLength();
    if (isEightBit())
        widen(out, latin1(), length);
    else
        std::memcpy(out, utf16(), size_t(length) * sizeof(char16_t));
    return out + length;
}

// With the prefix "ab", indexes 0 and 1 come from the prefix, 2 is the colon and 3 is the
// locator's character 0. The index is not checked here.
QChar QVZRItemIdentifier::Head::Data::at(qsizetype index) const
{
    const qsizetype prefixSize = prefix->size();
    if (index < prefixSize)
        return prefix->at(index);
    if (index == prefixSize)
        return QChar(u':');
    index -= prefixSize + 1;
    return isEightBit() ? QChar(latin1()[index]) : QChar(utf16()[index]);
}

// Reads without a bounds check: the caller must see to it that `from` plus the view's size stays
// within the locator's length.
bool QVZRItemIdentifier::Head::Data::locatorEquals(qsizetype from, QStringView text) const
{
    if (isEightBit())
        return text == QLatin1StringView(bytes() + from, text.size());
    return text == QStringView(utf16() + from, text.size());
}

QVZRItemIdentifier::Head::Head(const QString *internedPrefix, QStringView locatorHead, QStringView locatorHeadEnd)
    : m_data(Data::make(internedPrefix, locatorHead, locatorHeadEnd))
{ }

QVZRItemIdentifier::Head::Head(const Head &other)
    : m_data(other.m_data)
{
    if (m_data)
        m_data->retain();
}

QVZRItemIdentifier::Head &QVZRItemIdentifier::Head::operator=(const Head &other)
{
    // The copy takes its reference before the old block is let go, so assigning a head to itself
    // does not free it.
    Head copy(other);
    std::swap(m_data, copy.m_data);
    return *this;
}

QVZRItemIdentifier::Head::~Head()
{
    Data::release(m_data);
}

const QString *QVZRItemIdentifier::Head::prefix() const
{
    return m_data ? m_data->prefix : nullptr;
}

// The total length is compared first, which also keeps the two partial comparisons within the
// block. The prefix is not compared, so a caller that needs it must look at prefix() as well.
bool QVZRItemIdentifier::Head::hasLocatorHead(QStringView first, QStringView second) const
{
    return m_data && m_data->locatorLength() == first.size() + second.size() && m_data->locatorEquals(0, first)
        && m_data->locatorEquals(first.size(), second);
}

namespace {

constexpr char16_t HexDigits[] = u"0123456789ABCDEF";

// The number that sixteen upper-case hexadecimal digits spell; nothing for
// any other characters (lower case among them, which would not read back).
std::optional<quint64> digitsValue(QStringView characters)
{
    // Insisting on all sixteen digits keeps leading zeros: "00000000000000FF" becomes 255 and
    // reads back unchanged, while "FF" stays text.
    if (characters.size() != 16)
        return std::nullopt;
    quint64 value = 0;
    for (const QChar character : characters) {
        const char16_t unit = character.unicode();
        quint64 digit;
        if (unit >= u'0' && unit <= u'9')
            digit = unit - u'0';
        else if (unit >= u'A' && unit <= u'F')
            digit = unit - u'A' + 10;
        else
            return std::nullopt;
        // Sixteen digits of four bits fill the 64 bits exactly, so nothing is shifted out.
        value = value << 4 | digit;
    }
    return value;
}

// Index 0 is the highest digit. For the value 255, index 13 shifts by 8 and gives "0", and index
// 14 shifts by 4 and gives "F".
char16_t digitAt(quint64 value, qsizetype index)
{
    return HexDigits[(value >> (4 * (15 - index))) & 0xF];
}

} // namespace

// Meant for a rest that is still empty, as in the constructors: tags are only added, and the
// number is written without destroying a buffer first. Digits are tried first, so text that can be
// kept as a number is never kept in a buffer, which hasSameCharacters() relies on.
void QVZRItemIdentifier::setRest(QStringView characters)
{
    if (const std::optional<quint64> value = digitsValue(characters)) {
        m_digits = *value;
        m_lead |= DigitsTag;
        return;
    }
    bool eightBit = false;
    m_rest = QVSearchCharacterBuffer::compactText(characters, &eightBit);
    m_lead |= RestTag | (eightBit ? EightBitTag : 0);
}

const QVSearchCharacterBuffer *QVZRItemIdentifier::eightBitRest() const
{
    return restIsEightBit() ? &m_rest : nullptr;
}

// Exchanges the rests but not m_lead, whose tags tell which member is in use. The leads must
// therefore be exchanged too, and only after this, or the wrong member would be read.
void QVZRItemIdentifier::swapRests(QVZRItemIdentifier &other) noexcept
{
    const bool digits = restIsDigits();
    const bool otherDigits = other.restIsDigits();
    if (!digits && !otherDigits) {
        m_rest.swap(other.m_rest);
    } else if (digits && otherDigits) {
        std::swap(m_digits, other.m_digits);
    } else {
        QVZRItemIdentifier &withDigits = digits ? *this : other;
        QVZRItemIdentifier &withBlock = digits ? other : *this;
        // The number and the buffer share storage, so the number is saved before the buffer is
        // built over it. The emptied buffer on the other side is likewise destroyed before the
        // number is written there.
        const quint64 value = withDigits.m_digits;
        new (&withDigits.m_rest) QVSearchCharacterBuffer(std::move(withBlock.m_rest));
        withBlock.m_rest.~QVSearchCharacterBuffer();
        withBlock.m_digits = value;
    }
}

QChar QVZRItemIdentifier::restAt(qsizetype index) const
{
    if (restIsDigits())
        return QChar(digitAt(m_digits, index));
    // Going through uchar keeps bytes above 0x7F from being sign-extended: 0xE9 must become
    // U+00E9.
    if (restIsEightBit())
        return QChar(uchar(m_rest.data()[index]));
    return QChar(reinterpret_cast<const char16_t *>(m_rest.data())[index]);
}

// Writes restSize() units and returns the end, so that it can follow copyHead() or copyLocator();
// the caller provides the room.
inline char16_t *QVZRItemIdentifier::copyRest(char16_t *out) const
{
    const qsizetype size = restSize();
    if (restIsDigits()) {
        for (qsizetype i = 0; i < size; ++i)
            out[i] = digitAt(m_digits, i);
    } else if (restIsEightBit())
        widen(out, reinterpret_cast<const uchar *>(m_rest.data()), size);
    else if (size > 0)
        std::memcpy(out, m_rest.data(), size_t(size) * sizeof(char16_t));
    return out + size;
}

QString QVZRItemIdentifier::restString() const
{
    if (restIsDigits()) {
        QString digits(DigitCount, Qt::Uninitialized);
        copyRest(reinterpret_cast<char16_t *>(digits.data()));
        return digits;
    }
    // Without the tag no rest was ever set, and null says so; an empty rest that was set has the
    // tag.
    if (!(m_lead & RestTag))
        return QString();
    return m_rest.text(restIsEightBit());
}

bool QVZRItemIdentifier::restEquals(QStringView string) const
{
    // Text that is not sixteen upper-case digits gives no value and cannot match, so a lower-case
    // spelling of the same number counts as different.
    if (restIsDigits()) {
        const std::optional<quint64> value = digitsValue(string);
        return value && *value == m_digits;
    }
    return m_rest.textEquals(string, restIsEightBit());
}

QVZRItemIdentifier::QVZRItemIdentifier(const QString &prefix, const QString &suffix)
    : m_lead(quintptr(internedString(prefix)))
{
    // A null suffix leaves the bare prefix without a colon, while an empty one keeps the colon:
    // "app" with null is "app", with "" it is "app:", and with "x" it is "app:x".
    const QString &characters = suffix.isNull() ? *prefixObject() : prefix + u':' + suffix;
    if (!characters.isNull())
        setRest(characters);
}

// Neither argument is checked. The pointer must come from internedString(), and the characters
// must begin with that prefix, since suffix() cuts off the prefix's length and one more.
QVZRItemIdentifier::QVZRItemIdentifier(const QString *internedPrefix, const QString &characters)
    : m_lead(quintptr(internedPrefix))
{
    if (!characters.isNull())
        setRest(characters);
}

QVZRItemIdentifier::QVZRItemIdentifier(const Head &head, const QString &tail)
{
    // The tags occupy the low bits of the pointer in m_lead, so both kinds of address must be
    // aligned well enough to leave those bits zero.
    static_assert(alignof(Head::Data) > TagMask && alignof(QString) > TagMask);
    if (Head::Data *data = head.m_data) {
        data->retain();
        m_lead = quintptr(data) | HeadTag;
    }
    if (!tail.isNull())
        setRest(tail);
}

QVZRItemIdentifier::QVZRItemIdentifier(const QVZRItemIdentifier &other)
    : m_lead(other.m_lead)
{
    // The tags were copied with m_lead and now describe this object, so they decide which member
    // to fill. The head pointer came along too and needs a reference of its own.
    if (restIsDigits())
        m_digits = other.m_digits;
    else
        m_rest = QVSearchCharacterBuffer::sharing(other.m_rest);
    if (Head::Data *data = head())
        data->retain();
}

QVZRItemIdentifier &QVZRItemIdentifier::operator=(const QVZRItemIdentifier &other)
{
    // A full copy is made before anything is replaced, so self-assignment works and an exception
    // while copying leaves this identifier unchanged.
    QVZRItemIdentifier copy(other);
    return *this = std::move(copy);
}

QVZRItemIdentifier::~QVZRItemIdentifier()
{
    // The buffer shares its storage with the number, so it is destroyed by hand, and only when it
    // is the member in use.
    if (!restIsDigits())
        m_rest.~QVSearchCharacterBuffer();
    Head::Data::release(head());
}

// Without a head, m_lead is the prefix pointer itself once the tags are masked off; it may be
// null.
const QString *QVZRItemIdentifier::prefixObject() const
{
    if (Head::Data *data = head())
        return data->prefix;
    return reinterpret_cast<const QString *>(m_lead & ~TagMask);
}

qsizetype QVZRItemIdentifier::headSize() const
{
    const Head::Data *data = head();
    return data ? data->size() : 0;
}

// Writes nothing and returns the start when there is no head, so copyRest() can always go on from
// the result.
inline char16_t *QVZRItemIdentifier::copyHead(char16_t *out) const
{
    const Head::Data *data = head();
    if (!data)
        return out;
    const qsizetype prefixSize = data->prefix->size();
    std::memcpy(out, data->prefix->utf16(), size_t(prefixSize) * sizeof(char16_t));
    out[prefixSize] = u':';
    return data->copyLocator(out + prefixSize + 1);
}

// The buffer must have room for length() units; no terminator is written.
void QVZRItemIdentifier::copyCharacters(char16_t *out) const
{
    copyRest(copyHead(out));
}

const QString &QVZRItemIdentifier::prefix() const
{
    const QString *object = prefixObject();
    return object ? *object : emptyString;
}

QString QVZRItemIdentifier::toString() const
{
    const Head::Data *data = head();
    if (!data)
        return restString();
    QString joined(data->size() + restSize(), Qt::Uninitialized);
    copyCharacters(reinterpret_cast<char16_t *>(joined.data()));
    return joined;
}

// With the head "file:/a/" and the rest "b", the result is "/a/b". Without a head, "app:x" loses
// the prefix's three characters and the colon, leaving "x". Null is returned only when there is no
// suffix.
QString QVZRItemIdentifier::suffix() const
{
    if (!hasSuffix())
        return QString();
    if (const Head::Data *data = head()) {
        // The locator's beginning, then the rest.
        QString suffix(data->locatorLength() + restSize(), Qt::Uninitialized);
        copyRest(data->copyLocator(reinterpret_cast<char16_t *>(suffix.data())));
        return suffix.isNull() ? QStringLiteral("") : suffix;
    }
    const QString suffix = toString().sliced(prefix().size() + 1);
    // An empty locator is a locator all the same, unlike a missing one.
    return suffix.isNull() ? QStringLiteral("") : suffix;
}

// Indexes run through the head first: with a head of 8 characters, index 8 is the rest's character
// 0. An index outside the text throws.
QChar QVZRItemIdentifier::characterAtIndex(qsizetype index) const
{
    if (index < 0 || index >= length())
        throw std::out_of_range("-[QVZRItemIdentifier characterAtIndex:]: Range or index out of bounds");
    const qsizetype size = headSize();
    return index < size ? head()->at(index) : restAt(index - size);
}

void QVZRItemIdentifier::getCharacters(QChar *buffer, QVRange range) const
{
    // The whole range is checked before the first write, so a bad range leaves the buffer
    // untouched. An empty range at the very end is allowed.
    if (range.location < 0 || range.length < 0 || range.end() > length())
        throw std::out_of_range("-[QVZRItemIdentifier getCharacters:range:]: Range or index out of bounds");
    const qsizetype size = headSize();
    for (qsizetype i = range.location; i < range.end(); ++i)
        *buffer++ = i < size ? head()->at(i) : restAt(i - size);
}

// Compares text, not storage: the head "file:/a/" with the rest "b" equals "file:/a/b" kept
// without a head. The branches go from cheap to costly.
bool QVZRItemIdentifier::hasSameCharacters(const QVZRItemIdentifier &other) const
{
    const Head::Data *data = head();
    const Head::Data *otherData = other.head();
    // The same head, or none on both sides, leaves only the rests to compare. A rest of digits
    // then never equals one in a buffer.
    if (data == otherData && (restIsDigits() || other.restIsDigits())) {
        // Digits are kept as digits whenever the characters are such digits.
        return restIsDigits() && other.restIsDigits() && m_digits == other.m_digits;
    }
    if (data == otherData) {
        // Equal characters are kept alike (one byte each exactly when all
        // fit), so the bytes compare.
        if (m_rest.sharesBytesWith(other.m_rest))
            return true;
        const qsizetype size = restSize();
        if (size != other.restSize())
            return false;
        // A missing rest and an empty one have the same characters but may carry different tags,
        // so this must come before the width test.
        if (size == 0)
            return true;
        if (restIsEightBit() != other.restIsEightBit())
            return false;
        return std::memcmp(m_rest.data(), other.m_rest.data(), size_t(m_rest.size())) == 0;
    }
    // From here on the split may fall at different places, so only total lengths can be compared
    // cheaply.
    if (length() != other.length())
        return false;
    // Different heads: one side joined (on the stack for the common
    // lengths) and compared with the other.
    const qsizetype size = other.length();
    constexpr qsizetype StackSize = 512;
    if (size > StackSize)
        return hasCharacters(other.toString());
    char16_t characters[StackSize];
    other.copyCharacters(characters);
    return hasCharacters(QStringView(characters, size));
}

// Compares piece by piece without joining. The length test must come first, because it keeps the
// slices below within the string.
bool QVZRItemIdentifier::hasCharacters(QStringView string) const
{
    if (string.size() != length())
        return false;
    const Head::Data *data = head();
    if (!data)
        return restEquals(string);
    const QString &prefix = *data->prefix;
    const qsizetype prefixSize = prefix.size();
    const qsizetype size = data->size();
    return string.first(prefixSize) == QStringView(prefix) && string.at(prefixSize) == u':'
        && data->locatorEquals(0, string.sliced(prefixSize + 1, data->locatorLength()))
        && restEquals(string.sliced(size));
}

// Equal identifiers must hash alike however they are split or stored, so the hash is taken over
// the joined UTF-16 text in every branch.
size_t QVZRItemIdentifier::hashValue(size_t seed) const
{
    const Head::Data *data = head();
    // A rest without a head that is already UTF-16 is hashed in place. A missing rest comes here
    // too, with size 0.
    if (!data && !restIsEightBit() && !restIsDigits())
        return qHash(QStringView(reinterpret_cast<const char16_t *>(m_rest.data()), restSize()), seed);
    // Joined on the stack for the common lengths, left uninitialized.
    const qsizetype size = length();
    constexpr qsizetype StackSize = 512;
    if (size > StackSize)
        return qHash(QStringView(toString()), seed);
    char16_t characters[StackSize];
    copyCharacters(characters);
    return qHash(QStringView(characters, size), seed);
}

QVariantMap QVZRItemIdentifier::encodeWithCoder() const
{
    QVariantMap fields{
        {QStringLiteral("NS.string"), toString()},
        {QStringLiteral("prefix"), prefix()},
    };
    // Left out when there is none, so that decoding gives a null suffix and "app" does not come
    // back as "app:".
    if (hasSuffix())
        fields.insert(QStringLiteral("suffix"), suffix());
    return fields;
}

// Rebuilds the identifier from prefix and suffix and does not read "NS.string". The characters
// come back the same, but a shared head does not: the decoded identifier holds all of its text in
// the rest. Without a prefix the result is an empty identifier.
QVZRItemIdentifier QVZRItemIdentifier::initWithCoder(QVCoder &coder)
{
    const QString prefix = coder.decodeStringForKey(QStringLiteral("prefix"));
    const QString suffix = coder.decodeStringForKey(QStringLiteral("suffix"));
    if (prefix.isNull())
        return QVZRItemIdentifier();
    return QVZRItemIdentifier(prefix, suffix);
}

} // namespace zinnor

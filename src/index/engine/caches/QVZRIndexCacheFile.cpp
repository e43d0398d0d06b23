#include "QVZRIndexCacheFile.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>
#include <limits>

namespace zinnor {

namespace {

constexpr char Magic[8] = {'\x89', 'Z', 'R', 'I', 'D', 'X', '\r', '\n'};

// Header fields, by their offset.
constexpr qsizetype VersionOffset = 8;
constexpr qsizetype FlagsOffset = 12;
constexpr qsizetype TimestampOffset = 16;
constexpr qsizetype CountOffset = 24;
constexpr qsizetype TypeCountOffset = 28;
constexpr qsizetype TextSizeOffset = 32;
constexpr qsizetype FileSizeOffset = 40;
constexpr qsizetype ChecksumOffset = 48;
constexpr qsizetype ReservedOffset = 56;

// The most type tokens a file may name. A walk gives a few dozen, one per
// file extension seen: a million is far beyond any real index, and keeps
// what a hostile file can make the reader hold before it is refused small.
constexpr quint64 MaximumTypeCount = quint64(1) << 20;
// The most bytes all paths may take together as they are read back: every
// entry's whole path, not only its own part, so that a small file cannot
// unfold into endless long paths. A million paths of a thousand bytes.
constexpr quint64 MaximumPathBytes = quint64(1) << 30;

quint32 read32(const char *bytes)
{
    return qFromLittleEndian<quint32>(bytes);
}

quint64 read64(const char *bytes)
{
    return qFromLittleEndian<quint64>(bytes);
}

void append32(QByteArray &data, quint32 value)
{
    char bytes[4];
    qToLittleEndian(value, bytes);
    data.append(bytes, 4);
}

void put32(char *at, quint32 value)
{
    qToLittleEndian(value, at);
}

void put64(char *at, quint64 value)
{
    qToLittleEndian(value, at);
}

// One step of the checksum: a bijection of the state for every word, so two
// files that differ in one word always differ in their sum.
quint64 mix(quint64 state, quint64 word)
{
    constexpr quint64 Multiplier = 0x9E3779B97F4A7C15ULL;
    state = (state ^ word) * Multiplier;
    return (state << 29) | (state >> 35);
}

} // namespace

void QVZRIndexCacheFile::Writer::append(const QString &path, const QString &type, quint32 value)
{
    const QByteArray bytes = QVEncodeFileName(path);
    const qsizetype limit = std::min(bytes.size(), m_previous.size());
    qsizetype shared = 0;
    while (shared < limit && bytes.at(shared) == m_previous.at(shared))
        ++shared;
    auto found = m_typeIndexes.constFind(type);
    if (found == m_typeIndexes.cend()) {
        found = m_typeIndexes.insert(type, quint32(m_types.size()));
        m_types.append(type);
    }
    const quint64 full = quint64(bytes.size());
    if (full > std::numeric_limits<quint32>::max() || quint64(m_count) >= std::numeric_limits<quint32>::max()
        || quint64(m_types.size()) > MaximumTypeCount)
        m_overflow = true;
    m_fullPathBytes += full;
    append32(m_entries, quint32(shared));
    append32(m_entries, quint32(bytes.size() - shared));
    append32(m_entries, *found);
    append32(m_entries, value);
    m_paths.append(bytes.constData() + shared, bytes.size() - shared);
    m_previous = bytes;
    ++m_count;
}

QByteArray QVZRIndexCacheFile::Writer::data(double timestamp, quint32 flags) const
{
    if (m_overflow || m_fullPathBytes > MaximumPathBytes)
        return QByteArray();
    QByteArray typeText;
    QByteArray typeLengths;
    for (const QString &type : m_types) {
        const QByteArray utf8 = type.toUtf8();
        append32(typeLengths, quint32(utf8.size()));
        typeText.append(utf8);
    }
    const quint64 textSize = quint64(typeText.size()) + quint64(m_paths.size());
    QByteArray file(HeaderSize, '\0');
    file.reserve(HeaderSize + typeLengths.size() + m_entries.size() + qsizetype(textSize));
    std::memcpy(file.data(), Magic, sizeof Magic);
    put32(file.data() + VersionOffset, Version);
    put32(file.data() + FlagsOffset, flags);
    put64(file.data() + TimestampOffset, std::bit_cast<quint64>(timestamp));
    put32(file.data() + CountOffset, quint32(m_count));
    put32(file.data() + TypeCountOffset, quint32(m_types.size()));
    put64(file.data() + TextSizeOffset, textSize);
    file.append(typeLengths);
    file.append(m_entries);
    file.append(typeText);
    file.append(m_paths);
    put64(file.data() + FileSizeOffset, quint64(file.size()));
    put64(file.data() + ChecksumOffset, checksum(file));
    return file;
}

bool QVZRIndexCacheFile::hasMagic(QByteArrayView data)
{
    return data.size() >= qsizetype(sizeof Magic) && std::memcmp(data.data(), Magic, sizeof Magic) == 0;
}

quint64 QVZRIndexCacheFile::checksum(QByteArrayView data)
{
    // Word by word, as fast as the memory delivers the bytes; the checksum
    // field itself (one aligned word) is left out, the tail is padded with
    // zeros and the length taken in.
    const char *bytes = data.data();
    const qsizetype size = data.size();
    quint64 state = 0x5A52494458ULL;
    qsizetype at = 0;
    for (; at + 8 <= size; at += 8) {
        if (at != ChecksumOffset)
            state = mix(state, read64(bytes + at));
    }
    char tail[8] = {};
    std::memcpy(tail, bytes + at, size_t(size - at));
    state = mix(state, read64(tail));
    state = mix(state, quint64(size));
    // The finish of a well-known 64-bit hash, so that every bit of the
    // state reaches every bit of the sum.
    state ^= state >> 33;
    state *= 0xFF51AFD7ED558CCDULL;
    state ^= state >> 33;
    state *= 0xC4CEB9FE1A85EC53ULL;
    state ^= state >> 33;
    return state;
}

std::optional<QVZRIndexCacheFile> QVZRIndexCacheFile::fromData(QByteArray data, QString *problem)
{
    const auto refuse = [problem](const char *why) -> std::optional<QVZRIndexCacheFile> {
        if (problem)
            *problem = QString::fromLatin1(why);
        return std::nullopt;
    };
    const quint64 size = quint64(data.size());
    const char *bytes = data.constData();
    if (!hasMagic(data))
        return refuse("not an index cache file");
    if (size < quint64(HeaderSize))
        return refuse("shorter than its header");
    if (read32(bytes + VersionOffset) != Version)
        return refuse("of another version");
    if (read64(bytes + FileSizeOffset) != size)
        return refuse("truncated or of the wrong size");
    if (read64(bytes + ChecksumOffset) != checksum(data))
        return refuse("damaged: its checksum does not match");

    // A file whose checksum matches may still be made to mislead: every
    // count and length is checked against the bytes there are.
    const quint64 count = read32(bytes + CountOffset);
    const quint64 typeCount = read32(bytes + TypeCountOffset);
    const quint64 textSize = read64(bytes + TextSizeOffset);
    if (read64(bytes + ReservedOffset) != 0 || typeCount > MaximumTypeCount || textSize > size
        || quint64(HeaderSize) + 4 * typeCount + quint64(EntrySize) * count + textSize != size)
        return refuse("inconsistent: its counts and sizes do not add up");

    QVZRIndexCacheFile file;
    file.m_entriesOffset = HeaderSize + qsizetype(4 * typeCount);
    const qsizetype textOffset = file.m_entriesOffset + qsizetype(quint64(EntrySize) * count);
    const char *text = bytes + textOffset;
    quint64 typeBytes = 0;
    file.m_types.reserve(qsizetype(typeCount));
    for (quint64 index = 0; index < typeCount; ++index) {
        const quint64 length = read32(bytes + HeaderSize + 4 * index);
        if (length > textSize - typeBytes)
            return refuse("inconsistent: a type token lies outside the file");
        // An empty token is an empty string, as a property list gives it.
        file.m_types.append(length ? QString::fromUtf8(text + typeBytes, qsizetype(length)) : QStringLiteral(""));
        typeBytes += length;
    }

    // The entries: each shares at most the previous path, has a path, names
    // a type, and together they use the rest of the text exactly.
    const char *record = bytes + file.m_entriesOffset;
    quint64 own = typeBytes;
    quint64 previous = 0;
    quint64 pathBytes = 0;
    for (quint64 index = 0; index < count; ++index, record += EntrySize) {
        const quint64 shared = read32(record);
        const quint64 length = read32(record + 4);
        if (shared > previous || length > textSize - own || read32(record + 8) >= typeCount)
            return refuse("inconsistent: an entry points outside the file");
        if (shared + length == 0)
            return refuse("inconsistent: an entry has no path");
        own += length;
        previous = shared + length;
        pathBytes += previous;
        if (pathBytes > MaximumPathBytes)
            return refuse("inconsistent: its paths are longer than any index holds");
    }
    if (own != textSize)
        return refuse("inconsistent: its counts and sizes do not add up");
    // No path holds a zero byte.
    if (std::memchr(text + typeBytes, 0, size_t(textSize - typeBytes)))
        return refuse("inconsistent: a path holds a zero byte");

    file.m_timestamp = std::bit_cast<double>(read64(bytes + TimestampOffset));
    if (!std::isfinite(file.m_timestamp))
        return refuse("inconsistent: its timestamp is no time");
    file.m_pathsOffset = textOffset + qsizetype(typeBytes);
    file.m_flags = read32(bytes + FlagsOffset);
    file.m_count = qsizetype(count);
    file.m_data = std::move(data);
    return file;
}

} // namespace zinnor

// Property lists of other applications and older versions, XML and binary:
// the own binary reader must read what libplist reads, whatever reads must
// write and read back to the same value in its format,
// our own binary writer must give back what libplist's gives back, and
// reading a file must leave it as it was.
#include "FuzzSupport.h"
#include "QVPropertyList.h"

namespace zinnor {

namespace {

// Whether a binary property list holds a UTF-16 string of no characters
// (marker 0x60, or 0x6F with the length 0 following). It is a valid empty
// string, which the own reader reads as one; libplist refuses the whole
// list, so there the two readers may differ in refusing.
bool holdsEmptyUtf16String(const QByteArray &input)
{
    constexpr qsizetype TrailerSize = 32;
    if (!input.startsWith("bplist00") || input.size() < 8 + TrailerSize)
        return false;
    const auto *bytes = reinterpret_cast<const uchar *>(input.constData());
    const qsizetype trailer = input.size() - TrailerSize;
    const auto bigEndian = [bytes](qsizetype at, int width) {
        quint64 value = 0;
        for (int i = 0; i < width; ++i)
            value = (value << 8) | bytes[at + i];
        return value;
    };
    const int offsetSize = bytes[trailer + 6];
    const quint64 count = bigEndian(trailer + 8, 8);
    const quint64 table = bigEndian(trailer + 24, 8);
    if (offsetSize < 1 || offsetSize > 8 || table >= quint64(trailer)
        || count > (quint64(trailer) - table) / quint64(offsetSize))
        return false;
    for (quint64 i = 0; i < count; ++i) {
        const quint64 offset = bigEndian(qsizetype(table + i * quint64(offsetSize)), offsetSize);
        if (offset >= quint64(trailer))
            continue;
        if (bytes[offset] == 0x60)
            return true;
        if (bytes[offset] == 0x6F && offset + 2 < quint64(trailer) && bytes[offset + 1] == 0x10
            && bytes[offset + 2] == 0)
            return true;
    }
    return false;
}

} // namespace

int fuzzPropertyList(const uint8_t *data, size_t size)
{
    const QByteArray input = QVFuzz::bytes(data, size);
    QVError error;
    QVPropertyList::Format format = QVPropertyList::Format::XML;
    const QVariant value = QVPropertyList::fromData(input, &error, &format);
    QVFuzz::check(value.isNull() == bool(error), "a property list gives either a value or an error");
    // The own reading of plain binary property lists beside libplist's.
    QVError libraryReadError;
    const QVariant libraryRead = QVPropertyList::fromDataThroughLibrary(input, &libraryReadError);
    QVFuzz::check(bool(error) == bool(libraryReadError) || (!error && holdsEmptyUtf16String(input)),
                  "both readers refuse the same data");
    QVFuzz::check(error || libraryReadError || QVFuzz::sameValue(value, libraryRead),
                  "both readers read the same value");
    if (error)
        return 0;

    // Values outside what can be written (far dates, NUL characters) are
    // refused by the writer with an error; everything else reads back.
    QVError writeError;
    const QByteArray written = QVPropertyList::toData(value, format, &writeError);
    if (!writeError) {
        QVError readError;
        const QVariant again = QVPropertyList::fromData(written, &readError);
        QVFuzz::check(!readError, "a written property list reads back");
        QVFuzz::check(QVFuzz::sameValue(value, again), "a written property list reads back to the same value");
    }

    // The own binary writer beside the library's: both refuse the same
    // values, and libplist reads both to the same value.
    QVError ownError;
    QVError libraryError;
    const QByteArray own = QVPropertyList::toData(value, QVPropertyList::Format::Binary, &ownError);
    const QByteArray library = QVPropertyList::toBinaryDataThroughLibrary(value, &libraryError);
    QVFuzz::check(bool(ownError) == bool(libraryError), "both binary writers refuse the same values");
    if (!ownError) {
        QVError ownReadError;
        QVError libraryReadError;
        const QVariant ownValue = QVPropertyList::fromData(own, &ownReadError);
        const QVariant libraryValue = QVPropertyList::fromData(library, &libraryReadError);
        QVFuzz::check(!ownReadError, "the own binary writer's output reads back");
        QVFuzz::check(libraryReadError || QVFuzz::sameValue(ownValue, libraryValue),
                      "both binary writers' outputs read back to the same value");
    }

    const QString path = QVFuzz::scratchPath(QStringLiteral("input.plist"));
    if (QVFuzz::writeFile(path, input)) {
        QVPropertyList::readFile(path);
        QVFuzz::check(QVFuzz::readFile(path) == input, "reading a property list file leaves it as it was");
    }
    return 0;
}

} // namespace zinnor

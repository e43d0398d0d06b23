/*
 * Translates pasteboard type names to MIME types and back through one ordered table that both
 * directions scan from the top, falling back on an "application/x-" prefix for names the table
 * lacks. The way back is not an exact inverse: several names share a MIME type, and the prefix is
 * taken off only where the rest is recognisably a name of this scheme. A separate check reads the
 * content of a password manager's hint.
 */
#include "QVPasteboardType.h"

#include <QHash>

namespace zinnor {

namespace {

const QString kApplicationXPrefix = QStringLiteral("application/x-");

// Type names that stand for one MIME type; the first name of each MIME type
// is the one that reading gives back.
struct Mapping
{
    QString type;
    QString mimeType;
};

const QList<Mapping> &mappings()
{
    // Order matters among rows that share a MIME type. QVPasteboardTypeURL stands before
    // QVPasteboardTypeFileURL, so data written as a file URL reads back as QVPasteboardTypeURL.
    // The last row maps a name to itself, which keeps both fallbacks away from it.
    static const QList<Mapping> table = {
        {QVPasteboardTypeString, QStringLiteral("text/plain")},
        {QStringLiteral("public.plain-text"), QStringLiteral("text/plain")},
        {QStringLiteral("NSStringPboardType"), QStringLiteral("text/plain")},
        {QVPasteboardTypeURL, QStringLiteral("text/uri-list")},
        {QVPasteboardTypeFileURL, QStringLiteral("text/uri-list")},
        {QStringLiteral("NSURLPboardType"), QStringLiteral("text/uri-list")},
        {QStringLiteral("NSFilenamesPboardType"), QStringLiteral("text/uri-list")},
        {QVPasteboardTypeHTML, QStringLiteral("text/html")},
        {QVPasteboardTypeRTF, QStringLiteral("text/rtf")},
        {QVPasteboardTypePNG, QStringLiteral("image/png")},
        {QStringLiteral("public.jpeg"), QStringLiteral("image/jpeg")},
        {QVPasteboardTypeTIFF, QStringLiteral("image/tiff")},
        {QVPasteboardTypeKDEPasswordManagerHint, QVPasteboardTypeKDEPasswordManagerHint},
    };
    return table;
}

} // namespace

const QString &QVPasteboardType::indexSet()
{
    static const QString type = QStringLiteral("QVPasteboardTypeIndexSet");
    return type;
}

const QString &QVPasteboardType::filePromise()
{
    static const QString type = QStringLiteral("com.apple.pasteboard.promised-file-url");
    return type;
}

const QString &QVPasteboardType::promisedContentType()
{
    static const QString type = QStringLiteral("com.apple.pasteboard.promised-file-content-type");
    return type;
}

QString QVMimeTypeForPasteboardType(const QString &type)
{
    for (const Mapping &mapping : mappings()) {
        if (mapping.type == type)
            return mapping.mimeType;
    }
    // A slash means the name is a MIME type already: "image/webp" passes unchanged, while
    // "com.example.item" becomes "application/x-com.example.item".
    if (type.contains(QLatin1Char('/')))
        return type;
    return kApplicationXPrefix + type;
}

QString QVPasteboardTypeForMimeType(const QString &mimeType)
{
    // "text/plain;charset=utf-8" is plain text as well.
    const QString bare = mimeType.section(QLatin1Char(';'), 0, 0).trimmed();
    // Parameters and letter case are ignored here, so "Text/HTML; charset=utf-8" finds the HTML
    // row.
    for (const Mapping &mapping : mappings()) {
        if (mapping.mimeType.compare(bare, Qt::CaseInsensitive) == 0)
            return mapping.type;
    }
    if (mimeType.startsWith(kApplicationXPrefix)) {
        const QString name = mimeType.mid(kApplicationXPrefix.size());
        // Our own names and reverse-DNS identifiers were written by
        // QVMimeTypeForPasteboardType; other "application/x-…" types are
        // MIME types of their own.
        if (name == QVPasteboardType::indexSet() || name.contains(QLatin1Char('.')))
            return name;
    }
    // Unknown types stand for themselves. "application/x-tar" ends here because "tar" has no dot,
    // and so does any dotless name that was prefixed on writing, apart from the index set's.
    return mimeType;
}

// Padding is trimmed at both ends only, so "Secret\n" or "secret" with a closing NUL matches.
// Empty or all-padding data leaves start equal to end and gives false.
bool QVPasswordManagerHintMarksSecret(const QByteArray &data)
{
    const auto isPadding = [](char c) { return c == '\0' || c == ' ' || (c >= '\t' && c <= '\r'); };
    qsizetype start = 0;
    qsizetype end = data.size();
    while (start < end && isPadding(data.at(start)))
        ++start;
    while (end > start && isPadding(data.at(end - 1)))
        --end;
    return data.sliced(start, end - start).compare("secret", Qt::CaseInsensitive) == 0;
}

} // namespace zinnor

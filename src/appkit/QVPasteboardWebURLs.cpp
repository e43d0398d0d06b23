/*
 * Finds links with titles under either the program's own type or the browsers' "text/x-moz-url",
 * and gives both in one shape: a list of URLs and a parallel list of titles. The program's own
 * type wins when both are present.
 */
#include "QVPasteboardWebURLs.h"

#include "QVPasteboardType.h"
#include "QVPropertyList.h"

namespace zinnor {

namespace {

const QString mozURLType = QStringLiteral("text/x-moz-url");

// "text/x-moz-url" is UTF-16 (the browsers' own form) or UTF-8 lines:
// URL, title, URL, title…
QVariant fromMozURL(const QByteArray &data)
{
    QString text;
    // Without a byte order mark, a zero second byte suggests little-endian UTF-16: "h" is stored
    // as 68 00. An odd size rules UTF-16 out.
    if (data.size() >= 2 && data.size() % 2 == 0 && (data.at(1) == 0 || data.startsWith("\xff\xfe")))
        text = QString::fromUtf16(reinterpret_cast<const char16_t *>(data.constData()), data.size() / 2);
    else
        text = QString::fromUtf8(data);
    if (text.startsWith(QChar(0xFEFF)))
        text.remove(0, 1);
    text.remove(QChar(0));
    const QStringList lines = text.split(u'\n');
    QVariantList urls;
    QVariantList titles;
    for (qsizetype i = 0; i < lines.size(); i += 2) {
        const QString url = lines.at(i).trimmed();
        // A blank URL line drops its title line too, which keeps the two lists equally long. The
        // empty piece after a final newline also ends here.
        if (url.isEmpty())
            continue;
        urls.append(url);
        titles.append(i + 1 < lines.size() ? lines.at(i + 1).trimmed() : url);
    }
    return urls.isEmpty() ? QVariant() : QVariant(QVariantList{urls, titles});
}

// Reading back a pasteboard gives the program's own names as their MIME
// types; accept either.
bool hasWebURLsType(const QVPasteboard &pasteboard)
{
    // The name has no dot, so QVPasteboardTypeForMimeType leaves its "application/x-" form as it
    // is.
    return pasteboard.hasType(QVPasteboardTypeWebURLsWithTitles)
        || pasteboard.hasType(QVMimeTypeForPasteboardType(QVPasteboardTypeWebURLsWithTitles));
}

} // namespace

bool containsWebURLsWithTitles(const QVPasteboard &pasteboard)
{
    return hasWebURLsType(pasteboard) || pasteboard.hasType(mozURLType);
}

QVariant webURLsWithTitles(const QVPasteboard &pasteboard)
{
    if (hasWebURLsType(pasteboard))
        return QVPropertyList::fromData(pasteboard.dataForType(QVPasteboardTypeWebURLsWithTitles));
    if (pasteboard.hasType(mozURLType))
        return fromMozURL(pasteboard.dataForType(mozURLType));
    return QVariant();
}

} // namespace zinnor

// Browsers' exported HTML bookmark files, read link by link.
#include "FuzzSupport.h"
#include "QVHTMLLinkEnumerator.h"

namespace zinnor {

int fuzzHTMLLinks(const uint8_t *data, size_t size)
{
    const QByteArray input = QVFuzz::bytes(data, size);
    const QString path = QVFuzz::scratchPath(QStringLiteral("bookmarks.html"));
    if (!QVFuzz::writeFile(path, input))
        return 0;
    // Each link moves on by one tag at least, so the links are fewer than the bytes.
    QVHTMLLinkEnumerator links(path);
    size_t count = 0;
    for (QString link = links.nextObject(); !link.isNull(); link = links.nextObject()) {
        links.attributes();
        QVFuzz::check(++count <= size, "the link enumerator ends");
        if (count > size)
            break;
    }
    QVFuzz::check(QVFuzz::readFile(path) == input, "reading a bookmark file leaves it as it was");
    return 0;
}

} // namespace zinnor

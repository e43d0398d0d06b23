// HTML of web pages and documentation: the plain-text conversion, character
// references, tag attributes and the tag scanner they stand on.
#include "FuzzSupport.h"
#include "QVHTMLScanner.h"
#include "QVHTMLString.h"

namespace zinnor {

int fuzzHTMLText(const uint8_t *data, size_t size)
{
    const QString html = QVFuzz::text(data, size);
    stringByDeletingHTMLMarkup(html);
    stringByReplacingHTMLEscapes(html);

    QVHTMLScanner scanner(html);
    qsizetype previous = -1;
    for (QString tag = scanner.nextTag(); !tag.isNull(); tag = scanner.nextTag()) {
        QVFuzz::check(scanner.scanLocation() > previous, "the scanner moves forward");
        previous = scanner.scanLocation();
        HTMLTagAttributes(tag);
        // What a caller does after an opening tag: look for its end tag.
        if (tag.startsWith(QLatin1String("<a"), Qt::CaseInsensitive))
            scanner.advanceToString(QStringLiteral("</a"), true);
    }
    QVFuzz::check(scanner.scanLocation() <= html.size(), "the scanner stays within the text");
    return 0;
}

} // namespace zinnor

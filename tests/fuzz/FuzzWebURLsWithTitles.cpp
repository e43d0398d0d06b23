// Links with titles from other programs: a browser's link drag
// ("text/x-moz-url") or the property list of two arrays. Reading either
// answers nothing or two lists, and the factories make an item of it or
// nothing, whatever the bytes.
#include "FuzzSupport.h"
#include "QVPasteboardWebURLs.h"
#include "QVZRItemFactories.h"

namespace zinnor {

int fuzzWebURLsWithTitles(const uint8_t *data, size_t size)
{
    const QByteArray input = QVFuzz::bytes(data, size);
    for (const QString &type : {QStringLiteral("text/x-moz-url"), QVPasteboardTypeWebURLsWithTitles}) {
        const auto pasteboard = QVPasteboard::temporaryPasteboard();
        pasteboard->setData(input, type);
        const QVariant value = webURLsWithTitles(*pasteboard);
        if (!value.isNull() && type != QVPasteboardTypeWebURLsWithTitles) {
            const QVariantList lists = value.toList();
            QVFuzz::check(lists.size() == 2, "a link drag reads as two lists");
            QVFuzz::check(lists.value(0).toList().size() == lists.value(1).toList().size(),
                          "a link drag gives each URL a title");
        }
        QVZRItemFactories::itemWithWebURLsWithTitles(value);
        QVZRItemFactories::itemFromPasteboard(*pasteboard);
    }
    return 0;
}

} // namespace zinnor

// Command URLs that other programs and scripts ask the application to open,
// with their query arguments, and the URL string helpers beside them.
#include "FuzzSupport.h"
#include "QVCommandURL.h"
#include "QVURLString.h"

namespace zinnor {

int fuzzCommandURL(const uint8_t *data, size_t size)
{
    const QString string = QVFuzz::text(data, size);
    for (const bool plusToSpace : {false, true}) {
        const std::optional<QVCommandURL> url = QVCommandURL::commandURLWithString(string, plusToSpace);
        QVFuzz::check(url.has_value() == string.contains(u':'), "every string with a colon parses");
        if (url) {
            url->URLRepresentation();
            QVFuzz::check(url->URLString() == string, "a command URL keeps its string");
        }
    }
    rangeOfURLScheme(string);
    URLScheme(string);
    rangeOfURLHost(string);
    URLHost(string);
    stringByAddingPercentEncodingToPartiallyEncodedString(string);
    percentEncodedQueryValueReplacingSpaceCharactersWithPlus(string, true);
    return 0;
}

} // namespace zinnor

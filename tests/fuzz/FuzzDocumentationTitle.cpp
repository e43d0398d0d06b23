// The HTML pages of installed manuals, read for their titles and redirects.
#include "FuzzSupport.h"
#include "QVZRDevelopmentResourceScanner.h"

namespace zinnor {

int fuzzDocumentationTitle(const uint8_t *data, size_t size)
{
    const QString html = QString::fromUtf8(QVFuzz::bytes(data, size));
    const QString title = QVZRDevelopmentResourceScanner::titleOfHTML(html);
    QVFuzz::check(title.isNull() || !title.isEmpty(), "a title is never empty");
    const QString target = QVZRDevelopmentResourceScanner::refreshTargetOfHTML(html);
    QVFuzz::check(!target.startsWith(u'/') && !target.startsWith(QLatin1String("http://")),
                  "a redirect is followed only to a local relative page");
    return 0;
}

} // namespace zinnor

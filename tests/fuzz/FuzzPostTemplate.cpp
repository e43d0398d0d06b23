// Search templates that post a form: any filled template text is read into
// a form, and its page never carries markup of the text: every field is one
// input element, whatever its name and value hold.
#include "FuzzSupport.h"
#include "QVZRPostRequestPage.h"

namespace zinnor {

int fuzzPostTemplate(const uint8_t *data, size_t size)
{
    const QString urlString = QStringLiteral("post-") + QVFuzz::text(data, size);
    const std::optional<QVZRPostRequest> request = QVZRPostRequestFromURLString(urlString);
    QVFuzz::check(request.has_value() == urlString.contains(u'?'), "a form exactly when there is a query");
    if (!request)
        return 0;
    const QString page = QString::fromUtf8(QVZRPostRequestPage(*request));
    QVFuzz::check(page.count(u'<') == 5 + request->fields.size(), "only the page's own elements");
    QVFuzz::check(page.count(QStringLiteral("<input ")) == request->fields.size(), "one input element a field");
    // Quotes in the text never end an attribute: each element has its own
    // pairs of them.
    QVFuzz::check(page.count(u'"') == 2 * (5 + 3 * request->fields.size()), "the attributes stay closed");
    return 0;
}

} // namespace zinnor

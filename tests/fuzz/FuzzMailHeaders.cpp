// The headers of mail message files found by the file search: read without
// fault, and the addresses found are among the names as their fallback.
#include "FuzzSupport.h"
#include "QVMailHeaders.h"

namespace zinnor {

int fuzzMailHeaders(const uint8_t *data, size_t size)
{
    const QVMailHeaders headers = QVMailHeaders::fromData(QVFuzz::bytes(data, size));
    QVFuzz::check(headers.authorEmailAddresses.size() <= headers.authors.size(), "every address has its author");
    QVFuzz::check(headers.recipientEmailAddresses.size() <= headers.recipients.size(),
                  "every address has its recipient");
    return 0;
}

} // namespace zinnor

// Rich Text Format documents whose text is searched or dropped.
#include "FuzzSupport.h"
#include "QVRTFReader.h"

namespace zinnor {

int fuzzRTFReader(const uint8_t *data, size_t size)
{
    const QByteArray input = QVFuzz::bytes(data, size);
    const QString text = QVPlainTextFromRTF(input);
    QVFuzz::check(text.isNull() == !input.startsWith("{\\rtf"), "only RTF documents give text");
    return 0;
}

} // namespace zinnor

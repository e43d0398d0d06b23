// Rich-text snippets filled in: an RTF document, whose text is replaced range
// by range as the input's last bytes say. Whatever was replaced, the document
// written must read back as the text.
#include "FuzzSupport.h"
#include "QVRTFTextReplacer.h"

namespace zinnor {

int fuzzRTFTextReplacer(const uint8_t *data, size_t size)
{
    const QByteArray input = QVFuzz::bytes(data, size);
    std::optional<QVRTFTextReplacer> replacer = QVRTFTextReplacer::fromRTF(input);
    if (!replacer)
        return 0;
    QVFuzz::check(replacer->text() == QVPlainTextFromRTF(input), "the text is the reader's");
    QVFuzz::check(replacer->rtf() == input, "no replacement leaves the document as it was");
    // Up to eight replacements, each made of three bytes from the end:
    // where, how long, and which text.
    static const QString values[] = {QString(),
                                     QStringLiteral("Ann"),
                                     QStringLiteral("{\\}"),
                                     QStringLiteral("é\n\t€👍"),
                                     QStringLiteral("5 "),
                                     QStringLiteral("\r\u0001"),
                                     QStringLiteral("<uuid>"),
                                     QStringLiteral("a\\b0 ")};
    for (int step = 0; step < 8 && input.size() >= 3 * (step + 1); ++step) {
        const qsizetype size = replacer->text().size();
        if (size == 0)
            break;
        const auto byte = [&](int back) { return uchar(input.at(input.size() - 1 - 3 * step - back)); };
        const qsizetype from = byte(0) * size / 256;
        const qsizetype to = std::min(size, from + 1 + byte(1) % 8);
        replacer->replace(from, to, values[byte(2) % std::size(values)]);
        QVFuzz::check(QVPlainTextFromRTF(replacer->rtf()) == replacer->text(), "the document reads back as the text");
    }
    return 0;
}

} // namespace zinnor

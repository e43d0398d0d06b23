// Adding a line to an RTF document: any bytes as the document, a line the
// last byte picks, at the start or the end. What is written keeps every
// byte of the document in order around the one inserted piece, and can
// itself take a further line (its braces still balance).
#include "FuzzSupport.h"
#include "QVZRTextInsertion.h"

namespace zinnor {

namespace {

void checkInsertion(const QByteArray &document, const QString &lines, bool atStart)
{
    const std::optional<QByteArray> written = QVZRRTFWithInsertedLines(document, lines, atStart);
    if (!written)
        return;
    const qsizetype added = written->size() - document.size();
    QVFuzz::check(added > 0, "the line is added");
    qsizetype prefix = 0;
    while (prefix < document.size() && document.at(prefix) == written->at(prefix))
        ++prefix;
    QVFuzz::check(written->mid(prefix + added) == document.mid(prefix), "the document's bytes stay as they were");
    QVFuzz::check(QVZRRTFWithInsertedLines(*written, lines, atStart).has_value(), "the result is a document");
}

} // namespace

int fuzzRTFInsertion(const uint8_t *data, size_t size)
{
    static const QString lines[] = {QStringLiteral("a\n"), QStringLiteral("{}\\\n"), QStringLiteral("é€😀\ttab\n"),
                                    QStringLiteral("\r\n\u0001x\n"), QStringLiteral("par\\par\n")};
    const QByteArray document = QVFuzz::bytes(data, size);
    const QString line = lines[size ? data[size - 1] % std::size(lines) : 0];
    checkInsertion(document, line, true);
    checkInsertion(document, line, false);
    // Plain text: the new bytes go to the end or after the byte-order mark.
    for (const bool atStart : {true, false}) {
        const std::optional<QVZRPlainTextInsertion> insertion = QVZRInsertionIntoPlainText(document, line, atStart);
        if (insertion)
            QVFuzz::check(insertion->offset >= 0 && insertion->offset <= (atStart ? 4 : document.size())
                              && !insertion->bytes.isEmpty(),
                          "the new text goes to its place");
    }
    return 0;
}

} // namespace zinnor

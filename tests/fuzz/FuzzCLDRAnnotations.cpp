// The locale data's annotation and main files as Glimsett reads them: any
// bytes end the read, a keyword list never holds an empty or repeated
// keyword, and no inheritance mark is taken for a value.
#include "FuzzSupport.h"
#include "QVZREmojiData.h"

#include <QSet>

namespace zinnor {

int fuzzCLDRAnnotations(const uint8_t *data, size_t size)
{
    const QByteArray bytes = QVFuzz::bytes(data, size);
    QHash<QString, QVZREmojiData::Annotation> table;
    QVZREmojiData::addAnnotations(bytes, table);
    for (const QVZREmojiData::Annotation &annotation : std::as_const(table)) {
        QVFuzz::check(annotation.name != QStringLiteral("↑↑↑"), "an inheritance mark is no name");
        QVFuzz::check(QSet<QString>(annotation.keywords.cbegin(), annotation.keywords.cend()).size()
                          == annotation.keywords.size(),
                      "keywords are each listed once");
        for (const QString &keyword : annotation.keywords)
            QVFuzz::check(!keyword.isEmpty() && keyword == keyword.trimmed(), "a keyword is trimmed and not empty");
    }
    for (const QString &label : QVZREmojiData::parseCharacterLabels(bytes))
        QVFuzz::check(!label.isEmpty(), "a character label is not empty");
    return 0;
}

} // namespace zinnor

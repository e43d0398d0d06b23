// ".strings" tables of bundles: a table that parsed is written entry by entry
// and parses again to the same table.
#include "FuzzSupport.h"
#include "QVStringsFile.h"

namespace zinnor {

int fuzzStringsFile(const uint8_t *data, size_t size)
{
    const QByteArray input = QVFuzz::bytes(data, size);
    QVError error;
    const QHash<QString, QString> table = QVStringsFile::parse(input, QStringLiteral("Fuzz.strings"), &error);
    if (error) {
        QVFuzz::check(table.isEmpty(), "a table that does not parse gives no entries");
        return 0;
    }
    QString written;
    for (auto it = table.cbegin(); it != table.cend(); ++it)
        written += QVStringsFile::formatEntry(it.key(), it.value());
    QVError readError;
    const QHash<QString, QString> again = QVStringsFile::parse(written.toUtf8(), QString(), &readError);
    QVFuzz::check(!readError, "written entries parse again");
    QVFuzz::check(again == table, "written entries parse again to the same table");
    return 0;
}

} // namespace zinnor

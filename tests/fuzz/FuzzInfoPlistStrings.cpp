// The texts of a language, whatever characters they hold, are written to
// "InfoPlist.strings" so that reading the file gives the same texts back.
#include "FuzzSupport.h"
#include "QVStringsFile.h"
#include "QVZREditableComponentLocalization.h"

#include <QDir>

namespace zinnor {

int fuzzInfoPlistStrings(const uint8_t *data, size_t size)
{
    // The input is the seven texts, separated by NUL bytes; a missing one is
    // not set.
    const QList<QByteArray> parts = QVFuzz::bytes(data, size).split('\0');
    const QString root = QVFuzz::scratchPath(QStringLiteral("InfoPlistStrings"));
    QDir(root).removeRecursively();
    QVZREditableComponentLocalization localization(root, QStringLiteral("de"));
    const QStringList &keys = QVZREditableComponentLocalization::keys();
    QHash<QString, QString> expected;
    for (qsizetype i = 0; i < keys.size() && i < parts.size(); ++i) {
        QString text = QString::fromUtf8(parts.at(i));
        if (text.isNull())
            text = QStringLiteral("");
        localization.setText(keys.at(i), text);
        expected.insert(keys.at(i), text);
    }
    QVFuzz::check(localization.saveWithRoot(root), "the texts are written");
    QVError error;
    const QString file = localization.filePathWithRoot(root);
    const QHash<QString, QString> read = QVStringsFile::readFile(file, &error);
    QVFuzz::check(error.isNull(), "the written file reads");
    QVFuzz::check(read == expected, "the file reads back to the same texts");
    QVZREditableComponentLocalization again(root, QStringLiteral("de"));
    for (const QString &key : keys)
        QVFuzz::check(again.text(key) == (expected.contains(key) ? expected.value(key) : QString()),
                      "a new localization reads the same texts");
    return 0;
}

} // namespace zinnor

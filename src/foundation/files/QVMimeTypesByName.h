// The MIME type of files by their names alone, exactly as
// QMimeDatabase::mimeTypeForFile(path, QMimeDatabase::MatchExtension) gives
// it, for a walk that asks it of thousands of files: the database tries
// every literal and complex name pattern it knows on each name, while most
// names are matched by their last extension only ("*.jpg"). Such a name's
// answer is kept per extension (as written: some patterns are case
// sensitive) and given again for the next name with that extension.
//
// A name is answered from what is kept only when none of the database's
// other patterns (whole names such as "makefile", several extensions such as
// "*.tar.gz", wildcards such as "readme*" or "*.[1-9]") can match it, and
// when it has a stem before its extension; every other name goes to the
// database. The other patterns come from the "globs2" files that the
// database tool writes beside each "mime.cache"; where the database is not
// made of such folders alone (a folder without them, or the built-in
// database), nothing is kept and every name goes to the database.
//
// Make one for a walk and drop it after: it does not notice the database
// changing while it lives. One thread at a time.
#pragma once

#include <QByteArray>
#include <QHash>
#include <QMimeDatabase>
#include <QMimeType>
#include <QRegularExpression>
#include <QString>
#include <QStringList>
#include <optional>

namespace zinnor {

class QVMimeTypesByName
{
public:
    QVMimeTypesByName();

    // What mimeTypeForFile(path, MatchExtension) answers.
    QMimeType mimeTypeForFile(const QString &path);

    // Whether answers are kept at all (the database is made of folders
    // whose patterns could be read).
    bool keepsAnswers() const { return m_otherPatterns.has_value(); }

    // The patterns of a "globs2" file ("weight:type:pattern[:flags]" lines,
    // "#" comments) that are not a plain last extension ("*.jpg"); nothing
    // when the text is no such file.
    static std::optional<QStringList> otherPatternsOfGlobs(const QByteArray &text);

private:
    QMimeDatabase m_database;
    // Null when nothing is kept.
    std::optional<QRegularExpression> m_otherPatterns;
    QHash<QString, QMimeType> m_byExtension;
};

} // namespace zinnor

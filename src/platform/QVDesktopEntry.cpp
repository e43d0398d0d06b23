/*
 * Turns the text of a desktop entry into a hash of keys and raw values, then answers queries from
 * that hash. read() loads the bytes and hands them to parse(), which yields a complete entry or
 * nothing plus an error. Values keep their escapes in the hash and lose them at each query through
 * unescaped(), because listValue() must still tell an escaped semicolon from a separator.
 */
#include "QVDesktopEntry.h"

#include "QVBundle.h"
#include "QVRegularFile.h"

namespace zinnor {

namespace {

const QString DesktopEntryGroup = QStringLiteral("Desktop Entry");

// The string escapes of desktop entries; an unknown escape keeps its character.
QString unescaped(const QString &raw)
{
    if (!raw.contains(u'\\'))
        return raw;
    QString result;
    result.reserve(raw.size());
    for (qsizetype i = 0; i < raw.size(); ++i) {
        const QChar c = raw.at(i);
        // A backslash that ends the text has nothing to escape and is kept.
        if (c != u'\\' || i + 1 == raw.size()) {
            result.append(c);
            continue;
        }
        // Both halves of the pair are consumed here, so an escaped backslash cannot begin another
        // escape: a\\nb becomes a\nb with a literal backslash, not a line break.
        const QChar next = raw.at(++i);
        switch (next.unicode()) {
        case u's':
            result.append(u' ');
            break;
        case u'n':
            result.append(u'\n');
            break;
        case u't':
            result.append(u'\t');
            break;
        case u'r':
            result.append(u'\r');
            break;
        default:
            result.append(next);
            break;
        }
    }
    return result;
}

} // namespace

bool QVDesktopEntry::isDesktopEntryPath(const QString &path)
{
    // The explicit view selects the other overload; passing the string itself would call this
    // function again without end.
    return isDesktopEntryPath(QStringView(path));
}

bool QVDesktopEntry::isDesktopEntryPath(QStringView path)
{
    return path.endsWith(QLatin1String(".desktop"));
}

std::optional<QVDesktopEntry> QVDesktopEntry::read(const QString &path, QVError *error)
{
    const std::optional<QByteArray> data = QVReadRegularFile(path, MaximumFileSize, error);
    if (!data)
        return std::nullopt;
    return parse(*data, path, error);
}

std::optional<QVDesktopEntry> QVDesktopEntry::parse(const QByteArray &data, const QString &path, QVError *error)
{
    QVDesktopEntry entry;
    entry.m_path = path;
    bool inEntryGroup = false;
    bool sawEntryGroup = false;
    // The tokenizer hands out views into this string, so it must outlive the loop; keys and values
    // that are kept are copied with toString().
    const QString text = QString::fromUtf8(data);
    qsizetype lineNumber = 0;
    for (QStringView line : QStringTokenizer(text, u'\n')) {
        ++lineNumber;
        // Trimming also removes the carriage return of CRLF files, which would otherwise hide the
        // "]" that ends a header.
        line = line.trimmed();
        if (line.isEmpty() || line.startsWith(u'#'))
            continue;
        if (line.startsWith(u'[')) {
            if (!line.endsWith(u']')) {
                QVSetError(error,
                           QVError(QVFileErrorDomain, QVFileReadUnknownError,
                                   QStringLiteral("%1:%2: expected \"]\" at the end of a group header")
                                       .arg(path)
                                       .arg(lineNumber)));
                return std::nullopt;
            }
            // The entry group comes first; later groups (actions) are not ours.
            if (sawEntryGroup)
                break;
            // A line that passed both bracket tests has at least two characters, so the slice
            // stays in range. The inside is compared exactly, blanks and case included.
            inEntryGroup = line.sliced(1, line.size() - 2) == DesktopEntryGroup;
            sawEntryGroup = inEntryGroup;
            continue;
        }
        if (!inEntryGroup)
            continue;
        // Only the first "=" separates: "Exec=env A=1 app" has the value "env A=1 app". A result
        // of 0 means an empty key, -1 no separator.
        const qsizetype equals = line.indexOf(u'=');
        if (equals <= 0)
            continue; // not a key: ignored, as the menus do
        const QString key = line.first(equals).trimmed().toString();
        if (!entry.m_values.contains(key)) // the first of repeated keys counts
            entry.m_values.insert(key, line.sliced(equals + 1).trimmed().toString());
    }
    // Empty input ends here too, whereas an entry group without any keys is accepted and gives an
    // entry with no values.
    if (!sawEntryGroup) {
        QVSetError(error,
                   QVError(QVFileErrorDomain, QVFileReadUnknownError,
                           QStringLiteral("%1: no \"[Desktop Entry]\" group").arg(path)));
        return std::nullopt;
    }
    return entry;
}

QString QVDesktopEntry::value(const QString &key) const
{
    const auto it = m_values.constFind(key);
    return it == m_values.cend() ? QString() : unescaped(*it);
}

QString QVDesktopEntry::rawValue(const QString &key) const
{
    return m_values.value(key);
}

// Walks the preferred languages in order and tries two keys for each. With "de-DE" first, Name
// looks for "Name[de_DE]", then "Name[de]". With "en-US" before "de-DE", a file that has only
// "Name[de]" gives the untranslated name, since the loop stops after English.
QString QVDesktopEntry::localizedValue(const QString &key) const
{
    for (const QString &language : QVBundle::preferredLanguages()) {
        // "de-DE" is the locale "de_DE"; its bare language "de" comes next.
        QString locale = language;
        locale.replace(u'-', u'_');
        const QString bare = locale.section(u'_', 0, 0);
        for (const QString &candidate : {locale, bare}) {
            const auto it = m_values.constFind(key + u'[' + candidate + u']');
            if (it != m_values.cend())
                return unescaped(*it);
        }
        // The untranslated value is English by convention: a preferred
        // English comes before any later language.
        if (bare.compare(QLatin1String("en"), Qt::CaseInsensitive) == 0)
            break;
    }
    return value(key);
}

bool QVDesktopEntry::hasLocalizedValues(const QString &key) const
{
    // The bracket belongs to the prefix so that a longer key, such as "NameExtra[de]", does not
    // count for "Name".
    const QString prefix = key + u'[';
    for (auto it = m_values.cbegin(); it != m_values.cend(); ++it) {
        if (it.key().startsWith(prefix))
            return true;
    }
    return false;
}

QStringList QVDesktopEntry::listValue(const QString &key) const
{
    const auto it = m_values.constFind(key);
    if (it == m_values.cend())
        return {};
    QStringList result;
    QString current;
    const QString &raw = *it;
    for (qsizetype i = 0; i < raw.size(); ++i) {
        const QChar c = raw.at(i);
        // Escapes are taken as pairs, so in "\\;" the second backslash is used up and the
        // semicolon still separates.
        if (c == u'\\' && i + 1 < raw.size()) {
            // "\;" is a semicolon inside a piece; other escapes stay for unescaped().
            const QChar next = raw.at(++i);
            if (next == u';')
                current.append(next);
            else
                current.append(c).append(next);
        } else if (c == u';') {
            // Each piece is unescaped only after the split. The raw text "a\;b;;c" gives "a;b" and
            // "c".
            if (!current.isEmpty())
                result.append(unescaped(current));
            current.clear();
        } else {
            current.append(c);
        }
    }
    // The last piece needs no closing semicolon; with one, current is already empty here.
    if (!current.isEmpty())
        result.append(unescaped(current));
    return result;
}

bool QVDesktopEntry::boolValue(const QString &key) const
{
    // The comparison is case-sensitive, so "True" and "1" count as false.
    return value(key) == QLatin1String("true");
}

bool QVDesktopEntry::isApplication() const
{
    if (type() != QLatin1String("Application"))
        return false;
    // Trimmed again although parse() trimmed the raw text: an "\s" escape turns into a blank only
    // in value().
    return !exec().trimmed().isEmpty() || boolValue(QStringLiteral("DBusActivatable"));
}

QString QVDesktopEntry::executableProgram() const
{
    // exec() has already resolved the string escapes, so what follows handles only the quoting
    // layer. A file's "a\\$b" arrives as "a\$b" and comes out as a$b.
    const QString line = exec().trimmed();
    if (line.isEmpty())
        return QString();
    if (line.startsWith(u'"')) {
        // A quoted program: inside the quotes \" \` \$ \\ are escapes.
        QString program;
        // Reading stops at the closing quote, or at the end of the line if there is none: "/opt/My
        // App/run" in quotes followed by %U gives /opt/My App/run.
        for (qsizetype i = 1; i < line.size(); ++i) {
            const QChar c = line.at(i);
            if (c == u'\\' && i + 1 < line.size()) {
                program.append(line.at(++i));
            } else if (c == u'"') {
                break;
            } else {
                program.append(c);
            }
        }
        return program;
    }
    // Unquoted, the program ends at the first blank, so "env A=1 app" gives "env".
    return line.section(u' ', 0, 0);
}

} // namespace zinnor

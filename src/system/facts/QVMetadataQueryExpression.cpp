/*
 * Turns the text of a query, or the elements of a saved search document, into a list of terms, and
 * turns that list into a SPARQL statement plus the values bound to it. QueryReader moves one
 * position through the string, and the first thing it cannot read ends the whole parse. Both
 * sources pass their content types through addContentType(), so they accept the same spellings.
 * statement() and parameters() walk the same terms separately and agree only through the names
 * they build from the indexes, so a change to the naming in one needs the same change in the
 * other.
 */
#include "QVMetadataQueryExpression.h"

#include "QVDesktopSearch.h"
#include "QVOutsideXmlReader.h"

#include <QHash>
#include <QRegularExpression>
#include <QUrl>

namespace zinnor {

namespace {

// The type identifiers that queries name, as content types of this system.
struct TypeMapping
{
    const char *identifier;
    const char *mimeType;
    // True when mimeType is only the start of a type, so "image/" covers "image/png"; false when
    // the whole type has to be equal.
    bool prefix;
};
constexpr TypeMapping typeMappings[] = {
    {"com.apple.application", "application/x-desktop", false},
    {"com.apple.application-bundle", "application/x-desktop", false},
    {"public.folder", "inode/directory", false},
    {"public.image", "image/", true},
    {"public.movie", "video/", true},
    {"public.video", "video/", true},
    {"public.audio", "audio/", true},
    {"public.text", "text/", true},
    {"public.plain-text", "text/plain", false},
    {"public.html", "text/html", false},
    {"com.adobe.pdf", "application/pdf", false},
};

// Reads the comparisons of a query string one after another.
class QueryReader
{
public:
    explicit QueryReader(const QString &query)
        : m_query(query)
    { }

    // Alternates between a term and "&&" until the string ends right after a term. An empty query
    // and one ending in "&&" are both refused, because readTerm() then finds no attribute. The
    // expression is handed out only when everything was read, never with just the terms before the
    // mistake.
    std::optional<QVMetadataQueryExpression> read(QString *error)
    {
        QVMetadataQueryExpression expression;
        for (;;) {
            std::optional<QVMetadataQueryTerm> term = readTerm();
            if (!term)
                break;
            expression.terms.append(*term);
            skipSpaces();
            if (atEnd())
                return expression;
            if (!m_query.mid(m_at).startsWith(QLatin1String("&&"))) {
                fail(QStringLiteral("expected \"&&\" or the end"));
                break;
            }
            m_at += 2;
        }
        // Positions count from 0 and the message counts columns from 1, so an unknown attribute at
        // the very start is reported at column 1.
        if (error)
            *error = QStringLiteral("column %1: %2").arg(m_errorAt + 1).arg(m_error);
        return std::nullopt;
    }

private:
    bool atEnd() const { return m_at >= m_query.size(); }
    void skipSpaces()
    {
        while (!atEnd() && m_query.at(m_at).isSpace())
            ++m_at;
    }
    void fail(const QString &what)
    {
        // Keeps the first failure and the position it happened at. Callers that want the message
        // to point at something already read set m_at back before calling this.
        if (m_error.isEmpty()) {
            m_error = what;
            m_errorAt = m_at;
        }
    }

    std::optional<QVMetadataQueryTerm> readTerm()
    {
        skipSpaces();
        const qsizetype attributeAt = m_at;
        // The "*" is accepted here because it is itself an attribute name, the one for text. An
        // opening parenthesis stops the scan at once and leaves the attribute empty, which is how
        // grouping gets refused.
        while (!atEnd() && (m_query.at(m_at).isLetterOrNumber() || m_query.at(m_at) == u'*' || m_query.at(m_at) == u'_'))
            ++m_at;
        const QString attribute = m_query.mid(attributeAt, m_at - attributeAt);
        if (attribute.isEmpty()) {
            fail(QStringLiteral("expected an attribute"));
            return std::nullopt;
        }
        skipSpaces();
        // The two-character operator has to be tried first: a match on "=" alone would leave the
        // second "=" to be read as the start of the value. "!=" matches neither form and ends in
        // the failure below.
        if (m_query.mid(m_at).startsWith(QLatin1String("==")))
            m_at += 2;
        else if (m_query.mid(m_at).startsWith(u'='))
            m_at += 1;
        else {
            fail(QStringLiteral("expected \"==\""));
            return std::nullopt;
        }
        skipSpaces();
        const qsizetype valueAt = m_at;
        // Nothing means the value could not be read and the error is already set. A quoted value
        // with no characters is still a value, and each kind of term below decides what to do with
        // it.
        std::optional<QString> value = readValue();
        if (!value)
            return std::nullopt;

        QVMetadataQueryTerm term;
        if (attribute == u"kMDItemFSName" || attribute == u"kMDItemDisplayName") {
            term.kind = QVMetadataQueryTerm::Kind::name;
            term.values = {QVMetadataQueryExpression::namePattern(*value)};
        } else if (attribute == u"kMDItemContentType" || attribute == u"kMDItemContentTypeTree") {
            term.kind = QVMetadataQueryTerm::Kind::contentType;
            if (!QVMetadataQueryExpression::addContentType(*value, term)) {
                // Reading the value moved the position past it; going back makes the reported
                // column that of the value.
                m_at = valueAt;
                fail(QStringLiteral("unknown content type \"%1\"").arg(*value));
                return std::nullopt;
            }
        } else if (attribute == u"*" || attribute == u"kMDItemTextContent") {
            QString text = *value;
            // Asterisks carry no meaning inside a text comparison, so "rep*" and "rep" give the
            // same term, and a value of asterisks alone is refused as having no text.
            text.remove(u'*');
            if (text.trimmed().isEmpty()) {
                m_at = valueAt;
                fail(QStringLiteral("expected a text"));
                return std::nullopt;
            }
            term.kind = QVMetadataQueryTerm::Kind::text;
            term.values = {QVDesktopSearch::trackerMatchText(text.trimmed())};
        } else {
            m_at = attributeAt;
            fail(QStringLiteral("unknown attribute \"%1\"").arg(attribute));
            return std::nullopt;
        }
        return term;
    }

    // A quoted value (backslash escapes a character) with its comparison
    // letters after it ("cdw": the comparison ignores case anyway), or a
    // bare word.
    std::optional<QString> readValue()
    {
        QString value;
        if (!atEnd() && m_query.at(m_at) == u'"') {
            ++m_at;
            for (;;) {
                if (atEnd()) {
                    fail(QStringLiteral("the value's quote is not closed"));
                    return std::nullopt;
                }
                QChar c = m_query.at(m_at++);
                if (c == u'"')
                    break;
                if (c == u'\\') {
                    // A backslash as the last character escapes nothing; going round the loop
                    // again reaches the end check, which reports the unclosed quote.
                    if (atEnd())
                        continue;
                    c = m_query.at(m_at++);
                }
                value.append(c);
            }
            // Takes any run of these three letters in any order. Another letter stays unread, and
            // read() then refuses it because it is not "&&".
            while (!atEnd() && QStringView(u"cdw").contains(m_query.at(m_at)))
                ++m_at;
            return value;
        }
        // The word ends before operators and parentheses without consuming them, so in a=b||c the
        // value is b and read() refuses the "||" that follows.
        while (!atEnd() && !m_query.at(m_at).isSpace() && m_query.at(m_at) != u'&' && m_query.at(m_at) != u'|'
               && m_query.at(m_at) != u'(' && m_query.at(m_at) != u')' && m_query.at(m_at) != u'"')
            value.append(m_query.at(m_at++));
        if (value.isEmpty()) {
            fail(QStringLiteral("expected a value"));
            return std::nullopt;
        }
        return value;
    }

    // A reference, not a copy: the string must outlive the reader. parse() meets this by using the
    // reader within a single statement.
    const QString &m_query;
    qsizetype m_at = 0;
    QString m_error;
    qsizetype m_errorAt = 0;
};

// The inverse of the unescaping in readValue(): a"b becomes "a\"b". Backslashes are doubled first,
// since doing it after the quotes would also double the backslashes added for them.
QString quoted(const QString &value)
{
    QString escaped = value;
    escaped.replace(u'\\', QStringLiteral("\\\\"));
    escaped.replace(u'"', QStringLiteral("\\\""));
    return u'"' + escaped + u'"';
}

} // namespace

std::optional<QVMetadataQueryExpression> QVMetadataQueryExpression::parse(const QString &query, QString *error)
{
    return QueryReader(query).read(error);
}

// Appends to the term and leaves its kind alone, so repeated calls gather alternatives in one
// term. Each success adds one entry to values and one to prefixes, which keeps the two lists
// parallel; a refusal adds nothing. Identifiers from the table are compared exactly, including
// case.
bool QVMetadataQueryExpression::addContentType(const QString &type, QVMetadataQueryTerm &term)
{
    for (const TypeMapping &mapping : typeMappings) {
        if (type == QLatin1String(mapping.identifier)) {
            term.values.append(QString::fromLatin1(mapping.mimeType));
            term.prefixes.append(mapping.prefix);
            return true;
        }
    }
    static const QRegularExpression mimeType(QStringLiteral("^[A-Za-z0-9][A-Za-z0-9!#$&^_.+-]*/([A-Za-z0-9!#$&^_.+-]+|\\*)$"));
    if (!mimeType.match(type).hasMatch())
        return false;
    const bool prefix = type.endsWith(u'*');
    term.values.append(prefix ? type.chopped(1) : type.toLower());
    term.prefixes.append(prefix);
    return true;
}

QString QVMetadataQueryExpression::namePattern(const QString &wildcards)
{
    // Splitting comes before escaping, otherwise the asterisks would be escaped as well. "*.png"
    // splits into an empty part and ".png" and becomes ^.*\.png$, where the anchors make the
    // pattern cover the whole name.
    QStringList parts = wildcards.split(u'*');
    for (QString &part : parts)
        part = QRegularExpression::escape(part);
    return u'^' + parts.join(QStringLiteral(".*")) + u'$';
}

QByteArray QVMetadataQueryExpression::statement(qsizetype scopeCount) const
{
    QByteArray where = "  ?file a nfo:FileDataObject ; nie:url ?url ; nfo:fileName ?name .\n";
    for (qsizetype i = 0; i < terms.size(); ++i) {
        const QVMetadataQueryTerm &term = terms.at(i);
        // The term's index goes into its parameter and variable names, so two terms of the same
        // kind do not share a variable. Name and text terms refer to value 0 only and therefore
        // need exactly one value.
        const QByteArray n = QByteArray::number(i);
        switch (term.kind) {
        case QVMetadataQueryTerm::Kind::name:
            where += "  FILTER (REGEX(?name, ~t" + n + "_0, \"i\"))\n";
            break;
        case QVMetadataQueryTerm::Kind::text:
            // The match is the file (its name) or what the file stores
            // (a document's title and text).
            where += "  { ?file fts:match ~t" + n + "_0 } UNION { ?match" + n + " fts:match ~t" + n
                + "_0 ; nie:isStoredAs ?file }\n";
            break;
        case QVMetadataQueryTerm::Kind::contentType: {
            QByteArray alternatives;
            for (qsizetype v = 0; v < term.values.size(); ++v) {
                const QByteArray parameter = "~t" + n + '_' + QByteArray::number(v);
                // value() gives false past the end of the list, so an entry without a prefix flag
                // is compared as a whole type. For "public.image" as the second term this yields
                // STRSTARTS(?mime1, ~t1_0).
                alternatives += (v ? " || " : "")
                    + (term.prefixes.value(v) ? "STRSTARTS(?mime" + n + ", " + parameter + ')'
                                              : "?mime" + n + " = " + parameter);
            }
            where += "  ?content" + n + " nie:isStoredAs ?file ; nie:mimeType ?mime" + n + " .\n  FILTER ("
                + (alternatives.isEmpty() ? QByteArray("false") : alternatives) + ")\n";
            break;
        }
        }
    }
    // Without scopes there is no filter and the whole index is searched. With several, a file
    // inside any one of them matches. The comparison is on plain text, so it is the "/" at the end
    // of a scope that keeps "/a/b/" from matching "/a/bc".
    if (scopeCount > 0) {
        QByteArray scopes;
        for (qsizetype i = 0; i < scopeCount; ++i)
            scopes += (i ? " || " : "") + QByteArray("STRSTARTS(?url, ~scope") + QByteArray::number(i) + ')';
        where += "  FILTER (" + scopes + ")\n";
    }
    // One file can match through both halves of a text term's UNION; DISTINCT lists it once.
    return "SELECT DISTINCT ?url WHERE {\n" + where + "}\nORDER BY ?url\n";
}

QList<QPair<QByteArray, QString>> QVMetadataQueryExpression::parameters(const QStringList &scopeURLs) const
{
    // Names are given without the "~" of the statement. A name term, a type term with two types
    // and one scope give t0_0, t1_0, t1_1 and scope0. The number of URLs must equal the scopeCount
    // given to statement().
    QList<QPair<QByteArray, QString>> parameters;
    for (qsizetype i = 0; i < terms.size(); ++i) {
        for (qsizetype v = 0; v < terms.at(i).values.size(); ++v)
            parameters.append({"t" + QByteArray::number(i) + '_' + QByteArray::number(v), terms.at(i).values.at(v)});
    }
    for (qsizetype i = 0; i < scopeURLs.size(); ++i)
        parameters.append({"scope" + QByteArray::number(i), scopeURLs.at(i)});
    return parameters;
}

QString QVSavedSearch::queryString() const
{
    QStringList parts;
    if (!text.trimmed().isEmpty())
        parts.append(QStringLiteral("* == ") + quoted(text.trimmed() + u'*') + QStringLiteral("cdw"));
    // Comparisons can only be joined by "&&", which would demand every type at once, so only a
    // lone type is written here; expression() carries the full list.
    if (mimeTypes.size() == 1)
        parts.append(QStringLiteral("kMDItemContentType == ") + quoted(mimeTypes.first()));
    return parts.join(QStringLiteral(" && "));
}

QVMetadataQueryExpression QVSavedSearch::expression() const
{
    QVMetadataQueryExpression expression;
    if (!text.trimmed().isEmpty())
        expression.terms.append(
            {QVMetadataQueryTerm::Kind::text, {QVDesktopSearch::trackerMatchText(text.trimmed())}, {}});
    // All types go into one term, where any of them may match; a term for each would require a
    // file to have them all.
    QVMetadataQueryTerm types{QVMetadataQueryTerm::Kind::contentType, {}, {}};
    for (const QString &type : mimeTypes)
        QVMetadataQueryExpression::addContentType(type, types);
    // A type term without values becomes FILTER (false) in the statement and would empty the
    // results of a search by text alone.
    if (!types.values.isEmpty())
        expression.terms.append(types);
    return expression;
}

std::optional<QVSavedSearch> QVSavedSearch::fromXML(const QByteArray &document)
{
    QVOutsideXmlReader reader(document);
    if (!reader.readNextStartElement() || reader.name() != u"query")
        return std::nullopt;
    QVSavedSearch search;
    const auto addType = [&search](const QString &type) {
        // The probe is thrown away; it only serves to test the type. An unknown type is dropped
        // and the rest of the search is kept.
        QVMetadataQueryTerm probe;
        if (QVMetadataQueryExpression::addContentType(type.trimmed(), probe))
            search.mimeTypes.append(type.trimmed());
    };
    while (reader.readNextStartElement()) {
        if (reader.name() == u"text") {
            search.text = reader.readElementText();
        } else if (reader.name() == u"location") {
            const QUrl url(reader.readElementText().trimmed());
            // Remote locations and relative paths are left out without failing the search.
            if (url.isLocalFile() && url.toLocalFile().startsWith(u'/'))
                search.locations.append(url.toLocalFile());
        } else if (reader.name() == u"mimetype") {
            addType(reader.readElementText());
        } else if (reader.name() == u"mimetypes") {
            while (reader.readNextStartElement()) {
                if (reader.name() == u"mimetype")
                    addType(reader.readElementText());
                else
                    reader.skipCurrentElement();
            }
        } else {
            // Skipping consumes the unknown element with its children. Otherwise a nested "text"
            // would be taken for the query's own, and the element's end tag would end the loop
            // early.
            reader.skipCurrentElement();
        }
    }
    // The loop also ends on malformed XML, so the error is checked before the partly filled search
    // is used. A location alone is not a search: a text or a known type is needed.
    if (reader.hasError() || (search.text.trimmed().isEmpty() && search.mimeTypes.isEmpty()))
        return std::nullopt;
    return search;
}

} // namespace zinnor

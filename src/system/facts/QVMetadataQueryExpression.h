// What a metadata query asks for, read from its query string or from a
// saved search of the desktop's file manager, and the statement that asks
// the desktop's file indexer for it.
//
// A query string is a conjunction of comparisons, "attribute == value"
// joined by "&&", as saved searches and the query rules write them:
//   kMDItemContentTypeTree == "public.image" && kMDItemFSName == "*.png"c
// The attributes understood are the file name (kMDItemFSName,
// kMDItemDisplayName: the value may hold "*" wildcards, compared without
// regard to case), the content type (kMDItemContentType,
// kMDItemContentTypeTree: a MIME type, "type/*", or one of the common type
// identifiers such as "public.image" and "com.apple.application") and the
// text ("*" or kMDItemTextContent: a word of the file's name, title or text
// starting with the value). Anything else — another attribute, "||",
// parentheses, "!=" — is refused with a message saying where: the query then
// has no results rather than other ones.
//
// The statement only ever holds fixed text; every value reaches the indexer
// as a bound parameter (~t0, ~t1…, the scopes as ~scope0…), so no query
// string or saved search can change what the statement does.
#pragma once

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>
#include <optional>

namespace zinnor {

struct QVMetadataQueryTerm
{
    enum class Kind { name, contentType, text };
    Kind kind = Kind::name;
    // name: the pattern as a regular expression; text: the full-text match;
    // contentType: the MIME types, any of which matches.
    QStringList values;
    // contentType: whether values[i] is a prefix ("image/") or a whole type.
    QList<bool> prefixes;
    bool operator==(const QVMetadataQueryTerm &other) const = default;
};

struct QVMetadataQueryExpression
{
    QList<QVMetadataQueryTerm> terms;

    // The expression of a query string; nothing, with the error set to what
    // is wrong and where, when it is not one this system understands.
    static std::optional<QVMetadataQueryExpression> parse(const QString &query, QString *error = nullptr);
    // The content types a type identifier or MIME type stands for (see the
    // header comment); false when it is none of them.
    static bool addContentType(const QString &type, QVMetadataQueryTerm &term);
    // The regular expression of a file-name pattern with "*" wildcards.
    static QString namePattern(const QString &wildcards);

    // The statement over scopeCount folder scopes: one column, the result's
    // URL. Its parameters are those of parameters().
    QByteArray statement(qsizetype scopeCount) const;
    // The statement's parameters and their values, the scopes (file URLs
    // ending in "/") last.
    QList<QPair<QByteArray, QString>> parameters(const QStringList &scopeURLs) const;

    bool operator==(const QVMetadataQueryExpression &other) const = default;
};

// A saved search of the desktop's file manager (GNOME Files' ".savedSearch",
// an XML "query" document with its text, location and content types).
struct QVSavedSearch
{
    QString text;
    QStringList locations; // paths
    QStringList mimeTypes;
    // The query string that says the same (for display and for the query's
    // own reading).
    QString queryString() const;
    QVMetadataQueryExpression expression() const;

    // The saved search in the document; nothing when it is none.
    static std::optional<QVSavedSearch> fromXML(const QByteArray &document);
};

} // namespace zinnor

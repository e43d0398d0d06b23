// A parsed command URL, scheme:command/subcommand?query, with or without "//"
// after the colon: the whole string, the command, the subcommand, the
// undecoded query and the decoded arguments. The one parser of "x-zinnor"
// URLs: the URL dispatcher, item URLs and the command URLs that scripts ask
// the application to open all pass through it.
//
// The parser is purely textual: the scheme is neither checked nor kept, the
// command and subcommand are not decoded, and every string with a colon
// parses. Query values are percent-decoded (after "+" became a space, when
// asked); keys are kept as written. A key ending in "]" ("tag[]", "tag[x]",
// "tag]") collects its values in a list under the name before its last "["
// (or without its final "]"); other keys keep their last value, and a value
// whose escapes do not decode removes its key.
#pragma once

#include <QString>
#include <QUrl>
#include <QVariantMap>
#include <optional>

namespace zinnor {

class QVCommandURL
{
public:
    // The parsed URL, or nothing when the string holds no colon.
    static std::optional<QVCommandURL> commandURLWithString(const QString &string, bool convertPlusToSpace = false);

    // The string the URL was made from; also its description.
    const QString &URLString() const { return m_URLString; }
    const QString &description() const { return m_URLString; }
    // The text after the start up to the first "/" or "?"; null when empty.
    const QString &command() const { return m_command; }
    // The text after the command's "/" up to the "?", further slashes
    // included; null when there is no "/" or nothing follows it.
    const QString &subcommand() const { return m_subcommand; }
    // The text after the first "?", undecoded; null without a "?", empty when
    // the "?" ends the URL.
    const QString &query() const { return m_query; }
    // Key to QString, or to QStringList for keys written with brackets; empty
    // when there is no query or it yields no entry.
    const QVariantMap &arguments() const { return m_arguments; }

    // A URL for the decoded string that has a host wherever that can be
    // arranged: "x-zinnor:command/sub" becomes "x-zinnor://command/sub", whose
    // host is the command (lower-cased, as hosts are). Invalid when the
    // escapes do not decode or neither form parses.
    QUrl URLRepresentation() const;

private:
    QVCommandURL() = default;

    QString m_URLString;
    QString m_command;
    QString m_subcommand;
    QString m_query;
    QVariantMap m_arguments;
};

} // namespace zinnor

// The message a second start of zinnor hands to the running one: the files
// and URLs it was given to open, or a request to show the window again
// ("reopen", when it was given nothing). It travels as one binary property
// list, a dictionary {"kind": "open" | "reopen", "files": [absolute paths],
// "urls": [strings]}, behind a four-byte big-endian length, at most
// maximumSize bytes. The receiver reads it as outside data: anything else is
// refused, and paths are checked again where they are used.
#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <optional>

struct QVZRHandOffMessage
{
    enum class Kind { Open, Reopen };

    // The largest message accepted, and the most entries of each list.
    static constexpr qsizetype maximumSize = 256 * 1024;
    static constexpr qsizetype maximumEntries = 1000;

    Kind kind = Kind::Reopen;
    // Absolute, clean paths of existing files.
    QStringList files;
    QStringList urls;

    // The message of the command line's arguments (program name excluded):
    // an argument with a URL scheme ("x-zinnor:", "https:", "file:", …) is a
    // URL, any other a path taken from the folder; nothing given asks to
    // reopen. Nothing when a path does not exist (error says which).
    static std::optional<QVZRHandOffMessage> fromArguments(const QStringList &arguments, const QString &folder,
                                                           QString *error = nullptr);

    // The message as sent: length and property list. Empty when too large
    // (more than maximumEntries in a list, or more than maximumSize bytes).
    QByteArray encode() const;
    // The message of a property list (without its length); nothing for
    // anything else than a message of this form (error says why).
    static std::optional<QVZRHandOffMessage> decode(const QByteArray &data, QString *error = nullptr);
};

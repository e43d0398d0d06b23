// The message a second start of zinnor hands to the running one: the files
// and URLs it was given to open, a request to show the window again
// ("reopen", when it was given nothing), or files or text sent to Zinnor
// ("zinnor --send-to FILE…", or the text on standard input without files),
// or a request to show the settings window ("zinnor --settings[=TAB]").
// It travels as one binary property list, a dictionary {"kind": "open" |
// "reopen" | "sendTo" | "settings", "files": [absolute paths], "urls":
// [strings], "text": string, "tab": string}, behind a four-byte big-endian
// length, at most maximumSize bytes.
// The receiver reads it as outside data: anything else is refused (a string
// that is empty or holds a NUL character among them), and paths are checked
// again where they are used.
#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

namespace zinnor {

struct QVZRHandOffMessage
{
    enum class Kind { Open, Reopen, SendTo, Settings };

    // The option that sends files or text to Zinnor.
    static QString sendToOption() { return QStringLiteral("--send-to"); }
    // The option that shows the settings window, alone or with "=" and a tab.
    static QString settingsOption() { return QStringLiteral("--settings"); }
    // The longest tab identifier a settings message carries.
    static constexpr qsizetype maximumTabLength = 100;

    // The largest message accepted, and the most entries of each list.
    static constexpr qsizetype maximumSize = 256 * 1024;
    static constexpr qsizetype maximumEntries = 1000;

    Kind kind = Kind::Reopen;
    // Absolute, clean paths of existing files.
    QStringList files;
    QStringList urls;
    // The text sent (a send-to without files): not empty.
    QString text;
    // The settings tab to show ("advanced.x"): letters, digits and dots; may
    // be empty (the tab shown last).
    QString tab;

    // The message of the command line's arguments (program name excluded):
    // an argument with a URL scheme ("x-zinnor:", "https:", "file:", …) is a
    // URL, any other a path taken from the folder; nothing given asks to
    // reopen. Nothing when a path does not exist (error says which).
    static std::optional<QVZRHandOffMessage> fromArguments(const QStringList &arguments, const QString &folder,
                                                           QString *error = nullptr);

    // Whether the arguments ask for the settings window ("--settings" or
    // "--settings=TAB" as the first argument).
    static bool isSettings(const QStringList &arguments);
    // The settings message of those arguments; nothing (error says why) for a
    // tab of other characters than letters, digits and dots, a tab that is
    // too long, or more arguments.
    static std::optional<QVZRHandOffMessage> settingsFromArguments(const QStringList &arguments,
                                                                   QString *error = nullptr);
    // Whether a text may name a settings tab.
    static bool isTabIdentifier(const QString &tab);

    // How a "--send-to" start reads its standard input: at most the bytes
    // asked for.
    using InputReader = std::function<QByteArray(qsizetype maximumBytes)>;
    // Whether the arguments ask to send to Zinnor.
    static bool isSendTo(const QStringList &arguments);
    // The send-to message of the arguments after "--send-to": the files, made
    // absolute from the folder (a missing one is reported in error and left
    // out), or without files the text read from the input. Nothing, with the
    // exit status, when nothing is left to send (1: no file exists, no text,
    // more than one message holds) or the text is not UTF-8 (2).
    static std::optional<QVZRHandOffMessage> sendToFromArguments(const QStringList &files, const QString &folder,
                                                                 const InputReader &readInput, QString *error,
                                                                 int *exitStatus);
    // The text of standard input's bytes (without a leading byte-order
    // mark): nothing when they are no UTF-8 (or hold a NUL character, which
    // no selected text has).
    static std::optional<QString> textFromInput(const QByteArray &bytes);

    // The message as sent: length and property list. Empty when too large
    // (more than maximumEntries in a list, or more than maximumSize bytes).
    QByteArray encode() const;
    // The message of a property list (without its length); nothing for
    // anything else than a message of this form (error says why).
    static std::optional<QVZRHandOffMessage> decode(const QByteArray &data, QString *error = nullptr);
};

} // namespace zinnor

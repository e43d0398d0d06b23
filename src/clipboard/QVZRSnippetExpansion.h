// Filling in a snippet's placeholders when it is pasted, copied or dragged.
//
// Placeholders, case-sensitive, in this order of phases:
//   "<clipboard>"      the text sent to the snippet, else the clipboard's text
//   "<clipboard N>"    the N-th newest clipboard-history entry's text ("" when
//                      there is none); other inner text stays as written
//   "<date STYLE>", "<time STYLE>"  STYLE short, medium, long or full: today's
//                      date or the time in that style; any other inner text is
//                      a Unicode date pattern of the current date and time
//   "<first name>", "<last name>", "<full name>", "<uuid>" (one UUID for all)
//   "<|default>"       the cursor: the sent text when no clipboard
//                      placeholder took it, else the default text, selected
//
// Text that a phase inserts is never searched by a later phase: a clipboard
// holding "<uuid>" or "<|" is pasted as it stands. The sources of values are
// functions, so that tests can fix them.
#pragma once

#include <QDateTime>
#include <QString>
#include <QVariantMap>
#include <functional>

struct QVZRSnippetExpansionSources
{
    // The general clipboard's plain text, or "".
    std::function<QString()> clipboardString;
    // The plain text of the N-th newest history entry (1 = newest), or "".
    std::function<QString(qint64)> historyEntryString;
    std::function<QDateTime()> now;
    // "firstName", "lastName", "fullName".
    std::function<QVariantMap()> me;
    // A new UUID in its upper-case 36-character form.
    std::function<QString()> uuid;

    // The program's sources: the clipboard, the installed clipboard history,
    // the clock, the user's account name, random UUIDs.
    static QVZRSnippetExpansionSources standard();
};

struct QVZRSnippetExpansion
{
    QString string;
    // The text to select after pasting: location -1 when there is none.
    qsizetype selectionLocation = -1;
    qsizetype selectionLength = 0;
    // Whether a clipboard placeholder took the sent text.
    bool usedSentText = false;
};

// The text with its placeholders filled in; a null sentText is none.
QVZRSnippetExpansion QVZRExpandSnippetPlaceholders(const QString &text, const QString &sentText,
                                                   const QVZRSnippetExpansionSources &sources);

// The user's name from the account's full name (the GECOS field): the full
// name, its first word, and its last word when it has two or more.
QVariantMap QVZRSnippetUserName();
QVariantMap QVZRSnippetUserNameFromFullName(const QString &fullName);

// The number of characters as the user sees them (grapheme clusters): what
// arrow keys move over.
qsizetype QVZRGraphemeCount(QStringView string);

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
// Within a phase the search goes on after the text just inserted, but every
// later phase searches the whole text again, inserted text included: a
// clipboard holding "<uuid>" gets a UUID there, and a "<|" in it can be the
// cursor mark. The sources of values are functions, so that tests can fix
// them. Each replacement is also reported, so that a rich-text snippet can
// make the same ones in its document.
#pragma once

#include <QDateTime>
#include <QString>
#include <QVariantMap>
#include <functional>

namespace zinnor {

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
    // A rich-text snippet's RTF document with the same text filled in; null
    // for plain text.
    QByteArray richText;
};

// Told of every replacement in turn: the range [from, to) of the text as it
// stands at that moment, and the text put there.
using QVZRSnippetReplacementObserver = std::function<void(qsizetype from, qsizetype to, const QString &value)>;

// The text with its placeholders filled in; a null sentText is none.
QVZRSnippetExpansion QVZRExpandSnippetPlaceholders(const QString &text, const QString &sentText,
                                                   const QVZRSnippetExpansionSources &sources,
                                                   const QVZRSnippetReplacementObserver &observer = {});

// The user's name from the account's full name (the GECOS field): the full
// name, its first word, and its last word when it has two or more.
QVariantMap QVZRSnippetUserName();
QVariantMap QVZRSnippetUserNameFromFullName(const QString &fullName);

// The number of characters as the user sees them (grapheme clusters): what
// arrow keys move over.
qsizetype QVZRGraphemeCount(QStringView string);

} // namespace zinnor

/*
 * Offers, completes and runs a one-line shell command for a working folder. getInitialStringValue
 * fills the field from a process-wide template, Tab sends the field's text through completedText
 * and completePath, and the commit stores the next template and runs the text in a terminal. The
 * template is shared by the handlers of this class without a lock, so they must stay on one
 * thread. File names are compared with the disk unescaped and are shell-escaped again before they
 * enter the command text.
 */
#include "QVZRShellCommandTextInputHandler.h"

#include "QVPathExtensions.h"
#include "QVSingleLineTextField.h"
#include "QVTerminalServices.h"
#include "QVZRHabits.h"
#include "QVZRItem.h"

#include <QDir>
#include <QFileInfo>

namespace zinnor {

namespace {

// The last command, with the file name and the space before it taken out,
// and where the name stood (0: it held none).
struct CommandTemplate
{
    QString text;
    qsizetype filenamePosition = 0;
};

CommandTemplate &commandTemplate()
{
    // A function-local static outlives the single handler, which is how a command typed for one
    // file reaches the handler made for the next.
    static CommandTemplate last;
    return last;
}

// Where the word that ends at the caret begins: after the last space
// before it that is neither escaped by a backslash nor inside single quotes.
qsizetype wordStart(const QString &text, qsizetype caret)
{
    qsizetype start = 0;
    bool quoted = false;
    for (qsizetype i = 0; i < caret; ++i) {
        const QChar c = text.at(i);
        // Tested before the backslash: inside single quotes the shell takes a backslash as an
        // ordinary character.
        if (quoted) {
            quoted = c != u'\'';
        } else if (c == u'\'') {
            quoted = true;
        } else if (c == u'\\') {
            ++i;
        } else if (c == u' ') {
            start = i + 1;
        }
    }
    return start;
}

// The longest completion of the path among the entries of its folder (case
// sensitive); a single folder gets its "/". Nothing when no entry fits.
std::optional<QString> completePath(const QString &path)
{
    const qsizetype slash = path.lastIndexOf(u'/');
    // For an entry of the root folder the part before the slash is empty, which QDir would take as
    // the current folder.
    const QString folder = slash == 0 ? QStringLiteral("/") : path.left(slash);
    // Empty when the path ends in a slash; each entry of the folder then matches.
    const QString prefix = path.mid(slash + 1);
    const QStringList names
        = QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
    QStringList matches;
    for (const QString &name : names) {
        if (name.startsWith(prefix))
            matches.append(name);
    }
    if (matches.isEmpty())
        return std::nullopt;
    QString common = matches.first();
    // Cuts the first match down to what the others share: "Documents" and "Downloads" leave "Do".
    // The result is never shorter than the typed prefix, since the matches all start with it.
    for (const QString &match : std::as_const(matches)) {
        qsizetype length = 0;
        while (length < common.size() && length < match.size() && common.at(length) == match.at(length))
            ++length;
        common.truncate(length);
    }
    QString completed = (folder.endsWith(u'/') ? folder : folder + u'/') + common;
    // With the slash in place, the next Tab looks inside the folder instead of finding its name
    // again.
    if (matches.size() == 1 && QFileInfo(completed).isDir())
        completed += u'/';
    return completed;
}

} // namespace

QVZRShellCommandTextInputHandler::QVZRShellCommandTextInputHandler(const QString &directory, const QString &filename)
    : QVZRTextInputHandler(nullptr)
{
    const QFileInfo info(directory);
    // A path that does not exist is kept as given.
    m_directoryPath = info.exists() && !info.isDir() ? info.absolutePath() : directory;
    // Left null without a file; getInitialStringValue tells the two kinds of command apart by
    // that.
    if (!filename.isNull())
        m_shellEscapedFilename = shellEscapedPath(filename);
}

void QVZRShellCommandTextInputHandler::resetTemplate()
{
    commandTemplate() = CommandTemplate();
}

QVImage QVZRShellCommandTextInputHandler::iconWithSize(const QSizeF &, bool) const
{
    return QVZRItemIconImageNamed(QStringLiteral("ShellCommand"));
}

QString QVZRShellCommandTextInputHandler::textInputTitle() const
{
    const QString path = stringByAbbreviatingWithTildeInPath(m_directoryPath);
    // With fewer than three slashes no whole folder would be left out.
    if (path.count(u'/') < 3)
        return path;
    // Keeps the text up to the second slash and the last component: "/usr/local/share/doc" becomes
    // "/usr/…/doc".
    const qsizetype second = path.indexOf(u'/', path.indexOf(u'/') + 1);
    return path.left(second + 1) + QStringLiteral("…") + path.mid(path.lastIndexOf(u'/'));
}

void QVZRShellCommandTextInputHandler::getInitialStringValue(QString *string,
                                                             std::optional<QVRange> *selectedRange) const
{
    const CommandTemplate &last = commandTemplate();
    QString text;
    QVRange selection;
    if (!m_shellEscapedFilename.isNull()) {
        // Without a remembered name position the whole template goes in front of the name; an
        // empty template gives a space and the name, with the caret before the space.
        const QString first = last.filenamePosition == 0 ? last.text : last.text.left(last.filenamePosition);
        const QString rest = last.filenamePosition == 0 ? QString() : last.text.mid(last.filenamePosition);
        text = first + u' ' + m_shellEscapedFilename + rest;
        // Only the part before the name is selected, so typing replaces the command and leaves the
        // file name and what follows it.
        selection = QVRange{0, first.size()};
    } else if (last.filenamePosition == 0) {
        text = last.text;
        selection = QVRange{0, text.size()};
    } else {
        // A command made for a file means nothing without one.
        text = QStringLiteral("");
        selection = QVRange{0, 0};
    }
    if (string)
        *string = text;
    if (selectedRange)
        *selectedRange = selection;
}

quint64 QVZRShellCommandTextInputHandler::commitTextInputWithString(const QString &string, QVZRLaunchOptions options,
                                                                    QVZRItemList *)
{
    CommandTemplate &last = commandTemplate();
    last = CommandTemplate();
    bool made = false;
    if (!m_shellEscapedFilename.isEmpty()) {
        qsizetype start = string.indexOf(m_shellEscapedFilename);
        if (start >= 0) {
            qsizetype length = m_shellEscapedFilename.size();
            // The space goes with the name because getInitialStringValue puts one back in front of
            // the next name.
            if (start > 0 && string.at(start - 1) == u' ') {
                --start;
                ++length;
            }
            // "cp a.txt /tmp" is stored as "cp /tmp" with position 2; for b.txt it comes back as
            // "cp b.txt /tmp".
            last.text = string.left(start) + string.mid(start + length);
            last.filenamePosition = start;
            made = true;
        }
    }
    // Reached without a file, or when the user has changed the name in the text. The position
    // stays 0, so the command is later offered whole.
    if (!made)
        last.text = string;
    QVTerminalServices::sharedInstance().runTerminalCommand(string, m_directoryPath,
                                                             (options & QVZRLaunchOptionUseCurrentBrowserWindow) != 0);
    QVZRHabits::defaultHabits().incrementAccessCountForFeature(QStringLiteral("CommandLine"));
    return QVZRTextInputCommitDone;
}

std::optional<std::pair<QString, qsizetype>> QVZRShellCommandTextInputHandler::completedText(const QString &text,
                                                                                             qsizetype caret) const
{
    caret = std::clamp<qsizetype>(caret, 0, text.size());
    const qsizetype start = wordStart(text, caret);
    // Names on disk carry no shell escapes, so the word is unescaped for the comparison and the
    // result escaped again below.
    const QString word = shellUnescapedWord(text.mid(start, caret - start));
    if (word.isEmpty())
        return std::nullopt;
    // A word from the home folder ("~/Do") counts as absolute.
    const bool absolute = word.startsWith(u'/') || word.startsWith(u'~');
    QString path = absolute ? stringByExpandingTildeInPath(word) : m_directoryPath + u'/' + word;
    // cleanPath drops a trailing slash, but "src/" asks for the entries in src and "src" for names
    // that begin so; the slash is therefore noted and put back.
    const bool endsWithSlash = path.endsWith(u'/');
    path = QDir::cleanPath(path);
    if (endsWithSlash && path != QLatin1String("/"))
        path += u'/';
    const std::optional<QString> completion = completePath(path);
    if (!completion)
        return std::nullopt;
    QString completed = *completion;
    const QString directoryPrefix = QDir::cleanPath(m_directoryPath) + u'/';
    // A relative word stays relative: in /tmp/p, "sr" is looked up as /tmp/p/sr and comes back as
    // "src/". A word such as "../x" that leads out of the folder is replaced by the absolute path.
    if (!absolute && completed.startsWith(directoryPrefix))
        completed = completed.mid(directoryPrefix.size());
    const QString escaped = shellEscapedPath(completed);
    // Text after the caret is kept, and the caret lands between the completion and that text.
    return std::make_pair(text.left(start) + escaped + text.mid(caret), start + escaped.size());
}

std::shared_ptr<QVZRItem> QVZRShellCommandTextInputHandler::handleTabKeyEvent()
{
    QVSingleLineTextField *field = textInputTextField();
    if (!field)
        return nullptr;
    // With a selection, its start counts as the caret.
    const QVRange selection = field->selectedRange();
    const auto completed = completedText(field->text(), selection.location);
    if (!completed)
        return nullptr;
    field->replaceCharactersInRange(QVRange{0, field->text().size()}, completed->first,
                                    QVRange{completed->second, 0});
    return nullptr;
}

} // namespace zinnor

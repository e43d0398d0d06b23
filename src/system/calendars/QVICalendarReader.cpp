/*
 * Reads calendar texts through the "icalendar" plugin, but finds, cuts out and changes single
 * components on the raw lines, so that lines outside a change stay as written. settingCompletion()
 * uses both ways: the plugin confirms that the task exists, then rawLines() and componentLines()
 * locate it. componentText() works on raw lines alone and needs no plugin. These three refuse a
 * text over maximumFileSize before they do any other work.
 */
#include "QVICalendarReader.h"

#include "QVPlugin.h"

#include <QRegularExpression>
#include <QTimeZone>

#include <algorithm>
#include <limits>
#include <memory>
#include <mutex>

namespace zinnor {

QDateTime QVCalendarEntry::dueDateTime() const
{
    if (!dueDate.isValid())
        return QDateTime();
    return QDateTime(dueDate, dueTime.value_or(QTime(0, 0)));
}

QList<QVCalendarEntry> QVICalendarReader::readEntries(const QByteArray &text, QString *error)
{
    // Checked before the plugin is asked for, so an oversized text does not load it. The limit is
    // 16 << 20, that is 16777216 bytes; a text of exactly that size is still read.
    if (text.size() > maximumFileSize) {
        if (error)
            *error = QStringLiteral("larger than %1 bytes").arg(maximumFileSize);
        return {};
    }
    const QVICalendarLibrary1 *library
        = QVPlugins::instance<QVICalendarLibrary1>("icalendar", "QVICalendarLibrary1Instance");
    if (!library) {
        if (error)
            *error = QStringLiteral("no calendar reader (its plugin could not be loaded)");
        return {};
    }
    return library->readEntries(text, error);
}

// A plain search for the two BEGIN lines, without parsing or the plugin. With a task at offset 40
// and an event at 900 the answer is true, the other way round false, and false as well without a
// task.
bool QVICalendarReader::holdsTasks(const QByteArray &text)
{
    const qsizetype task = text.indexOf("BEGIN:VTODO");
    const qsizetype event = text.indexOf("BEGIN:VEVENT");
    return task >= 0 && (event < 0 || task < event);
}

namespace {

// One property line of a text with its folded continuation lines, as written.
struct RawLine
{
    QByteArray text;
    // The unfolded name in upper case and the value after the first colon.
    QByteArray name;
    QByteArray value;
};

// Splits the text without losing a byte: the text fields joined in order give the input again,
// line ends included. The callers rely on this when they copy lines to their output.
QList<RawLine> rawLines(const QByteArray &text)
{
    QList<RawLine> lines;
    qsizetype start = 0;
    while (start < text.size()) {
        qsizetype end = text.indexOf('\n', start);
        end = end < 0 ? text.size() : end + 1;
        const QByteArray piece = text.mid(start, end - start);
        // A piece that starts with a blank or tab continues the line before it. At the very start
        // of the text there is none, so it becomes a line of its own.
        if (!lines.isEmpty() && (piece.startsWith(' ') || piece.startsWith('\t')))
            lines.last().text += piece;
        else
            lines.append({piece, {}, {}});
        start = end;
    }
    for (RawLine &line : lines) {
        QByteArray unfolded = line.text;
        // Unfolding comes before the split, since a fold may fall inside the name or ahead of the
        // colon. "SUMMARY;LANGUAGE=en:Call" then gives the name SUMMARY and the value "Call".
        unfolded.replace("\r\n ", "").replace("\r\n\t", "").replace("\n ", "").replace("\n\t", "");
        unfolded = unfolded.trimmed();
        const qsizetype colon = unfolded.indexOf(':');
        const QByteArray head = colon < 0 ? unfolded : unfolded.left(colon);
        const qsizetype semicolon = head.indexOf(';');
        line.name = (semicolon < 0 ? head : head.left(semicolon)).trimmed().toUpper();
        line.value = colon < 0 ? QByteArray() : unfolded.mid(colon + 1);
    }
    return lines;
}

// A text value as the library reads it: escapes resolved, blanks trimmed.
QString unescapedText(const QByteArray &value)
{
    QByteArray text;
    text.reserve(value.size());
    // A backslash takes the next character with it: \n and \N become a line break, and \, becomes
    // a plain comma. A lone backslash at the end is kept. The result must equal what
    // textProperty() gives, as uids from both are compared.
    for (qsizetype index = 0; index < value.size(); ++index) {
        const char c = value[index];
        if (c == '\\' && index + 1 < value.size()) {
            const char next = value[++index];
            text += next == 'n' || next == 'N' ? '\n' : next;
        } else {
            text += c;
        }
    }
    return QString::fromUtf8(text).trimmed();
}

// The first and the one past the last line of the task or event of the uid,
// from its BEGIN to its END line; nothing when the text holds none.
std::optional<std::pair<qsizetype, qsizetype>> componentLines(const QList<RawLine> &lines, const QString &uid,
                                                              const QByteArray &kind)
{
    // The first component that matches is answered. An empty kind accepts tasks and events alike.
    for (qsizetype begin = 0; begin < lines.size(); ++begin) {
        if (lines[begin].name != "BEGIN")
            continue;
        const QByteArray beginKind = lines[begin].value.trimmed().toUpper();
        if (beginKind != "VTODO" && beginKind != "VEVENT")
            continue;
        if (!kind.isEmpty() && beginKind != kind)
            continue;
        // depth counts the components nested inside, such as alarms. A UID counts only at depth 0,
        // so an alarm's own UID cannot select the task around it.
        int depth = 0;
        bool matches = false;
        for (qsizetype index = begin + 1; index < lines.size(); ++index) {
            const RawLine &line = lines[index];
            if (line.name == "BEGIN")
                ++depth;
            else if (line.name == "END" && depth > 0)
                --depth;
            else if (line.name == "END") {
                if (matches)
                    return std::make_pair(begin, index + 1);
                // The search goes on behind this END line, as the lines up to it belong to the
                // component just ruled out.
                begin = index;
                break;
            } else if (depth == 0 && line.name == "UID" && unescapedText(line.value) == uid)
                matches = true;
        }
    }
    return std::nullopt;
}

} // namespace

std::optional<QByteArray> QVICalendarReader::settingCompletion(const QByteArray &input, const QString &uid,
                                                               const QDateTime &completionDate)
{
    if (input.size() > maximumFileSize)
        return std::nullopt;
    // Only a text that reads as a calendar with the task is changed.
    bool known = false;
    for (const QVCalendarEntry &entry : readEntries(input))
        known = known || (entry.kind == QVCalendarEntry::Kind::Task && entry.uid == uid);
    if (!known)
        return std::nullopt;
    QList<RawLine> lines = rawLines(input);
    const std::optional<std::pair<qsizetype, qsizetype>> range = componentLines(lines, uid, "VTODO");
    if (!range)
        return std::nullopt;
    // Added lines follow the line ends of the text; one CRLF anywhere in it is enough to choose
    // CRLF.
    const QByteArray lineEnd = input.contains("\r\n") ? "\r\n" : "\n";
    // The task's own lines that tell completion and its sequence are
    // replaced; every other line stays as it was written.
    QList<QByteArray> added;
    qint64 sequence = 0;
    qsizetype insertAt = range->first + 1;
    QList<RawLine> kept;
    int depth = 0;
    for (qsizetype index = range->first; index < range->second; ++index) {
        const RawLine &line = lines[index];
        // True only for lines directly in the task, not for its BEGIN and END lines nor for
        // anything within an alarm, whose properties are therefore kept whatever their names.
        const bool own = index > range->first && index + 1 < range->second && depth == 0;
        if (line.name == "BEGIN" && index > range->first)
            ++depth;
        else if (line.name == "END" && depth > 0)
            --depth;
        if (own && (line.name == "STATUS" || line.name == "COMPLETED" || line.name == "PERCENT-COMPLETE"))
            continue;
        if (own && line.name == "SEQUENCE") {
            // The upper bound is one below the largest int, so that the sequence + 1 written below
            // still fits an int. A missing or unreadable number counts as 0 and is written as 1; 3
            // becomes 4.
            sequence = std::clamp<qint64>(line.value.trimmed().toLongLong(), 0, std::numeric_limits<int>::max() - 1);
            continue;
        }
        kept.append(line);
        if (own && line.name == "UID")
            insertAt = range->first + kept.size();
    }
    if (completionDate.isValid()) {
        // Written in UTC, as the Z says: 14:30 in a zone two hours ahead becomes T123000Z.
        added.append("COMPLETED:" + completionDate.toUTC().toString(QStringLiteral("yyyyMMdd'T'HHmmss'Z'")).toLatin1());
        added.append("PERCENT-COMPLETE:100");
        added.append("STATUS:COMPLETED");
    } else {
        added.append("STATUS:NEEDS-ACTION");
    }
    added.append("SEQUENCE:" + QByteArray::number(sequence + 1));
    QByteArray output;
    for (qsizetype index = 0; index < range->first; ++index)
        output += lines[index].text;
    for (qsizetype index = 0; index < kept.size(); ++index) {
        if (range->first + index == insertAt) {
            for (const QByteArray &line : std::as_const(added))
                output += line + lineEnd;
        }
        output += kept[index].text;
        // A task that ends the text may lack its last line break; it is added here so that no two
        // lines run together.
        if (!kept[index].text.endsWith('\n'))
            output += lineEnd;
    }
    for (qsizetype index = range->second; index < lines.size(); ++index)
        output += lines[index].text;
    return output;
}

std::optional<QByteArray> QVICalendarReader::componentText(const QByteArray &input, const QString &uid)
{
    if (input.size() > maximumFileSize)
        return std::nullopt;
    const QList<RawLine> lines = rawLines(input);
    // The empty kind lets the uid select an event as well as a task. The lines are copied with
    // their folds and line ends.
    const std::optional<std::pair<qsizetype, qsizetype>> range = componentLines(lines, uid, QByteArray());
    if (!range)
        return std::nullopt;
    QByteArray output;
    for (qsizetype index = range->first; index < range->second; ++index)
        output += lines[index].text;
    return output;
}

} // namespace zinnor

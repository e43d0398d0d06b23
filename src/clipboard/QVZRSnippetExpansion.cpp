#include "QVZRSnippetExpansion.h"

#include "QVDateFormatter.h"
#include "QVPasteboard.h"
#include "QVZRClipboardHistory.h"
#include "QVZRItem.h"

#include <QRegularExpression>
#include <QTextBoundaryFinder>
#include <QUuid>

#include <pwd.h>
#include <unistd.h>

namespace {

// The text being expanded, as pieces of the snippet's own text and pieces
// that a phase inserted; only the former are searched.
struct Piece
{
    QString text;
    bool inserted = false;
};
using Pieces = QList<Piece>;

// Replaces the range [from, to) of the original piece at the index with the
// value, splitting it; the index then points at the piece after the value.
void replaceInPiece(Pieces &pieces, qsizetype &index, qsizetype from, qsizetype to, const QString &value)
{
    const QString original = pieces.at(index).text;
    Pieces replacement;
    replacement.append({original.left(from), false});
    replacement.append({value, true});
    replacement.append({original.mid(to), false});
    pieces.remove(index);
    for (qsizetype i = 0; i < replacement.size(); ++i)
        pieces.insert(index + i, replacement.at(i));
    index += 2;
}

// Walks the original pieces; the finder gives the next placeholder in a
// piece's text from a position: its range and value, or nothing.
struct Match
{
    qsizetype from = -1;
    qsizetype to = -1; // after the closing ">"
    std::optional<QString> value; // nothing: left as written
};
// Returns false to end the phase.
using Finder = std::function<bool(const QString &text, qsizetype position, Match &match)>;

void runPhase(Pieces &pieces, const Finder &finder)
{
    for (qsizetype index = 0; index < pieces.size(); ++index) {
        if (pieces.at(index).inserted)
            continue;
        qsizetype position = 0;
        while (true) {
            Match match;
            if (!finder(pieces.at(index).text, position, match))
                break;
            if (!match.value) {
                position = match.to;
                continue;
            }
            replaceInPiece(pieces, index, match.from, match.to, *match.value);
            // Continues in the rest of the split piece, now at the index.
            position = 0;
        }
    }
}

bool isAllDigits(const QString &string)
{
    return !string.isEmpty() && std::all_of(string.begin(), string.end(), [](QChar c) {
        return c >= u'0' && c <= u'9';
    });
}

std::optional<QVDateStyle> styleNamed(const QString &word)
{
    if (word == u"short")
        return QVDateStyle::Short;
    if (word == u"medium")
        return QVDateStyle::Medium;
    if (word == u"long")
        return QVDateStyle::Long;
    if (word == u"full")
        return QVDateStyle::Full;
    return std::nullopt;
}

} // namespace

QVZRSnippetExpansionSources QVZRSnippetExpansionSources::standard()
{
    QVZRSnippetExpansionSources sources;
    sources.clipboardString = [] {
        const QString text = string(QVPasteboard::generalPasteboard());
        return text.isNull() ? QStringLiteral("") : text;
    };
    sources.historyEntryString = [](qint64 number) {
        const QList<std::shared_ptr<QVZRItem>> items = QVZRClipboardHistory::clipboardHistory().items();
        if (number < 1 || number > items.size())
            return QStringLiteral("");
        const QString text = items.at(number - 1)->pasteboardString();
        return text.isNull() ? QStringLiteral("") : text;
    };
    sources.now = [] { return QDateTime::currentDateTime(); };
    sources.me = [] { return QVZRSnippetUserName(); };
    sources.uuid = [] { return QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper(); };
    return sources;
}

QVariantMap QVZRSnippetUserNameFromFullName(const QString &fullName)
{
    const QStringList words = fullName.simplified().split(u' ', Qt::SkipEmptyParts);
    QVariantMap me;
    me.insert(QStringLiteral("fullName"), fullName.simplified());
    me.insert(QStringLiteral("firstName"), words.isEmpty() ? QString() : words.first());
    me.insert(QStringLiteral("lastName"), words.size() >= 2 ? words.last() : QString());
    for (auto it = me.begin(); it != me.end(); ++it) {
        if (it->toString().isNull())
            *it = QStringLiteral("");
    }
    return me;
}

QVariantMap QVZRSnippetUserName()
{
    // The account's full name: the first comma-separated field of GECOS.
    QString fullName;
    if (const passwd *entry = getpwuid(getuid()); entry && entry->pw_gecos)
        fullName = QString::fromLocal8Bit(entry->pw_gecos).section(u',', 0, 0);
    return QVZRSnippetUserNameFromFullName(fullName);
}

qsizetype QVZRGraphemeCount(QStringView string)
{
    if (string.isEmpty())
        return 0;
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, string.toString());
    qsizetype count = 0;
    while (finder.toNextBoundary() >= 0)
        ++count;
    return count;
}

QVZRSnippetExpansion QVZRExpandSnippetPlaceholders(const QString &text, const QString &sentText,
                                                   const QVZRSnippetExpansionSources &sources)
{
    Pieces pieces{{text, false}};
    QVZRSnippetExpansion expansion;

    // Clipboard placeholders.
    runPhase(pieces, [&](const QString &piece, qsizetype position, Match &match) {
        const qsizetype open = piece.indexOf(QLatin1String("<clipboard"), position);
        if (open < 0)
            return false;
        const qsizetype close = piece.indexOf(u'>', open + 10);
        if (close < 0)
            return false;
        match.from = open;
        match.to = close + 1;
        const QString inner = piece.mid(open + 10, close - open - 10).trimmed();
        if (inner.isEmpty()) {
            if (!sentText.isNull()) {
                match.value = sentText;
                expansion.usedSentText = true;
            } else {
                match.value = sources.clipboardString ? sources.clipboardString() : QStringLiteral("");
            }
        } else if (isAllDigits(inner)) {
            bool ok = false;
            const qint64 number = inner.toLongLong(&ok);
            match.value = ok && number > 0 && sources.historyEntryString ? sources.historyEntryString(number)
                                                                        : QStringLiteral("");
        }
        return true;
    });

    // Dates and times.
    const QDateTime now = sources.now ? sources.now() : QDateTime::currentDateTime();
    runPhase(pieces, [&](const QString &piece, qsizetype position, Match &match) {
        const qsizetype date = piece.indexOf(QLatin1String("<date "), position);
        const qsizetype time = piece.indexOf(QLatin1String("<time "), position);
        if (date < 0 && time < 0)
            return false;
        const bool isDate = time < 0 || (date >= 0 && date < time);
        const qsizetype open = isDate ? date : time;
        const qsizetype close = piece.indexOf(u'>', open + 6);
        if (close < 0)
            return false;
        const QString inner = piece.mid(open + 6, close - open - 6);
        match.from = open;
        match.to = close + 1;
        if (const std::optional<QVDateStyle> style = styleNamed(inner)) {
            const QVDateFormatter formatter(isDate ? *style : QVDateStyle::None, isDate ? QVDateStyle::None : *style);
            match.value = formatter.stringFromDate(now);
        } else {
            match.value = QVDateFormatter(inner).stringFromDate(now);
        }
        if (match.value->isNull())
            match.value = QStringLiteral("");
        return true;
    });

    // Names and the UUID, each asked once at its first occurrence.
    const auto replaceEvery = [&](const QString &placeholder, const std::function<QString()> &value) {
        std::optional<QString> cached;
        runPhase(pieces, [&](const QString &piece, qsizetype position, Match &match) {
            const qsizetype open = piece.indexOf(placeholder, position);
            if (open < 0)
                return false;
            if (!cached)
                cached = value ? value() : QStringLiteral("");
            match.from = open;
            match.to = open + placeholder.size();
            match.value = *cached;
            return true;
        });
    };
    std::optional<QVariantMap> me;
    const auto name = [&](const QString &key) {
        return [&, key] {
            if (!me)
                me = sources.me ? sources.me() : QVariantMap();
            return me->value(key).toString();
        };
    };
    replaceEvery(QStringLiteral("<first name>"), name(QStringLiteral("firstName")));
    replaceEvery(QStringLiteral("<last name>"), name(QStringLiteral("lastName")));
    replaceEvery(QStringLiteral("<full name>"), name(QStringLiteral("fullName")));
    replaceEvery(QStringLiteral("<uuid>"), sources.uuid);

    // The cursor mark: only the first.
    qsizetype offset = 0;
    bool cursorDone = false;
    for (qsizetype index = 0; index < pieces.size() && !cursorDone; ++index) {
        const Piece &piece = pieces.at(index);
        if (piece.inserted) {
            offset += piece.text.size();
            continue;
        }
        const qsizetype open = piece.text.indexOf(QLatin1String("<|"));
        if (open < 0) {
            offset += piece.text.size();
            continue;
        }
        const qsizetype close = piece.text.indexOf(u'>', open + 2);
        if (close < 0)
            break; // an unclosed mark: no cursor
        const QString defaultText = piece.text.mid(open + 2, close - open - 2);
        const bool sendsText = !sentText.isNull() && !expansion.usedSentText;
        const QString value = sendsText ? sentText : defaultText;
        if (!sendsText) {
            expansion.selectionLocation = offset + open;
            expansion.selectionLength = defaultText.size();
        }
        replaceInPiece(pieces, index, open, close + 1, value);
        cursorDone = true;
    }

    for (const Piece &piece : std::as_const(pieces))
        expansion.string += piece.text;
    if (expansion.string.isNull())
        expansion.string = QStringLiteral("");
    return expansion;
}

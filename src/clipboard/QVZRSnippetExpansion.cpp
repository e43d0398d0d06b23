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

namespace zinnor {

namespace {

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
                                                   const QVZRSnippetExpansionSources &sources,
                                                   const QVZRSnippetReplacementObserver &observer)
{
    QString string = text;
    QVZRSnippetExpansion expansion;
    const auto replace = [&](qsizetype from, qsizetype to, const QString &value) {
        string.replace(from, to - from, value);
        if (observer)
            observer(from, to, value);
    };

    // Clipboard placeholders. The search goes on after the inserted text, so
    // a clipboard holding "<clipboard>" is not read again.
    qsizetype position = 0;
    while (true) {
        const qsizetype open = string.indexOf(QLatin1String("<clipboard"), position);
        if (open < 0)
            break;
        const qsizetype close = string.indexOf(u'>', open + 10);
        if (close < 0)
            break;
        const QString inner = string.mid(open + 10, close - open - 10).trimmed();
        std::optional<QString> value;
        if (inner.isEmpty()) {
            if (!sentText.isNull()) {
                value = sentText;
                expansion.usedSentText = true;
            } else {
                value = sources.clipboardString ? sources.clipboardString() : QStringLiteral("");
            }
        } else if (isAllDigits(inner)) {
            bool ok = false;
            const qint64 number = inner.toLongLong(&ok);
            value = ok && number > 0 && sources.historyEntryString ? sources.historyEntryString(number)
                                                                   : QStringLiteral("");
        }
        if (!value) {
            position = close + 1;
            continue;
        }
        replace(open, close + 1, *value);
        position = open + value->size();
    }

    // Dates and times, in the order they stand.
    const QDateTime now = sources.now ? sources.now() : QDateTime::currentDateTime();
    position = 0;
    while (true) {
        const qsizetype date = string.indexOf(QLatin1String("<date "), position);
        const qsizetype time = string.indexOf(QLatin1String("<time "), position);
        if (date < 0 && time < 0)
            break;
        const bool isDate = time < 0 || (date >= 0 && date < time);
        const qsizetype open = isDate ? date : time;
        const qsizetype close = string.indexOf(u'>', open + 6);
        if (close < 0)
            break;
        const QString inner = string.mid(open + 6, close - open - 6);
        QString value;
        if (const std::optional<QVDateStyle> style = styleNamed(inner)) {
            const QVDateFormatter formatter(isDate ? *style : QVDateStyle::None, isDate ? QVDateStyle::None : *style);
            value = formatter.stringFromDate(now);
        } else {
            value = QVDateFormatter(inner).stringFromDate(now);
        }
        if (value.isNull())
            value = QStringLiteral("");
        replace(open, close + 1, value);
        position = open + value.size();
    }

    // Names and the UUID: every occurrence, the value asked once at the first.
    const auto replaceEvery = [&](const QString &placeholder, const std::function<QString()> &source) {
        std::optional<QString> value;
        qsizetype from = 0;
        while (true) {
            const qsizetype open = string.indexOf(placeholder, from);
            if (open < 0)
                break;
            if (!value)
                value = source ? source() : QStringLiteral("");
            replace(open, open + placeholder.size(), *value);
            from = open + value->size();
        }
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
    if (const qsizetype open = string.indexOf(QLatin1String("<|")); open >= 0) {
        if (const qsizetype close = string.indexOf(u'>', open + 2); close >= 0) {
            const QString defaultText = string.mid(open + 2, close - open - 2);
            const bool sendsText = !sentText.isNull() && !expansion.usedSentText;
            if (!sendsText) {
                expansion.selectionLocation = open;
                expansion.selectionLength = defaultText.size();
            }
            replace(open, close + 1, sendsText ? sentText : defaultText);
        }
    }

    expansion.string = string.isNull() ? QStringLiteral("") : string;
    return expansion;
}

} // namespace zinnor

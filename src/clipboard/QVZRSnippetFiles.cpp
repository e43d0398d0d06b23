#include "QVZRSnippetFiles.h"

#include "QVFileTypeSets.h"
#include "QVLocalization.h"
#include "QVPathExtensions.h"
#include "QVPropertyList.h"
#include "QVRTFReader.h"
#include "QVRegularFile.h"
#include "QVZRClipboardServices.h"
#include "QVZRSnippetItem.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QStringDecoder>

#include <algorithm>
#include <optional>

namespace zinnor {

namespace {

const QString Separator = QStringLiteral("\n===\n");
const QString PlusLine = QStringLiteral("+++");

// One line of a text: where its contents start and end, and where the line
// ends after its terminator.
struct Line
{
    qsizetype start;
    qsizetype contentEnd;
    qsizetype end;
};

bool isLineTerminator(QChar c)
{
    const char16_t u = c.unicode();
    return u == u'\n' || u == u'\r' || u == 0x0085 || u == 0x2028 || u == 0x2029;
}

QList<Line> linesOf(QStringView text)
{
    QList<Line> lines;
    qsizetype start = 0;
    const qsizetype length = text.size();
    while (start < length) {
        qsizetype contentEnd = start;
        while (contentEnd < length && !isLineTerminator(text.at(contentEnd)))
            ++contentEnd;
        qsizetype end = contentEnd;
        if (end < length) {
            if (text.at(end) == u'\r' && end + 1 < length && text.at(end + 1) == u'\n')
                end += 2;
            else
                ++end;
        }
        lines.append({start, contentEnd, end});
        start = end;
    }
    return lines;
}

bool isHorizontalWhitespace(QChar c)
{
    return !isLineTerminator(c) && (c.isSpace() || c == u'\t');
}

// "+++" alone, or "+++" and white space followed by something more.
bool isDelimiterLine(QStringView line)
{
    if (!line.startsWith(PlusLine))
        return false;
    if (line.size() == PlusLine.size())
        return true;
    qsizetype index = PlusLine.size();
    while (index < line.size() && isHorizontalWhitespace(line.at(index)))
        ++index;
    return index < line.size();
}

std::optional<QVariantMap> snippetDictionary(const QString &path)
{
    QVError error;
    const QVariant value = QVPropertyList::readFile(path, &error);
    if (error || value.typeId() != QMetaType::QVariantMap)
        return std::nullopt;
    return value.toMap();
}

// A string value; other kinds of value count as missing.
QString stringValue(const QVariantMap &dictionary, const QString &key)
{
    const QVariant value = dictionary.value(key);
    return value.typeId() == QMetaType::QString ? value.toString() : QString();
}

QString firstLine(const QString &text)
{
    const QList<Line> lines = linesOf(text);
    return lines.isEmpty() ? QStringLiteral("") : text.left(lines.first().contentEnd);
}

} // namespace

QString QVZRSnippetItemClassForPath(const QString &path)
{
    const QString extension = QFileInfo(path).suffix();
    if (extension == u"txt" || extension == u"rtf" || extension == u"rtfd")
        return QVZRSnippetItem::staticClassName();
    if (QVZRIsHashedSpecialExtension(extension))
        return QVZRSnippetFileItem::staticClassName();
    return QString();
}

QStringList QVZRSnippetPathsInFolder(const QString &folder)
{
    QStringList paths;
    const QFileInfoList entries
        = QDir(folder).entryInfoList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden, QDir::Name);
    for (const QFileInfo &entry : entries) {
        const QString path = entry.absoluteFilePath();
        if (QVZRSnippetItemClassForPath(path).isNull())
            continue;
        // A folder is a snippet only as an "rtfd" package.
        if (entry.isDir() && entry.suffix() != u"rtfd")
            continue;
        paths.append(path);
    }
    return paths;
}

QString QVZRSnippetTitleAtPath(const QString &path)
{
    const std::optional<QVariantMap> dictionary = snippetDictionary(path);
    QString title;
    if (dictionary) {
        title = stringValue(*dictionary, QStringLiteral("title"));
        if (!title.isEmpty()) {
            static const QRegularExpression numberPrefix(QStringLiteral("^@\\d+\\s+"));
            title.remove(numberPrefix);
        } else {
            title = firstLine(stringValue(*dictionary, QStringLiteral("string")));
        }
    }
    if (title.isEmpty())
        title = QVLocalizedString(QStringLiteral("Untitled Snippet"));
    if (dictionary && dictionary->contains(QStringLiteral("date"))) {
        const QString date = stringValue(*dictionary, QStringLiteral("date"));
        title = date.left(10) + u' ' + title;
    }
    return title;
}

QString QVZRSnippetBodyAfterSeparator(const QString &text)
{
    const qsizetype index = text.indexOf(Separator);
    return index < 0 ? text : text.mid(index + Separator.size());
}

QString QVZRSnippetTextOfString(const QString &string)
{
    const QString body = QVZRSnippetBodyAfterSeparator(string);

    // Delimiter lines: one at the very start opens the text, the first later
    // one ends it.
    const QList<Line> lines = linesOf(body);
    qsizetype start = 0;
    qsizetype end = body.size();
    for (qsizetype index = 0; index < lines.size(); ++index) {
        const Line &line = lines.at(index);
        if (!isDelimiterLine(QStringView(body).mid(line.start, line.contentEnd - line.start)))
            continue;
        if (index == 0) {
            start = line.end;
            continue;
        }
        end = line.start;
        break;
    }
    const QString text = body.mid(start, end - start);

    // A fenced block: the lines between the fences.
    const QStringList trimmedLines
        = text.trimmed().split(QRegularExpression(QStringLiteral("\r\n|[\n\r\u0085\u2028\u2029]")));
    if (trimmedLines.size() >= 3 && trimmedLines.first() == u"```" && trimmedLines.last() == u"```")
        return trimmedLines.mid(1, trimmedLines.size() - 2).join(u'\n') + u'\n';

    // An indented block loses one level of indentation.
    QString result;
    bool contributed = false;
    for (const Line &line : linesOf(text)) {
        const QStringView whole = QStringView(text).mid(line.start, line.end - line.start);
        const QStringView content = QStringView(text).mid(line.start, line.contentEnd - line.start);
        if (content.startsWith(u'\t')) {
            result += whole.mid(1);
            contributed = true;
        } else if (content.startsWith(u"    ")) {
            result += whole.mid(4);
            contributed = true;
        } else if (std::all_of(content.begin(), content.end(), [](QChar c) { return c.isSpace(); })) {
            if (contributed)
                result += whole;
        } else {
            return text;
        }
    }
    return result;
}

QString QVZRSnippetTextAtPath(const QString &path)
{
    const std::optional<QVariantMap> dictionary = snippetDictionary(path);
    if (!dictionary)
        return QString();
    const QString string = stringValue(*dictionary, QStringLiteral("string"));
    if (string.isEmpty())
        return stringValue(*dictionary, QStringLiteral("title"));
    return QVZRSnippetTextOfString(string);
}

QString QVZRSnippetStringAtPath(const QString &path)
{
    const std::optional<QVariantMap> dictionary = snippetDictionary(path);
    return dictionary ? stringValue(*dictionary, QStringLiteral("string")) : QString();
}

QStringList QVZRSnippetSectionsSeparatedByPlusLines(const QString &text)
{
    const QString body = QVZRSnippetBodyAfterSeparator(text);
    QStringList sections;
    qsizetype sectionStart = 0;
    for (const Line &line : linesOf(body)) {
        if (!QStringView(body).mid(line.start).startsWith(PlusLine))
            continue;
        if (line.start > sectionStart)
            sections.append(body.mid(sectionStart, line.start - sectionStart));
        sectionStart = line.end;
    }
    sections.append(body.mid(sectionStart));
    return sections;
}

QString QVZRSnippetPlainTextAtPath(const QString &path)
{
    const std::optional<QByteArray> read = QVReadRegularFile(path, QVTextFileMaximumSize);
    if (!read)
        return QString();
    const QByteArray &data = *read;
    if (const std::optional<QStringConverter::Encoding> encoding = QStringConverter::encodingForData(data)) {
        QStringDecoder decoder(*encoding, QStringDecoder::Flag::Stateless | QStringDecoder::Flag::ConvertInitialBom);
        QString text = decoder.decode(data);
        if (!decoder.hasError()) {
            if (text.startsWith(QChar(0xFEFF)))
                text.remove(0, 1);
            return text;
        }
    }
    // Stateless: a sequence cut off at the end is an error, not a pending state.
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = utf8.decode(data);
    if (!utf8.hasError())
        return text.isNull() ? QStringLiteral("") : text;
    return QString::fromLatin1(data);
}

std::optional<QByteArray> QVZRSnippetRTFAtPath(const QString &path)
{
    const QString file = QFileInfo(path).isDir() ? path + QStringLiteral("/TXT.rtf") : path;
    return QVReadRegularFile(file, QVTextFileMaximumSize);
}

QString QVZRSnippetRichTextAtPath(const QString &path)
{
    const std::optional<QByteArray> rtf = QVZRSnippetRTFAtPath(path);
    return rtf ? QVPlainTextFromRTF(*rtf) : QString();
}

bool QVZRSnippetIsRichText(const QString &path)
{
    const QString extension = QFileInfo(path).suffix();
    return extension == u"rtf" || extension == u"rtfd";
}

QString QVZRSnippetSourceTextAtPath(const QString &path)
{
    if (QVZRSnippetIsRichText(path))
        return QVZRSnippetRichTextAtPath(path);
    if (QVZRPathHasHashedSpecialExtension(path)) {
        const QString text = QVZRSnippetTextAtPath(path);
        if (!text.isNull())
            return text;
    }
    return QVZRSnippetPlainTextAtPath(path);
}

} // namespace zinnor

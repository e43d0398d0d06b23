/*
 * Turns emoji test text and locale XML into groups, annotations and labels. The test text is
 * walked line by line, and an accepted line joins the group opened last; the XML is read in one
 * forward pass. What does not fit is passed over without an error, so callers get whatever could
 * be read. Annotations are merged into a table the caller owns, where the first value stays, so
 * the order of the calls decides which file wins.
 */
#include "QVZREmojiData.h"

#include "QVOutsideXmlReader.h"

#include <QRegularExpression>

namespace zinnor {

namespace {

// The mark of locale data that inherits the value from its parent locale.
const QString InheritanceMark = QStringLiteral("↑↑↑");

bool isSkinToneModifier(char32_t codePoint)
{
    return codePoint >= 0x1F3FB && codePoint <= 0x1F3FF;
}

// The emoji of a line's code point field ("1F44B 1F3FB"); null when a code
// point is not a valid scalar value or the field is empty.
QString emojiFromCodePoints(QStringView field, bool *hasSkinTone)
{
    QString string;
    *hasSkinTone = false;
    for (QStringView token : field.split(u' ', Qt::SkipEmptyParts)) {
        bool ok = false;
        const uint value = token.toUInt(&ok, 16);
        // The highest code point, 10FFFF, has six digits, and a surrogate is no character by
        // itself. One bad token gives up the whole sequence, so no emoji comes out in part.
        if (!ok || token.size() > 6 || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF))
            return QString();
        if (isSkinToneModifier(value))
            *hasSkinTone = true;
        const char32_t codePoint = value;
        // A code point above FFFF becomes two UTF-16 units: 1F44B adds D83D DC4B.
        string += QString::fromUcs4(&codePoint, 1);
    }
    return string;
}

// The name in a line's comment: "😀 E1.0 grinning face" gives "grinning
// face" (older files have no version).
QString nameFromComment(QStringView comment)
{
    static const QRegularExpression version(QStringLiteral("^E\\d+(\\.\\d+)?$"));
    QList<QStringView> words = comment.trimmed().split(u' ', Qt::SkipEmptyParts);
    if (words.isEmpty())
        return QString();
    // The first word is the emoji itself and is dropped unread; a version is dropped only directly
    // behind it.
    words.removeFirst();
    if (!words.isEmpty() && version.match(words.first().toString()).hasMatch())
        words.removeFirst();
    QStringList parts;
    for (QStringView word : std::as_const(words))
        parts.append(word.toString());
    return parts.join(u' ');
}

} // namespace

QList<QVZREmojiData::Group> QVZREmojiData::parseEmojiTest(const QByteArray &data)
{
    QList<Group> groups;
    const QString text = QString::fromUtf8(data);
    // The lines are views into `text`, which must therefore outlive the loop. Trimming also takes
    // off the carriage return of a CRLF file.
    for (QStringView line : QStringView(text).split(u'\n')) {
        line = line.trimmed();
        if (line.isEmpty())
            continue;
        if (line.startsWith(u'#')) {
            static const QString groupMark = QStringLiteral("group:");
            const QStringView comment = line.mid(1).trimmed();
            // The mark must open the comment, so "# subgroup: face-smiling" starts no group.
            if (comment.startsWith(groupMark))
                groups.append({comment.mid(groupMark.size()).trimmed().toString(), {}});
            continue;
        }
        // Lines before the first group belong to none.
        if (groups.isEmpty())
            continue;
        const qsizetype semicolon = line.indexOf(u';');
        const qsizetype hash = line.indexOf(u'#');
        // A missing '#' gives -1, which is below any semicolon's index, so this one comparison
        // covers both a missing comment and a '#' that comes first.
        if (semicolon < 0 || hash < semicolon)
            continue;
        // In "1F600 ; fully-qualified # x" the semicolon is at 6 and the '#' at 24, so the 17
        // characters from 7 on are compared once trimmed.
        if (line.mid(semicolon + 1, hash - semicolon - 1).trimmed() != u"fully-qualified")
            continue;
        bool hasSkinTone = false;
        const QString emoji = emojiFromCodePoints(line.first(semicolon).trimmed(), &hasSkinTone);
        if (emoji.isEmpty() || hasSkinTone)
            continue;
        groups.last().emojis.append({emoji, nameFromComment(line.mid(hash + 1))});
    }
    return groups;
}

void QVZREmojiData::addAnnotations(const QByteArray &data, QHash<QString, Annotation> &table)
{
    QVOutsideXmlReader reader(data);
    while (!reader.atEnd()) {
        if (reader.readNext() != QXmlStreamReader::StartElement || reader.name() != u"annotation")
            continue;
        // Attributes come before the text, because reading the text moves the reader on to the end
        // tag.
        const QXmlStreamAttributes attributes = reader.attributes();
        const QString emoji = attributes.value(QStringLiteral("cp")).toString();
        const bool isName = attributes.value(QStringLiteral("type")) == u"tts";
        const QString value = reader.readElementText(QXmlStreamReader::SkipChildElements).trimmed();
        if (emoji.isEmpty() || value.isEmpty() || value == InheritanceMark)
            continue;
        // The subscript creates a missing entry, so it comes after the checks: an element without
        // a usable value adds nothing to the table.
        Annotation &annotation = table[emoji];
        if (isName) {
            if (annotation.name.isNull())
                annotation.name = value;
        } else if (annotation.keywords.isEmpty()) {
            // Keywords come from one element as a set and are not mixed with those of a later
            // file. "face | grin | face" gives face and grin.
            for (const QString &keyword : value.split(u'|')) {
                const QString trimmed = keyword.trimmed();
                if (!trimmed.isEmpty() && !annotation.keywords.contains(trimmed))
                    annotation.keywords.append(trimmed);
            }
        }
    }
}

QHash<QString, QString> QVZREmojiData::parseCharacterLabels(const QByteArray &data)
{
    QHash<QString, QString> labels;
    QVOutsideXmlReader reader(data);
    while (!reader.atEnd()) {
        if (reader.readNext() != QXmlStreamReader::StartElement || reader.name() != u"characterLabel")
            continue;
        const QString type = reader.attributes().value(QStringLiteral("type")).toString();
        const QString value = reader.readElementText(QXmlStreamReader::SkipChildElements).trimmed();
        // The first usable label of a type wins. Empty types are refused, so looking up an empty
        // type finds nothing.
        if (!type.isEmpty() && !value.isEmpty() && value != InheritanceMark && !labels.contains(type))
            labels.insert(type, value);
    }
    return labels;
}

} // namespace zinnor

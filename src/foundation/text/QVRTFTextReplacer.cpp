/*
 * Edits RTF through a list of units that runs parallel to the text, each tied to an offset in the
 * untouched source bytes. fromRTF() builds the list, replace() changes list and text together, and
 * rtf() merges the surviving source bytes with the written text. That merge relies on anchors
 * never decreasing along the list.
 */
#include "QVRTFTextReplacer.h"

namespace zinnor {

std::optional<QVRTFTextReplacer> QVRTFTextReplacer::fromRTF(const QByteArray &rtf)
{
    QVRTFTextReplacer replacer;
    replacer.m_text = QVPlainTextFromRTF(rtf, &replacer.m_ranges);
    // A document without text passes, as both sizes are 0; a mapping that was given up leaves no
    // ranges for a text that has units.
    if (replacer.m_text.isNull() || replacer.m_ranges.size() != replacer.m_text.size())
        return std::nullopt;
    replacer.m_rtf = rtf;
    replacer.m_units.reserve(replacer.m_ranges.size());
    for (qsizetype index = 0; index < replacer.m_ranges.size(); ++index)
        replacer.m_units.append({replacer.m_ranges.at(index).start, index});
    return replacer;
}

void QVRTFTextReplacer::replace(qsizetype from, qsizetype to, const QString &value)
{
    if (from < 0 || to <= from || to > m_units.size())
        return;
    // New units all take the anchor of the first one removed, even if that was itself written.
    // With anchors 7, 8, 9, replacing [1, 3) by "xy" leaves 7, 8, 8. An empty value just deletes.
    const qsizetype anchor = m_units.at(from).anchor;
    m_units.remove(from, to - from);
    m_units.insert(from, value.size(), Unit{anchor, -1});
    m_text.replace(from, to - from, value);
}

QByteArray QVRTFTextReplacer::encodedGroup(QStringView text)
{
    QByteArray group("{");
    const bool needsUnicode = std::any_of(text.begin(), text.end(), [](QChar c) {
        return (c.unicode() < 0x20 && c != u'\n' && c != u'\t') || c.unicode() > 0x7E;
    });
    // One fallback character for each "\uN", whatever the document set.
    if (needsUnicode)
        group += "\\uc1 ";
    for (const QChar c : text) {
        const char16_t unit = c.unicode();
        if (unit == u'\\' || unit == u'{' || unit == u'}') {
            group += '\\';
            group += char(unit);
        } else if (unit == u'\n') {
            group += "\\par ";
        } else if (unit == u'\t') {
            group += "\\tab ";
        } else if (unit >= 0x20 && unit <= 0x7E) {
            group += char(unit);
        } else {
            // Parameters are signed 16-bit numbers.
            group += "\\u" + QByteArray::number(qint16(unit)) + '?';
        }
    }
    group += '}';
    return group;
}

QByteArray QVRTFTextReplacer::rtf() const
{
    QList<bool> kept(m_ranges.size(), false);
    for (const Unit &unit : m_units) {
        if (unit.original >= 0)
            kept[unit.original] = true;
    }
    // The text written by replacements, by the place it is written at; the
    // units are in the order of their places.
    QList<std::pair<qsizetype, QString>> written;
    for (qsizetype index = 0; index < m_units.size(); ++index) {
        const Unit &unit = m_units.at(index);
        if (unit.original >= 0)
            continue;
        if (written.isEmpty() || written.last().first != unit.anchor)
            written.append({unit.anchor, QString()});
        written.last().second += m_text.at(index);
    }

    QByteArray out;
    out.reserve(m_rtf.size());
    qsizetype position = 0;
    qsizetype next = 0;
    // Bytes between two ranges are copied as they are. In "{\rtf1 abc}" with "bc" replaced by "x",
    // "a" is kept, "{x}" goes in at offset 8, and the result is "{\rtf1 a{x}}".
    for (qsizetype index = 0; index < m_ranges.size(); ++index) {
        const QVRTFSourceRange &range = m_ranges.at(index);
        out += QByteArrayView(m_rtf).sliced(position, range.start - position);
        while (next < written.size() && written.at(next).first == range.start)
            out += encodedGroup(written.at(next++).second);
        if (kept.at(index)) {
            out += QByteArrayView(m_rtf).sliced(range.start, range.end - range.start);
        } else if (!out.isEmpty() && !out.endsWith('{') && !out.endsWith('}')) {
            // An empty group keeps what stood before the removed bytes (a
            // control word without its delimiter, a "\'") from running into
            // what follows them.
            out += "{}";
        }
        position = range.end;
    }
    // What follows the last unit, closing braces included; without any text this is the whole
    // document.
    out += QByteArrayView(m_rtf).sliced(position);
    return out;
}

} // namespace zinnor

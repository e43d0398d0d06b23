// An RTF document whose text is changed range by range while everything else
// in it stays as written: fonts, colours, styles, pictures. Rich-text snippets
// fill in their placeholders this way, so that what they put on the clipboard
// keeps the snippet's formatting.
//
// The text is the one QVPlainTextFromRTF() reads. Replacing a range of it
// removes the bytes that made those characters and writes the new text where
// the first of them stood, so the new text takes the formatting in force
// there; control words between the removed characters stay, and with them
// whatever formatting follows the range. Text written by a replacement can
// itself be replaced later. The document that rtf() gives reads back as
// text().
//
// Any thread; one object is not shared between threads.
#pragma once

#include "QVRTFReader.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <optional>

namespace zinnor {

class QVRTFTextReplacer
{
public:
    // Nothing when the data is no RTF document, or when its text cannot be
    // mapped to its bytes character by character.
    static std::optional<QVRTFTextReplacer> fromRTF(const QByteArray &rtf);

    const QString &text() const { return m_text; }
    // Replaces the text in [from, to), a range that is not empty and lies in
    // the text; other ranges are left alone.
    void replace(qsizetype from, qsizetype to, const QString &value);
    // The document with the replacements made.
    QByteArray rtf() const;

    // RTF for the text, as one group: it keeps the formatting of the place it
    // is written at, whatever comes before it.
    static QByteArray encodedGroup(QStringView text);

private:
    // One UTF-16 unit of the text: one of the document's own (its index in
    // m_ranges), or written by a replacement where that original unit stood.
    struct Unit
    {
        qsizetype anchor = 0; // the source offset it is written at
        qsizetype original = -1; // -1: written by a replacement
    };

    QByteArray m_rtf;
    QList<QVRTFSourceRange> m_ranges;
    QString m_text;
    QList<Unit> m_units; // one per unit of m_text
};

} // namespace zinnor

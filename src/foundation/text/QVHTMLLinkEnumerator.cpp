/*
 * Loads and decodes the whole file up front, then lets the scanner step from tag to tag until one
 * opens a link. The text up to the end tag is cleaned and returned, and the opening tag is kept
 * for attributes(), so attributes must be read before the next step.
 */
#include "QVHTMLLinkEnumerator.h"

#include "QVHTMLString.h"
#include "QVRegularFile.h"

#include <QStringDecoder>

namespace zinnor {

namespace {

QString readText(const QString &path, QStringConverter::Encoding encoding)
{
    const std::optional<QByteArray> data = QVReadRegularFile(path, QVHTMLLinkEnumerator::MaximumFileSize);
    if (!data)
        return QString();
    QStringDecoder decoder(encoding, QStringConverter::Flag::Stateless);
    QString text = decoder(*data);
    return decoder.hasError() ? QString() : text;
}

} // namespace

QVHTMLLinkEnumerator::QVHTMLLinkEnumerator(const QString &path, QStringConverter::Encoding encoding)
    : m_scanner(readText(path, encoding))
{ }

QString QVHTMLLinkEnumerator::nextObject()
{
    for (QString tag = m_scanner.nextTag(); !tag.isNull(); tag = m_scanner.nextTag()) {
        // "<a " and "<A\n" open links; "<a>" and "<abbr ...>" do not.
        const bool isLink = tag.size() >= 3 && (tag.at(1) == QLatin1Char('a') || tag.at(1) == QLatin1Char('A'))
            && tag.at(2).isSpace();
        if (!isLink)
            continue;
        const QString text = m_scanner.advanceToString(QStringLiteral("</a"), true);
        // The search above stops right behind "</a", so this moves past the rest of the end tag.
        m_scanner.advanceToString(QStringLiteral(">"), false);
        // Null means that no end tag follows, and the link is passed over. A link with empty text
        // gives an empty, non-null string and is still returned.
        if (text.isNull())
            continue;
        m_currentTag = tag;
        // Markup goes first: decoded earlier, "&lt;b&gt;" would become "<b>" and be deleted as a
        // tag.
        return stringByReplacingHTMLEscapes(stringByDeletingHTMLMarkup(text.trimmed()));
    }
    return QString();
}

QVariantMap QVHTMLLinkEnumerator::attributes() const
{
    return HTMLTagAttributes(m_currentTag);
}

} // namespace zinnor

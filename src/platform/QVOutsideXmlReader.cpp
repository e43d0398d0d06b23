#include "QVOutsideXmlReader.h"

namespace zinnor {

namespace {

bool declaresEntities(const QXmlStreamReader &reader)
{
    // The declarations Qt collected, and the text as written as well: a
    // declaration made through a parameter entity is listed too, but an
    // entity that slipped past the list must not slip past the check.
    return !reader.entityDeclarations().isEmpty() || reader.text().contains(QLatin1String("<!ENTITY"));
}

} // namespace

QVOutsideXmlReader::QVOutsideXmlReader(const QByteArray &data)
    : QXmlStreamReader(data)
{
    refuseEntityDeclarations(data);
}

QVOutsideXmlReader::QVOutsideXmlReader(const QString &text)
    : QXmlStreamReader(text)
{
    refuseEntityDeclarations(text);
}

QString QVOutsideXmlReader::entityDeclarationsError()
{
    return QStringLiteral("entity declarations are not allowed");
}

template<class Data>
void QVOutsideXmlReader::refuseEntityDeclarations(const Data &data)
{
    // The document type comes before the first element, so a second reader
    // looks at the prolog alone; the callers' reader is left untouched unless
    // the document is refused.
    QXmlStreamReader prolog(data);
    qint64 tokens = 0;
    while (!prolog.atEnd()) {
        const TokenType token = prolog.readNext();
        ++tokens;
        if (token == StartElement)
            return;
        if (token == DTD && declaresEntities(prolog)) {
            // Stop on the same document type, so that the error says where it is.
            for (qint64 i = 0; i < tokens; ++i)
                readNext();
            raiseError(entityDeclarationsError());
            return;
        }
    }
}

} // namespace zinnor

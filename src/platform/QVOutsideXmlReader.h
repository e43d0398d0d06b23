// The XML reader for documents from outside: other applications' files
// (playlists, the recently-used list, the file-transfer client's sites),
// answers of web services, the item lists that scripts print, property lists.
// Every reader of such XML uses it in place of QXmlStreamReader.
//
// A document type may declare entities, and the reader expands each reference
// to one. Qt bounds what a single entity expands to, not how often it is
// referenced: a few hundred kilobytes of references to a nest of entities
// ("billion laughs") become hundreds of millions of characters, gigabytes of
// memory and half a minute of work. None of the formats read this way
// declares an entity, so a document whose type declares one is refused
// before its first element: the reader stops at the document type with a
// custom error, entityDeclarationsError(), as a damaged document stops at its
// damage. A document type without entity declarations, the predefined
// entities and character references read as before.
#pragma once

#include <QByteArray>
#include <QString>
#include <QXmlStreamReader>

namespace zinnor {

class QVOutsideXmlReader : public QXmlStreamReader
{
public:
    explicit QVOutsideXmlReader(const QByteArray &data);
    explicit QVOutsideXmlReader(const QString &text);

    // The error text of a refused document, without its place.
    static QString entityDeclarationsError();

private:
    template<class Data>
    void refuseEntityDeclarations(const Data &data);
};

} // namespace zinnor

// The reader of outside XML: a document whose type declares entities is
// refused before anything of it is read, whatever the declarations look like;
// every other document reads as Qt reads it.
#include "QVOutsideXmlReader.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

namespace zinnor {

namespace {

// What one pass over a document yields, kept so that two readers or a reader and a table row can
// be compared afterwards.
struct Reading
{
    QString text; // every text of the document, in order
    bool sawElement = false;
    bool hasError = false;
    QString error;
    qint64 errorLine = 0;
};

// Drains the reader to its end or first error. QXmlStreamReader reports atEnd() after an error
// too, so damaged input ends the loop, and the text gathered before the error is kept.
Reading readAll(QXmlStreamReader &reader)
{
    Reading reading;
    while (!reader.atEnd()) {
        const QXmlStreamReader::TokenType token = reader.readNext();
        if (token == QXmlStreamReader::StartElement)
            reading.sawElement = true;
        else if (token == QXmlStreamReader::Characters)
            reading.text += reader.text();
    }
    // Taken after the loop, when error and line describe the place where reading stopped.
    reading.hasError = reader.hasError();
    reading.error = reader.errorString();
    reading.errorLine = reader.lineNumber();
    return reading;
}

} // namespace

TEST(OutsideXmlReader, RefusesADocumentTypeThatDeclaresEntitiesBeforeItsFirstElement)
{
    const struct
    {
        const char *what;
        QByteArray xml;
        qint64 line; // where the document type ends
    } cases[] = {
        {"a nest of entities referenced many times",
         "<?xml version=\"1.0\"?>\n" + QVTest::entityBombDocumentType("r") + "<r>" + QVTest::entityBombReferences()
             + "</r>",
         6},
        {"one small entity", "<!DOCTYPE r [<!ENTITY e \"x\">]><r>&e;</r>", 1},
        {"an entity declared through a parameter entity",
         "<!DOCTYPE r [\n<!ENTITY % p \"<!ENTITY e 'x'>\">\n%p;\n]>\n<r>&e;</r>", 4},
        {"an external entity", "<!DOCTYPE r [<!ENTITY e SYSTEM \"file:///etc/hostname\">]><r>&e;</r>", 1},
        {"an unparsed entity",
         "<!DOCTYPE r [<!NOTATION n SYSTEM \"n\"><!ENTITY e SYSTEM \"x\" NDATA n>]><r>text</r>", 1},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        // The reader is built from bytes and from decoded text, and both ways must refuse alike,
        // with the same line number.
        for (const bool fromText : {false, true}) {
            SCOPED_TRACE(fromText ? "from text" : "from bytes");
            QVOutsideXmlReader reader = fromText ? QVOutsideXmlReader(QString::fromUtf8(c.xml))
                                                 : QVOutsideXmlReader(c.xml);
            const Reading reading = readAll(reader);
            EXPECT_TRUE(reading.hasError);
            EXPECT_EQ(reading.error, QVOutsideXmlReader::entityDeclarationsError());
            EXPECT_EQ(reading.errorLine, c.line);
            // The error alone would not prove an early stop: no start element and no characters
            // may come out before it.
            EXPECT_FALSE(reading.sawElement);
            EXPECT_TRUE(reading.text.isEmpty()) << reading.text.size() << " characters read";
        }
    }
}

TEST(OutsideXmlReader, ReadsEveryOtherDocumentAsQtDoes)
{
    // These must pass although they come close to what is refused: an external definition that is
    // named, an internal subset without entities, references that XML predefines, and escaped text
    // that spells a declaration.
    const struct
    {
        const char *what;
        QByteArray xml;
        QString text;
    } cases[] = {
        {"no document type", "<?xml version=\"1.0\"?><r>a<b>c</b></r>", QStringLiteral("ac")},
        {"a document type naming its definition",
         "<?xml version=\"1.0\"?>\n<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" "
         "\"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">\n<plist><string>x</string></plist>",
         QStringLiteral("x")},
        {"a document type declaring elements only",
         "<!DOCTYPE r [<!ELEMENT r (#PCDATA)><!ATTLIST r a CDATA #IMPLIED>]><r a=\"1\">text</r>",
         QStringLiteral("text")},
        {"predefined entities and character references", "<r>&amp;&lt;&gt;&quot;&apos;&#65;&#x42;</r>",
         QStringLiteral("&<>\"'AB")},
        {"a declaration's words as text", "<r>&lt;!ENTITY e \"x\"&gt;</r>", QStringLiteral("<!ENTITY e \"x\">")},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        QVOutsideXmlReader reader(c.xml);
        const Reading reading = readAll(reader);
        EXPECT_FALSE(reading.hasError) << qPrintable(reading.error);
        EXPECT_TRUE(reading.sawElement);
        // Text is joined across elements, so "a" and the nested "c" are expected as "ac".
        EXPECT_EQ(reading.text, c.text);
    }
}

TEST(OutsideXmlReader, DamagedDocumentsKeepQtsOwnError)
{
    // An undeclared entity is an error of its own; no declaration is needed to refuse it.
    for (const QByteArray &xml : {QByteArray("<r>&e;</r>"), QByteArray("<r><b></r>"), QByteArray("<r>cut")}) {
        SCOPED_TRACE(xml.toStdString());
        QVOutsideXmlReader reader(xml);
        // Qt's plain reader gets the same bytes and supplies the expected result, which keeps Qt's
        // message wording out of the test.
        QXmlStreamReader plain(xml);
        const Reading reading = readAll(reader);
        const Reading expected = readAll(plain);
        EXPECT_TRUE(reading.hasError);
        EXPECT_EQ(reading.error, expected.error);
        // Text that was read before the damage has to match as well, so the outside reader may
        // neither drop nor add any.
        EXPECT_EQ(reading.text, expected.text);
    }
}

} // namespace zinnor

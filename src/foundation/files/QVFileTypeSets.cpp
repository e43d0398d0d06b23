/*
 * Answers whether a type string stands for text, images, sounds or movies, and turns a file into
 * plain text. The sets are built on first use from bundle lists or the MIME database; only the
 * plain-text set grows afterwards, through registration and through look-ups that remember a
 * positive answer. The text reader settles the type first, then takes the HTML, plain-text or RTF
 * path, and each path reads through the size-bounded QVReadRegularFile. The growing set has no
 * lock, so its callers must share one thread.
 */
#include "QVFileTypeSets.h"

#include "QVBundle.h"
#include "QVFile.h"
#include "QVHTMLString.h"
#include "QVPathExtensions.h"
#include "QVPropertyList.h"
#include "QVRTFReader.h"
#include "QVRegularFile.h"

#include <QFileInfo>
#include <QMimeDatabase>
#include <QStringDecoder>

namespace zinnor {

namespace {

// A missing resource and a property list whose root is not an array both give an empty list, so a
// set built from it starts empty instead of failing.
QVariantList bundleResourceArray(const QString &name)
{
    const QString path = QVBundle::resourceBundle()->pathForResource(name, QStringLiteral("plist"));
    if (path.isEmpty())
        return {};
    const QVariant value = QVPropertyList::readFile(path);
    return value.typeId() == QMetaType::QVariantList ? value.toList() : QVariantList();
}

// Returns the one set that registration and look-ups change in place. The bundle list is loaded
// before the first change is made, so types registered at launch are added to it and no later load
// can overwrite them.
QSet<QString> &plainTextFileTypes()
{
    static QSet<QString> types = [] {
        QSet<QString> set;
        for (const QVariant &type : bundleResourceArray(QStringLiteral("PlainTextFileTypes"))) {
            if (type.typeId() == QMetaType::QString)
                set.insert(type.toString());
        }
        return set;
    }();
    return types;
}

// The extensions of MIME types, in lower case.
QSet<QString> extensionsOf(const QList<QMimeType> &types)
{
    QSet<QString> extensions;
    for (const QMimeType &type : types) {
        for (const QString &suffix : type.suffixes())
            extensions.insert(suffix.toLower());
    }
    return extensions;
}

QList<QMimeType> typesOfMediaType(const QString &mediaType)
{
    QList<QMimeType> types;
    for (const QMimeType &type : QMimeDatabase().allMimeTypes()) {
        // The prefix carries its slash, so it matches a whole media type: "image/" accepts
        // "image/png".
        if (type.name().startsWith(mediaType))
            types.append(type);
    }
    return types;
}

bool isValidUtf8Text(const QByteArray &bytes, QString *text)
{
    // NUL is valid UTF-8 and the decoder would accept it, so it has to be ruled out separately.
    if (bytes.contains('\0'))
        return false;
    // Stateless makes a sequence cut off at the end an error; a lone byte C3 closing the file
    // therefore fails the test instead of being held back for a next call.
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    *text = decoder(bytes);
    return !decoder.hasError();
}

} // namespace

void QVRegisterPlainTextFileTypes(const QVariantList &fileTypes)
{
    for (const QVariant &type : fileTypes) {
        if (type.typeId() == QMetaType::QString)
            plainTextFileTypes().insert(type.toString());
    }
}

void QVRegisterPlainTextFileTypes(const QStringList &fileTypes)
{
    for (const QString &type : fileTypes)
        plainTextFileTypes().insert(type);
}

bool QVIsPlainTextFileType(const QString &fileType)
{
    if (plainTextFileTypes().contains(fileType))
        return true;
    const QString mimeTypeName = QVFile::mimeTypeNameForFileType(fileType);
    if (mimeTypeName.isEmpty())
        return false;
    if (!QMimeDatabase().mimeTypeForName(mimeTypeName).inherits(QStringLiteral("text/plain")))
        return false;
    // Only a positive answer is kept, which spares the next MIME look-up for this type. A refused
    // type is looked up again each time.
    plainTextFileTypes().insert(fileType);
    return true;
}

bool QVIsRTFFileType(const QString &fileType, bool includeRTFD)
{
    return fileType == QLatin1String("rtf") || fileType == QLatin1String("'RTF '")
        || (includeRTFD && fileType == QLatin1String("rtfd"));
}

bool QVIsHTMLFileType(const QString &fileType)
{
    return fileType == QLatin1String("html") || fileType == QLatin1String("htm") || fileType == QLatin1String("shtml");
}

bool QVIsTextFileType(const QString &fileType)
{
    return QVIsPlainTextFileType(fileType) || QVIsRTFFileType(fileType, true) || QVIsHTMLFileType(fileType)
        || QVTextFileTypes().contains(fileType);
}

QString QVReadTextFile(const QString &path, QStringConverter::Encoding *usedEncoding)
{
    const std::optional<QByteArray> data = QVReadRegularFile(path, QVTextFileMaximumSize);
    if (!data)
        return QString();
    const QByteArray &bytes = *data;

    QString text;
    // This must come before the UTF-8 test: "A" in little-endian UTF-16 is FF FE 41 00, whose NUL
    // would fail that test and lead to Latin-1. A UTF-8 mark is let through to the next step.
    if (const std::optional<QStringConverter::Encoding> marked = QStringConverter::encodingForData(bytes);
        marked && *marked != QStringConverter::Utf8) {
        // A byte-order mark of UTF-16 or UTF-32 names the encoding.
        if (usedEncoding)
            *usedEncoding = *marked;
        QStringDecoder decoder(*marked);
        return decoder(bytes);
    }
    if (isValidUtf8Text(bytes, &text)) {
        if (usedEncoding)
            *usedEncoding = QStringConverter::Utf8;
        return text;
    }
    if (usedEncoding)
        *usedEncoding = QStringConverter::Latin1;
    return QString::fromLatin1(bytes);
}

QString QVTextContentOfFile(const QString &path, const QString &fileType)
{
    // Only a null type is replaced by the extension; an empty one that is not null is used as it
    // stands.
    const QString type = fileType.isNull() ? pathExtension(path).toLower() : fileType;
    if (QVIsHTMLFileType(type)) {
        const std::optional<QByteArray> bytes = QVReadRegularFile(path, QVTextFileMaximumSize);
        if (!bytes)
            return QString();
        QStringDecoder decoder(QStringDecoder::Utf8);
        const QString html = decoder(*bytes);
        if (decoder.hasError())
            return QString();
        // Markup goes first, escapes second. In the other order "a &lt;b&gt; c" would become "a
        // <b> c" and then lose "<b>" as if it were a tag.
        return stringByReplacingHTMLEscapes(stringByDeletingHTMLMarkup(html));
    }
    // RTF counts as a kind of plain text in the MIME database, but its text
    // is what the reader makes of the markup: ask before the plain-text test.
    if (!QVIsRTFFileType(type, true) && QVIsPlainTextFileType(type))
        return QVReadTextFile(path);

    // An RTFD package keeps its text in "TXT.rtf".
    const QString rtfPath = QFileInfo(path).isDir() ? path + QStringLiteral("/TXT.rtf") : path;
    // Types that are neither HTML nor plain text come here too, RTF or not, so the null result for
    // them rests on what the RTF reader makes of their bytes.
    const std::optional<QByteArray> rtf = QVReadRegularFile(rtfPath, QVTextFileMaximumSize);
    if (!rtf)
        return QString();
    return QVPlainTextFromRTF(*rtf);
}

const QSet<QString> &QVTextFileTypes()
{
    // Types registered as plain text do not appear in this set, which is why QVIsTextFileType asks
    // both.
    static const QSet<QString> types = [] {
        QMimeDatabase database;
        QSet<QString> set = extensionsOf({database.mimeTypeForName(QStringLiteral("text/plain")),
                                          database.mimeTypeForName(QStringLiteral("text/html")),
                                          database.mimeTypeForName(QStringLiteral("application/rtf"))});
        set.insert(QStringLiteral("rtfd"));
        return set;
    }();
    return types;
}

const QSet<QString> &QVImageFileTypes()
{
    static const QSet<QString> types = extensionsOf(typesOfMediaType(QStringLiteral("image/")));
    return types;
}

const QSet<QString> &QVSoundFileTypes()
{
    static const QSet<QString> types = extensionsOf(typesOfMediaType(QStringLiteral("audio/")));
    return types;
}

const QSet<QString> &QVMovieFileTypes()
{
    static const QSet<QString> types = [] {
        QSet<QString> set;
        for (const QVariant &type : bundleResourceArray(QStringLiteral("MovieFileTypes"))) {
            if (type.typeId() != QMetaType::QString)
                continue;
            const QString string = type.toString();
            // Case matters in a quoted code, so "'TEXT'" stays as it is, while "AVI" is stored as
            // "avi" to match the lower-case extensions of files.
            set.insert(string.startsWith(u'\'') ? string : string.toLower());
        }
        return set;
    }();
    return types;
}

} // namespace zinnor

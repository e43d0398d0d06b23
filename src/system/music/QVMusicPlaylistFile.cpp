/*
 * Turns the bytes of a playlist into a list of URLs, and adds lines to an existing M3U file.
 * read() picks a parser by extension, and both parsers pass each raw entry to entryURL(), which
 * resolves it or returns an empty URL for an entry to be dropped. appendFiles() goes the other
 * way: it makes its checks and builds the new lines in memory before the file is replaced, so a
 * refusal leaves the old one as it was. Nothing is kept between calls.
 */
#include "QVMusicPlaylistFile.h"

#include "QVOutsideXmlReader.h"
#include "QVRegularFile.h"

#include <QDir>
#include <QFileInfo>
#include <QSaveFile>
#include <QStringDecoder>

namespace zinnor {

namespace {

const QString MusicPlaylistFileErrorDomain = QStringLiteral("QVMusicPlaylistFileErrorDomain");

QString extensionOf(const QString &path)
{
    return QFileInfo(path).suffix().toLower();
}

// A playlist entry as a URL: streams as they are, files as file URLs.
QUrl entryURL(const QString &entry, const QString &folder)
{
    const QString text = entry.trimmed();
    if (text.isEmpty())
        return {};
    if (text.startsWith(QLatin1Char('/')))
        return QUrl::fromLocalFile(QDir::cleanPath(text));
    const qsizetype colon = text.indexOf(QLatin1Char(':'));
    // A scheme needs at least two characters here. In "C:\a.mp3" the colon is at index 1, so the
    // text is taken as a relative path and becomes folder + "/C:/a.mp3".
    if (colon > 1) {
        const QUrl url(text);
        const QString scheme = url.scheme().toLower();
        if (scheme == QLatin1String("file"))
            return url.isLocalFile() ? QUrl::fromLocalFile(QDir::cleanPath(url.toLocalFile())) : QUrl();
        if ((scheme == QLatin1String("http") || scheme == QLatin1String("https")) && url.isValid()
            && !url.host().isEmpty())
            return url;
        if (!scheme.isEmpty() && text.indexOf(QLatin1Char('/')) > colon)
            return {};
    }
    if (folder.isEmpty())
        return {};
    // Backslashes count as separators: "Rock\a.mp3" in "/music" gives "/music/Rock/a.mp3".
    return QUrl::fromLocalFile(QDir::cleanPath(folder + QLatin1Char('/') + QString(text).replace(QLatin1Char('\\'), QLatin1Char('/'))));
}

bool isValidUTF8(const QByteArray &data)
{
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    // decode() returns a lazy proxy. Making a QString of it is what runs the conversion, and
    // hasError() has nothing to report before that.
    const QString decoded = decoder.decode(data);
    Q_UNUSED(decoded)
    return !decoder.hasError();
}

} // namespace

namespace QVMusicPlaylistFile {

bool isPlaylistPath(const QString &path)
{
    const QString extension = extensionOf(path);
    return extension == QLatin1String("m3u") || extension == QLatin1String("m3u8")
        || extension == QLatin1String("xspf");
}

bool isWritablePlaylistPath(const QString &path)
{
    const QString extension = extensionOf(path);
    return extension == QLatin1String("m3u") || extension == QLatin1String("m3u8");
}

QList<QUrl> parseM3U(const QByteArray &data, const QString &folder, bool forceUTF8)
{
    QByteArray bytes = data;
    // Read as Latin-1, the mark would become three characters before the first line, and a leading
    // "#EXTM3U" would then pass for a file name.
    if (bytes.startsWith("\xEF\xBB\xBF"))
        bytes.remove(0, 3);
    // With forceUTF8 the validity test is skipped, and malformed bytes become replacement
    // characters instead of switching the whole text to Latin-1.
    const QString text = forceUTF8 || isValidUTF8(bytes) ? QString::fromUtf8(bytes) : QString::fromLatin1(bytes);
    QList<QUrl> entries;
    for (QStringView line : QStringTokenizer(text, QLatin1Char('\n'))) {
        // Trimming also takes off the "\r" that a CRLF file leaves at the end of each line.
        line = line.trimmed();
        if (line.isEmpty() || line.startsWith(QLatin1Char('#')))
            continue;
        const QUrl url = entryURL(line.toString(), folder);
        if (url.isValid() && !url.isEmpty())
            entries.append(url);
    }
    return entries;
}

QList<QUrl> parseXSPF(const QByteArray &data, const QString &folder)
{
    QList<QUrl> entries;
    QVOutsideXmlReader reader(data);
    // Set only between a track's start and its first location, so a location element of the
    // playlist itself is passed over.
    bool inTrack = false;
    while (!reader.atEnd()) {
        reader.readNext();
        if (reader.isStartElement()) {
            if (reader.name() == QLatin1String("track")) {
                inTrack = true;
            } else if (inTrack && reader.name() == QLatin1String("location")) {
                // entryURL() takes text without a scheme as a plain path, so "My%20Song.ogg" has
                // to be decoded first. Text with a colon stays encoded because QUrl decodes it;
                // doing it here too would turn "%2520" into a space.
                const QString location = reader.readElementText(QXmlStreamReader::SkipChildElements).trimmed();
                // XSPF locations are URIs; a relative one is percent-encoded.
                const QString decoded = location.contains(QLatin1Char(':'))
                    ? location
                    : QUrl::fromPercentEncoding(location.toUtf8());
                const QUrl url = entryURL(decoded, folder);
                if (url.isValid() && !url.isEmpty())
                    entries.append(url);
                // One location per track: the others are alternatives.
                inTrack = false;
            }
        } else if (reader.isEndElement() && reader.name() == QLatin1String("track")) {
            inTrack = false;
        }
    }
    return entries;
}

QList<QUrl> read(const QString &path, QVError *error)
{
    const std::optional<QByteArray> data = QVReadRegularFile(path, MaximumFileSize, error);
    if (!data)
        return {};
    const QString folder = QFileInfo(path).absolutePath();
    const QString extension = extensionOf(path);
    if (extension == QLatin1String("xspf"))
        return parseXSPF(*data, folder);
    return parseM3U(*data, folder, extension == QLatin1String("m3u8"));
}

bool appendFiles(const QString &playlistPath, const QStringList &files, QVError *error)
{
    auto fail = [error](qint64 code, const QString &description) {
        if (error)
            *error = QVError(MusicPlaylistFileErrorDomain, code, description);
        return false;
    };
    if (!isWritablePlaylistPath(playlistPath))
        return fail(1, QStringLiteral("Not a playlist that can be changed: %1").arg(playlistPath));
    // A name such as "a\nb.mp3" would be read back as two entries, "a" and "b.mp3".
    for (const QString &file : files) {
        if (file.contains(QLatin1Char('\n')) || file.contains(QLatin1Char('\r')))
            return fail(2, QStringLiteral("A file name holds a line break: %1").arg(file));
    }
    QVError readError;
    const std::optional<QByteArray> existing = QVReadRegularFile(playlistPath, MaximumFileSize, &readError);
    if (!existing)
        return fail(3, readError.localizedDescription());
    // New lines must keep the encoding parseM3U() will detect: one UTF-8 "é" added to a Latin-1
    // list would read back as "Ã©". An empty or pure ASCII file counts as UTF-8.
    const bool utf8 = extensionOf(playlistPath) == QLatin1String("m3u8") || isValidUTF8(*existing);
    const QDir folder(QFileInfo(playlistPath).absolutePath());
    QByteArray added;
    // Without this, a last line "a.mp3" lacking its line end would merge with the first new one
    // into "a.mp3b.mp3".
    if (!existing->isEmpty() && !existing->endsWith('\n'))
        added += existing->contains("\r\n") ? "\r\n" : "\n";
    const QByteArray lineEnd = existing->contains("\r\n") ? "\r\n" : "\n";
    for (const QString &file : files) {
        const QString relative = folder.relativeFilePath(file);
        // For a playlist in "/music/lists", "/music/lists/x/c.mp3" is written as "x/c.mp3", but
        // "/music/b.mp3" would need "../" and is written as given.
        const QString line = relative.startsWith(QLatin1String("../")) ? file : relative;
        if (!utf8) {
            for (QChar character : line) {
                // toLatin1() replaces such characters, so the line would name a different file.
                if (character.unicode() > 0xFF)
                    return fail(4, QStringLiteral("The name cannot be written in this playlist's encoding: %1").arg(file));
            }
        }
        added += (utf8 ? line.toUtf8() : line.toLatin1()) + lineEnd;
    }
    // QSaveFile writes to a temporary file and renames it in commit(). A failed or short write
    // returns before that, and the old playlist stays.
    QSaveFile save(playlistPath);
    if (!save.open(QIODevice::WriteOnly) || save.write(*existing) != existing->size()
        || save.write(added) != added.size() || !save.commit())
        return fail(5, save.errorString());
    return true;
}

} // namespace QVMusicPlaylistFile

} // namespace zinnor

/*
 * Implements the parts of a music record that keep it small: values shared between records through
 * one block, and a file path split into a shared folder and a compact name. Readers go through
 * sharedValues(), setters through mutableSharedValues(), which separates the record from the
 * others first. filePath() and isLocatedAt() put the two path parts together again or compare them
 * piecewise.
 */
#include "QVMusicRecords.h"

#include "QVMusicTrackTags.h"
#include "QVRegularFile.h"

namespace zinnor {

namespace {

// The largest folder picture decoded.
constexpr qint64 MaximumArtworkFileSize = 32 * 1024 * 1024;

} // namespace

// Covers the same eight fields as operator==. A field added there can be added here too, but one
// hashed here and not compared there would give equal values different hashes.
size_t qHash(const QVMusicMediaItem::SharedValues &values, size_t seed) noexcept
{
    return qHashMulti(seed, values.artist, values.composer, values.genre, values.albumTitle, values.albumArtist,
                      values.albumPersistentID, values.folderArtworkPath, values.folder);
}

const QVMusicMediaItem::SharedValues &QVMusicMediaItem::sharedValues() const
{
    static const SharedValues none;
    return m_shared ? *m_shared : none;
}

QVMusicMediaItem::SharedValues &QVMusicMediaItem::mutableSharedValues()
{
    // The explicitly shared pointer does not copy on write by itself. Without detach(), setting
    // the artist of one record would change it in every record holding the block.
    if (!m_shared)
        m_shared = new SharedValues;
    else
        m_shared.detach();
    return *m_shared;
}

void QVMusicMediaItem::setLocation(const QUrl &url)
{
    // Kept as a path only where the path gives the same URL back (a file URL
    // with a host, a query or a fragment does not).
    if (url.isLocalFile()) {
        const QString path = url.toLocalFile();
        if (!path.isEmpty() && QUrl::fromLocalFile(path) == url) {
            setFilePath(path);
            return;
        }
    }
    m_isFilePath = false;
    m_fileName = QVSearchCharacterBuffer();
    m_location = url;
}

void QVMusicMediaItem::setFilePath(const QString &path)
{
    // "/music/a/b.ogg" splits into the folder "/music/a" and the name "/b.ogg". The slash stays
    // with the name so that filePath() can join the two without a separator.
    const qsizetype slash = path.lastIndexOf(u'/');
    const QStringView folder = slash < 0 ? QStringView() : QStringView(path).first(slash);
    // Records of one folder keep its path once: only another folder gives
    // the record values of its own.
    if (!sharedValues().folder.equals(folder))
        mutableSharedValues().folder = QVMusicCompactPath(folder);
    const QStringView name = slash < 0 ? QStringView(path) : QStringView(path).sliced(slash);
    bool eightBit = false;
    m_fileName = QVSearchCharacterBuffer::compactText(name, &eightBit);
    m_fileNameIsEightBit = eightBit;
    m_isFilePath = true;
    m_location = QUrl();
}

QString QVMusicMediaItem::filePath() const
{
    if (!m_isFilePath)
        return m_location.toLocalFile();
    return sharedValues().folder.toString() + m_fileName.text(m_fileNameIsEightBit);
}

bool QVMusicMediaItem::isLocatedAt(const QUrl &url) const
{
    if (!m_isFilePath || filePathIsEmpty())
        return location() == url;
    if (!url.isLocalFile())
        return false;
    const QString local = url.toLocalFile();
    const QVMusicCompactPath &folder = sharedValues().folder;
    // The prefix test has to come first: it ensures that the path is at least as long as the
    // folder before sliced() cuts there.
    if (!folder.isPrefixOf(local)
        || !m_fileName.textEquals(QStringView(local).sliced(folder.size()), m_fileNameIsEightBit))
        return false;
    // Equal paths are not enough, since a URL with a query or fragment yields the same local path.
    return QUrl::fromLocalFile(local) == url;
}

QImage QVMusicMediaItem::artwork(const QSize &size) const
{
    if (isFile()) {
        const QImage embedded = QVReadEmbeddedArtwork(filePath(), size);
        if (!embedded.isNull())
            return embedded;
    }
    const QString picture = folderArtworkPath();
    if (picture.isEmpty())
        return {};
    const std::optional<QByteArray> data = QVReadRegularFile(picture, MaximumArtworkFileSize);
    return data ? QVDecodeArtwork(*data, size) : QImage();
}

void QVMusicMediaItem::setTitle(QStringView title)
{
    // The flag belongs to the buffer: title() needs it to tell one-byte characters from UTF-16
    // units, so both are replaced together.
    bool eightBit = true;
    m_title = QVSearchCharacterBuffer::compactText(title, &eightBit);
    m_titleIsEightBit = eightBit;
}

} // namespace zinnor

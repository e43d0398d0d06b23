#include "QVMusicLibrary.h"

#include "QVCacheManager.h"
#include "QVDigest.h"
#include "QVMimeTypesByName.h"
#include "QVMusicPlayerLibrary.h"
#include "QVMusicPlaylistFile.h"
#include "QVRegularFile.h"
#include "QVSmallBlockPool.h"
#include "QVSystemLogging.h"
#include "QVUserFolders.h"

#include <QDataStream>
#include <QDateTime>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QSet>
#include <QtEndian>
#include <algorithm>
#include <fcntl.h>
#include <optional>
#include <sys/stat.h>

namespace zinnor {

namespace {

constexpr quint32 TagCacheMagic = 0x5A4D5443; // "ZMTC"
constexpr quint32 TagCacheVersion = 1;

QDataStream &operator<<(QDataStream &stream, const QVMusicTrackTags &tags)
{
    return stream << tags.title << tags.artist << tags.album << tags.albumArtist << tags.genre << tags.composer
                  << tags.trackNumber << tags.discNumber << tags.beatsPerMinute << tags.bitRate
                  << tags.lengthMilliseconds << tags.rating << tags.playCount << tags.hasEmbeddedArtwork;
}

// Reads what QDataStream wrote (big-endian numbers, strings as a 32-bit
// byte count, 0xFFFFFFFF for a null string, and UTF-16), straight from the
// bytes: QDataStream's reads through a buffer device cost five times as
// much, and each reload reads the whole cache. Past the end or on an odd
// string length it fails and reads nothing more.
class TagCacheReader
{
public:
    explicit TagCacheReader(const QByteArray &data)
        : m_next(data.constData())
        , m_end(data.constData() + data.size())
    {
    }
    bool isValid() const { return m_valid; }
    bool atEnd() const { return m_next == m_end; }

    template<class Integer> Integer integer()
    {
        if (!take(sizeof(Integer)))
            return 0;
        return qFromBigEndian<Integer>(m_next - sizeof(Integer));
    }
    bool boolean() { return integer<quint8>() != 0; }
    QString string()
    {
        const quint32 bytes = integer<quint32>();
        if (!m_valid || bytes == 0xFFFFFFFF)
            return QString();
        if (bytes % 2 != 0) {
            fail();
            return QString();
        }
        if (!take(bytes))
            return QString();
        if (bytes == 0)
            return QString(QLatin1String(""));
        QString string(qsizetype(bytes / 2), Qt::Uninitialized);
        qFromBigEndian<char16_t>(m_next - bytes, qsizetype(bytes / 2), string.data());
        return string;
    }
    void read(QVMusicTrackTags &tags)
    {
        for (QString *value : {&tags.title, &tags.artist, &tags.album, &tags.albumArtist, &tags.genre, &tags.composer})
            *value = string();
        for (quint64 *value : {&tags.trackNumber, &tags.discNumber, &tags.beatsPerMinute, &tags.bitRate,
                               &tags.lengthMilliseconds, &tags.rating, &tags.playCount})
            *value = integer<quint64>();
        tags.hasEmbeddedArtwork = boolean();
    }

private:
    bool take(quint64 bytes)
    {
        if (!m_valid || quint64(m_end - m_next) < bytes) {
            fail();
            return false;
        }
        m_next += bytes;
        return true;
    }
    void fail()
    {
        m_valid = false;
        m_next = m_end;
    }
    const char *m_next;
    const char *m_end;
    bool m_valid = true;
};

// The kind of a file by its type; 0 for files that are no media.
int mediaKindOfFile(QVMimeTypesByName &types, const QString &path)
{
    const QMimeType type = types.mimeTypeForFile(path);
    const QString name = type.name();
    if (name == QLatin1String("audio/x-m4b"))
        return QVMusicMediaKindAudiobook;
    if (name.startsWith(QLatin1String("audio/")) && !type.inherits(QStringLiteral("audio/x-mpegurl"))
        && name != QLatin1String("audio/x-mpegurl") && name != QLatin1String("audio/x-scpls"))
        return QVMusicMediaKindSong;
    if (name.startsWith(QLatin1String("video/")))
        return QVMusicMediaKindMusicVideo;
    return 0;
}

// A file's modification and birth times, in UTC, as QFileInfo gives them
// after toUTC(): read with one statx() instead, as QFileInfo's conversions
// to local time and back ask the time-zone file each time, which cost the
// scan of a large library a third of its time. Nothing when statx() fails.
struct FileTimes
{
    qint64 size = 0;
    QDateTime modified;
    // Invalid where the file system keeps none.
    QDateTime birth;
};

std::optional<FileTimes> fileTimesOf(const QString &path)
{
    struct statx status = {};
    if (statx(AT_FDCWD, QFile::encodeName(path).constData(), AT_STATX_SYNC_AS_STAT,
              STATX_SIZE | STATX_MTIME | STATX_BTIME, &status)
            != 0
        || !(status.stx_mask & STATX_MTIME) || !(status.stx_mask & STATX_SIZE))
        return std::nullopt;
    // Milliseconds, cut as QFileInfo cuts them.
    const auto milliseconds = [](const struct statx_timestamp &time) {
        return qint64(time.tv_sec) * 1000 + qint64(time.tv_nsec) / 1000000;
    };
    FileTimes times;
    times.size = qint64(status.stx_size);
    times.modified = QDateTime::fromMSecsSinceEpoch(milliseconds(status.stx_mtime), Qt::UTC);
    const qint64 birth = (status.stx_mask & STATX_BTIME) ? milliseconds(status.stx_btime) : 0;
    if (birth != 0)
        times.birth = QDateTime::fromMSecsSinceEpoch(birth, Qt::UTC);
    return times;
}

// A folder's path and its picture's, made once per folder for the records
// of its files to share.
struct FolderPaths
{
    QVMusicCompactPath folder;
    QVMusicCompactPath artwork;
};

const FolderPaths &folderPathsOf(const QString &folder, QHash<QString, FolderPaths> &known)
{
    const auto found = known.constFind(folder);
    if (found != known.constEnd())
        return *found;
    QString picture;
    for (const char *name : {"cover.jpg", "folder.jpg", "Cover.jpg", "Folder.jpg"}) {
        const QString candidate = folder + QLatin1Char('/') + QLatin1String(name);
        if (QFileInfo(candidate).isFile()) {
            picture = candidate;
            break;
        }
    }
    return *known.insert(folder, FolderPaths{QVMusicCompactPath(folder), QVMusicCompactPath(picture)});
}

} // namespace

std::shared_ptr<QVMusicLibrary> QVMusicLibrary::libraryWithFolder(const QString &folder, QVError *error)
{
    const QString path = folder.isEmpty() ? QVUserFolders::path(QVUserFolders::Folder::Music) : folder;
    if (path.isEmpty() || !QFileInfo(path).isDir()) {
        if (error)
            *error = QVError(QStringLiteral("QVMusicLibraryErrorDomain"), 1,
                             QStringLiteral("The music folder \"%1\" does not exist").arg(path));
        return nullptr;
    }
    return std::make_shared<QVMusicLibrary>(QDir::cleanPath(QFileInfo(path).absoluteFilePath()));
}

QVMusicLibrary::QVMusicLibrary(QString folder)
    : m_folder(std::move(folder))
{
}

QString QVMusicLibrary::tagCachePath() const
{
    if (!m_tagCachePath.isEmpty())
        return m_tagCachePath;
    return QVCacheManager::cacheFolderPath() + QStringLiteral("/MusicTags.cache");
}

quint64 QVMusicLibrary::persistentIDForString(const QString &string)
{
    const QByteArray digest = sha256Digest(string.toUtf8());
    quint64 value = 0;
    for (int i = 0; i < 8; ++i)
        value = (value << 8) | quint8(digest.at(i));
    return value;
}

std::optional<quint64> QVMusicLibrary::persistentIDForPath(const QString &path) const
{
    const QString cleaned = QDir::cleanPath(path);
    if (!cleaned.startsWith(m_folder + QLatin1Char('/')))
        return std::nullopt;
    return persistentIDForString(cleaned.mid(m_folder.size() + 1));
}

std::optional<QHash<QString, QVMusicLibrary::CachedTags>> QVMusicLibrary::parseTagCache(const QByteArray &data)
{
    TagCacheReader reader(data);
    const quint32 magic = reader.integer<quint32>();
    const quint32 version = reader.integer<quint32>();
    const qint64 count = reader.integer<qint64>();
    // The fewest bytes an entry takes (a name, two times, six strings, seven
    // numbers and a flag): a count the size cannot hold is refused before
    // room is made for it.
    constexpr qint64 SmallestEntry = 4 + 8 + 8 + 6 * 4 + 7 * 8 + 1;
    if (!reader.isValid() || magic != TagCacheMagic || version != TagCacheVersion || count < 0
        || count > data.size() / SmallestEntry)
        return std::nullopt;
    QHash<QString, CachedTags> entries;
    entries.reserve(qsizetype(count));
    for (qint64 i = 0; i < count && reader.isValid(); ++i) {
        QString file = reader.string();
        CachedTags cached;
        cached.size = reader.integer<qint64>();
        cached.modified = reader.integer<qint64>();
        reader.read(cached.tags);
        entries.insert(std::move(file), std::move(cached));
    }
    if (!reader.isValid() || !reader.atEnd())
        return std::nullopt;
    return entries;
}

void QVMusicLibrary::readTagCache()
{
    m_holdsTagCache = true;
    m_tagCache.clear();
    const QString path = tagCachePath();
    if (!QFileInfo::exists(path))
        return;
    QVError error;
    const std::optional<QByteArray> data = QVReadRegularFile(path, MaximumTagCacheSize, &error);
    if (std::optional<QHash<QString, CachedTags>> entries = data ? parseTagCache(*data) : std::nullopt) {
        m_tagCache = std::move(*entries);
        return;
    }
    const QString aside = path + QStringLiteral("-disabled-")
        + QDateTime::currentDateTimeUtc().toString(QStringLiteral("yyyyMMdd'T'HHmmss"));
    QFile::rename(path, aside);
    qCWarning(lcSystem).noquote() << "Unreadable music tag cache moved aside to" << aside;
}

bool QVMusicLibrary::writeTagCache() const
{
    const QString path = tagCachePath();
    QDir().mkpath(QFileInfo(path).absolutePath());
    QByteArray data;
    {
        QDataStream stream(&data, QIODevice::WriteOnly);
        stream.setVersion(QDataStream::Qt_6_4);
        stream << TagCacheMagic << TagCacheVersion << qint64(m_tagCache.size());
        for (auto it = m_tagCache.cbegin(); it != m_tagCache.cend(); ++it)
            stream << it.key() << it->size << it->modified << it->tags;
    }
    QSaveFile file(path);
    if (file.open(QIODevice::WriteOnly) && file.write(data) == data.size() && file.commit())
        return true;
    qCWarning(lcSystem).noquote() << "Unable to write the music tag cache" << path << file.errorString();
    return false;
}

void QVMusicLibrary::reloadData(const std::atomic<bool> *stop)
{
    // A table held from the last reload is one the file could not take.
    const bool heldUnsavedTable = m_holdsTagCache;
    if (!m_holdsTagCache)
        readTagCache();
    m_filesRead = 0;
    m_mediaItems.clear();
    m_playlists.clear();
    QVMimeTypesByName types;
    QHash<QString, FolderPaths> folderPaths;
    QHash<QString, CachedTags> seenTags;
    // The album's and the artist's names and the like repeat from track to
    // track: each distinct value is kept once, shared by every track (and
    // cache entry) that carries it.
    QSet<QString> sharedValues;
    const auto share = [&sharedValues](QString &value) {
        if (value.isEmpty())
            return;
        const auto known = sharedValues.constFind(value);
        if (known != sharedValues.constEnd())
            value = *known;
        else
            sharedValues.insert(value);
    };
    // The tracks of one album in one folder share one block of the values
    // they repeat.
    QHash<QVMusicMediaItem::SharedValues, QExplicitlySharedDataPointer<QVMusicMediaItem::SharedValues>> sharedBlocks;
    QExplicitlySharedDataPointer<QVMusicMediaItem::SharedValues> lastBlock;
    const auto shareValues = [&sharedBlocks, &lastBlock](const QVMusicMediaItem::SharedValues &values) {
        if (lastBlock && *lastBlock == values)
            return lastBlock;
        QExplicitlySharedDataPointer<QVMusicMediaItem::SharedValues> &block = sharedBlocks[values];
        if (!block)
            block = new QVMusicMediaItem::SharedValues(values);
        lastBlock = block;
        return block;
    };
    // What the installed players keep of the songs: their play counts,
    // ratings and last plays stand over the files' own, and their playlists
    // join the folder's.
    m_unreadablePlayerFiles.clear();
    const QVMusicPlayerLibrary players
        = QVMusicPlayerLibraries::readInstalledPlayers(QDateTime::currentDateTimeUtc(), &m_unreadablePlayerFiles);
    QStringList playlistFiles;
    // Per folder: whether it holds anything but playlists.
    QSet<QString> foldersWithOtherFiles;
    QSet<QString> folders;

    QDirIterator walk(m_folder, QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
    while (walk.hasNext()) {
        if (stop && stop->load(std::memory_order_relaxed))
            break;
        const QString path = walk.next();
        const QFileInfo info = walk.fileInfo();
        const QString relative = path.mid(m_folder.size() + 1);
        if (relative.startsWith(QLatin1Char('.')) || relative.contains(QLatin1String("/.")))
            continue;
        const QString parent = info.absolutePath();
        if (info.isDir()) {
            if (!info.isSymLink())
                folders.insert(path);
            else
                foldersWithOtherFiles.insert(parent);
            continue;
        }
        if (!info.isFile())
            continue;
        if (QVMusicPlaylistFile::isPlaylistPath(path)) {
            playlistFiles.append(path);
            continue;
        }
        foldersWithOtherFiles.insert(parent);
        const int kind = mediaKindOfFile(types, path);
        if (!kind)
            continue;
        const std::optional<FileTimes> times = fileTimesOf(path);
        const qint64 size = times ? times->size : info.size();
        const QDateTime modifiedDate = times ? times->modified : info.lastModified().toUTC();
        const qint64 modified = modifiedDate.toMSecsSinceEpoch();
        QVMusicTrackTags tags;
        const auto cached = m_tagCache.constFind(relative);
        if (cached != m_tagCache.constEnd() && cached->size == size && cached->modified == modified) {
            tags = cached->tags;
        } else if (size > 0) {
            // (An empty file holds no tags; TagLib would only say so after
            // trying every format it knows on it.)
            ++m_filesRead;
            tags = QVReadMusicTrackTags(path).value_or(QVMusicTrackTags{});
        }
        for (QString *value : {&tags.artist, &tags.album, &tags.albumArtist, &tags.genre, &tags.composer})
            share(*value);
        seenTags.insert(relative, CachedTags{size, modified, tags});

        auto item = std::allocate_shared<QVMusicMediaItem>(QVSmallBlockPool::Allocator<QVMusicMediaItem>());
        item->persistentID = persistentIDForString(relative);
        item->setTitle(tags.title);
        QVMusicMediaItem::SharedValues values;
        values.artist = tags.artist;
        values.composer = tags.composer;
        values.genre = tags.genre;
        values.albumTitle = tags.album;
        values.albumArtist = tags.albumArtist;
        if (!tags.album.isEmpty()) {
            const QString owner = tags.albumArtist.isEmpty() ? parent.mid(m_folder.size()) : tags.albumArtist;
            values.albumPersistentID = persistentIDForString(owner + QLatin1Char('\n') + tags.album);
        }
        const FolderPaths &paths = folderPathsOf(parent, folderPaths);
        values.folderArtworkPath = paths.artwork;
        values.folder = paths.folder;
        item->setSharedValues(shareValues(values));
        item->mediaKind = kind;
        item->isVideo = kind == QVMusicMediaKindMusicVideo;
        item->locationType = QVMusicLocationFile;
        item->setFilePath(path);
        item->totalTimeMilliseconds = tags.lengthMilliseconds;
        item->trackNumber = tags.trackNumber;
        item->discNumber = tags.discNumber;
        item->beatsPerMinute = tags.beatsPerMinute;
        item->bitRate = tags.bitRate;
        item->rating = qMin<quint64>(tags.rating, 100);
        item->playCount = tags.playCount;
        if (const auto song = players.songs.constFind(path); song != players.songs.cend()) {
            item->playCount = qMax<quint64>(tags.playCount, song->playCount);
            if (song->rating >= 0)
                item->rating = quint8(qMin(song->rating, 100));
            item->lastPlayedDate = song->lastPlayed;
        }
        QDateTime added = times ? times->birth : info.birthTime().toUTC();
        item->addedDate = added.isValid() ? added : modifiedDate;
        m_mediaItems.append(std::move(item));
    }

    // Playlist folders: folders (below the music folder) holding playlists
    // and nothing else, deepest first so that a folder of such folders
    // counts too.
    QHash<QString, int> playlistCount;
    for (const QString &file : std::as_const(playlistFiles))
        ++playlistCount[QFileInfo(file).absolutePath()];
    QStringList sortedFolders(folders.cbegin(), folders.cend());
    std::sort(sortedFolders.begin(), sortedFolders.end(),
              [](const QString &a, const QString &b) { return a.count(QLatin1Char('/')) > b.count(QLatin1Char('/')); });
    QSet<QString> playlistFolders;
    for (const QString &folder : std::as_const(sortedFolders)) {
        const QString parent = QFileInfo(folder).absolutePath();
        if (!foldersWithOtherFiles.contains(folder) && playlistCount.value(folder) > 0) {
            playlistFolders.insert(folder);
            ++playlistCount[parent];
        } else {
            foldersWithOtherFiles.insert(parent);
        }
    }
    auto parentIDOf = [&](const QString &path) -> quint64 {
        const QString parent = QFileInfo(path).absolutePath();
        return playlistFolders.contains(parent) ? persistentIDForString(parent.mid(m_folder.size() + 1)) : 0;
    };
    for (const QString &folder : std::as_const(playlistFolders)) {
        QVMusicPlaylist playlist;
        playlist.persistentID = persistentIDForString(folder.mid(m_folder.size() + 1));
        playlist.parentID = parentIDOf(folder);
        playlist.name = QFileInfo(folder).fileName();
        playlist.kind = 3;
        m_playlists.append(playlist);
    }

    QHash<quint64, bool> knownIDs;
    for (const QVMusicMediaItemPointer &item : std::as_const(m_mediaItems))
        knownIDs.insert(item->persistentID, true);
    // A playlist's entries: files of the folder by their IDs (others left
    // out), streams as records of their own.
    const auto addEntries = [&](QVMusicPlaylist &playlist, const QList<QUrl> &entries) {
        for (const QUrl &entry : entries) {
            if (entry.isLocalFile()) {
                if (const std::optional<quint64> id = persistentIDForPath(entry.toLocalFile()); id && knownIDs.contains(*id))
                    playlist.itemIDs.append(*id);
                continue;
            }
            const QString scheme = entry.scheme().toLower();
            if (scheme != QLatin1String("http") && scheme != QLatin1String("https"))
                continue;
            const QString urlString = entry.toString(QUrl::FullyEncoded);
            const quint64 id = persistentIDForString(urlString);
            if (!knownIDs.contains(id)) {
                auto stream = std::allocate_shared<QVMusicMediaItem>(QVSmallBlockPool::Allocator<QVMusicMediaItem>());
                stream->persistentID = id;
                stream->setTitle(entry.toDisplayString());
                stream->locationType = QVMusicLocationStream;
                stream->setLocation(entry);
                m_mediaItems.append(std::move(stream));
                knownIDs.insert(id, true);
            }
            playlist.itemIDs.append(id);
        }
    };
    std::sort(playlistFiles.begin(), playlistFiles.end());
    for (const QString &file : std::as_const(playlistFiles)) {
        if (stop && stop->load(std::memory_order_relaxed))
            break;
        QVMusicPlaylist playlist;
        playlist.path = file;
        playlist.persistentID = persistentIDForString(file.mid(m_folder.size() + 1));
        playlist.parentID = parentIDOf(file);
        playlist.name = QFileInfo(file).completeBaseName();
        playlist.distinguishedKind = QVMusicPlaylistFile::isWritablePlaylistPath(file) ? 0 : 3;
        addEntries(playlist, QVMusicPlaylistFile::read(file));
        m_playlists.append(std::move(playlist));
    }
    // The players' playlists: smart ones as such, the others read but never
    // written (the player's own file is not Zinnor's to change). Their IDs
    // start with a character no path below the folder starts with.
    QHash<QString, int> playerPlaylistNames;
    for (const QVMusicPlayerPlaylist &list : players.playlists) {
        QString key = QChar(1) + list.player + QChar(1) + list.name;
        if (const int seen = playerPlaylistNames[key]++; seen > 0)
            key += QChar(1) + QString::number(seen);
        QVMusicPlaylist playlist;
        playlist.persistentID = persistentIDForString(key);
        playlist.name = list.name;
        playlist.kind = list.isSmart ? 1 : 0;
        playlist.distinguishedKind = list.isSmart ? 0 : 3;
        addEntries(playlist, list.entries);
        m_playlists.append(std::move(playlist));
    }

    const bool stopped = stop && stop->load(std::memory_order_relaxed);
    bool keepTable = heldUnsavedTable;
    if (!stopped && (m_filesRead > 0 || seenTags.size() != m_tagCache.size())) {
        m_tagCache = std::move(seenTags);
        keepTable = !writeTagCache();
    }
    // The file holds the table: it is read again at the next reload.
    if (!keepTable) {
        m_tagCache = QHash<QString, CachedTags>();
        m_holdsTagCache = false;
    }
}

} // namespace zinnor

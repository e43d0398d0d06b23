/*
 * Collects play counts, last plays and ratings from the databases of installed music players into
 * one table keyed by cleaned local path. readInstalledPlayers reads Rhythmbox first and Elisa
 * second and joins them through merge, which uses the same mergeSong rules as readElisa uses for
 * repeated rows. A player that cannot be read is logged and reported, and the other still counts.
 */
#include "QVMusicPlayerLibrary.h"

#include "QVDesktopApplications.h"
#include "QVSQLiteLegacyDatabase.h"
#include "QVSystemLogging.h"
#include "QVXDGBaseFolder.h"

#include <QDir>
#include <QFileInfo>
#include <QTimeZone>

namespace zinnor {

namespace {

const QString ElisaErrorDomain = QStringLiteral("QVElisaLibraryErrorDomain");

QString dataHome()
{
    return QVXDGBaseFolder("XDG_DATA_HOME", QStringLiteral(".local/share"));
}

bool isInstalled(std::initializer_list<const char *> identifiers)
{
    for (const char *identifier : identifiers) {
        if (!QVDesktopApplications::applicationPathForBundleIdentifier(QLatin1String(identifier)).isEmpty())
            return true;
    }
    return false;
}

// A file name of the player's database: a URL ("file:///…", as the player
// writes them, not always escaped) or a path.
QString localPathOf(const QString &fileName)
{
    if (fileName.startsWith(QLatin1Char('/')))
        return QDir::cleanPath(fileName);
    const QUrl url(fileName);
    return url.isLocalFile() && !url.toLocalFile().isEmpty() ? QDir::cleanPath(url.toLocalFile()) : QString();
}

// Joins two records of one file. Play counts are not added, the larger one stands (12 and 7 give
// 12); the later valid last play wins. A rating below zero means none, and one already known is
// kept, so the order of merging decides between two ratings.
void mergeSong(QHash<QString, QVMusicPlayerSong> &songs, const QString &path, const QVMusicPlayerSong &song)
{
    const auto known = songs.find(path);
    if (known == songs.end()) {
        songs.insert(path, song);
        return;
    }
    known->playCount = qMax(known->playCount, song.playCount);
    if (song.lastPlayed.isValid() && (!known->lastPlayed.isValid() || song.lastPlayed > known->lastPlayed))
        known->lastPlayed = song.lastPlayed;
    if (known->rating < 0)
        known->rating = song.rating;
}

} // namespace

void QVMusicPlayerLibrary::merge(const QVMusicPlayerLibrary &other)
{
    for (auto song = other.songs.cbegin(); song != other.songs.cend(); ++song)
        mergeSong(songs, song.key(), *song);
    // Playlists are appended without looking for duplicates, unlike songs.
    playlists.append(other.playlists);
}

namespace QVMusicPlayerLibraries {

QString rhythmboxFolder()
{
    return dataHome() + QStringLiteral("/rhythmbox");
}

QString elisaDatabasePath()
{
    return dataHome() + QStringLiteral("/elisa/elisaDatabase.db");
}

bool isRhythmboxInstalled()
{
    return isInstalled({"org.gnome.Rhythmbox3", "rhythmbox"});
}

bool isElisaInstalled()
{
    return isInstalled({"org.kde.elisa"});
}

// Gives songs only, no playlists. The error codes tell the stages apart: 1 the database did not
// open, 2 the query was not accepted, 3 reading stopped midway.
std::optional<QVMusicPlayerLibrary> readElisa(const QString &databasePath, QVError *error)
{
    const std::shared_ptr<QVSQLiteLegacyDatabase> database
        = QVSQLiteLegacyDatabase::databaseWithFile(databasePath, {.privateCopy = true});
    if (!database) {
        QVSetError(error, QVError(ElisaErrorDomain, 1, databasePath + QStringLiteral(": not a readable database")));
        return std::nullopt;
    }
    // A file's statistics without a track (not read yet) count too; a track
    // without statistics has its rating alone.
    std::optional<QVSQLiteRowCursor> rows = database->rowCursorForSQLCommand(QStringLiteral(
        "SELECT d.FileName, t.Rating, d.PlayCounter, d.LastPlayDate FROM TracksData d "
        "LEFT JOIN Tracks t ON t.FileName = d.FileName "
        "UNION ALL SELECT t.FileName, t.Rating, NULL, NULL FROM Tracks t "
        "WHERE NOT EXISTS (SELECT 1 FROM TracksData d WHERE d.FileName = t.FileName)"));
    if (!rows) {
        QVSetError(error, QVError(ElisaErrorDomain, 2, databasePath + QStringLiteral(": no tracks of a known form")));
        return std::nullopt;
    }
    QVMusicPlayerLibrary library;
    while (const std::optional<QVSQLiteRow> row = rows->nextObject()) {
        const QString path = localPathOf(row->stringForColumnAtIndex(0));
        if (path.isEmpty())
            continue;
        QVMusicPlayerSong song;
        // Each toLongLong sets ok anew. A column whose text is not a number leaves the field at
        // its default.
        bool ok = false;
        const qlonglong rating = row->stringForColumnAtIndex(1).toLongLong(&ok);
        // 0 to 10 (half stars); 0 is no rating.
        if (ok && rating > 0)
            song.rating = int(qMin<qlonglong>(rating, 10) * 10);
        const qlonglong plays = row->stringForColumnAtIndex(2).toLongLong(&ok);
        if (ok && plays > 0)
            song.playCount = quint64(plays);
        const qlonglong last = row->stringForColumnAtIndex(3).toLongLong(&ok);
        // Milliseconds since 1970. The upper bound, about 35,700 years, drops absurd values before
        // they become dates that would win every merge.
        if (ok && last > 0 && last < qlonglong(1) << 50)
            song.lastPlayed = QDateTime::fromMSecsSinceEpoch(last, Qt::UTC);
        mergeSong(library.songs, path, song);
    }
    // The loop ends the same way at the last row and at a read error, so this has to be asked
    // afterwards. On an error the songs read so far are discarded rather than passed on as a whole
    // library.
    if (rows->failed()) {
        QVSetError(error, QVError(ElisaErrorDomain, 3, databasePath + QStringLiteral(": the tracks could not be read")));
        return std::nullopt;
    }
    return library;
}

QVMusicPlayerLibrary readInstalledPlayers(const QDateTime &now, QStringList *unreadable)
{
    QVMusicPlayerLibrary library;
    // A player that is installed but has no data yet is skipped without a warning; it does not
    // count as unreadable.
    if (isRhythmboxInstalled() && QFileInfo(rhythmboxFolder()).isDir()) {
        QVError error;
        if (const std::optional<QVMusicPlayerLibrary> rhythmbox = readRhythmbox(rhythmboxFolder(), now, &error)) {
            // Merged before Elisa, so where both players rate a song, the rating from here stands.
            library.merge(*rhythmbox);
        } else {
            qCWarning(lcSystem).noquote() << "Unable to read the library of Rhythmbox:" << error.localizedDescription();
            // The error may name the exact file under "path"; otherwise the folder is reported.
            // The list is optional and may be null.
            if (unreadable)
                unreadable->append(error.userInfo().value(QStringLiteral("path"), rhythmboxFolder()).toString());
        }
    }
    if (isElisaInstalled() && QFileInfo::exists(elisaDatabasePath())) {
        QVError error;
        if (const std::optional<QVMusicPlayerLibrary> elisa = readElisa(elisaDatabasePath(), &error)) {
            library.merge(*elisa);
        } else {
            qCWarning(lcSystem).noquote() << "Unable to read the library of Elisa:" << error.localizedDescription();
            if (unreadable)
                unreadable->append(elisaDatabasePath());
        }
    }
    return library;
}

// Installation alone decides here. Unlike in readInstalledPlayers, the presence of the data is not
// checked, so the Rhythmbox files listed may not exist.
QStringList dataFilesOfInstalledPlayers()
{
    QStringList files;
    if (isRhythmboxInstalled())
        files << rhythmboxFolder() + QStringLiteral("/rhythmdb.xml") << rhythmboxFolder() + QStringLiteral("/playlists.xml");
    if (isElisaInstalled())
        files << QVSQLiteLegacyDatabase::dataFilesForDatabaseAtPath(elisaDatabasePath());
    return files;
}

} // namespace QVMusicPlayerLibraries

} // namespace zinnor

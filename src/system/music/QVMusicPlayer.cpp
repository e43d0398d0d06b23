/*
 * Plays songs by handing a single URI to a player on D-Bus, or to a newly started application when
 * no player is found, and asks the player which song is current. playURLs filters the URLs, folds
 * several into one private playlist file, then tries playerService before musicApplicationPath.
 * The class remembers no player between calls but looks it up again each time, so one that has
 * quit in the meantime is not addressed. The shared state is the bus set through setBusForTesting,
 * which bus() prefers to the session bus.
 */
#include "QVMusicPlayer.h"

#include "QVApplicationLauncher.h"
#include "QVDesktopApplications.h"
#include "QVDesktopEntry.h"
#include "QVSystemLogging.h"

#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusReply>
#include <QDBusVariant>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QUuid>
#include <QDBusArgument>
#include <cerrno>
#include <sys/stat.h>
#include <unistd.h>

namespace zinnor {

namespace {

const QString MprisPrefix = QStringLiteral("org.mpris.MediaPlayer2.");
const QString MprisPath = QStringLiteral("/org/mpris/MediaPlayer2");
const QString MprisRoot = QStringLiteral("org.mpris.MediaPlayer2");
const QString MprisPlayer = QStringLiteral("org.mpris.MediaPlayer2.Player");
// Milliseconds, for one blocking call. playerService may make two such calls for each player it
// looks at, so its total wait can be longer.
constexpr int CallTimeout = 2000;

std::optional<QDBusConnection> &musicPlayerTestBus()
{
    static std::optional<QDBusConnection> bus;
    return bus;
}

// Every failure (an error reply, a timeout, a reply without arguments) gives an invalid QVariant.
// Callers convert it unchecked: it becomes an empty string or list, so a player that does not
// answer just fails to match.
QVariant propertyOf(const QDBusConnection &bus, const QString &service, const QString &interface,
                    const QString &name)
{
    QDBusMessage call = QDBusMessage::createMethodCall(service, MprisPath,
                                                       QStringLiteral("org.freedesktop.DBus.Properties"),
                                                       QStringLiteral("Get"));
    call << interface << name;
    const QDBusMessage reply = bus.call(call, QDBus::Block, CallTimeout);
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty())
        return {};
    return reply.arguments().constFirst().value<QDBusVariant>().variant();
}

bool isPlayableURL(const QUrl &url)
{
    const QString scheme = url.scheme().toLower();
    return url.isLocalFile() || scheme == QLatin1String("http") || scheme == QLatin1String("https");
}

} // namespace

QVMusicPlayer &QVMusicPlayer::sharedPlayer()
{
    static QVMusicPlayer player;
    return player;
}

void QVMusicPlayer::setBusForTesting(std::optional<QDBusConnection> bus)
{
    musicPlayerTestBus() = std::move(bus);
}

QDBusConnection QVMusicPlayer::bus() const
{
    return musicPlayerTestBus() ? *musicPlayerTestBus() : QDBusConnection::sessionBus();
}

QString QVMusicPlayer::musicApplicationPath() const
{
    for (const char *type : {"audio/x-mpegurl", "audio/mpeg"}) {
        const QString path = QVDesktopApplications::defaultApplicationPathForMimeType(QLatin1String(type));
        if (!path.isEmpty())
            return path;
    }
    return QString();
}

QString QVMusicPlayer::musicApplicationIdentifier() const
{
    const QString path = musicApplicationPath();
    return path.isEmpty() ? QString() : QVDesktopApplications::bundleIdentifierOfDesktopEntry(path);
}

QString QVMusicPlayer::musicApplicationName() const
{
    const QString path = musicApplicationPath();
    if (path.isEmpty())
        return QString();
    const std::optional<QVDesktopEntry> entry = QVDesktopEntry::read(path);
    const QString name = entry ? entry->localizedValue(QStringLiteral("Name")) : QString();
    // Without a readable entry or a name in it, the file name stands in:
    // "org.example.Player.desktop" gives "org.example.Player", as only the last suffix is cut.
    return name.isEmpty() ? QFileInfo(path).completeBaseName() : name;
}

QString QVMusicPlayer::playerService() const
{
    const QDBusConnection connection = bus();
    if (!connection.isConnected() || !connection.interface())
        return QString();
    const QDBusReply<QStringList> names = connection.interface()->registeredServiceNames();
    if (!names.isValid())
        return QString();
    const QString identifier = musicApplicationIdentifier();
    QString firstTakingFiles;
    for (const QString &name : names.value()) {
        if (!name.startsWith(MprisPrefix))
            continue;
        const QString desktopEntry = propertyOf(connection, name, MprisRoot, QStringLiteral("DesktopEntry")).toString();
        // An empty identifier must not be compared: a player without a "DesktopEntry" also yields
        // an empty string, and the two would match.
        if (!identifier.isEmpty() && desktopEntry == identifier)
            return name;
        // The fallback is only noted and the loop goes on, because a later name may still be the
        // music application itself. Once one is noted, the schemes of further players are no
        // longer asked for, which saves a blocking call for each.
        if (firstTakingFiles.isNull()
            && propertyOf(connection, name, MprisRoot, QStringLiteral("SupportedUriSchemes"))
                   .toStringList()
                   .contains(QStringLiteral("file")))
            firstTakingFiles = name;
    }
    return firstTakingFiles;
}

QString QVMusicPlayer::writePrivatePlaylist(const QList<QUrl> &urls)
{
    QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    if (runtime.isEmpty() || !QFileInfo(runtime).isDir())
        runtime = QDir::tempPath();
    // The user ID in the name (such as "zinnor-music-1000") keeps users apart when the shared
    // temporary folder is used.
    const QString folder = runtime + QStringLiteral("/zinnor-music-%1").arg(::getuid());
    // The folder is the user's alone: made with mode 0700 and, when it was
    // there already, accepted only as a real folder of this user.
    if (::mkdir(QFile::encodeName(folder).constData(), 0700) != 0 && errno != EEXIST)
        return QString();
    struct stat status {};
    // lstat does not follow a symbolic link, so a link to a folder is refused here. Any permission
    // bit for group or others refuses it too: mode 0750 leaves 0050 under the mask.
    if (::lstat(QFile::encodeName(folder).constData(), &status) != 0 || !S_ISDIR(status.st_mode)
        || status.st_uid != ::getuid() || (status.st_mode & 0077) != 0)
        return QString();
    // Earlier lists are of no more use once a new one plays.
    for (const QFileInfo &old : QDir(folder).entryInfoList({QStringLiteral("*.m3u8")}, QDir::Files))
        QFile::remove(old.absoluteFilePath());
    QByteArray text = "#EXTM3U\n";
    // One entry per line: a local file as its plain path, a stream percent-encoded. Paths are
    // written unescaped, so they must hold no line break; playURLs checks that before it calls.
    for (const QUrl &url : urls)
        text += (url.isLocalFile() ? url.toLocalFile().toUtf8() : url.toEncoded()) + '\n';
    const QString path = folder + QStringLiteral("/") + QUuid::createUuid().toString(QUuid::WithoutBraces)
        + QStringLiteral(".m3u8");
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return QString();
    // Set before the text is written, so the content is never in a file that others may read.
    // commit() then puts the finished file at its final path, and a player cannot open half a
    // list.
    file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    if (file.write(text) != text.size() || !file.commit())
        return QString();
    return path;
}

bool QVMusicPlayer::playURLs(const QList<QUrl> &urls)
{
    QList<QUrl> playable;
    // URLs of other schemes are dropped silently and the rest still play; the call fails only when
    // nothing is left.
    for (const QUrl &url : urls) {
        if (isPlayableURL(url))
            playable.append(url);
    }
    if (playable.isEmpty())
        return false;
    // toLocalFile() decodes the URL, so "a%0Ab.mp3" contains a real line break here. One such file
    // refuses the whole request, even when it is the only song. Streams need no check, as their
    // encoded form keeps the break escaped.
    for (const QUrl &url : playable) {
        // A line break would start another entry of the list.
        if (url.isLocalFile() && (url.toLocalFile().contains(QLatin1Char('\n')) || url.toLocalFile().contains(QLatin1Char('\r'))))
            return false;
    }
    QUrl handed = playable.constFirst();
    if (playable.size() > 1) {
        const QString list = writePrivatePlaylist(playable);
        if (list.isNull()) {
            qCWarning(lcSystem) << "Unable to write the list of songs to play";
            return false;
        }
        handed = QUrl::fromLocalFile(list);
    }
    const QString service = playerService();
    if (!service.isNull()) {
        QDBusMessage call = QDBusMessage::createMethodCall(service, MprisPath, MprisPlayer, QStringLiteral("OpenUri"));
        call << handed.toString(QUrl::FullyEncoded);
        // send() does not wait for an answer: true means that the message was queued, not that the
        // player opened the URI.
        return bus().send(call);
    }
    const QString application = musicApplicationPath();
    if (application.isEmpty())
        return false;
    QVError error;
    if (!QVApplicationLauncher::launchApplication(application, {handed}, &error)) {
        qCWarning(lcSystem).noquote() << "Unable to start the music application:" << error.localizedDescription();
        return false;
    }
    return true;
}

QUrl QVMusicPlayer::currentTrackURL() const
{
    const QString service = playerService();
    if (service.isNull())
        return {};
    const QVariant metadata = propertyOf(bus(), service, MprisPlayer, QStringLiteral("Metadata"));
    QVariantMap map;
    // A map received over the bus arrives still marshalled in a QDBusArgument and has to be
    // streamed out; toMap() covers a value that is already a plain map.
    if (metadata.canConvert<QDBusArgument>())
        metadata.value<QDBusArgument>() >> map;
    else
        map = metadata.toMap();
    QVariant url = map.value(QStringLiteral("xesam:url"));
    if (url.canConvert<QDBusVariant>())
        url = url.value<QDBusVariant>().variant();
    return QUrl(url.toString());
}

} // namespace zinnor

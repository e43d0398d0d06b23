// XSPF playlists of the music folder: the locations of their tracks.
#include "FuzzSupport.h"
#include "QVMusicPlaylistFile.h"

namespace zinnor {

int fuzzXSPF(const uint8_t *data, size_t size)
{
    const QByteArray input = QVFuzz::bytes(data, size);
    for (const QUrl &entry : QVMusicPlaylistFile::parseXSPF(input, QStringLiteral("/music/lists"))) {
        const QString scheme = entry.scheme();
        QVFuzz::check(entry.isLocalFile() || scheme == QLatin1String("http") || scheme == QLatin1String("https"),
                      "an entry is a file or an http(s) stream");
    }
    return 0;
}

} // namespace zinnor

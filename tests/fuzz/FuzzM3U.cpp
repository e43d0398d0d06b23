// M3U playlists of the music folder: paths, file URLs and streams, in UTF-8
// or Latin-1.
#include "FuzzSupport.h"
#include "QVMusicPlaylistFile.h"

namespace zinnor {

int fuzzM3U(const uint8_t *data, size_t size)
{
    const QByteArray input = QVFuzz::bytes(data, size);
    for (const bool utf8 : {false, true}) {
        for (const QUrl &entry : QVMusicPlaylistFile::parseM3U(input, QStringLiteral("/music/lists"), utf8)) {
            const QString scheme = entry.scheme();
            QVFuzz::check(entry.isLocalFile() || scheme == QLatin1String("http") || scheme == QLatin1String("https"),
                          "an entry is a file or an http(s) stream");
        }
    }
    return 0;
}

} // namespace zinnor

/*
 * Hands paths or bytes to the "music-tags" plugin and turns the picture bytes it returns into
 * images. The functions that need tags or embedded pictures first ask musicTagsLibrary() for the
 * plugin and give an empty result without it. Paths are opened through QVOpenRegularFile(), and
 * the plugin is given the descriptor, not the path. Embedded pictures end in QVDecodeArtwork(),
 * which checks their dimensions before it decodes.
 */
#include "QVMusicTrackTags.h"

#include "QVPlugin.h"
#include "QVRegularFile.h"

#include <QBuffer>
#include <QImageReader>
#include <unistd.h>

namespace zinnor {

namespace {

const QVMusicTagsLibrary1 *musicTagsLibrary()
{
    return QVPlugins::instance<QVMusicTagsLibrary1>("music-tags", "QVMusicTagsLibrary1Instance");
}

} // namespace

std::optional<QVMusicTrackTags> QVReadMusicTrackTags(const QString &path)
{
    const QVMusicTagsLibrary1 *tags = musicTagsLibrary();
    if (!tags)
        return std::nullopt;
    const int descriptor = QVOpenRegularFile(path);
    if (descriptor < 0)
        return std::nullopt;
    std::optional<QVMusicTrackTags> read = tags->tagsOfDescriptor(descriptor);
    ::close(descriptor);
    return read;
}

std::optional<QVMusicTrackTags> QVParseMusicTrackTags(const QByteArray &data, const QString &fileName)
{
    Q_UNUSED(fileName)
    const QVMusicTagsLibrary1 *tags = musicTagsLibrary();
    if (!tags)
        return std::nullopt;
    QByteArray picture;
    std::optional<QVMusicTrackTags> read = tags->tagsOfBytes(data, &picture);
    // The image is dropped and only the tags are returned; the call takes the picture through the
    // same decoding as QVReadEmbeddedArtwork().
    if (read && read->hasEmbeddedArtwork)
        QVDecodeArtwork(picture, QSize(64, 64));
    return read;
}

QImage QVReadEmbeddedArtwork(const QString &path, const QSize &size)
{
    const QVMusicTagsLibrary1 *tags = musicTagsLibrary();
    if (!tags)
        return {};
    const int descriptor = QVOpenRegularFile(path);
    if (descriptor < 0)
        return {};
    const QByteArray picture = tags->pictureOfDescriptor(descriptor);
    ::close(descriptor);
    return QVDecodeArtwork(picture, size);
}

QImage QVDecodeArtwork(const QByteArray &data, const QSize &size)
{
    if (data.isEmpty() || size.isEmpty())
        return {};
    QByteArray copy = data;
    QBuffer buffer(&copy);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    // The size comes from the picture's header, before any pixels are decoded, so the bound is
    // checked ahead of the large allocation. A format that does not tell its size is refused.
    const QSize imageSize = reader.size();
    if (!imageSize.isValid() || imageSize.width() > QVMusicArtworkMaximumDimension
        || imageSize.height() > QVMusicArtworkMaximumDimension)
        return {};
    // A very long picture can scale to nothing on one side: 1000x1 into 64x64 gives 64x0, which is
    // raised to 64x1.
    reader.setScaledSize(imageSize.scaled(size, Qt::KeepAspectRatio).expandedTo(QSize(1, 1)));
    return reader.read();
}

} // namespace zinnor

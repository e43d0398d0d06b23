#include "QVPhotoMetadata.h"

#include "QVRegularFile.h"

#include "QVPlugin.h"

namespace zinnor {

std::optional<QVPhotoMetadata> QVReadPhotoMetadata(const QString &path)
{
    const std::optional<QByteArray> data = QVReadRegularFile(path, QVPhotoMetadataMaximumFileSize);
    if (!data)
        return std::nullopt;
    return QVParsePhotoMetadata(*data);
}

std::optional<QVPhotoMetadata> QVParsePhotoMetadata(const QByteArray &data)
{
    if (data.isEmpty())
        return std::nullopt;
    const QVPhotoMetadataLibrary1 *library
        = QVPlugins::instance<QVPhotoMetadataLibrary1>("photo-metadata", "QVPhotoMetadataLibrary1Instance");
    if (!library)
        return std::nullopt;
    return library->parse(data);
}

} // namespace zinnor

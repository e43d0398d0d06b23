// The plugin "photo-metadata": image metadata through libexiv2.
#include "QVPhotoMetadata.h"

#include "QVPlugin.h"

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
#include <exiv2/exiv2.hpp>
#pragma GCC diagnostic pop

namespace zinnor {

namespace {

// "lang=x-default Title" gives "Title".
QString withoutLanguage(const std::string &value)
{
    QString text = QString::fromStdString(value).trimmed();
    if (text.startsWith(QLatin1String("lang="))) {
        const qsizetype blank = text.indexOf(QLatin1Char(' '));
        text = blank < 0 ? QString() : text.mid(blank + 1).trimmed();
    }
    return text;
}

std::optional<QVPhotoMetadata> metadataOf(const Exiv2::byte *bytes, long size)
{
    // Damaged files are common among photos; libexiv2's complaints about them
    // are of no use to the user.
    static const bool muted = [] {
        Exiv2::LogMsg::setLevel(Exiv2::LogMsg::mute);
        return true;
    }();
    Q_UNUSED(muted)
    try {
        Exiv2::Image::AutoPtr image = Exiv2::ImageFactory::open(bytes, size);
        if (!image.get())
            return std::nullopt;
        image->readMetadata();
        QVPhotoMetadata metadata;
        const Exiv2::XmpData &xmp = image->xmpData();
        if (const auto title = xmp.findKey(Exiv2::XmpKey("Xmp.dc.title")); title != xmp.end())
            metadata.title = withoutLanguage(title->toString());
        const Exiv2::ExifData &exif = image->exifData();
        if (metadata.title.isEmpty()) {
            if (const auto description = exif.findKey(Exiv2::ExifKey("Exif.Image.ImageDescription"));
                description != exif.end())
                metadata.title = QString::fromStdString(description->toString()).trimmed();
        }
        if (const auto taken = exif.findKey(Exiv2::ExifKey("Exif.Photo.DateTimeOriginal")); taken != exif.end())
            metadata.dateTimeOriginal = QDateTime::fromString(QString::fromStdString(taken->toString()).trimmed(),
                                                              QStringLiteral("yyyy:MM:dd HH:mm:ss"));
        return metadata;
    } catch (const std::exception &) {
        return std::nullopt;
    }
}

class Library final : public QVPhotoMetadataLibrary1
{
public:
    std::optional<QVPhotoMetadata> parse(const QByteArray &data) const override
    {
        return metadataOf(reinterpret_cast<const Exiv2::byte *>(data.constData()), long(data.size()));
    }
};

} // namespace

ZINNOR_PLUGIN_EXPORT QVPhotoMetadataLibrary1 *QVPhotoMetadataLibrary1Instance()
{
    static Library library;
    return &library;
}

} // namespace zinnor

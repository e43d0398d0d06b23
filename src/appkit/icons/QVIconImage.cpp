/*
 * Keeps an icon as a size in points plus a list of pixel images that carry no density of their
 * own. The constructors normalise what they are given and settle for a null icon when either the
 * size or the images are missing, so the other methods can divide by the width and pick an image
 * after testing just isNull(). Scaling, drawing and decoding go through QVImage and come back
 * through the constructors, as does the stored form.
 */
#include "QVIconImage.h"

#include <QBuffer>
#include <QUrl>
#include <QtMath>

namespace zinnor {

namespace {

const QString kImagesKey = QStringLiteral("images");
const QString kWidthKey = QStringLiteral("width");
const QString kHeightKey = QStringLiteral("height");
const QString kTemplateKey = QStringLiteral("template");

QImage normalized(const QImage &image)
{
    QImage result = image.convertToFormat(QImage::Format_ARGB32);
    // The density is dropped here because toImage() works it out again from the pixel width and
    // the size in points.
    result.setDevicePixelRatio(1.0);
    return result;
}

} // namespace

QVIconImage::QVIconImage(const QImage &image, bool isTemplate)
    : m_isTemplate(isTemplate)
{
    if (image.isNull())
        return;
    const qreal ratio = image.devicePixelRatio() > 0 ? image.devicePixelRatio() : 1.0;
    // At ratio 2 an image 33 pixels wide is 16.5 points, rounded to 17; the lower bound of 1 keeps
    // a tiny image from getting an empty size.
    m_size = QSize(qMax(1, qRound(image.width() / ratio)), qMax(1, qRound(image.height() / ratio)));
    m_representations.append(normalized(image));
}

QVIconImage::QVIconImage(const QList<QImage> &representations, QSize size, bool isTemplate)
    : m_size(size)
    , m_isTemplate(isTemplate)
{
    for (const QImage &image : representations) {
        if (!image.isNull())
            m_representations.append(normalized(image));
    }
    if (m_representations.isEmpty() || size.isEmpty()) {
        m_representations.clear();
        m_size = QSize();
    }
}

QVIconImage QVIconImage::drawnFromImage(const QVImage &image, QSize size)
{
    if (image.isNull() || size.isEmpty())
        return QVIconImage();
    const QSizeF points(size);
    const QVImage sized = image.size() == points ? image : image.imageWithSize(points);
    QList<QImage> representations;
    for (const qreal scale : {1.0, 2.0})
        representations.append(sized.toImage(scale));
    return QVIconImage(representations, size, image.isTemplate());
}

QImage QVIconImage::image(qreal devicePixelRatio) const
{
    if (isNull())
        return QImage();
    // For a 16-point icon with 16 and 32 pixel images, ratio 1.25 wants 20 pixels and gets the 32
    // pixel image; ratio 3 wants 48, which neither reaches, so the widest, 32, is returned.
    const int wanted = qCeil(m_size.width() * devicePixelRatio);
    const QImage *fitting = nullptr;
    const QImage *widest = nullptr;
    for (const QImage &image : m_representations) {
        if (image.width() >= wanted && (!fitting || image.width() < fitting->width()))
            fitting = &image;
        if (!widest || image.width() > widest->width())
            widest = &image;
    }
    // The list is not empty here, so widest is set even when nothing fits.
    return fitting ? *fitting : *widest;
}

QVImage QVIconImage::toImage() const
{
    if (isNull())
        return QVImage();
    QVImage image{QSizeF(m_size)};
    for (QImage representation : m_representations) {
        // A 32 pixel image of a 16-point icon gets ratio 2. The loop works on a copy, so the
        // stored image keeps ratio 1.
        representation.setDevicePixelRatio(qreal(representation.width()) / m_size.width());
        image.addRepresentation(representation);
    }
    image.setTemplate(m_isTemplate);
    return image;
}

QVIconImage QVIconImage::scaledToSize(QSize size) const
{
    if (isNull() || size.isEmpty())
        return QVIconImage();
    const QVImage scaled = toImage().imageScaledToSize(QSizeF(size));
    return QVIconImage(scaled.representations(), size, m_isTemplate);
}

QVIconImage QVIconImage::smallIcon() const
{
    return scaledToSize(QSize(SmallIconSide, SmallIconSide));
}

QVIconImage QVIconImage::fromBitmap(const QVImage &image)
{
    if (image.representations().isEmpty())
        return QVIconImage();
    // Just the first representation is used, and its own pixel ratio decides the size in points.
    return QVIconImage(image.representations().first(), image.isTemplate());
}

QVIconImage QVIconImage::fromFile(const QString &path)
{
    return fromBitmap(
        QVImage::imageWithContentsOfURLRespectingTemplateImageNamingConvention(QUrl::fromLocalFile(path)));
}

QVIconImage QVIconImage::fromDataURI(const QString &uri)
{
    return fromBitmap(QVImage::imageWithDataURI(uri));
}

QVariant QVIconImage::archived() const
{
    if (isNull())
        return QVariant();
    QVariantList images;
    for (const QImage &image : m_representations) {
        QByteArray png;
        QBuffer buffer(&png);
        buffer.open(QIODevice::WriteOnly);
        // One image that cannot be encoded voids the whole archive, so a partial icon is not
        // stored.
        if (!image.save(&buffer, "PNG"))
            return QVariant();
        images.append(png);
    }
    return QVariantMap{{kImagesKey, images},
                       {kWidthKey, qint64(m_size.width())},
                       {kHeightKey, qint64(m_size.height())},
                       {kTemplateKey, m_isTemplate}};
}

QVIconImage QVIconImage::fromArchive(const QVariant &archive)
{
    if (archive.typeId() != QMetaType::QVariantMap)
        return QVIconImage();
    const QVariantMap map = archive.toMap();
    const QVariant images = map.value(kImagesKey);
    if (images.typeId() != QMetaType::QVariantList)
        return QVIconImage();
    QList<QImage> representations;
    for (const QVariant &data : images.toList()) {
        if (data.typeId() != QMetaType::QByteArray)
            return QVIconImage();
        const QImage image = QImage::fromData(data.toByteArray());
        if (image.isNull())
            return QVIconImage();
        representations.append(image);
    }
    // A missing or unreadable width or height converts to 0, which makes the size empty and the
    // constructed icon null.
    const QSize size(map.value(kWidthKey).toInt(), map.value(kHeightKey).toInt());
    return QVIconImage(representations, size, map.value(kTemplateKey).toBool());
}

bool QVIconImage::operator==(const QVIconImage &other) const
{
    return m_size == other.m_size && m_isTemplate == other.m_isTemplate && m_representations == other.m_representations;
}

} // namespace zinnor

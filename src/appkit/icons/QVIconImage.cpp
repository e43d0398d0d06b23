#include "QVIconImage.h"

#include <QBuffer>
#include <QFileInfo>
#include <QImageReader>
#include <QPainter>
#include <QtMath>

namespace {

const QString kImagesKey = QStringLiteral("images");
const QString kWidthKey = QStringLiteral("width");
const QString kHeightKey = QStringLiteral("height");
const QString kTemplateKey = QStringLiteral("template");

QImage normalized(const QImage &image)
{
    QImage result = image.convertToFormat(QImage::Format_ARGB32);
    result.setDevicePixelRatio(1.0);
    return result;
}

QImage imageFromData(const QByteArray &data)
{
    QBuffer buffer;
    buffer.setData(data);
    QImageReader reader(&buffer);
    return reader.read();
}

} // namespace

QVIconImage::QVIconImage(const QImage &image, bool isTemplate)
    : m_isTemplate(isTemplate)
{
    if (image.isNull())
        return;
    const qreal ratio = image.devicePixelRatio() > 0 ? image.devicePixelRatio() : 1.0;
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

QImage QVIconImage::image(qreal devicePixelRatio) const
{
    if (isNull())
        return QImage();
    const int wanted = qCeil(m_size.width() * devicePixelRatio);
    const QImage *fitting = nullptr;
    const QImage *widest = nullptr;
    for (const QImage &image : m_representations) {
        if (image.width() >= wanted && (!fitting || image.width() < fitting->width()))
            fitting = &image;
        if (!widest || image.width() > widest->width())
            widest = &image;
    }
    return fitting ? *fitting : *widest;
}

QImage QVIconImage::representationOfPixelSize(QSize pixels) const
{
    QImage found;
    for (const QImage &image : m_representations) {
        if (image.size() == pixels)
            found = image;
    }
    return found;
}

QImage QVIconImage::drawnToFit(QSize pixels) const
{
    // The sharpest representation is the best source for any size.
    const QImage &source = *std::max_element(m_representations.cbegin(), m_representations.cend(),
                                             [](const QImage &a, const QImage &b) { return a.width() < b.width(); });
    QImage target(pixels, QImage::Format_ARGB32_Premultiplied);
    target.fill(Qt::transparent);
    const qreal scale = qMin(qreal(pixels.width()) / source.width(), qreal(pixels.height()) / source.height());
    const QSizeF drawn(scale * source.width(), scale * source.height());
    const QRectF rect(QPointF((pixels.width() - drawn.width()) / 2, (pixels.height() - drawn.height()) / 2), drawn);
    QPainter painter(&target);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    painter.drawImage(rect, source);
    painter.end();
    return target;
}

QVIconImage QVIconImage::scaledToSize(QSize size) const
{
    if (isNull() || size.isEmpty())
        return QVIconImage();
    QList<QImage> representations;
    for (const int scale : {1, 2}) {
        const QSize pixels = size * scale;
        const QImage exact = representationOfPixelSize(pixels);
        representations.append(exact.isNull() ? drawnToFit(pixels) : exact);
    }
    return QVIconImage(representations, size, m_isTemplate);
}

QVIconImage QVIconImage::smallIcon() const
{
    return scaledToSize(QSize(SmallIconSide, SmallIconSide));
}

QVIconImage QVIconImage::fromFile(const QString &path)
{
    QImageReader reader(path);
    const QImage image = reader.read();
    if (image.isNull())
        return QVIconImage();
    QString name = QFileInfo(path).completeBaseName();
    if (name.endsWith(QLatin1String("@2x")))
        name.chop(3);
    return QVIconImage(image, name.endsWith(QLatin1String("Template")));
}

QVIconImage QVIconImage::fromDataURI(const QString &uri)
{
    if (!uri.startsWith(QLatin1String("data:"), Qt::CaseInsensitive))
        return QVIconImage();
    const qsizetype comma = uri.indexOf(u',');
    if (comma < 0)
        return QVIconImage();
    const QString header = uri.mid(5, comma - 5);
    // Percent escapes are undone in both forms; base64 text may be wrapped.
    QByteArray data = QByteArray::fromPercentEncoding(uri.mid(comma + 1).toUtf8());
    if (header.endsWith(QLatin1String(";base64"), Qt::CaseInsensitive)) {
        data.removeIf([](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; });
        const auto decoded = QByteArray::fromBase64Encoding(data, QByteArray::AbortOnBase64DecodingErrors);
        if (!decoded)
            return QVIconImage();
        data = *decoded;
    }
    return QVIconImage(imageFromData(data));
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
        const QImage image = imageFromData(data.toByteArray());
        if (image.isNull())
            return QVIconImage();
        representations.append(image);
    }
    const QSize size(map.value(kWidthKey).toInt(), map.value(kHeightKey).toInt());
    return QVIconImage(representations, size, map.value(kTemplateKey).toBool());
}

bool QVIconImage::operator==(const QVIconImage &other) const
{
    return m_size == other.m_size && m_isTemplate == other.m_isTemplate && m_representations == other.m_representations;
}

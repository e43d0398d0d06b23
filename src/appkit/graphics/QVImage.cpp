/*
 * Builds, loads and draws images that hold bitmaps or a drawing handler. Drawing converges on
 * draw(): it renders a handler into a temporary layer, picks the best bitmap, or passes an image
 * with cap insets to drawStretched(). The derived images take two routes: some wrap a copy of the
 * receiver in a new handler and redraw later, others run a block at once through
 * bitmapImageOfSize() and keep the pixels. Named images share one unlocked table, filled by
 * registerImageNamed() and, on a first successful lookup, by imageNamed().
 */
#include "QVImage.h"

#include "QVBezierPath.h"
#include "QVBundle.h"
#include "QVGraphicsContext.h"
#include "QVRegularFile.h"

#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QHash>
#include <QImageReader>
#include <QScreen>
#include <cmath>

namespace zinnor {

namespace {

QHash<QString, QVImage> &namedImages()
{
    // Built on the first call and kept until the process ends. Nothing here locks it, so callers
    // must stay on one thread.
    static QHash<QString, QVImage> images;
    return images;
}

// The scale of bitmaps drawn for the screens: the densest screen's.
qreal screenScale()
{
    // Starting from 1 gives a usable scale even when there are no screens.
    qreal scale = 1.0;
    for (const QScreen *screen : QGuiApplication::screens())
        scale = std::max(scale, screen->devicePixelRatio());
    return scale;
}

QSize pixelSize(const QSizeF &points, qreal scale)
{
    return QSize(std::max(1, int(std::ceil(points.width() * scale - 1e-6))),
                 std::max(1, int(std::ceil(points.height() * scale - 1e-6))));
}

bool sameSize(const QSizeF &a, const QSizeF &b)
{
    // qFuzzyCompare() is relative and hardly ever matches when one value is 0; adding 1 to both
    // sides moves the comparison away from zero.
    return qFuzzyCompare(a.width() + 1, b.width() + 1) && qFuzzyCompare(a.height() + 1, b.height() + 1);
}

QImage transparentImage(const QSize &pixels)
{
    // A new QImage holds uninitialised pixels, so the fill is required before something is
    // composited onto it. The result is null if the pixels could not be allocated, which callers
    // check before painting.
    QImage image(pixels, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    return image;
}

void prepare(QPainter &painter)
{
    painter.setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform | QPainter::TextAntialiasing);
}

// Cuts everything of the rectangle outside the path away, with antialiased
// edges: a mask image covering the whole rectangle is drawn keeping the
// destination only where the mask is opaque.
void maskToPath(QPainter &painter, const QPainterPath &path, const QRectF &rect)
{
    // The mask is made at the painter's own density so that the cut edge is as fine as the
    // drawing; below scale 1 it stays at 1.
    const qreal scale = std::max(contentsScale(painter), 1.0);
    QImage mask = transparentImage(pixelSize(rect.size(), scale));
    mask.setDevicePixelRatio(scale);
    {
        QPainter maskPainter(&mask);
        maskPainter.setRenderHint(QPainter::Antialiasing);
        // The path is in the painter's coordinates, while the mask starts at 0,0; the shift brings
        // the rectangle's corner onto the mask's origin.
        maskPainter.translate(-rect.topLeft());
        maskPainter.fillPath(path, Qt::black);
    }
    painter.save();
    // DestinationIn multiplies what is already drawn by the mask's alpha. It therefore affects all
    // earlier drawing on this surface within the rectangle, which is why callers paint into a
    // layer or bitmap of their own.
    painter.setCompositionMode(QPainter::CompositionMode_DestinationIn);
    painter.drawImage(rect.topLeft(), mask);
    painter.restore();
}

bool isTemplateFileName(const QString &fileName)
{
    QString base = QFileInfo(fileName).completeBaseName();
    if (base.endsWith(QLatin1String("@2x")))
        base.chop(3);
    return base.endsWith(QLatin1String("Template"));
}

// The pixel ratio that a name (less its extension) ending in "@2x" to "@9x"
// gives, else 1.
int pixelRatioOfFileName(const QString &base)
{
    // The size test comes first because at() needs a valid index. For "icon@2x" the third
    // character from the end is '@', the last is 'x', and the digit between them gives 2.
    if (base.size() < 3 || base.at(base.size() - 3) != u'@' || base.back() != u'x')
        return 1;
    const QChar digit = base.at(base.size() - 2);
    return digit >= u'2' && digit <= u'9' ? digit.digitValue() : 1;
}

} // namespace

// A null bitmap leaves the size invalid and adds no representation, so the result answers true to
// isNull().
QVImage::QVImage(const QImage &image)
    : m_size(image.isNull() ? QSizeF() : image.deviceIndependentSize())
{
    if (!image.isNull())
        m_representations.append(image);
}

QVImage::QVImage(const QSizeF &size)
    : m_size(size)
{ }

QVImage QVImage::imageWithSize(const QSizeF &size, bool, DrawingHandler handler)
{
    QVImage image(size);
    // The handler is held through a shared pointer to const, so copies of the image share one
    // handler object, and what it captured, instead of duplicating it.
    image.m_handler = std::make_shared<const DrawingHandler>(std::move(handler));
    return image;
}

QVImage QVImage::scalableImageWithInitialSize(const QSizeF &size, bool flipped, DrawingHandler handler)
{
    QVImage image = imageWithSize(size, flipped, std::move(handler));
    // The flag changes the rectangle that draw() hands to the handler: the size on the destination
    // instead of the image's own size.
    image.m_scalable = true;
    return image;
}

QVImage QVImage::maskImageWithCornerRadius(qreal radius, unsigned corners)
{
    // For radius 4 the side is 9: caps of 4 at both ends and 1 point between them, the part that
    // drawStretched() can widen.
    const qreal side = 2 * radius + 1;
    QVImage image = imageWithSize(QSizeF(side, side), false, [radius, corners](QPainter &painter, const QRectF &rect) {
        painter.fillPath(bezierPathWithRoundedCorners(corners, rect, radius), Qt::black);
        return true;
    });
    image.m_capInsets = QMarginsF(radius, radius, radius, radius);
    return image;
}

QVImage QVImage::imageWithContentsOfURLRespectingTemplateImageNamingConvention(const QUrl &url)
{
    if (!url.isLocalFile())
        return QVImage();
    const QString path = url.toLocalFile();
    // Images come from bundles, desktop entries and scripts: a FIFO or a
    // device under an image's name is never opened.
    const std::unique_ptr<QFile> file = QVOpenRegularFileDevice(path);
    if (!file)
        return QVImage();
    const QFileInfo info(path);
    // The reader sees just a device, so the file's suffix is passed along as the format hint.
    QImageReader reader(file.get(), info.suffix().toLatin1());
    QImage bitmap = reader.read();
    if (bitmap.isNull())
        return QVImage();
    // A reader given the file by name takes the pixel ratio from it; the
    // device carries no name.
    if (const int ratio = pixelRatioOfFileName(info.completeBaseName()); ratio > 1)
        bitmap.setDevicePixelRatio(ratio);
    // The pixel ratio must be set before this, since the constructor derives the point size from
    // it: 64 pixels at ratio 2 make an image of 32 points.
    QVImage image(bitmap);
    image.m_template = isTemplateFileName(path);
    return image;
}

QVImage QVImage::imageWithDataURI(const QString &string)
{
    // data:[<media type>][;base64],<data>
    if (!string.startsWith(QLatin1String("data:"), Qt::CaseInsensitive))
        return QVImage();
    const qsizetype comma = string.indexOf(u',');
    if (comma < 0)
        return QVImage();
    // Skips the five characters of "data:". In "data:image/png;base64,AAAA" the comma is at 21, so
    // the header is the 16 characters "image/png;base64".
    const QString header = string.mid(5, comma - 5);
    // Percent-decoding runs before base64 decoding, so that an escaped "%2B" has become '+' by the
    // time the decoder sees it.
    QByteArray data = QByteArray::fromPercentEncoding(string.mid(comma + 1).toUtf8());
    if (header.endsWith(QLatin1String(";base64"), Qt::CaseInsensitive)) {
        // Line breaks and other whitespace within the base64 text are dropped, because the strict
        // decoding below would reject them.
        data = data.simplified().replace(' ', QByteArray());
        const QByteArray::FromBase64Result decoded
            = QByteArray::fromBase64Encoding(data, QByteArray::AbortOnBase64DecodingErrors);
        if (!decoded)
            return QVImage();
        data = *decoded;
    }
    const QImage bitmap = QImage::fromData(data);
    return bitmap.isNull() ? QVImage() : QVImage(bitmap);
}

// Looks in the table first, then in the resource bundle, and stores what it finds there. A failed
// lookup is not stored, so a missing name is looked for again on the next call.
QVImage QVImage::imageNamed(const QString &name)
{
    if (name.isEmpty())
        return QVImage();
    auto &images = namedImages();
    if (const auto it = images.constFind(name); it != images.constEnd())
        return *it;
    const std::shared_ptr<QVBundle> bundle = QVBundle::resourceBundle();
    if (!bundle)
        return QVImage();
    const QString path = bundle->pathForResource(name, QStringLiteral("png"));
    const QString path2x = bundle->pathForResource(name + QLatin1String("@2x"), QStringLiteral("png"));
    QVImage image;
    // The plain file goes first: the first one that loads sets the size and the template flag, and
    // the other adds just its bitmaps. If the plain file is absent, the "@2x" file stands alone,
    // with its point size already halved by its pixel ratio.
    for (const QString &file : {path, path2x}) {
        if (file.isEmpty())
            continue;
        const QVImage loaded = imageWithContentsOfURLRespectingTemplateImageNamingConvention(QUrl::fromLocalFile(file));
        if (loaded.isNull())
            continue;
        if (image.isNull())
            image = loaded;
        else
            image.m_representations.append(loaded.m_representations);
    }
    if (!image.isNull())
        registerImageNamed(name, image);
    return image;
}

void QVImage::registerImageNamed(const QString &name, const QVImage &image)
{
    if (image.isNull()) {
        namedImages().remove(name);
        return;
    }
    // The name is set on a copy, so the caller's image keeps its own name. An existing entry under
    // this name is replaced.
    QVImage named = image;
    named.m_name = name;
    namedImages().insert(name, named);
}

QVImage QVImage::combinedImageWithNamed(const QString &name)
{
    // The result is kept under this derived name, so later calls skip the gathering below. Images
    // registered under the numbered names afterwards do not change a combination already made.
    const QString combinedName = name + QLatin1String(".@combined");
    if (QVImage combined = imageNamed(combinedName); !combined.isNull())
        return combined;
    QList<QVImage> found;
    if (QVImage plain = imageNamed(name); !plain.isNull())
        found.append(plain);
    // With "icon", "icon0" and "icon1" present, the loop stops at "icon2"; an "icon3" would not be
    // reached.
    for (int number = 0;; ++number) {
        const QVImage numbered = imageNamed(name + QString::number(number));
        if (numbered.isNull())
            break;
        found.append(numbered);
    }
    if (found.isEmpty())
        return QVImage();
    // The first image found decides the point size and template flag of the whole; the sizes of
    // the later ones are not consulted.
    QVImage combined(found.first().size());
    combined.m_template = found.first().isTemplate();
    for (const QVImage &image : std::as_const(found)) {
        // A combined image holds bitmaps and no handler, so an image that consists of a handler
        // alone is rendered here at the densest screen's scale.
        if (image.m_representations.isEmpty() && image.m_handler)
            combined.m_representations.append(image.toImage(screenScale()));
        combined.m_representations.append(image.m_representations);
    }
    registerImageNamed(combinedName, combined);
    // Reading it back from the table returns the copy that carries the combined name.
    return imageNamed(combinedName);
}

// Returns the narrowest bitmap that is at least as wide as asked, so that drawing shrinks rather
// than enlarges, or the widest one when all are too small. With widths 16, 32 and 64, a request
// for 20 picks 32 and one for 100 picks 64. Equal widths keep the one added first. The pointer
// refers into m_representations and is null when that is empty.
const QImage *QVImage::bestRepresentation(double pixelWidth) const
{
    const QImage *best = nullptr;
    const QImage *largest = nullptr;
    for (const QImage &representation : m_representations) {
        if (!largest || representation.width() > largest->width())
            largest = &representation;
        // Half a pixel of tolerance lets a 32-pixel bitmap serve a request of 32.4.
        if (representation.width() + 0.5 >= pixelWidth && (!best || representation.width() < best->width()))
            best = &representation;
    }
    return best ? best : largest;
}

void QVImage::draw(QPainter &painter, const QRectF &target, const QRectF &source, QPainter::CompositionMode mode,
                   qreal fraction) const
{
    if (target.isEmpty() || m_size.isEmpty())
        return;
    // Caps matter just when the whole image is drawn at another size; a given source rectangle or
    // an unchanged size takes the plain path below.
    if (!m_capInsets.isNull() && source.isEmpty() && !sameSize(target.size(), m_size)) {
        drawStretched(painter, target, mode, fraction);
        return;
    }
    const QRectF whole(QPointF(0, 0), m_size);
    const QRectF from = source.isEmpty() ? whole : source;
    // A rotated transform can have an m11 of 0; the floor keeps the scale positive, because it is
    // used as a divisor below.
    const double scale = std::max(contentsScale(painter), 0.01);
    painter.save();
    painter.setCompositionMode(mode);
    // Multiplied with the opacity the painter already has, so nested fading adds up.
    painter.setOpacity(painter.opacity() * fraction);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    if (m_handler) {
        // The whole image at the target's density, in a layer of its own.
        const qreal kx = target.width() / from.width() * scale, ky = target.height() / from.height() * scale;
        // kx and ky already include the device scale, hence the 1.0. A 16-point image drawn into
        // 32 points at scale 2 has kx = 4 and gets a layer 64 pixels wide.
        QImage layer = transparentImage(pixelSize(QSizeF(m_size.width() * kx, m_size.height() * ky), 1.0));
        if (!layer.isNull()) {
            QPainter layerPainter(&layer);
            prepare(layerPainter);
            // In that example a scalable handler gets a 32 × 32 rectangle at scale 2 and lays
            // itself out for the larger size.
            if (m_scalable) {
                layerPainter.scale(scale, scale);
                (*m_handler)(layerPainter, QRectF(0, 0, m_size.width() * kx / scale, m_size.height() * ky / scale));
            } else {
                // A fixed-size handler gets its own 16 × 16 rectangle, magnified 4 times, so its
                // proportions stay the same.
                layerPainter.scale(kx, ky);
                (*m_handler)(layerPainter, whole);
            }
            // Painting on the layer has to be finished before the layer is read as an image.
            layerPainter.end();
            painter.drawImage(target, layer,
                              QRectF(from.x() * kx, from.y() * ky, from.width() * kx, from.height() * ky));
        }
    } else if (const QImage *representation
               = bestRepresentation(target.width() * scale * m_size.width() / from.width())) {
        // The source rectangle is given in points but the bitmap is addressed in pixels. These
        // ratios convert it, whatever device pixel ratio the bitmap carries.
        const qreal rx = representation->width() / m_size.width();
        const qreal ry = representation->height() / m_size.height();
        painter.drawImage(target, *representation,
                          QRectF(from.x() * rx, from.y() * ry, from.width() * rx, from.height() * ry));
    }
    painter.restore();
}

void QVImage::drawStretched(QPainter &painter, const QRectF &target, QPainter::CompositionMode mode,
                            qreal fraction) const
{
    // Renders the image once at its natural size, then draws that bitmap as nine pieces: four
    // corners, four edges and the middle.
    const double scale = std::max(contentsScale(painter), 1.0);
    QVImage plain = *this;
    // Without insets the copy is drawn in one piece by draw() and cannot come back here.
    plain.m_capInsets = QMarginsF();
    const QImage bitmap = plain.toImage(scale);
    const QMarginsF insets = m_capInsets;
    // Columns and rows: the caps keep their size (shrunk together when the
    // target is smaller than both), the middle stretches.
    auto cuts = [](qreal first, qreal last, qreal sourceLength, qreal targetLength) {
        // With caps of 4 and 4, a source of 9 and a target of 30, the source cuts are 0, 4, 5, 9
        // and the target cuts 0, 4, 26, 30. For a target of 6, fit is 0.75 and the target cuts are
        // 0, 3, 3, 6, which leaves no middle. The tiny lower bound avoids dividing by zero when
        // both caps are 0.
        const qreal fit = std::min<qreal>(1.0, targetLength / std::max<qreal>(first + last, 1e-9));
        struct Cuts
        {
            qreal source[4];
            qreal target[4];
        };
        return Cuts{{0, first, sourceLength - last, sourceLength},
                    {0, first * fit, targetLength - last * fit, targetLength}};
    };
    const auto columns = cuts(insets.left(), insets.right(), m_size.width(), target.width());
    const auto rows = cuts(insets.top(), insets.bottom(), m_size.height(), target.height());
    painter.save();
    painter.setCompositionMode(mode);
    painter.setOpacity(painter.opacity() * fraction);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    for (int row = 0; row < 3; ++row) {
        for (int column = 0; column < 3; ++column) {
            const QRectF to(target.x() + columns.target[column], target.y() + rows.target[row],
                            columns.target[column + 1] - columns.target[column],
                            rows.target[row + 1] - rows.target[row]);
            // The cuts are in points; the bitmap was rendered at this scale, so multiplying gives
            // its pixels.
            const QRectF from(columns.source[column] * scale, rows.source[row] * scale,
                              (columns.source[column + 1] - columns.source[column]) * scale,
                              (rows.source[row + 1] - rows.source[row]) * scale);
            // Pieces without area are skipped, such as the middle when the caps fill the target;
            // an empty source rectangle would not mean "nothing" to drawImage().
            if (to.width() > 0 && to.height() > 0 && from.width() > 0 && from.height() > 0)
                painter.drawImage(to, bitmap, from);
        }
    }
    painter.restore();
}

QImage QVImage::toImage(qreal scale) const
{
    // Written as a negation so that a NaN scale is refused along with zero and negative ones.
    if (m_size.isEmpty() || !(scale > 0))
        return QImage();
    QImage image = transparentImage(pixelSize(m_size, scale));
    if (image.isNull())
        return image;
    // Set before the painter is opened, so that the painter works in points and the target below
    // is simply the image's size.
    image.setDevicePixelRatio(scale);
    QPainter painter(&image);
    prepare(painter);
    draw(painter, QRectF(QPointF(0, 0), m_size));
    return image;
}

// Runs the block at once, before returning, which is why the callers' blocks may capture this and
// local variables by reference.
QVImage QVImage::bitmapImageOfSize(const QSizeF &size, qreal scale, const Block &block)
{
    if (size.isEmpty())
        return QVImage();
    QImage bitmap = transparentImage(pixelSize(size, scale));
    if (bitmap.isNull())
        return QVImage();
    bitmap.setDevicePixelRatio(scale);
    {
        QPainter painter(&bitmap);
        prepare(painter);
        block(painter, QRectF(QPointF(0, 0), size));
    }
    QVImage image(bitmap);
    // The bitmap was rounded up to whole pixels, so its own point size can be slightly larger:
    // 10.3 points at scale 1 fill 11 pixels. The requested size is restored here.
    image.m_size = size;
    return image;
}

QVImage QVImage::imageWithSameSizeByDrawing(const Block &block) const
{
    return bitmapImageOfSize(m_size, screenScale(), block);
}

void QVImage::drawScaledToFit(QVImage &target, const QSizeF &targetSize, qreal scale) const
{
    const QVImage drawn = bitmapImageOfSize(targetSize, scale, [this, &targetSize](QPainter &painter, const QRectF &) {
        if (m_size.isEmpty())
            return;
        // The smaller ratio fits both sides. A 64 × 32 image in 16 × 16 has ratios 0.25 and 0.5,
        // so it becomes 16 × 8, placed 4 points down. An image without a size leaves the bitmap
        // transparent.
        const qreal fit = std::min(targetSize.width() / m_size.width(), targetSize.height() / m_size.height());
        const QSizeF fitted = m_size * fit;
        const QRectF rect(
            QPointF((targetSize.width() - fitted.width()) / 2, (targetSize.height() - fitted.height()) / 2), fitted);
        draw(painter, rect, QRectF(), QPainter::CompositionMode_Source, 1.0);
    });
    target.m_representations.append(drawn.m_representations);
}

QVImage QVImage::imageScaledToSize(const QSizeF &size) const
{
    const QSize onePixels = size.toSize();
    const QSize twoPixels = (size * 2).toSize();
    const QImage *one = nullptr, *two = nullptr;
    bool oneFound = false, twoFound = false;
    // A bitmap with the right pixel count is a candidate even if its point size differs. The
    // search goes on until one matches in both, so an exact match replaces an earlier candidate
    // and is not replaced itself.
    for (const QImage &representation : m_representations) {
        const bool exactPoints = sameSize(representation.deviceIndependentSize(), size);
        if (!oneFound && representation.size() == onePixels) {
            one = &representation;
            oneFound = exactPoints;
        }
        if (!twoFound && representation.size() == twoPixels) {
            two = &representation;
            twoFound = exactPoints;
        }
        if (oneFound && twoFound)
            break;
    }
    QVImage scaled(size);
    if (one) {
        // The pixel ratio is changed on a copy; the receiver's own representation keeps its ratio.
        QImage copy = *one;
        if (!sameSize(copy.deviceIndependentSize(), size))
            copy.setDevicePixelRatio(1.0);
        scaled.m_representations.append(copy);
    } else {
        drawScaledToFit(scaled, size, 1.0);
    }
    if (two) {
        QImage copy = *two;
        if (!sameSize(copy.deviceIndependentSize(), size))
            copy.setDevicePixelRatio(2.0);
        scaled.m_representations.append(copy);
    } else {
        // Drawn at 2W × 2H points, then given the point size W × H.
        QVImage large(size * 2);
        // For 16 points this draws 32 × 32 pixels at ratio 1; ratio 2 then turns them into 16
        // points. An empty size yields no bitmap, so nothing is added.
        drawScaledToFit(large, size * 2, 1.0);
        if (!large.m_representations.isEmpty()) {
            QImage last = large.m_representations.last();
            last.setDevicePixelRatio(2.0);
            scaled.m_representations.append(last);
        }
    }
    scaled.m_template = m_template;
    return scaled;
}

QVImage QVImage::smallIcon() const
{
    QVImage icon = imageScaledToSize(QSizeF(16, 16));
    // The order is 16 and 32 pixels from the first call, then 32 and 64 from the second, while the
    // icon's size stays 16 points.
    icon.m_representations.append(imageScaledToSize(QSizeF(32, 32)).m_representations);
    return icon;
}

QVImage QVImage::roundedThumbnailWithSize(const QSizeF &size) const
{
    // The handler can run long after this call, so it captures a copy of the image instead of
    // this.
    const QVImage receiver = *this;
    return imageWithSize(size, false, [receiver](QPainter &painter, const QRectF &rect) {
        receiver.draw(painter, rect);
        QPainterPath path;
        path.addRoundedRect(rect, rect.width() / 8, rect.width() / 8);
        // The cut comes after the drawing and reaches just this image, because draw() gives a
        // handler its own layer. For a 32-point thumbnail the corner radius is 4.
        maskToPath(painter, path, rect);
        return true;
    });
}

QVImage QVImage::circularThumbnail() const
{
    return thumbnailOfSize(QSizeF(32, 32), 0, true, false);
}

QVImage QVImage::thumbnailOfSize(const QSizeF &size, int shape, bool strongInnerShadow, bool bordered) const
{
    QRectF source(QPointF(0, 0), m_size);
    if (m_size.width() != m_size.height()) {
        const qreal side = std::min(m_size.width(), m_size.height());
        // A 64 × 48 image gives the square at 8, 0 with side 48, cutting 8 points off the left and
        // the right.
        source = QRectF((m_size.width() - side) / 2, (m_size.height() - side) / 2, side, side);
    }
    return bitmapImageOfSize(size, screenScale(), [&](QPainter &painter, const QRectF &rect) {
        QPainterPath path;
        if (shape == 1)
            path.addRoundedRect(rect, 4, 4);
        else
            path.addEllipse(rect);
        draw(painter, rect, source);
        // The shadows come after the image, since they darken the pixels already drawn along the
        // inside of the shape.
        drawInnerShadow(painter, path, QVShadow::shadowWithColor(QColor::fromRgbF(0, 0, 0, 0.2f), {0, 0}, 6));
        drawInnerShadow(painter, path, QVShadow::shadowWithColor(QColor::fromRgbF(0, 0, 0, 0.5f), {0, 0}, 1));
        // One point downward on screen: the top edge looks recessed.
        if (strongInnerShadow)
            drawInnerShadow(painter, path, QVShadow::shadowWithColor(QColor::fromRgbF(0, 0, 0, 0.4f), {0, 1}, 2));
        // The line is centred on the path, so half of its width lies outside; the mask below
        // removes that half.
        if (bordered)
            painter.strokePath(path, QPen(QColor::fromRgbF(0, 0, 0, 0.4f), 1));
        // Everything, the border too, stays within the shape.
        maskToPath(painter, path, rect);
    });
}

QVImage QVImage::imageWithAlpha(qreal alpha) const
{
    return imageWithSameSizeByDrawing([this, alpha](QPainter &painter, const QRectF &rect) {
        draw(painter, rect, QRectF(), QPainter::CompositionMode_SourceOver, alpha);
    });
}

QVImage QVImage::imageDimmedByAmount(qreal amount) const
{
    return imageWithSameSizeByDrawing([this, amount](QPainter &painter, const QRectF &rect) {
        painter.fillRect(rect, QColor::fromRgbF(0, 0, 0, float(std::clamp<qreal>(amount, 0, 1))));
        // The black goes down first. DestinationAtop keeps it above the image and takes the
        // result's alpha from the image, so transparent parts stay transparent. With amount 0.4,
        // an opaque channel value of 100 becomes 60.
        draw(painter, rect, QRectF(), QPainter::CompositionMode_DestinationAtop, 1.0);
    });
}

QVImage QVImage::flipped(bool vertical) const
{
    const QVImage receiver = *this;
    return imageWithSize(m_size, false, [receiver, vertical](QPainter &painter, const QRectF &rect) {
        painter.save();
        // The shift must precede the negative scale: at height 16, y = 0 lands on 16 and y = 16 on
        // 0, so the mirrored image falls back inside the rectangle.
        if (vertical) {
            painter.translate(0, rect.height());
            painter.scale(1, -1);
        } else {
            painter.translate(rect.width(), 0);
            painter.scale(-1, 1);
        }
        receiver.draw(painter, rect);
        painter.restore();
        return true;
    });
}

QVImage QVImage::imageWithSize(const QSizeF &size) const
{
    const QVImage receiver = *this;
    // The receiver is drawn with its own cap insets, so a 9-point corner mask resized to 30 points
    // keeps its 4-point corners.
    QVImage image = imageWithSize(size, false, [receiver](QPainter &painter, const QRectF &rect) {
        receiver.draw(painter, rect);
        return true;
    });
    image.m_template = m_template;
    return image;
}

QVImage QVImage::tintedWith(const QColor &color) const
{
    const QVImage receiver = *this;
    return imageWithSize(m_size, false, [receiver, color](QPainter &painter, const QRectF &rect) {
        // The image goes first and at the colour's alpha, because it supplies the coverage of the
        // result.
        receiver.draw(painter, rect, QRectF(), QPainter::CompositionMode_SourceOver, color.alphaF());
        QColor opaque = color;
        opaque.setAlphaF(1.0f);
        painter.save();
        // SourceAtop replaces the colour but keeps the alpha already there. With a colour of alpha
        // 0.5, fully opaque pixels end up in that colour at 0.5, and empty pixels stay empty.
        painter.setCompositionMode(QPainter::CompositionMode_SourceAtop);
        painter.fillRect(rect, opaque);
        painter.restore();
        return true;
    });
}

} // namespace zinnor

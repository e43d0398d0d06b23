// An interface image: a size in points, bitmap representations at one or more
// pixel densities (QImages whose device pixel ratio gives their point size), or
// a drawing handler that draws it at any size, and a template flag (an image
// drawn as a mask that its user tints). Icons are such images: 16 and 32 point
// images with 1x and 2x representations.
//
// The icon provider, item icons, the result list and the clipboard history
// make icons with the operations below: the small icon form, scaling with
// exact-pixel representations, round and rounded thumbnails with inner
// shadows, stretchable corner masks, images that redraw at any size, template
// naming of image files, images from data URIs, transparency, dimming,
// tinting, mirroring, and images combined from numbered named images.
//
// A value type (copies share their pixels). Named images live in a
// process-wide table, and the images drawn at the screens' scale
// (imageWithAlpha(), imageDimmedByAmount(), thumbnailOfSize(),
// circularThumbnail(), combined images) read the screens: those are for the
// main thread only. Drawing, toImage(), imageScaledToSize(), smallIcon() and
// the images of drawing handlers touch neither and may be used on any thread
// (the icon provider makes its icons on its callers' threads).
#pragma once

#include <QImage>
#include <QList>
#include <QMarginsF>
#include <QPainter>
#include <QRectF>
#include <QSizeF>
#include <QString>
#include <QUrl>
#include <functional>
#include <memory>

namespace zinnor {

class QVImage
{
public:
    // Draws the image into the rectangle; answers whether it drew.
    using DrawingHandler = std::function<bool(QPainter &painter, const QRectF &rect)>;

    QVImage() = default;
    // One representation; the size is the image's size in points (its pixel
    // size divided by its device pixel ratio).
    explicit QVImage(const QImage &image);
    // No representation yet.
    explicit QVImage(const QSizeF &size);

    // The shadow direction that drawing handlers of item icons pass on to their
    // shadow drawing: always -1.
    static int drawingHandlerShadowDirection() { return -1; }

    // An image drawn by the handler into a rectangle of its size (scaled to
    // wherever it is drawn). Images here are never flipped; the flag is kept
    // for callers that pass it.
    static QVImage imageWithSize(const QSizeF &size, bool flipped, DrawingHandler handler);
    // An image whose handler always draws at the destination's size.
    static QVImage scalableImageWithInitialSize(const QSizeF &size, bool flipped, DrawingHandler handler);
    // A (2r + 1)-point square filled black within a path whose corners in
    // the mask (QVRectCorner, as seen on screen) are rounded with r; its cap
    // insets are r on every side, so only the middle point stretches.
    static QVImage maskImageWithCornerRadius(qreal radius, unsigned corners);
    // The image of a local file; a template when the file's name less its
    // extension, and less a trailing "@2x", ends in "Template". A file named
    // "…@2x" is read at pixel ratio 2.
    static QVImage imageWithContentsOfURLRespectingTemplateImageNamingConvention(const QUrl &url);
    // The image held by a "data:" URI (RFC 2397, base64 or percent-encoded);
    // a null image for any other string, undecodable data or data that is no
    // image.
    static QVImage imageWithDataURI(const QString &string);

    // Named images: those registered under a name, else the resource bundle's
    // "<name>.png" (with "<name>@2x.png" as its 2x representation), kept once
    // read. A null image when there is none.
    static QVImage imageNamed(const QString &name);
    // Registers the image under the name (a null image removes the name).
    static void registerImageNamed(const QString &name, const QVImage &image);
    // The image registered as "<name>.@combined", else one image holding the
    // representations of the images "<name>", "<name>0", "<name>1", … (a
    // missing plain name is skipped; the first missing number ends the
    // series), registered under that name; null when none exists.
    static QVImage combinedImageWithNamed(const QString &name);

    bool isNull() const { return m_size.isEmpty() && m_representations.isEmpty() && !m_handler; }
    QSizeF size() const { return m_size; }
    void setSize(const QSizeF &size) { m_size = size; }
    bool isTemplate() const { return m_template; }
    void setTemplate(bool isTemplate) { m_template = isTemplate; }
    QMarginsF capInsets() const { return m_capInsets; }
    void setCapInsets(const QMarginsF &insets) { m_capInsets = insets; }
    QString name() const { return m_name; }

    // Bitmap representations in the order they were added.
    const QList<QImage> &representations() const { return m_representations; }
    void addRepresentation(const QImage &image) { m_representations.append(image); }
    bool hasDrawingHandler() const { return bool(m_handler); }
    bool isScalable() const { return m_scalable; }

    // Draws the source rectangle (in points; empty: the whole image) into the
    // target with the composition mode at the opacity. Bitmaps draw from the
    // representation that best fits the target's pixel size; handlers draw
    // into a layer of the target's pixel size first, so their own
    // compositing never touches what lies beneath. Cap insets stretch only the
    // middle of the image.
    void draw(QPainter &painter, const QRectF &target, const QRectF &source = QRectF(),
              QPainter::CompositionMode mode = QPainter::CompositionMode_SourceOver, qreal fraction = 1.0) const;
    // The image drawn into a transparent bitmap of its size times the scale
    // (whose device pixel ratio is the scale).
    QImage toImage(qreal scale = 1.0) const;

    // scaledToSize 16 × 16 plus every representation of scaledToSize 32 × 32.
    QVImage smallIcon() const;
    // A copy of W × H points with a 1x (W × H pixels) and a 2x (2W × 2H
    // pixels) representation: representations of exactly those pixel sizes
    // are reused, others are drawn scaled to fit (aspect kept, centred).
    QVImage imageScaledToSize(const QSizeF &size) const;
    // Drawn into its rectangle, clipped to a rounded rectangle whose corner
    // radius is an eighth of the width.
    QVImage roundedThumbnailWithSize(const QSizeF &size) const;
    // thumbnailOfSize 32 × 32, circle, strong inner shadow, no border.
    QVImage circularThumbnail() const;
    // The centred square of the image in a circle (shape 0) or a rounded
    // rectangle of radius 4 (shape 1), with inner shadows, stroked when
    // bordered.
    QVImage thumbnailOfSize(const QSizeF &size, int shape, bool strongInnerShadow, bool bordered) const;
    // Drawn at the opacity.
    QVImage imageWithAlpha(qreal alpha) const;
    // Darkened by black of that alpha over its opaque parts only.
    QVImage imageDimmedByAmount(qreal amount) const;
    // Mirrored: upside down (vertical), or left to right.
    QVImage flipped(bool vertical) const;
    // Drawn into a rectangle of another size.
    QVImage imageWithSize(const QSizeF &size) const;
    // The colour (made opaque) over exactly the drawn pixels, the image drawn
    // at the colour's alpha beneath it.
    QVImage tintedWith(const QColor &color) const;

private:
    using Block = std::function<void(QPainter &painter, const QRectF &rect)>;
    // A bitmap image of the receiver's size, drawn by the block at the scale
    // of the screens.
    QVImage imageWithSameSizeByDrawing(const Block &block) const;
    static QVImage bitmapImageOfSize(const QSizeF &size, qreal scale, const Block &block);
    const QImage *bestRepresentation(double pixelWidth) const;
    void drawScaledToFit(QVImage &target, const QSizeF &targetSize, qreal scale) const;
    void drawStretched(QPainter &painter, const QRectF &target, QPainter::CompositionMode mode, qreal fraction) const;

    QSizeF m_size;
    QList<QImage> m_representations;
    std::shared_ptr<const DrawingHandler> m_handler;
    bool m_scalable = false;
    bool m_template = false;
    QMarginsF m_capInsets;
    QString m_name;
};

} // namespace zinnor

// One icon as the launcher shows it: an image of a size in points with one
// or more pixel representations (16 px and 32 px for the small icon that
// lists show on ordinary and high-density screens) and a template flag (a
// template icon is a shape that the interface tints, not a picture). The
// icon provider makes, stores and saves them; items, rules, actions and the
// clipboard history hold them.
//
// The icon is the stored, fixed-size form of an interface image (QVImage):
// it is made from one, drawn at each density, and its scaling, files and data
// URLs are QVImage's.
//
// A plain value: copies share their pixels, and a copy may be read on any
// thread. Representations are kept in QImage::Format_ARGB32, so two icons of
// the same pixels compare equal however they were made or read back.
#pragma once

#include "QVImage.h"

#include <QImage>
#include <QList>
#include <QSize>
#include <QVariant>

namespace zinnor {

class QVIconImage
{
public:
    // The side, in points, of the small icon.
    static constexpr int SmallIconSide = 16;

    // A null icon.
    QVIconImage() = default;
    // One representation; the size in points is the image's size divided by
    // its device pixel ratio.
    explicit QVIconImage(const QImage &image, bool isTemplate = false);
    // Several representations of one size in points, sharpest last.
    QVIconImage(const QList<QImage> &representations, QSize size, bool isTemplate = false);
    // The image drawn anew at 1x and 2x into the size in points (its drawing
    // handler, if any, draws sharp at both); the template flag is kept. Null
    // for a null image or an empty size. Any thread, for images that draw
    // without named images or screens (bitmaps, and the emoji and character
    // images of QVEmoji.h).
    static QVIconImage drawnFromImage(const QVImage &image, QSize size = QSize(SmallIconSide, SmallIconSide));

    bool isNull() const { return m_representations.isEmpty(); }
    QSize size() const { return m_size; }
    bool isTemplate() const { return m_isTemplate; }
    void setTemplate(bool isTemplate) { m_isTemplate = isTemplate; }
    const QList<QImage> &representations() const { return m_representations; }

    // The representation that fits the size in points best at the pixel
    // ratio: the smallest one at least as wide, else the widest. A null image
    // for a null icon.
    QImage image(qreal devicePixelRatio = 1.0) const;

    // The small icon form: SmallIconSide × SmallIconSide points with a 16 px
    // and a 32 px representation. A representation of exactly that many
    // pixels is taken as it is; otherwise the whole icon is drawn into it,
    // scaled to fit and centred (QVImage::imageScaledToSize()). The template
    // flag is kept.
    QVIconImage smallIcon() const;
    // The same for any size in points (1x and 2x representations).
    QVIconImage scaledToSize(QSize size) const;
    // The icon as an interface image: its representations, with the pixel
    // ratios of its size, and its template flag.
    QVImage toImage() const;

    // The image read from a file; its template flag is set when the file name
    // less its extension, and less a trailing "@2x", ends in "Template". Null
    // when the file holds no image. Read as QVImage reads image files.
    static QVIconImage fromFile(const QString &path);
    // The image in a "data:" URL (RFC 2397, base64 or percent-encoded), at
    // its own size. Null for any other URL (nothing is ever fetched), for data
    // that cannot be decoded and for data that is no image. Decoded as
    // QVImage::imageWithDataURI() decodes it.
    static QVIconImage fromDataURI(const QString &uri);

    // The stored form: {"images": [PNG data, …], "width", "height",
    // "template"}, and back (null for anything else).
    QVariant archived() const;
    static QVIconImage fromArchive(const QVariant &archive);

    // Same size, template flag and pixels.
    bool operator==(const QVIconImage &other) const;
    bool operator!=(const QVIconImage &other) const { return !(*this == other); }

private:
    // The bitmap of a file or data URL as an icon of its own size.
    static QVIconImage fromBitmap(const QVImage &image);

    QList<QImage> m_representations;
    QSize m_size;
    bool m_isTemplate = false;
};

} // namespace zinnor

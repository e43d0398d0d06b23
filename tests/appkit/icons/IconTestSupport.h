// Fixtures of the icon tests: an icon theme of solid-coloured PNG icons in a
// temporary folder, made the application's theme while it lives, and pixel
// helpers.
#pragma once

#include "QVIconImage.h"

#include <QColor>
#include <QDir>
#include <QFile>
#include <QHash>
#include <QIcon>
#include <QImage>
#include <QPixmapCache>
#include <QTemporaryDir>

namespace zinnor {

namespace IconTest {

// The colour at the middle of an image.
inline QColor centreColour(const QImage &image)
{
    return image.isNull() ? QColor() : image.pixelColor(image.width() / 2, image.height() / 2);
}

// A solid square image of the colour.
inline QImage solidImage(int side, const QColor &colour)
{
    QImage image(side, side, QImage::Format_ARGB32);
    image.fill(colour);
    return image;
}

// The number of pixels that are not fully transparent.
inline int inkPixels(const QImage &image)
{
    int count = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x)
            count += qAlpha(image.pixel(x, y)) != 0;
    }
    return count;
}

// An icon theme "ZinnorTest" whose icons are single colours at 16 and 32
// pixels, so a test sees which icon it got.
class FixtureTheme
{
public:
    FixtureTheme()
    {
        m_previousPaths = QIcon::themeSearchPaths();
        m_previousName = QIcon::themeName();
        QDir().mkpath(root());
        QFile index(root() + QStringLiteral("/index.theme"));
        index.open(QIODevice::WriteOnly);
        QByteArray text = "[Icon Theme]\nName=ZinnorTest\nDirectories=16x16/icons,32x32/icons\n\n";
        for (const char *size : {"16", "32"})
            text += QByteArray("[") + size + "x" + size + "/icons]\nSize=" + size + "\nType=Fixed\n\n";
        index.write(text);
        index.close();
        setIcon(QStringLiteral("folder"), Qt::blue);
        setIcon(QStringLiteral("user-home"), Qt::red);
        setIcon(QStringLiteral("folder-documents"), Qt::yellow);
        setIcon(QStringLiteral("zinnor-custom-folder"), Qt::magenta);
        setIcon(QStringLiteral("text-plain"), Qt::green);
        setIcon(QStringLiteral("text-x-generic"), Qt::gray);
        setIcon(QStringLiteral("drive-harddisk"), Qt::darkCyan);
        setIcon(QStringLiteral("application-x-executable"), Qt::darkYellow);
        setIcon(QStringLiteral("zinnor-fixture-app"), QColor(255, 128, 0));
        QIcon::setThemeSearchPaths({m_folder.path()});
        QIcon::setThemeName(QStringLiteral("ZinnorTest"));
    }
    ~FixtureTheme()
    {
        QIcon::setThemeSearchPaths(m_previousPaths);
        QIcon::setThemeName(m_previousName);
    }

    // Writes (or rewrites) an icon of the theme in one colour.
    void setIcon(const QString &name, const QColor &colour)
    {
        for (const int side : {16, 32}) {
            const QString folder = root() + QStringLiteral("/%1x%1/icons").arg(side);
            QDir().mkpath(folder);
            solidImage(side, colour).save(folder + u'/' + name + QStringLiteral(".png"));
        }
        // Pixmaps read from files are cached by path and modification time
        // (in whole seconds); another name makes the icon loader read the
        // theme again.
        QPixmapCache::clear();
        QIcon::setThemeName(QString());
        QIcon::setThemeName(QStringLiteral("ZinnorTest"));
    }

    QString root() const { return m_folder.path() + QStringLiteral("/ZinnorTest"); }

private:
    QTemporaryDir m_folder;
    QStringList m_previousPaths;
    QString m_previousName;
};

} // namespace IconTest

} // namespace zinnor

// Fixtures of the icon tests: an icon theme of solid-coloured PNG icons in a
// temporary folder, made the application's theme while it lives; a cache
// clock that the test moves by hand; and pixel helpers.
#pragma once

#include "QVCacheManager.h"
#include "QVIconImage.h"

#include <QColor>
#include <QDir>
#include <QFile>
#include <QHash>
#include <QIcon>
#include <QImage>
#include <QPixmapCache>
#include <QTemporaryDir>
#include <QThread>
#include <map>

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

// A cache clock moved by hand; it records the threads that scheduled saves.
class ManualClock : public QVCacheManager::Clock
{
public:
    QDateTime now() const override { return QDateTime(QDate(2024, 3, 5), QTime(14, 7, 9)).addSecs(qint64(m_elapsed)); }
    Timer schedule(double seconds, std::function<void()> function) override
    {
        schedulingThreads.append(QThread::currentThread());
        const Timer timer = m_next++;
        m_timers.emplace(timer, Pending{m_elapsed + seconds, std::move(function)});
        return timer;
    }
    void cancel(Timer timer) override { m_timers.erase(timer); }

    // Runs every timer due within the time, in order.
    void advance(double seconds)
    {
        const double end = m_elapsed + seconds;
        for (;;) {
            auto next = m_timers.end();
            for (auto it = m_timers.begin(); it != m_timers.end(); ++it) {
                if (it->second.due <= end && (next == m_timers.end() || it->second.due < next->second.due))
                    next = it;
            }
            if (next == m_timers.end())
                break;
            m_elapsed = next->second.due;
            auto function = std::move(next->second.function);
            m_timers.erase(next);
            function();
        }
        m_elapsed = end;
    }
    bool hasPendingTimers() const { return !m_timers.empty(); }

    QList<QThread *> schedulingThreads;

private:
    struct Pending
    {
        double due;
        std::function<void()> function;
    };
    double m_elapsed = 0;
    Timer m_next = 1;
    std::map<Timer, Pending> m_timers;
};

} // namespace IconTest

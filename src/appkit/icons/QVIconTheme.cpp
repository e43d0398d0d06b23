/*
 * Finds icons by name, trying the program's image resources and the desktop theme, and turns them
 * into images. namedImage() asks imageResource() first and falls back to iconForNames(), which
 * reads theme names and absolute image paths. A thread other than the main one passes such work to
 * onMainThread(), which queues it and sleeps until the result or the deadline arrives. The wait
 * limit is changeable state shared by all callers.
 */
#include "QVIconTheme.h"

#include "QVBundle.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QIcon>
#include <QMutex>
#include <QPixmap>
#include <QThread>
#include <QWaitCondition>

#include <atomic>

namespace zinnor {

namespace {

// Atomic because waiting threads read it while another thread may set it.
std::atomic<int> waitLimitMs = QVIconTheme::MainThreadWaitLimitMs;

// The image types that resources come in, most usual first.
const QStringList kImageExtensions
    = {QStringLiteral("png"), QStringLiteral("jpg"), QStringLiteral("jpeg"), QStringLiteral("gif"),
       QStringLiteral("bmp"), QStringLiteral("xpm"), QStringLiteral("ico"),  QStringLiteral("svg")};

bool isMainThread()
{
    const QCoreApplication *app = QCoreApplication::instance();
    return app && QThread::currentThread() == app->thread();
}

// One queued call: the main thread fills in the result, the caller waits.
struct MainThreadCall
{
    QMutex mutex;
    QWaitCondition done;
    // Set under the mutex together with the result, so a waiter that sees true also sees the
    // complete result.
    bool finished = false;
    QVIconImage result;
};

} // namespace

std::optional<QVIconImage> QVIconTheme::onMainThread(const std::function<QVIconImage()> &work)
{
    QCoreApplication *app = QCoreApplication::instance();
    if (!app || isMainThread())
        return work();
    // Shared by the caller and the queued function, since either may finish first: after a timeout
    // the function still has a valid mutex and result to write to.
    auto call = std::make_shared<MainThreadCall>();
    // The call owns the work and the result: a caller that gave up waiting
    // leaves nothing behind that the late work could touch.
    QMetaObject::invokeMethod(
        app,
        [call, work] {
            // The work runs before the lock is taken. A wait must take the mutex again to return,
            // so holding it here would keep the caller past its deadline.
            const QVIconImage result = work();
            QMutexLocker locker(&call->mutex);
            call->result = result;
            call->finished = true;
            call->done.wakeAll();
        },
        Qt::QueuedConnection);
    QMutexLocker locker(&call->mutex);
    // One deadline covers the whole loop, so a spurious wakeup does not start the full wait again.
    const QDeadlineTimer deadline(waitLimitMs.load());
    while (!call->finished) {
        if (!call->done.wait(&call->mutex, deadline))
            break;
    }
    // Tests the flag and not what wait() returned, so a result stored just as the time ran out
    // still counts.
    if (!call->finished)
        return std::nullopt;
    return call->result;
}

void QVIconTheme::setMainThreadWaitLimitForTesting(int milliseconds)
{
    waitLimitMs = milliseconds > 0 ? milliseconds : MainThreadWaitLimitMs;
}

bool QVIconTheme::isThemeAvailable()
{
    // The cast gives null both without an application object and for a plain QCoreApplication, so
    // either makes this false.
    return qobject_cast<QGuiApplication *>(QCoreApplication::instance()) && isMainThread();
}

QStringList QVIconTheme::commonFullThemes()
{
    return {QStringLiteral("Adwaita"), QStringLiteral("breeze"), QStringLiteral("Papirus"),
            QStringLiteral("elementary"), QStringLiteral("gnome"), QStringLiteral("oxygen"),
            QStringLiteral("Tango")};
}

QString QVIconTheme::useInstalledThemeForMissingIcons(const QStringList &themes)
{
    if (!isThemeAvailable())
        return {};
    const QString bare = QStringLiteral("hicolor");
    if (QIcon::themeName() != bare)
        return {};
    // A fallback that is already set to a real theme is kept.
    const QString fallback = QIcon::fallbackThemeName();
    if (!fallback.isEmpty() && fallback != bare)
        return {};
    const QStringList searchPaths = QIcon::themeSearchPaths();
    // Themes are the outer loop, so their order outranks that of the search paths: "Adwaita" in
    // the last path still beats "breeze" in the first.
    for (const QString &theme : themes) {
        for (const QString &path : searchPaths) {
            if (QFileInfo(QDir(path).filePath(theme + QStringLiteral("/index.theme"))).isFile()) {
                QIcon::setFallbackThemeName(theme);
                return theme;
            }
        }
    }
    return {};
}

QVIconImage QVIconTheme::iconForNames(const QStringList &names)
{
    const bool themeAvailable = isThemeAvailable();
    const int side = QVIconImage::SmallIconSide;
    for (const QString &name : names) {
        if (name.isEmpty())
            continue;
        // A path whose file gives no image does not end the search; the next name is tried.
        if (QDir::isAbsolutePath(name)) {
            const QVIconImage image = QVIconImage::fromFile(name);
            if (!image.isNull())
                return image;
            continue;
        }
        // A name with a slash that is not absolute is neither a usable path nor a theme name.
        if (!themeAvailable || name.contains(u'/'))
            continue;
        const QIcon icon = QIcon::fromTheme(name);
        if (icon.isNull())
            continue;
        QList<QImage> representations;
        // With a ratio of 1.0 the sizes asked for are true pixels, 16 and 32, whatever the
        // screen's scale. Both become representations of one image of 16 by 16 points.
        for (const int scale : {1, 2}) {
            const QPixmap pixmap = icon.pixmap(QSize(side * scale, side * scale), 1.0);
            if (!pixmap.isNull())
                representations.append(pixmap.toImage());
        }
        if (!representations.isEmpty())
            return QVIconImage(representations, QSize(side, side));
    }
    return QVIconImage();
}

QVIconImage QVIconTheme::imageResource(const QVBundle &bundle, const QString &name)
{
    if (name.isEmpty())
        return QVIconImage();
    // "Photo.PNG" matches through its lowercased suffix and is looked up as it stands; a file
    // found this way settles the result. "logo.v2" has no known suffix and goes straight to the
    // loop, which tries "logo.v2.png" first.
    if (kImageExtensions.contains(QFileInfo(name).suffix().toLower())) {
        const QString path = bundle.pathForResource(name, QString());
        if (!path.isEmpty())
            return QVIconImage::fromFile(path);
    }
    for (const QString &extension : kImageExtensions) {
        const QString path = bundle.pathForResource(name, extension);
        if (path.isEmpty())
            continue;
        const QVIconImage image = QVIconImage::fromFile(path);
        if (!image.isNull())
            return image;
    }
    return QVIconImage();
}

QVIconImage QVIconTheme::namedImage(const QString &name)
{
    if (name.isEmpty())
        return QVIconImage();
    if (const auto bundle = QVBundle::resourceBundle()) {
        const QVIconImage resource = imageResource(*bundle, name);
        if (!resource.isNull())
            return resource;
    }
    QVIconImage themed = iconForNames({name});
    themed.setTemplate(!themed.isNull() && name.endsWith(QLatin1String("Template")));
    return themed;
}

} // namespace zinnor

// The desktop's icon theme and the program's own images, as icons: the
// first of some theme icon names that the theme has, an image resource of a
// bundle, and named images (the program's resources first, then the theme).
// The icon provider and the workspace icons make their icons through it.
//
// The theme (QIcon::fromTheme) belongs to the GUI thread: those functions
// are for the main thread only, and other threads reach them through
// onMainThread(), a blocking call to the main thread with a bounded wait.
// Without a GUI application there is no theme: they give null icons.
#pragma once

#include "QVIconImage.h"

#include <QStringList>
#include <functional>
#include <memory>
#include <optional>

namespace zinnor {

class QVBundle;

class QVIconTheme
{
public:
    // How long another thread waits for the main thread to make an icon. The
    // main thread makes one in milliseconds; it only takes longer when it is
    // blocked (waiting for that very thread, or quitting), and then the
    // caller goes on without the icon instead of waiting for ever.
    static constexpr int MainThreadWaitLimitMs = 10000;

    // Runs the work at once on the main thread, else queues it there and
    // waits for its result up to the limit. Nothing when the main thread did
    // not answer in time, or when there is no application object; the work
    // may then still run later, and its result is dropped.
    static std::optional<QVIconImage> onMainThread(const std::function<QVIconImage()> &work);
    // Replaces the limit (milliseconds; 0 or less restores it). For tests.
    static void setMainThreadWaitLimitForTesting(int milliseconds);

    // Whether the calling thread may use the theme: the main thread of a GUI
    // application.
    static bool isThemeAvailable();

    // Themes with the full set of icons, the most common first.
    static QStringList commonFullThemes();
    // A session without a desktop (a bare window manager) names the bare
    // "hicolor" theme, which has no folder, document or application icons.
    // Then icons the theme lacks come from the first of the themes that is
    // installed; the theme a desktop names is left alone. The theme chosen,
    // or empty when none was needed or found. Main thread, at start: the
    // bare theme keeps what it looked up before.
    static QString useInstalledThemeForMissingIcons(const QStringList &themes = commonFullThemes());

    // The first name that the theme has, drawn at 16 and 32 pixels (a name
    // that is an absolute path is read as an image file instead). Null when
    // none is found. Main thread.
    static QVIconImage iconForNames(const QStringList &names);

    // The image resource of that name in the bundle: "<name>.png" (or the
    // name with its own extension, or another image type). Null for an empty
    // name or none found. Any thread.
    static QVIconImage imageResource(const QVBundle &bundle, const QString &name);

    // A named image: the resource bundle's image resource of that name, then the
    // theme icon of that name; a name ending in "Template" is a template.
    // Null for an empty name or none found. Main thread.
    static QVIconImage namedImage(const QString &name);
};

} // namespace zinnor

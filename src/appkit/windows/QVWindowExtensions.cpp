#include "QVWindowExtensions.h"

#include "QVAppearance.h"

#include <QApplication>
#include <QWidget>

namespace zinnor {

void hideStandardWindowButtons(QWidget *window, bool hide)
{
    if (!window)
        return;
    const Qt::WindowFlags buttons
        = Qt::WindowCloseButtonHint | Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint;
    Qt::WindowFlags flags = window->windowFlags() | Qt::CustomizeWindowHint;
    flags = hide ? flags & ~buttons : flags | buttons;
    if (flags == window->windowFlags())
        return;
    const bool visible = window->isVisible();
    // Changing the flags of a window hides it.
    window->setWindowFlags(flags);
    if (visible)
        window->show();
}

bool isFullScreen(const QWidget *window)
{
    return window && window->windowState().testFlag(Qt::WindowFullScreen);
}

QWidget *hitTest(QWidget *window, const QPoint &point)
{
    if (!window || !window->rect().contains(point))
        return nullptr;
    QWidget *child = window->childAt(point);
    return child ? child : window;
}

bool appearanceIsDark(const QPalette &palette)
{
    return QVAppearance::paletteIsDark(palette);
}

bool effectiveAppearanceIsDark(const QWidget *widget)
{
    // A widget given a palette of its own (or inside one that was) looks as
    // its palette does; any other as the desktop's appearance.
    for (const QWidget *w = widget; w; w = w->parentWidget()) {
        if (w->testAttribute(Qt::WA_SetPalette))
            return appearanceIsDark(widget->palette());
    }
    return applicationEffectiveAppearanceIsDark();
}

bool applicationEffectiveAppearanceIsDark()
{
    return QVAppearance::shared().isDark();
}

} // namespace zinnor

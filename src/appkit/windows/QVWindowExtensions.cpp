#include "QVWindowExtensions.h"

#include "QVColor.h"

#include <QApplication>
#include <QWidget>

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
    return isDark(palette.color(QPalette::Active, QPalette::Window));
}

bool effectiveAppearanceIsDark(const QWidget *widget)
{
    return widget ? appearanceIsDark(widget->palette()) : applicationEffectiveAppearanceIsDark();
}

bool applicationEffectiveAppearanceIsDark()
{
    return appearanceIsDark(QApplication::palette());
}

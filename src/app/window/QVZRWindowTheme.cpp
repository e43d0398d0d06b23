#include "QVZRWindowTheme.h"

#include "QVZRAppLogging.h"
#include "QVZRTheme.h"
#include "QVZRWindow.h"

namespace zinnor {

QVZRTheme *themeOfWindow(const QWidget *widget)
{
    const QWidget *window = widget ? widget->window() : nullptr;
    if (const auto *main = qobject_cast<const QVZRWindow *>(window))
        return main->theme().get();
    qCWarning(lcApp).noquote() << QStringLiteral("%1 called on an instance of %2")
                                      .arg(QLatin1String("themeOfWindow"),
                                           window ? QString::fromLatin1(window->metaObject()->className())
                                                  : QStringLiteral("(null)"));
    return nullptr;
}

} // namespace zinnor

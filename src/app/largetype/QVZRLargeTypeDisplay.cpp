/*
 * Passes each request on to a single panel that is built the first time it is needed and owned
 * here.
 */
#include "QVZRLargeTypeDisplay.h"

#include "QVZRLargeTypeViewerWindow.h"

namespace zinnor {

QVZRLargeTypeDisplay::QVZRLargeTypeDisplay() = default;

QVZRLargeTypeDisplay::~QVZRLargeTypeDisplay() = default;

QVZRLargeTypeViewerWindow &QVZRLargeTypeDisplay::viewerWindow() const
{
    if (!m_window)
        m_window = std::make_unique<QVZRLargeTypeViewerWindow>();
    return *m_window;
}

void QVZRLargeTypeDisplay::displayLargeTypeProperties(const QVariantMap &properties)
{
    viewerWindow().showLargeTypeProperties(properties);
}

void QVZRLargeTypeDisplay::displayString(const QString &string, const QString &title, const QString &fontName,
                                         const QString &context)
{
    viewerWindow().showString(string, title, fontName, context);
}

bool QVZRLargeTypeDisplay::isLargeTypeWindow(const QWidget *window) const
{
    // The null test comes first, so asking about no window does not build the panel; asking about
    // a real one does, through viewerWindow().
    return window && window == &viewerWindow();
}

} // namespace zinnor

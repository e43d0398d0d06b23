#include "QVWaylandDrawing.h"

#include <QGuiApplication>
#include <QLoggingCategory>
#include <QOpenGLContext>
#include <QString>
#include <utility>

namespace zinnor {

namespace {

constexpr char kIntegrationVariable[] = "QT_WAYLAND_CLIENT_BUFFER_INTEGRATION";
// A name no integration has: Qt finds none and draws with the processor.
constexpr char kNoIntegration[] = "zinnor-raster-only";

bool setHere = false;

bool aboutToRunOnWayland()
{
    const QByteArray platform = qgetenv("QT_QPA_PLATFORM");
    if (!platform.isEmpty())
        return platform.startsWith("wayland");
    return !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY");
}

} // namespace

void QVWaylandDrawing::prepareApplication()
{
    if (qEnvironmentVariableIsSet(kIntegrationVariable) || !aboutToRunOnWayland())
        return;
    qputenv(kIntegrationVariable, kNoIntegration);
    setHere = true;
}

void QVWaylandDrawing::settleAfterApplication()
{
    if (!std::exchange(setHere, false))
        return;
    if (QGuiApplication::platformName().startsWith(QLatin1String("wayland"))) {
        // Qt says once that it found no integration of that name; that is the
        // point here, so its platform's warnings are off while it looks.
        QLoggingCategory::setFilterRules(QStringLiteral("qt.qpa.wayland.warning=false"));
        QOpenGLContext::supportsThreadedOpenGL();
        QLoggingCategory::setFilterRules(QString());
    }
    qunsetenv(kIntegrationVariable);
}

} // namespace zinnor

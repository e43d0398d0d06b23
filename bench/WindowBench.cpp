// The main window's background: painting it from its cached image, as every
// ordinary redraw does, against drawing it anew (rounded shape, inner
// shadow repeated three times, gradient strip), as the first paint after a
// change does. The window is 680 × 340, the size with a few result rows.
// Runs on the offscreen platform in a temporary home, with a theme of its
// own that turns the inner shadow on.
#include "QVPropertyList.h"
#include "QVUserDefaults.h"
#include "QVZRApplicationSupport.h"
#include "QVZRBackgroundView.h"
#include "QVZRTheme.h"
#include "QVZRWindow.h"

#include <QApplication>
#include <QDir>
#include <QImage>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace zinnor {

namespace {

QVZRWindow *benchWindow = nullptr;

void writeTheme()
{
    const QString path = QVZRApplicationSupport::sharedInstance().themesFolder() + QStringLiteral("/Bench.zrtheme");
    QDir().mkpath(path + QStringLiteral("/Contents/Resources"));
    QVPropertyList::writeFile(path + QStringLiteral("/Contents/Info.plist"),
                              QVariantMap{{QStringLiteral("CFBundleIdentifier"), QStringLiteral("bench.Window")},
                                          {QStringLiteral("CFBundleName"), QStringLiteral("Bench")}},
                              QVPropertyList::Format::XML);
    QVPropertyList::writeFile(path + QStringLiteral("/Contents/Resources/Properties.plist"),
                              QVariantMap{{QStringLiteral("windowHasInnerShadow"), true},
                                          {QStringLiteral("windowInnerShadowRepeat"), 3},
                                          {QStringLiteral("windowInnerShadowBlurRadius"), 4},
                                          {QStringLiteral("windowCornerRadius"), 12}},
                              QVPropertyList::Format::XML);
    QVUserDefaults::standardUserDefaults().setString(QStringLiteral("bench.Window"), QVZRTheme::themeDefaultsKey());
}

QVZRBackgroundView &prepared()
{
    benchWindow->setFrame(QRectF(100, 100, 680, 340));
    return *benchWindow->backgroundView();
}

void BM_BackgroundPaintFromCache(benchmark::State &state)
{
    QVZRBackgroundView &view = prepared();
    QImage image(view.size(), QImage::Format_ARGB32_Premultiplied);
    view.render(&image);
    const quint64 before = view.drawingCount();
    for (auto _ : state)
        view.render(&image);
    state.counters["drawings"] = double(view.drawingCount() - before);
}
BENCHMARK(BM_BackgroundPaintFromCache)->Unit(benchmark::kMicrosecond);

void BM_BackgroundPaintWithoutCache(benchmark::State &state)
{
    QVZRBackgroundView &view = prepared();
    QImage image(view.size(), QImage::Format_ARGB32_Premultiplied);
    const quint64 before = view.drawingCount();
    for (auto _ : state) {
        view.invalidateCachedImage();
        view.render(&image);
    }
    state.counters["drawings"] = double(view.drawingCount() - before);
}
BENCHMARK(BM_BackgroundPaintWithoutCache)->Unit(benchmark::kMicrosecond);

} // namespace

} // namespace zinnor

using namespace zinnor;

int main(int argc, char **argv)
{
    QTemporaryDir home;
    if (!home.isValid())
        return 2;
    qputenv("HOME", home.path().toLocal8Bit());
    qputenv("XDG_CONFIG_HOME", (home.path() + QStringLiteral("/config")).toLocal8Bit());
    qputenv("XDG_DATA_HOME", (home.path() + QStringLiteral("/data")).toLocal8Bit());
    qputenv("XDG_CACHE_HOME", (home.path() + QStringLiteral("/cache")).toLocal8Bit());
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    writeTheme();
    QVZRWindow window;
    benchWindow = &window;
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    benchWindow = nullptr;
    return 0;
}

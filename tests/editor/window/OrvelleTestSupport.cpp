/*
 * Sets up what an editor window test runs against and reads back what the window shows.
 * makeResourceTree lays out a new tree under the test home and installs it as the resource bundle;
 * freshEditorHome adds an empty actions folder, cleared defaults and a short stream latency, after
 * which loadedController can make a window. The bundle, the alert presenter, the defaults and the
 * latency are global state, so a test starts from freshEditorHome rather than from what the test
 * before it left.
 */
#include "OrvelleTestSupport.h"

#include "QVBundle.h"
#include "QVUserDefaults.h"
#include "QVZREditableComponent.h"
#include "QVZROrvelleActionsFolder.h"
#include "QVZROrvelleLocations.h"
#include "QVZROrvelleWindowController.h"
#include "TestPaths.h"
#include "TestSupport.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <gtest/gtest.h>

namespace zinnor {

namespace OrvelleTest {

AlertRecorder::AlertRecorder()
{
    // The presenter holds this, so the recorder must stay alive and in place while installed. With
    // answers {1}, the first alert gets 1 and a second one gets 0.
    m_previous = QVSetAlertPresenter([this](const QVAlertRequest &request) {
        requests.append(request);
        return answers.isEmpty() ? 0 : answers.takeFirst();
    });
}

AlertRecorder::~AlertRecorder()
{
    // Recorders that overlap have to go in the reverse order of their making, or an older
    // presenter comes back too early.
    QVSetAlertPresenter(m_previous);
}

namespace {

QString treePath()
{
    return QVTest::homePath() + QStringLiteral("/tree");
}

} // namespace

QString builtInActionsFolder()
{
    return treePath() + QStringLiteral("/share/zinnor/Actions");
}

QString fakeZinnorArgumentsPath()
{
    return treePath() + QStringLiteral("/zinnor-arguments");
}

QString makeResourceTree(bool withZinnor)
{
    const QString tree = treePath();
    // QFile::link and QFile::copy fail when the target exists, so a tree left by an earlier test
    // must go first.
    QDir(tree).removeRecursively();
    const QString resources = tree + QStringLiteral("/share/zinnor");
    EXPECT_TRUE(QDir().mkpath(resources + QStringLiteral("/Actions")));
    EXPECT_TRUE(QDir().mkpath(tree + QStringLiteral("/bin")));
    EXPECT_TRUE(
        QFile::link(QVTest::resourceFolder() + QStringLiteral("/Orvelle"), resources + QStringLiteral("/Orvelle")));
    if (withZinnor) {
        EXPECT_TRUE(QFile::copy(QVTest::resourceFolder() + QStringLiteral("/Info.plist"),
                                resources + QStringLiteral("/Info.plist")));
    }
    const QString script = tree + QStringLiteral("/bin/zinnor");
    EXPECT_TRUE(QVTest::writeFile(
        script,
        "#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done > \"$(dirname \"$0\")/../zinnor-arguments\"\n"));
    QFile::setPermissions(script, QFile::permissions(script) | QFileDevice::ExeOwner);
    QVBundle::setResourceBundle(QVBundle::bundleWithPath(resources, true));
    // Comes after the new bundle is set, so that no location remembered from an earlier tree
    // carries over.
    QVZRResetOrvelleLocationsForTesting();
    return resources;
}

void resetDefaults()
{
    QVUserDefaults &defaults = QVZROrvelleUserDefaults();
    // keys() gives a list of its own, so removing entries does not disturb the loop.
    for (const QString &key : defaults.persistentDomain().keys())
        defaults.removeObjectForKey(key);
    QVZRRegisterOrvelleDefaults();
}

std::unique_ptr<QVZROrvelleWindowController> loadedController()
{
    auto controller = std::make_unique<QVZROrvelleWindowController>();
    const bool loaded = QVTest::waitUntil([&controller] { return controller->isLoaded(); });
    // On a timeout the test is marked failed but still gets the controller, not yet loaded.
    EXPECT_TRUE(loaded);
    return controller;
}

QStringList sidebarNames(const QVZROrvelleWindowController &controller)
{
    QStringList names;
    for (const auto &component : controller.displayedComponents())
        names << component->bundleName();
    return names;
}

QString selectedName(const QVZROrvelleWindowController &controller)
{
    return controller.selectedComponent() ? controller.selectedComponent()->bundleName() : QString();
}

QString freshEditorHome()
{
    makeResourceTree(true);
    const QString folder = EditorTest::freshActionsFolder();
    resetDefaults();
    // The stream's five seconds would make each change a test waits for
    // cost that long; what happens after the stream hands a change over is
    // the same.
    QVZROrvelleActionsFolder::setStreamLatencyForTesting(0.05);
    return folder;
}

QString writeAction(const QString &folder, const QString &name, const QString &identifier)
{
    return EditorTest::writeBundle(folder, name, EditorTest::minimalActionInfo(name, identifier));
}

void writeImage(const QString &path, QColor colour)
{
    QImage image(8, 8, QImage::Format_ARGB32);
    image.fill(colour);
    // ASSERT_TRUE needs a function returning void, and a failure leaves just this function: the
    // caller runs on.
    ASSERT_TRUE(image.save(path, "PNG")) << path.toStdString();
}

} // namespace OrvelleTest

} // namespace zinnor

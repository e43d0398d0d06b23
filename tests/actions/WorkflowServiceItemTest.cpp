// Service workflows: a ".workflow" service is made as a workflow service
// item once the actions library is installed, titled as a workflow, run as
// the service it is, and opened as a file with Shift.
#include "ActionsTestSupport.h"
#include "QVZRItemFactories.h"
#include "QVZRLaunchOptions.h"
#include "QVZRServiceItem.h"
#include "QVZRWorkflowItem.h"

#include "DesktopFixtures.h"
#include "FakePrograms.h"

namespace zinnor {

namespace {

using DesktopFixtures::Recorder;
using FakePrograms::EnvironmentGuard;

// Gives each test a temporary folder as the user's data and config folders, so that services can
// be placed in the user's own folders or outside them without touching the real ones.
class WorkflowServiceItems : public ActionsTest
{
protected:
    // Must stay declared before the two guards: members are initialised in order, and both guards
    // build their values from this path.
    QTemporaryDir root;
    EnvironmentGuard dataHome{"XDG_DATA_HOME", root.filePath(QStringLiteral("data")).toUtf8()};
    EnvironmentGuard configHome{"XDG_CONFIG_HOME", root.filePath(QStringLiteral("config")).toUtf8()};

    // Builds a service from its description alone. Nothing is created at the path, so a test that
    // needs a real file or folder there has to make it first.
    static std::shared_ptr<QVZRServiceItem> serviceAt(const QString &path, const QString &name)
    {
        return QVZRServiceItem::serviceItemWithParent(nullptr,
                                                      {
                                                          {QVZRServiceItem::BundlePathKey, path},
                                                          {QVZRServiceItem::NonLocalizedServiceNameKey, name},
                                                          {QVZRServiceItem::LocalizedServiceNameKey, name},
                                                          {QVZRServiceItem::AcceptsFilesKey, true},
                                                      });
    }
    // An executable script named like a workflow in the user's scripts
    // folder: the recorder under another name.
    QString installWorkflowScript(const QString &name)
    {
        // Lies under "data", which the guard above has made the user's data folder.
        const QString folder = root.filePath(QStringLiteral("data/nautilus/scripts"));
        QDir().mkpath(folder);
        const QString path = folder + u'/' + name;
        EXPECT_TRUE(FakePrograms::writeRecorder(path));
        return path;
    }
    // Makes a small text file to hand to a service. The stream is closed when it goes out of
    // scope, so the content is written by the time the caller gets the path.
    QString file(const QString &name)
    {
        const QString path = root.filePath(name);
        QFile out(path);
        EXPECT_TRUE(out.open(QIODevice::WriteOnly));
        out.write("text\n");
        return path;
    }
};

TEST_F(WorkflowServiceItems, AreMadeForWorkflowBundlesAndTitledByWhereTheyLive)
{
    // Pairs a bundle path with the expected subtitle: below the user's data folder, at whatever
    // depth, it is a custom workflow, elsewhere a plain one. None of these paths is created here,
    // so the answer comes from the path alone.
    const struct
    {
        QString path;
        QString subcategory;
    } cases[] = {
        {root.filePath(QStringLiteral("data/kio/servicemenus/Resize.workflow")), QStringLiteral("Custom Workflow")},
        {root.filePath(QStringLiteral("data/nautilus/scripts/Sub/Resize.workflow")), QStringLiteral("Custom Workflow")},
        {QStringLiteral("/usr/share/kio/servicemenus/Resize.workflow"), QStringLiteral("Workflow")},
        // Only the data folder itself counts, not a sibling that starts alike.
        {root.filePath(QStringLiteral("data2/Resize.workflow")), QStringLiteral("Workflow")},
    };
    for (const auto &c : cases) {
        const auto item = serviceAt(c.path, QStringLiteral("Resize"));
        ASSERT_TRUE(item);
        EXPECT_EQ(item->className(), QStringLiteral("QVZRWorkflowServiceItem")) << qPrintable(c.path);
        EXPECT_EQ(item->categoryName(), QStringLiteral("Workflow"));
        EXPECT_EQ(item->subcategoryName(), c.subcategory) << qPrintable(c.path);
        // The detail shown for the item is the same text as its subcategory.
        EXPECT_EQ(item->primaryDetail(), c.subcategory);
        EXPECT_EQ(item->path(), c.path);
        EXPECT_EQ(item->openActionName(), QStringLiteral("Run Workflow"));
        EXPECT_FALSE(item->allowsNewFolderAction());
        EXPECT_FALSE(item->iconWithSize(QSizeF(32, 32), false).isNull());
        // Sending the item to another application hands over the workflow's own path.
        const auto argument = item->sendToArgumentForTargetApplication(QStringLiteral("/usr/bin/editor"));
        ASSERT_TRUE(argument);
        EXPECT_EQ(argument->path(), c.path);
    }
    // Other bundles stay plain services.
    EXPECT_EQ(
        serviceAt(QStringLiteral("/usr/share/kio/servicemenus/images.desktop"), QStringLiteral("rotate"))->className(),
        QStringLiteral("QVZRServiceItem"));
}

TEST_F(WorkflowServiceItems, ShiftOpensTheWorkflowFileInsteadOfRunningIt)
{
    const Recorder editor(QStringLiteral("editor"));
    DesktopFixtures::writeEntry(QStringLiteral("editor"), DesktopFixtures::execOf(editor.path, QStringLiteral("%f")));
    // The workflow below is made as a folder, so the application that opens it is the default one
    // for folders.
    DesktopFixtures::setDefault(QStringLiteral("inode/directory"), QStringLiteral("editor"));
    const QString workflow = root.filePath(QStringLiteral("data/kio/servicemenus/Resize.workflow"));
    // The bundle has to be there before it is opened as a file.
    QDir().mkpath(workflow);

    const auto item = serviceAt(workflow, QStringLiteral("Resize"));
    // The name comes from the default application set up above, so it must be registered before
    // this is asked.
    EXPECT_EQ(item->shiftOpenActionName(), QStringLiteral("Open with editor"));
    EXPECT_EQ(item->indexTableActionName(), item->shiftOpenActionName());
    EXPECT_EQ(item->openInDisplayContext(nullptr, nullptr, QVZRLaunchOptionShift, nullptr), QVZRActionResponseDone);
    // The editor runs as a process of its own, so its record may appear after the call has
    // returned.
    const QList<FakePrograms::Run> runs = editor.waitForRuns(1);
    ASSERT_EQ(runs.size(), 1);
    // The editor gets the workflow itself as its single argument; the workflow is not run.
    EXPECT_EQ(runs.first().arguments, QStringList{workflow});
    // Without Shift it asks for files, as a service does.
    EXPECT_EQ(item->openInDisplayContext(nullptr, nullptr, 0, nullptr), QVZRActionResponseRunOpenPanel);
}

TEST_F(WorkflowServiceItems, ARunKeepsTheWindowAndAFailedOneStillFails)
{
    // Here the workflow is an executable file and not a folder, so that running it leaves a
    // record.
    const QString script = installWorkflowScript(QStringLiteral("Resize.workflow"));
    const auto item = serviceAt(script, QStringLiteral("Resize.workflow"));
    // The ending of the name decides, so a script called "Resize.workflow" is a workflow item too.
    // The rest of the test would prove nothing for a plain service.
    ASSERT_EQ(item->className(), QStringLiteral("QVZRWorkflowServiceItem"));
    const QString text = file(QStringLiteral("notes.txt"));
    // With a file given there is no need to ask for one, and the workflow runs at once. The
    // response is the one that shows results, not the plain "done" that opening with Shift gives.
    EXPECT_EQ(item->openInDisplayContext(nullptr, QVZRItemFactories::itemWithPaths({text}), 0, nullptr),
              QVZRActionResponseShowResultItems);
    const QList<FakePrograms::Run> runs = FakePrograms::waitForRuns(script, 1);
    ASSERT_EQ(runs.size(), 1);
    // The script gets the chosen file's path as its one argument.
    EXPECT_EQ(runs.first().arguments, QStringList{text});

    // Nothing is ever made at this path. The item can still be created, and the absence shows when
    // it is run.
    const auto missing
        = serviceAt(root.filePath(QStringLiteral("data/kio/servicemenus/Gone.workflow")), QStringLiteral("Gone"));
    // The failure must come through as such and not be covered by the response that keeps the
    // window.
    EXPECT_EQ(missing->openInDisplayContext(nullptr, QVZRItemFactories::itemWithPaths({text}), 0, nullptr),
              QVZRActionResponseFailed);
}

} // namespace

} // namespace zinnor

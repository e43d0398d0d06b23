/*
 * Opens path items the way a user would and checks which program receives which arguments, which
 * response comes back and which alerts are raised. The fixture puts the file browser services on a
 * private bus and swaps in its own alert presenter, so a question is recorded and answered without
 * a window. Tests plant desktop entries, recorder programs or shell scripts, open an item, and
 * wait for the program's trace where it runs on its own. Presenter, bus connections, application
 * cache and user defaults outlive a single test, so a change to them has to be undone before the
 * next one.
 */
#include "DesktopFixtures.h"
#include "FakeBusApplication.h"
#include "ItemTestSupport.h"
#include "PrivateBus.h"
#include "QVApplicationBusActivation.h"
#include "QVFileBrowserServices.h"
#include "QVModalAlert.h"
#include "QVUserDefaults.h"
#include "QVZRApplicationSupport.h"
#include "QVZRPathItem.h"
#include "TestSupport.h"

#include <QDir>
#include <QFile>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace zinnor {

namespace {

// The alerts an opening raises collect in `alerts` in the order they were asked. A test that
// checks several openings in a row clears the list between them.
class PathItemOpening : public ItemTest
{
protected:
    // A fatal failure here keeps the test body from running, so no test opens anything without the
    // private bus.
    void SetUp() override
    {
        ItemTest::SetUp();
        ASSERT_TRUE(bus.isValid());
        QVFileBrowserServices::setBusForTesting(bus.connect(QStringLiteral("items-opening")));
        // The presenter captures this fixture, so it must not stay installed once the fixture is
        // gone; TearDown() puts the previous one back.
        previousPresenter = QVSetAlertPresenter([this](const QVAlertRequest &request) {
            alerts.append(request);
            return 1; // "Cancel"
        });
    }
    // Undoes SetUp() in reverse, the base class last. The private bus is a member and is destroyed
    // only after this has run, so the services let go of their connection while the bus still
    // exists.
    void TearDown() override
    {
        QVSetAlertPresenter(previousPresenter);
        QVFileBrowserServices::setBusForTesting(std::nullopt);
        ItemTest::TearDown();
    }

    // With the type left null the item works out its own type from the path, which the launcher
    // tests rely on. A given type is taken as it stands, so the path need not exist.
    static std::shared_ptr<QVZRPathItem> item(const QString &path, const QString &type = QString())
    {
        return QVZRPathItem::pathItem(nullptr, path, type, nullptr);
    }

    // An executable script that writes each argument on a line of its own
    // into the file.
    static QString writeArgumentWriter(const QString &path, const QString &output, int exitStatus = 0)
    {
        // The quoted "$@" keeps an argument with spaces on one line. The redirection belongs to
        // the whole loop: each run replaces the earlier output, and a run without arguments leaves
        // an empty file. The output path stands in single quotes and so must not contain one.
        QVTest::writeFile(path, QStringLiteral("#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done > '%1'\nexit %2\n")
                                    .arg(output)
                                    .arg(exitStatus)
                                    .toUtf8());
        // Adds the owner's execute bit to the permissions the new file already has; without it the
        // script could not be started by its path.
        QFile::setPermissions(path, QFile::permissions(path) | QFileDevice::ExeOwner);
        return path;
    }

    PrivateBus bus;
    QVAlertPresenter previousPresenter;
    QList<QVAlertRequest> alerts;
    QTemporaryDir folder;
};

} // namespace

TEST_F(PathItemOpening, ADocumentReachesItsDefaultApplication)
{
    DesktopFixtures::Recorder recorder(QStringLiteral("viewer"));
    // The field code %f stands for a single file path, so the program should get the document as
    // exactly one argument, unencoded.
    DesktopFixtures::writeEntry(QStringLiteral("test-viewer"), DesktopFixtures::execOf(recorder.path, QStringLiteral("%f")),
                                QStringLiteral("MimeType=application/pdf;\n"));
    DesktopFixtures::setDefault(QStringLiteral("application/pdf"), QStringLiteral("test-viewer"));
    const QString document = folder.filePath(QStringLiteral("Report.pdf"));
    // The content starts as a PDF does, so name and content agree on the type whose default was
    // set above.
    QVTest::writeFile(document, "%PDF-1.4\n");
    EXPECT_EQ(item(document)->openInDisplayContext(nullptr, nullptr, 0, nullptr), QVZRActionResponseDone);
    // The response only says that the document was handed over; the program may still be starting,
    // hence the wait.
    const QList<FakePrograms::Run> runs = recorder.waitForRuns();
    ASSERT_EQ(runs.size(), 1);
    EXPECT_EQ(runs.first().arguments, QStringList{document});
}

TEST_F(PathItemOpening, AnApplicationTheBusStartsIsActivatedAndSentDocumentsOpen)
{
    QDir().mkpath(DesktopFixtures::applicationsFolder());
    const QString entry = DesktopFixtures::applicationsFolder() + QStringLiteral("/org.test.Writer.desktop");
    // The entry has no Exec line, so the bus is the only way to start this application. Its file
    // name without ".desktop" is the bus name, and the object path is that name with slashes for
    // dots.
    QVTest::writeFile(entry, "[Desktop Entry]\nType=Application\nName=Writer\nDBusActivatable=true\n");
    // The list of applications is cached; an entry written behind its back is found only after
    // this.
    QVDesktopApplications::invalidateCache();
    FakeBusApplication writer(bus, QStringLiteral("org.test.Writer"), QStringLiteral("/org/test/Writer"));
    ASSERT_TRUE(writer.isValid());
    // Activation has a bus setting of its own, apart from the one in SetUp(). TearDown() does not
    // reset it, so the guard below does, even when an assertion ends the test early.
    QVApplicationBusActivation::setBusForTesting(bus.connect(QStringLiteral("items-activation")));
    const auto restore = qScopeGuard([] { QVApplicationBusActivation::setBusForTesting(std::nullopt); });

    // Return on the application, then a document sent to it.
    EXPECT_EQ(item(entry)->openInDisplayContext(nullptr, nullptr, 0, nullptr), QVZRActionResponseDone);
    const QString document = QVTest::writeFileIn(folder, QStringLiteral("Letter.txt"), "Dear\n");
    EXPECT_EQ(item(entry)->openInDisplayContext(nullptr, item(document), 0, nullptr), QVZRActionResponseDone);
    ASSERT_TRUE(QVTest::waitUntil([&] { return writer.calls().size() == 2; }));
    // Opening the entry alone sends Activate with just the platform data (a{sv}). With a document
    // it sends Open, whose first argument (as) is a list of encoded file URLs rather than paths.
    EXPECT_EQ(
        writer.calls(),
        (QStringList{QStringLiteral("Activate a{sv}"),
                     QStringLiteral("Open asa{sv}\n") + QString::fromUtf8(QUrl::fromLocalFile(document).toEncoded())}));
    EXPECT_TRUE(alerts.isEmpty());
}

TEST_F(PathItemOpening, ADownloadedLauncherIsADocumentThatOpensWithoutRunning)
{
    DesktopFixtures::Recorder editor(QStringLiteral("editor"));
    DesktopFixtures::writeEntry(QStringLiteral("test-editor"), DesktopFixtures::execOf(editor.path, QStringLiteral("%f")),
                                QStringLiteral("MimeType=text/plain;\n"));
    DesktopFixtures::setDefault(QStringLiteral("text/plain"), QStringLiteral("test-editor"));
    DesktopFixtures::Recorder payload(QStringLiteral("payload"));
    // Name and Icon present the entry as a PDF. The same bytes are used for both halves of the
    // test, so only the place of the file can make the difference.
    const QByteArray launcher = "[Desktop Entry]\nType=Application\nName=Invoice 2024.pdf\nIcon=application-pdf\nExec=\""
        + payload.path.toUtf8() + "\"\n";
    const QString downloaded = QVTest::homePath() + QStringLiteral("/Downloads/invoice-2024.pdf.desktop");
    ASSERT_TRUE(QVTest::writeFile(downloaded, launcher));
    ASSERT_TRUE(QFile::setPermissions(downloaded, QFileDevice::ReadOwner | QFileDevice::WriteOwner
                                                      | QFileDevice::ReadGroup | QFileDevice::ReadOther));

    const auto document = item(downloaded);
    EXPECT_NE(document->itemType(), QVFileTypeApplication);
    // The file's own name is shown, not the Name from its content; the installed copy below shows
    // "Invoice 2024.pdf" instead.
    EXPECT_EQ(document->displayName(), QStringLiteral("invoice-2024.pdf.desktop"));
    EXPECT_EQ(document->openActionName(), QStringLiteral("Open"));
    EXPECT_EQ(document->openInDisplayContext(nullptr, nullptr, 0, nullptr), QVZRActionResponseDone);
    // The open has completed when the document's own application has it.
    const QList<FakePrograms::Run> runs = editor.waitForRuns();
    ASSERT_EQ(runs.size(), 1);
    EXPECT_EQ(runs.first().arguments, QStringList{downloaded});
    EXPECT_TRUE(payload.runs().isEmpty());
    EXPECT_TRUE(alerts.isEmpty());

    // The same entry installed in the application folder is an application and starts.
    const QString installed = DesktopFixtures::applicationsFolder() + QStringLiteral("/invoice.desktop");
    // The application folder is not part of the temporary folder, so the entry has to be removed
    // by hand, and the cache told, or later tests would still find it.
    const auto uninstall = qScopeGuard([&] {
        QFile::remove(installed);
        QVDesktopApplications::invalidateCache();
    });
    ASSERT_TRUE(QVTest::writeFile(installed, launcher));
    QVDesktopApplications::invalidateCache();
    const auto application = item(installed);
    EXPECT_EQ(application->itemType(), QVFileTypeApplication);
    EXPECT_EQ(application->displayName(), QStringLiteral("Invoice 2024.pdf"));
    EXPECT_EQ(application->openInDisplayContext(nullptr, nullptr, 0, nullptr), QVZRActionResponseDone);
    // The recorder counts over the whole test: one run in all also confirms that opening the
    // downloaded copy started nothing.
    EXPECT_EQ(payload.waitForRuns().size(), 1);
}

TEST_F(PathItemOpening, LaunchingADownloadedLauncherAsksAndNeedsTheExecuteBit)
{
    DesktopFixtures::Recorder payload(QStringLiteral("payload"));
    const QString downloaded = QVTest::homePath() + QStringLiteral("/Downloads/invoice-2024.pdf.desktop");
    ASSERT_TRUE(QVTest::writeFile(downloaded, "[Desktop Entry]\nType=Application\nName=Invoice 2024.pdf\nExec=\""
                                                  + payload.path.toUtf8() + "\" --now\n"));
    const QFileDevice::Permissions readable = QFileDevice::ReadOwner | QFileDevice::WriteOwner;
    ASSERT_TRUE(QFile::setPermissions(downloaded, readable));
    const auto document = item(downloaded);
    EXPECT_EQ(document->controlOpenActionName(), QStringLiteral("Launch…"));
    // The same item is launched each time while the file's permissions change in between, so the
    // execute bit has to be read at launch and not when the item is made.
    const auto launch = [&] {
        return document->openInDisplayContext(nullptr, nullptr, QVZRLaunchOptionControl, nullptr);
    };

    // Without the execute bit: refused, and nothing is asked.
    EXPECT_EQ(launch(), QVZRActionResponseNone);
    ASSERT_EQ(alerts.size(), 1);
    // One button makes this a notice; the question further down has two.
    EXPECT_EQ(alerts.first().buttonTitles.size(), 1);
    EXPECT_TRUE(alerts.first().informativeText.contains(QStringLiteral("not marked as executable")))
        << alerts.first().informativeText.toStdString();

    // With it: the question names the command; declining runs nothing.
    ASSERT_TRUE(QFile::setPermissions(downloaded, readable | QFileDevice::ExeOwner));
    // The answer is an index into the alert's own buttons. Here 0 is "Cancel" and 1 is "Launch",
    // so the fixture's standing answer of 1 would agree to this question.
    const auto answering = [this](int answer) {
        QVSetAlertPresenter([this, answer](const QVAlertRequest &request) {
            alerts.append(request);
            return answer;
        });
    };
    answering(0);
    alerts.clear();
    EXPECT_EQ(launch(), QVZRActionResponseNone);
    ASSERT_EQ(alerts.size(), 1);
    EXPECT_EQ(alerts.first().buttonTitles, (QStringList{QStringLiteral("Cancel"), QStringLiteral("Launch")}));
    EXPECT_TRUE(alerts.first().messageText.contains(QStringLiteral("invoice-2024.pdf.desktop")));
    EXPECT_TRUE(alerts.first().informativeText.contains(payload.path + QStringLiteral(" --now")))
        << alerts.first().informativeText.toStdString();

    // A question nobody saw is no agreement.
    answering(QVAlertNotShown);
    EXPECT_EQ(launch(), QVZRActionResponseNone);

    // Agreeing runs exactly that command, once.
    answering(1);
    EXPECT_EQ(launch(), QVZRActionResponseDone);
    const QList<FakePrograms::Run> runs = payload.waitForRuns();
    // A single run after three answers shows that neither declining nor the unseen question
    // started the program.
    ASSERT_EQ(runs.size(), 1);
    EXPECT_EQ(runs.first().arguments, QStringList{QStringLiteral("--now")});
}

TEST_F(PathItemOpening, AFolderReachesTheFileManager)
{
    DesktopFixtures::Recorder recorder(QStringLiteral("files"));
    DesktopFixtures::writeEntry(QStringLiteral("test-files"), DesktopFixtures::execOf(recorder.path, QStringLiteral("%U")),
                                QStringLiteral("MimeType=inode/directory;\n"));
    DesktopFixtures::setDefault(QStringLiteral("inode/directory"), QStringLiteral("test-files"));
    EXPECT_EQ(item(folder.path(), QVFileTypeFolder)->openInDisplayContext(nullptr, nullptr, 0, nullptr),
              QVZRActionResponseDone);
    const QList<FakePrograms::Run> runs = recorder.waitForRuns();
    ASSERT_EQ(runs.size(), 1);
    // Only the folder's name is looked for, so the test holds whether %U delivers a path or a URL.
    EXPECT_TRUE(runs.first().arguments.join(u' ').contains(QFileInfo(folder.path()).fileName()));
}

TEST_F(PathItemOpening, ControlAsksBeforeOpeningMoreThanEightChildren)
{
    // Both sides of the limit: eight children open without the question, nine bring it.
    for (const int count : {8, 9}) {
        QTemporaryDir contents;
        for (int i = 0; i < count; ++i)
            QVTest::writeFile(contents.filePath(QStringLiteral("f%1.zinnortest").arg(i)));
        alerts.clear();
        // The presenter answers 1, which cancels this question, so the nine files are not opened.
        const auto response = item(contents.path(), QVFileTypeFolder)
                                  ->openInDisplayContext(nullptr, nullptr, QVZRLaunchOptionControl, nullptr);
        // Files no application opens may bring the workspace's own alert.
        const bool asked = std::any_of(alerts.cbegin(), alerts.cend(), [](const QVAlertRequest &request) {
            return request.messageText == QLatin1String("Open Folder Contents");
        });
        EXPECT_EQ(asked, count == 9) << count;
        if (count == 9) {
            EXPECT_EQ(response, QVZRActionResponseShowResultItems); // cancelled
        }
    }
}

TEST_F(PathItemOpening, InstantOpenWithBrowseFoldersBrowsesIntoTheFolder)
{
    QVUserDefaults::standardUserDefaults().setObject(true, QStringLiteral("InstantOpenBrowseFolders"));
    const auto folderItem = item(folder.path(), QVFileTypeFolder);
    // The options come from the item and are not written out here, so the test covers both steps:
    // how the default shapes the options and what opening does with them.
    const QVZRLaunchOptions options = folderItem->launchOptionsForModifierFlags(Qt::NoModifier, true);
    EXPECT_EQ(folderItem->openInDisplayContext(nullptr, nullptr, options, nullptr), QVZRActionResponseBrowseChildren);
    QVUserDefaults::standardUserDefaults().removeObjectForKey(QStringLiteral("InstantOpenBrowseFolders"));
}

TEST_F(PathItemOpening, TypedTextReachesAnExecutableAsArgumentsWithoutAShell)
{
    const QString output = folder.filePath(QStringLiteral("arguments"));
    const QString executable = writeArgumentWriter(folder.filePath(QStringLiteral("tool")), output);
    const QString marker = folder.filePath(QStringLiteral("X"));
    const auto tool = item(executable, QVFileTypeExecutable);
    // A shell would end the first command at the semicolon and create the marker file. Split
    // without one, the text gives four arguments: "a;", "touch", the marker's path and "b c", the
    // quotes grouping the last and then dropped.
    const quint64 result = tool->commitTextInputWithString(
        QStringLiteral("a; touch %1 \"b c\"").arg(marker), QVZRLaunchOptionAlternate, nullptr);
    EXPECT_EQ(result, quint64(QVZRTextInputCommitHideApplication));
    // The redirection creates the file before the first line is written, so its existence alone
    // proves nothing yet.
    ASSERT_TRUE(QVTest::waitUntil([&] { return QFile::exists(output) && QFileInfo(output).size() > 0; }));
    // A size above zero may mean only the first lines are there; the pause lets the rest arrive,
    // and the marker too if something were to create it.
    QVTest::spinEventLoop(100);
    EXPECT_EQ(QString::fromUtf8(QVTest::readFile(output)), QStringLiteral("a;\ntouch\n%1\nb c\n").arg(marker));
    EXPECT_FALSE(QFile::exists(marker));
}

TEST_F(PathItemOpening, AnActionScriptExitingOneKeepsTheWindow)
{
    const QString actions = QVZRApplicationSupport::sharedInstance().actionsFolder();
    // An empty folder name would place the scripts directly under the root, so the test stops
    // here.
    ASSERT_FALSE(actions.isEmpty());
    // For a script in the actions folder the exit status picks the response: 1 keeps the window
    // with the result items, 0 hides the application.
    for (const int status : {1, 0}) {
        const QString output = folder.filePath(QStringLiteral("out%1").arg(status));
        const QString script
            = writeArgumentWriter(actions + QStringLiteral("/script%1").arg(status), output, status);
        const auto scriptItem = item(script, QVFileTypeExecutable);
        EXPECT_EQ(scriptItem->openInDisplayContext(nullptr, nullptr, 0, nullptr),
                  status == 1 ? QVZRActionResponseShowResultItems : QVZRActionResponseDoneHideApplication);
        // Typed text arrives whole, as one argument.
        EXPECT_EQ(scriptItem->commitTextInputWithString(QStringLiteral("two words"), 0, nullptr),
                  status == 1 ? quint64(1) : quint64(QVZRTextInputCommitHideApplication));
        // No wait is needed: the response depends on the exit status, so the script has already
        // ended. The earlier run without arguments left nothing behind, as each run starts the
        // file anew.
        EXPECT_EQ(QString::fromUtf8(QVTest::readFile(output)), QStringLiteral("two words\n"));
        QFile::remove(script);
    }
}

TEST_F(PathItemOpening, ActionTitlesOfExecutablesAndFolders)
{
    const auto tool = item(QStringLiteral("/usr/bin/true"), QVFileTypeExecutable);
    EXPECT_EQ(tool->openActionName(), QStringLiteral("Execute"));
    EXPECT_EQ(tool->optionOpenActionName(), QStringLiteral("Execute in Background"));
    // A null title, as opposed to an empty one, means that the modifier has no action of its own
    // here.
    EXPECT_TRUE(tool->shiftOpenActionName().isNull());
    const auto folderItem = item(folder.path(), QVFileTypeFolder);
    EXPECT_EQ(folderItem->controlOpenActionName(), QStringLiteral("Open Folder Contents"));
    EXPECT_TRUE(item(QStringLiteral("/srv/a.txt"), QStringLiteral("txt"))->controlOpenActionName().isNull());
}

TEST_F(PathItemOpening, BlankTypedTextEndsTextInput)
{
    // Blanks alone are not an argument. The result 1 is also what a script exiting with 1 gives
    // for typed text.
    EXPECT_EQ(item(QStringLiteral("/usr/bin/true"), QVFileTypeExecutable)
                  ->commitTextInputWithString(QStringLiteral("   "), 0, nullptr),
              quint64(1));
}

TEST_F(PathItemOpening, ALinkWhoseOriginalIsGoneStopsTheOpeningWithAnAlert)
{
    const QString original = folder.filePath(QStringLiteral("original.txt"));
    ASSERT_TRUE(QVTest::writeFile(original));
    const QString link = folder.filePath(QStringLiteral("link.txt"));
    ASSERT_TRUE(QFile::link(original, link));
    const QString dangling = folder.filePath(QStringLiteral("dangling.txt"));
    ASSERT_TRUE(QFile::link(folder.filePath(QStringLiteral("gone.txt")), dangling));
    const QString chained = folder.filePath(QStringLiteral("chained.txt"));
    // The target of this link exists but is itself a dangling link, so looking one step along is
    // not enough; the whole chain has to be followed.
    ASSERT_TRUE(QFile::link(dangling, chained));
    const QString loop = folder.filePath(QStringLiteral("loop"));
    // A link to itself has no end, so resolving it must give up and count it as gone.
    ASSERT_TRUE(QFile::link(loop, loop));

    struct Case
    {
        QString path;
        bool prepared;
    };
    const QList<Case> cases{
        {original, true},
        {link, true},
        {folder.path(), true},
        // A missing plain file is reported by shouldOpenWithApplication().
        {folder.filePath(QStringLiteral("never-there.txt")), true},
        {dangling, false},
        {chained, false},
        {loop, false},
    };
    for (const Case &c : cases) {
        alerts.clear();
        EXPECT_EQ(item(c.path)->prepareToOpen(), c.prepared) << c.path.toStdString();
        ASSERT_EQ(alerts.size(), c.prepared ? 0 : 1) << c.path.toStdString();
        if (!c.prepared) {
            // The alert names the link that was opened, not the file it misses: for the chained
            // case "chained.txt" has to appear.
            EXPECT_TRUE(alerts.first().messageText.contains(QFileInfo(c.path).fileName())) << c.path.toStdString();
        }
    }
}

} // namespace zinnor

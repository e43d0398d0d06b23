// Commands on whole bundles, opening files handed to Orvelle, and the saved
// window session.
#include "OrvelleTestSupport.h"
#include "QVArchiveEntryPath.h"
#include "QVArchiveLinks.h"
#include "QVCacheManager.h"
#include "QVDesktopApplications.h"
#include "QVError.h"
#include "QVPropertyList.h"
#include "QVUserDefaults.h"
#include "QVZRComponentEditorError.h"
#include "QVZREditableAction.h"
#include "QVZROrvelleAppDelegate.h"
#include "QVZROrvelleBundleCommands.h"
#include "QVZROrvelleFilter.h"
#include "QVZROrvelleLocations.h"
#include "QVZROrvelleScriptsTab.h"
#include "QVZROrvelleTabs.h"
#include "QVZROrvelleWindowController.h"
#include "TestSupport.h"

#include <QClipboard>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QMimeData>
#include <QMimeDatabase>
#include <archive.h>
#include <archive_entry.h>
#include <gtest/gtest.h>
#include <unistd.h>

namespace zinnor {

using namespace EditorTest;
using namespace OrvelleTest;

namespace {

// Each test starts with a fresh editor home, and bundles are written to disk before a controller
// is loaded to find them. Commands are then judged by the folder, by the sidebar and by the alerts
// recorded.
class OperationsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_folder = freshEditorHome();
    }

    // Returns the bundle's path, by which the tests later select or look up the component. The
    // identifier is made from the normalized name, so bundles of different names normally get
    // different identifiers.
    QString add(const QString &name)
    {
        return writeBundle(m_folder, name,
                           minimalActionInfo(name, QStringLiteral("org.example.") + QVZRNormalizedBundleName(name)));
    }

    QString m_folder;
    // Stands in for the user. An answer is the index of a button, so 1 is Cancel in the alerts
    // here; the tests count on an alert without a queued answer taking the first button.
    AlertRecorder m_alerts;
};

TEST_F(OperationsTest, NewActionsAreNumbered)
{
    add(QStringLiteral("Existing"));
    auto controller = loadedController();
    controller->bundleCommands().createNewAction();
    // The name "New Action" is taken now, so the second one gets the number 2; there is no "New
    // Action 1".
    controller->bundleCommands().createNewAction();
    ASSERT_TRUE(QFileInfo(m_folder + QStringLiteral("/New Action.zraction")).isDir());
    ASSERT_TRUE(QFileInfo(m_folder + QStringLiteral("/New Action 2.zraction")).isDir());
    // The newest action is the selected one, which is why the identifier below is that of number
    // 2.
    EXPECT_EQ(selectedName(*controller), QStringLiteral("New Action 2"));
    const QString identifier = controller->selectedComponent()->bundleIdentifier();
    // Without a prefix of the user's the template's stands in.
    EXPECT_EQ(identifier, QStringLiteral("com.yourcompany.Zinnor.action.NewAction2"));
}

TEST_F(OperationsTest, NewActionTakesTheAuthorAndPrefixFromTheSettings)
{
    // Both settings are stored before the controller is created, so they are there whenever it
    // reads them.
    QVZROrvelleUserDefaults().setString(QStringLiteral("org.example"), QStringLiteral("myBundleIdentifier"));
    QVZROrvelleUserDefaults().setString(QStringLiteral("Ada"), QStringLiteral("personalInformationAuthor"));
    auto controller = loadedController();
    controller->bundleCommands().createNewAction();
    ASSERT_TRUE(controller->selectedComponent());
    EXPECT_EQ(controller->selectedComponent()->bundleIdentifier(),
              QStringLiteral("org.example.Zinnor.action.NewAction"));
    // Read back from disk, so the author must have been written to the bundle and not just be held
    // by the component.
    const QVariantMap info = readPlist(m_folder + QStringLiteral("/New Action.zraction/Contents/Info.plist"));
    EXPECT_EQ(info.value(QStringLiteral("ZRDescription")).toMap().value(QStringLiteral("ZRAuthor")),
              QStringLiteral("Ada"));
}

TEST_F(OperationsTest, DuplicatesAreNumberedCopies)
{
    const QString mail = add(QStringLiteral("Mail Tools"));
    auto controller = loadedController();
    ASSERT_TRUE(controller->selectComponentInSidebar(mail));
    controller->bundleCommands().duplicateSelectedComponent();
    // Duplicating selects the copy, as the last check shows. The original is selected again so
    // that the second copy is made from it and not from "Mail Tools Copy".
    ASSERT_TRUE(controller->selectComponentInSidebar(mail));
    controller->bundleCommands().duplicateSelectedComponent();
    EXPECT_TRUE(QFileInfo(m_folder + QStringLiteral("/Mail Tools Copy.zraction")).isDir());
    EXPECT_TRUE(QFileInfo(m_folder + QStringLiteral("/Mail Tools Copy 2.zraction")).isDir());
    ASSERT_TRUE(controller->selectedComponent());
    // The number is part of the identifier too: "Mail Tools Copy 2" becomes MailToolsCopy2, with
    // the spaces dropped.
    EXPECT_TRUE(controller->selectedComponent()->bundleIdentifier().endsWith(QStringLiteral(".MailToolsCopy2")));
}

TEST_F(OperationsTest, NamesAreTestedAsTheFolderWillBeNamed)
{
    // "/" and ":" become "-" in the folder's name: "A-B Copy" is taken by "A/B Copy".
    const QString ab = writeBundle(m_folder, QStringLiteral("A-B"), minimalActionInfo(QStringLiteral("A/B")));
    // The copy of "A/B" would be called "A/B Copy", which is not the name of this bundle, but its
    // folder would be "A-B Copy" as here. Comparing the names alone would miss the clash; the
    // number 2 shows that the folder's name was compared.
    writeBundle(m_folder, QStringLiteral("A-B Copy"), minimalActionInfo(QStringLiteral("A-B Copy")));
    auto controller = loadedController();
    ASSERT_TRUE(controller->selectComponentInSidebar(ab));
    controller->bundleCommands().duplicateSelectedComponent();
    EXPECT_TRUE(QFileInfo(m_folder + QStringLiteral("/A-B Copy 2.zraction")).isDir());
}

TEST_F(OperationsTest, TrashingSelectsTheNextRowOrTheOneAbove)
{
    // Three rows are the fewest that show both cases: B has a row after it, and C, once B is gone,
    // is the last.
    const QString a = add(QStringLiteral("A"));
    const QString b = add(QStringLiteral("B"));
    const QString c = add(QStringLiteral("C"));
    auto controller = loadedController();

    ASSERT_TRUE(controller->selectComponentInSidebar(b));
    m_alerts.answers = {1}; // Cancel
    // Cancel returns false and must leave both the folder and the selection as they were.
    EXPECT_FALSE(controller->bundleCommands().moveComponentToTrash(controller->selectedComponent()));
    EXPECT_TRUE(QFileInfo::exists(b));
    EXPECT_EQ(selectedName(*controller), QStringLiteral("B"));

    // The queued answer is used up, so this alert is confirmed.
    EXPECT_TRUE(controller->bundleCommands().moveComponentToTrash(controller->selectedComponent()));
    EXPECT_FALSE(QFileInfo::exists(b));
    // The bundle is moved to the home's trash under its own name, not deleted.
    EXPECT_TRUE(QFileInfo::exists(QVTest::homePath() + QStringLiteral("/.local/share/Trash/files/B.zraction")));
    EXPECT_EQ(sidebarNames(*controller), (QStringList{"A", "C"}));
    EXPECT_EQ(selectedName(*controller), QStringLiteral("C"));

    EXPECT_TRUE(controller->bundleCommands().moveComponentToTrash(controller->selectedComponent()));
    // C had no row after it, so the selection falls back to A above.
    EXPECT_EQ(selectedName(*controller), QStringLiteral("A"));
    Q_UNUSED(a);
    Q_UNUSED(c);
}

TEST_F(OperationsTest, ArchiveHoldsTheBundleAsItsOneTopEntry)
{
    const QString bundle = add(QStringLiteral("Share Me"));
    // A file deep in the bundle shows that the archive takes in the whole tree and keeps its
    // paths.
    ASSERT_TRUE(QVTest::writeFile(bundle + QStringLiteral("/Contents/Scripts/default.js"), "run()"));
    auto controller = loadedController();
    QVError error;
    const QString archivePath = QVZROrvelleBundleCommands::writeArchiveOfComponent(
        controller->queryComponentsListWithBundlePath(bundle), &error);
    ASSERT_FALSE(archivePath.isEmpty()) << error;
    // The archive is a file with the bundle's own folder name, extension included.
    EXPECT_EQ(QFileInfo(archivePath).fileName(), QStringLiteral("Share Me.zraction"));

    archive *reader = archive_read_new();
    // Zip is the one format enabled, so an archive of another kind could not be read here.
    archive_read_support_format_zip(reader);
    ASSERT_EQ(archive_read_open_filename(reader, QFile::encodeName(archivePath).constData(), 10240), ARCHIVE_OK);
    QSet<QString> tops;
    QStringList names;
    archive_entry *entry = nullptr;
    while (archive_read_next_header(reader, &entry) == ARCHIVE_OK) {
        const QString name = QString::fromUtf8(archive_entry_pathname(entry));
        names << name;
        // The part before the first slash: "Share Me.zraction/Contents/Info.plist" gives "Share
        // Me.zraction". As a set, the tops shrink to one element when all entries share one
        // folder.
        tops.insert(name.section(u'/', 0, 0));
    }
    // The reader owns the entry it handed out, so the names were copied before this call and the
    // entry is not freed separately.
    archive_read_free(reader);
    EXPECT_EQ(tops, QSet<QString>{QStringLiteral("Share Me.zraction")});
    EXPECT_TRUE(names.contains(QStringLiteral("Share Me.zraction/Contents/Scripts/default.js")));
}

// A symbolic link at the path with the target as written.
bool makeLink(const QString &target, const QString &path)
{
    // symlink() stores the target without checking that it exists, so links leading anywhere can
    // be made. It fails when something is already at the path.
    return ::symlink(QFile::encodeName(target).constData(), QFile::encodeName(path).constData()) == 0;
}

// The links of a shared archive: path in the archive -> target as stored.
QMap<QString, QString> linksInArchive(const QString &archivePath)
{
    QMap<QString, QString> links;
    archive *reader = archive_read_new();
    archive_read_support_format_zip(reader);
    // An archive that can't be opened gives an empty map, the same as one without links. Callers
    // should therefore compare with the links they expect.
    if (archive_read_open_filename(reader, QFile::encodeName(archivePath).constData(), 10240) == ARCHIVE_OK) {
        archive_entry *entry = nullptr;
        while (archive_read_next_header(reader, &entry) == ARCHIVE_OK) {
            // Only symbolic links are collected; for other entries there is no link target to
            // read.
            if (archive_entry_filetype(entry) == AE_IFLNK)
                links.insert(QString::fromUtf8(archive_entry_pathname_utf8(entry)),
                             QString::fromUtf8(archive_entry_symlink_utf8(entry)));
        }
    }
    archive_read_free(reader);
    return links;
}

TEST_F(OperationsTest, SharedLinksAreRelativeInsideTheBundle)
{
    const QString bundle = add(QStringLiteral("Linked"));
    ASSERT_TRUE(QVTest::writeFile(bundle + QStringLiteral("/Contents/Scripts/default.js"), "run()"));
    ASSERT_TRUE(QDir().mkpath(bundle + QStringLiteral("/Contents/Resources")));
    ASSERT_TRUE(makeLink(QStringLiteral("../Info.plist"), bundle + QStringLiteral("/Contents/Resources/relative")));
    // An absolute target inside the bundle. It must be rewritten from the link's own folder: from
    // Contents/Resources one step up and then into Scripts, which gives "../Scripts/default.js".
    ASSERT_TRUE(makeLink(bundle + QStringLiteral("/Contents/Scripts/default.js"),
                         bundle + QStringLiteral("/Contents/Resources/absolute")));
    // Differs from the real Contents folder in case alone, so the test needs a file system that
    // tells the two apart.
    ASSERT_TRUE(makeLink(QStringLiteral("Contents"), bundle + QStringLiteral("/contents")));
    auto controller = loadedController();
    QVError error;
    const QString archivePath = QVZROrvelleBundleCommands::writeArchiveOfComponent(
        controller->queryComponentsListWithBundlePath(bundle), &error);
    ASSERT_FALSE(archivePath.isEmpty()) << error;

    const QMap<QString, QString> links = linksInArchive(archivePath);
    // The maps must be equal, so a lost link or an extra one fails as well. The two relative
    // targets come out as they went in.
    EXPECT_EQ(links, (QMap<QString, QString>{{"Linked.zraction/Contents/Resources/relative", "../Info.plist"},
                                             {"Linked.zraction/Contents/Resources/absolute", "../Scripts/default.js"},
                                             {"Linked.zraction/contents", "Contents"}}));
    // Nothing of this disk's paths travels along.
    EXPECT_FALSE(QVTest::readFile(archivePath).contains(QFile::encodeName(QVTest::homePath())));
    // The receiver's check of links passes.
    QVArchiveLinks judged;
    // Each link is first judged alone by its place and target, then added to the set. The set is
    // asked at the end, because links that look harmless one by one can lead out when followed
    // through each other.
    for (auto link = links.cbegin(); link != links.cend(); ++link) {
        // No value means the path is not acceptable as an archive entry, so this is asserted
        // before the components are used.
        const std::optional<QStringList> components = QVSafeArchiveComponents(link.key());
        ASSERT_TRUE(components);
        EXPECT_TRUE(QVArchiveLinkStaysInside(*components, link.value())) << qPrintable(link.key());
        judged.add(*components, link.value());
    }
    EXPECT_TRUE(judged.firstLinkLeaving().isNull());
}

TEST_F(OperationsTest, LinksLeadingOutOfTheBundleAreNotShared)
{
    // A real bundle next to the others, so the links to it have an existing target and are refused
    // for where they lead, not for being broken.
    const QString sibling = add(QStringLiteral("Sibling"));
    const struct
    {
        const char *what;
        // From Contents/Resources, "../../.." passes Contents and the bundle and ends in the
        // folder of bundles. In the last case l leads to the bundle's root, so "l/.." is the
        // folder above it, although as plain text it would shorten to Contents.
        QList<std::pair<QString, QString>> links; // path in the bundle, target
    } cases[] = {
        {"absolute, elsewhere", {{"Contents/Resources/passwd", "/etc/passwd"}}},
        {"absolute, into another bundle", {{"Contents/Resources/other", sibling + QStringLiteral("/Contents/Info.plist")}}},
        {"relative, upwards", {{"Contents/Resources/up", "../../../Sibling.zraction"}}},
        {"through other links", {{"Contents/l", ".."}, {"Contents/m", "l/.."}}},
    };
    int index = 0;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        // A new name for each case, "Leaky 1" and so on, keeps the bundles and their archives
        // apart.
        const QString name = QStringLiteral("Leaky %1").arg(++index);
        const QString bundle = add(name);
        ASSERT_TRUE(QDir().mkpath(bundle + QStringLiteral("/Contents/Resources")));
        for (const auto &[path, target] : c.links)
            ASSERT_TRUE(makeLink(target, bundle + u'/' + path));
        // Loaded anew in each round, after the links are made, so it finds the bundle just
        // written.
        auto controller = loadedController();
        // The recorder lives through all the cases; emptied here, it must hold exactly one alert
        // after each.
        m_alerts.requests.clear();
        EXPECT_FALSE(controller->bundleCommands().shareComponent(controller->queryComponentsListWithBundlePath(bundle),
                                                QVZROrvelleBundleCommands::ShareService::Copy));
        ASSERT_EQ(m_alerts.requests.size(), 1);
        EXPECT_EQ(m_alerts.requests[0].messageText,
                  QStringLiteral("The action cannot be shared: a link in it leads outside the action."));
        // The alert names the link at fault. With two links it is the last, "Contents/m", since
        // "Contents/l" alone stays inside.
        EXPECT_TRUE(m_alerts.requests[0].informativeText.contains(c.links.last().first)) << qPrintable(m_alerts.requests[0].informativeText);
        const QString target
            = QVCacheManager::temporaryCacheURLForItemNamed(name + QStringLiteral(".zraction"), false).toLocalFile();
        // A refused share leaves nothing behind, neither the finished archive nor the ".partial"
        // file.
        EXPECT_FALSE(QFileInfo::exists(target));
        EXPECT_FALSE(QFileInfo::exists(target + QStringLiteral(".partial")));
    }
}

TEST_F(OperationsTest, CopySharesTheArchiveAsAFileURL)
{
    const QString bundle = add(QStringLiteral("Copied"));
    auto controller = loadedController();
    ASSERT_TRUE(controller->bundleCommands().shareComponent(controller->queryComponentsListWithBundlePath(bundle),
                                           QVZROrvelleBundleCommands::ShareService::Copy));
    const QMimeData *data = QGuiApplication::clipboard()->mimeData();
    ASSERT_TRUE(data);
    // One URL for the whole bundle: the archive is shared, not the files in it.
    ASSERT_EQ(data->urls().size(), 1);
    EXPECT_EQ(QFileInfo(data->urls().first().toLocalFile()).fileName(), QStringLiteral("Copied.zraction"));
    EXPECT_TRUE(QFileInfo(data->urls().first().toLocalFile()).isFile());

    // A component without a bundle gives error 16 and shares nothing.
    EXPECT_FALSE(controller->bundleCommands().shareComponent(nullptr, QVZROrvelleBundleCommands::ShareService::Copy));
    // One alert in all, so the successful share before it showed none.
    ASSERT_EQ(m_alerts.requests.size(), 1);
    EXPECT_EQ(
        m_alerts.requests[0].messageText,
        QVZRComponentEditorError::errorWithCode(QVZRComponentEditorErrorTemporaryFolderAccess).localizedDescription());
}

TEST_F(OperationsTest, OpeningAnExecutableDoesNothing)
{
    const QString bundle = add(QStringLiteral("Tool"));
    const QString tool = bundle + QStringLiteral("/Contents/Scripts/tool");
    // The string is split because a hex escape takes in all hex digits that follow: in "\x7fELF"
    // the E would become part of the number.
    ASSERT_TRUE(QVTest::writeFile(tool,
                                  "\x7f"
                                  "ELF\x02\x01\x01"));
    // Adds the owner's execute bit and keeps the other permissions, so the file can still be read.
    QFile::setPermissions(tool, QFile::permissions(tool) | QFileDevice::ExeOwner);
    auto controller = loadedController();
    // False without an alert: the file is refused silently, unlike one for which no application is
    // found.
    EXPECT_FALSE(controller->bundleCommands().openFileAtPath(tool));
    EXPECT_TRUE(m_alerts.requests.isEmpty());
}

TEST_F(OperationsTest, FileWithoutApplicationOffersRevealOrChoice)
{
    const QString bundle = add(QStringLiteral("Odd"));
    const QString file = bundle + QStringLiteral("/Contents/Resources/data.zzunknown");
    ASSERT_TRUE(QVTest::writeFile(file, "\x01\x02"));
    const QString type = QMimeDatabase().mimeTypeForFile(file).name();
    // Which applications exist depends on the system running the test. If one opens this type the
    // alert would not appear, so the test is skipped.
    if (!QVDesktopApplications::defaultApplicationPathForMimeType(type).isEmpty())
        GTEST_SKIP() << "this system opens " << type.toStdString();
    auto controller = loadedController();
    m_alerts.answers = {1}; // Cancel
    EXPECT_FALSE(controller->bundleCommands().openFileAtPath(file));
    ASSERT_EQ(m_alerts.requests.size(), 1);
    // The order matters, as answers are given by index: 1 is Cancel, between the two offers.
    EXPECT_EQ(m_alerts.requests[0].buttonTitles, (QStringList{"Reveal", "Cancel", "Choose Application…"}));
    EXPECT_TRUE(m_alerts.requests[0].informativeText.contains(QStringLiteral("data.zzunknown")));
}

TEST_F(OperationsTest, SessionRestoresScriptSectionsOnlyWithTheScriptsTab)
{
    const QString a = add(QStringLiteral("A"));
    const QString b = add(QStringLiteral("B"));
    {
        // Each block has its own controller, gone before the next one is loaded, so what the next
        // one shows comes from the stored session and not from memory.
        auto controller = loadedController();
        controller->window()->show();
        controller->selectComponentInSidebar(b);
        controller->tabs().selectTabAtIndex(QVZROrvelleWindowController::ScriptsTab);
        // Both sections are set against their first-run state where it matters: the last block
        // shows that Suggestions starts collapsed, so finding it expanded proves that it was
        // restored.
        controller->scriptsTab().setScriptSectionExpanded(QVZROrvelleWindowController::DefaultScriptSection, false);
        controller->scriptsTab().setScriptSectionExpanded(QVZROrvelleWindowController::SuggestionsScriptSection, true);
        controller->filter().setSearchString(QStringLiteral("b"));
        controller->storeCurrentSession();
    }
    {
        auto controller = loadedController();
        // Loading alone brings the session back; the test makes no call to restore it.
        EXPECT_EQ(selectedName(*controller), QStringLiteral("B"));
        EXPECT_EQ(controller->tabs().selectedTabIndex(), QVZROrvelleWindowController::ScriptsTab);
        EXPECT_EQ(controller->filter().searchString(), QStringLiteral("b"));
        EXPECT_FALSE(
            controller->scriptsTab().isScriptSectionExpanded(QVZROrvelleWindowController::DefaultScriptSection));
        EXPECT_TRUE(
            controller->scriptsTab().isScriptSectionExpanded(QVZROrvelleWindowController::SuggestionsScriptSection));
        controller->window()->show();
        // The restored filter is still "b", which the name A does not match, so it is emptied
        // before A is selected.
        controller->filter().setSearchString(QString());
        controller->selectComponentInSidebar(a);
        controller->tabs().selectTabAtIndex(QVZROrvelleWindowController::GeneralTab);
        // Expanded while the General tab is selected, so the section's state at the time of saving
        // differs from the one expected below.
        controller->scriptsTab().setScriptSectionExpanded(QVZROrvelleWindowController::SuggestionsScriptSection, true);
        controller->storeCurrentSession();
    }
    {
        // The General tab leaves the sections as they are (the first-run state).
        auto controller = loadedController();
        // The selection shows that this session was restored, so the collapsed section is not just
        // the sign of a session that was ignored.
        EXPECT_EQ(selectedName(*controller), QStringLiteral("A"));
        EXPECT_FALSE(
            controller->scriptsTab().isScriptSectionExpanded(QVZROrvelleWindowController::SuggestionsScriptSection));
    }
}

TEST_F(OperationsTest, GarbageSessionRestoresNothing)
{
    // Three ways to hold no session: bytes that can't be parsed, a valid list whose top is not a
    // dictionary, and a dictionary with nothing in it. The name tells in a failure which one it
    // was.
    const struct
    {
        const char *name;
        QByteArray data;
    } cases[] = {
        {"not a property list", QByteArray("garbage")},
        {"an array", QVPropertyList::toData(QVariantList{qint64(1)}, QVPropertyList::Format::Binary)},
        {"an empty dictionary", QVPropertyList::toData(QVariantMap(), QVPropertyList::Format::Binary)},
    };
    for (const auto &c : cases)
        EXPECT_FALSE(QVZROrvelleWindowController::decodeSession(c.data)) << c.name;
    // Keys of the wrong type are left out.
    const QByteArray mixed
        = QVZROrvelleWindowController::encodeSession({{QStringLiteral("selectedViewTabIndex"), QStringLiteral("1")},
                                                      {QStringLiteral("componentFilterString"), qint64(4)},
                                                      {QStringLiteral("componentFilterCategory"), qint64(1)}});
    // The tab index was given as a string and the filter string as a number, so both are dropped.
    // The category is a number as it should be and stays, so one bad value does not cost the whole
    // session.
    const auto decoded = QVZROrvelleWindowController::decodeSession(mixed);
    ASSERT_TRUE(decoded);
    EXPECT_EQ(decoded->keys(), QStringList{QStringLiteral("componentFilterCategory")});

    add(QStringLiteral("A"));
    // Stored before loading, so the controller meets the garbage at its start and must still load.
    QVZROrvelleUserDefaults().setObject(QByteArray("garbage"), QStringLiteral("sessionsRestoration"));
    auto controller = loadedController();
    EXPECT_FALSE(controller->restoreSession());
}

// Runs the same checks through the app delegate, which has a window controller of its own.
class OpenFileTest : public OperationsTest
{
protected:
    void SetUp() override
    {
        // The fresh home has to be in place before the delegate starts and looks for bundles.
        OperationsTest::SetUp();
        m_delegate.start();
        // Loading goes on after start() returns, and the tests need the finished list.
        QVTest::waitUntil([this] { return m_delegate.componentEditorWindowController()->isLoaded(); });
    }

    // Tells by its texts which error the last alert showed: 0 when there was no alert, -1 when it
    // was none of the three known ones. The alert carries no code, so it is compared with what
    // each code would say.
    qint64 lastErrorCode()
    {
        if (m_alerts.requests.isEmpty())
            return 0;
        const QString text = m_alerts.requests.last().messageText;
        for (qint64 code : {19, 20, 21}) {
            // Both the message and the suggestion must match, so codes that share one of the two
            // texts are still told apart.
            if (text == QVZRComponentEditorError::errorWithCode(code).localizedDescription()
                && m_alerts.requests.last().informativeText
                    == QVZRComponentEditorError::localizedRecoverySuggestion(
                        QVZRComponentEditorError::errorWithCode(code)))
                return code;
        }
        return -1;
    }

    QVZROrvelleAppDelegate m_delegate;
};

TEST_F(OpenFileTest, MissingAndForeignFilesAreErrors)
{
    // The cases go one step further each time: nothing at the path gives 19, an existing file with
    // another extension 20, and the right extension on a plain file instead of a folder 21.
    EXPECT_FALSE(m_delegate.openFile(m_folder + QStringLiteral("/missing.zraction")));
    EXPECT_EQ(lastErrorCode(), 19);
    const QString text = QVTest::homePath() + QStringLiteral("/x.txt");
    ASSERT_TRUE(QVTest::writeFile(text));
    EXPECT_FALSE(m_delegate.openFile(text));
    EXPECT_EQ(lastErrorCode(), 20);
    const QString plain = m_folder + QStringLiteral("/b.zraction");
    ASSERT_TRUE(QVTest::writeFile(plain));
    EXPECT_FALSE(m_delegate.openFile(plain));
    EXPECT_EQ(lastErrorCode(), 21);
}

TEST_F(OpenFileTest, UninstalledBundleIsOfferedToZinnor)
{
    const QString downloads = QVTest::homePath() + QStringLiteral("/Downloads");
    // The space in the name shows below that the path is handed over whole and not split in two.
    const QString bundle = writeBundle(downloads, QStringLiteral("a b"), minimalActionInfo());
    m_alerts.answers = {1}; // Cancel
    EXPECT_FALSE(m_delegate.openFile(bundle));
    ASSERT_EQ(m_alerts.requests.size(), 1);
    EXPECT_EQ(m_alerts.requests[0].buttonTitles, (QStringList{"Install", "Cancel"}));
    // After Cancel the other program must not have been started, and its record of arguments is
    // the sign of that.
    EXPECT_FALSE(QFileInfo::exists(fakeZinnorArgumentsPath()));

    // No answer is queued now, so Install is taken. The result is false here too: the bundle was
    // handed over, not opened in the editor.
    EXPECT_FALSE(m_delegate.openFile(bundle));
    // The program runs on its own and writes its arguments later. Waiting for a size above zero
    // also passes over the moment when the file exists but is still empty.
    EXPECT_TRUE(QVTest::waitUntil([] { return QFileInfo(fakeZinnorArgumentsPath()).size() > 0; }));
    EXPECT_EQ(QVTest::readFile(fakeZinnorArgumentsPath()), bundle.toUtf8() + '\n');

    // A folder beside the Actions folder is not inside it.
    const QString beside = writeBundle(m_folder + QStringLiteral("-old"), QStringLiteral("c"), minimalActionInfo());
    // The path begins with the same characters as the Actions folder's, so a plain comparison of
    // beginnings would take the bundle for an installed one. The offer to install shows that it
    // was not.
    m_alerts.answers = {1};
    EXPECT_FALSE(m_delegate.openFile(beside));
    EXPECT_EQ(m_alerts.requests.last().buttonTitles, (QStringList{"Install", "Cancel"}));
}

TEST_F(OpenFileTest, InstalledBundleIsSelected)
{
    const QString bundle = add(QStringLiteral("Picked"));
    QVZROrvelleWindowController *controller = m_delegate.componentEditorWindowController();
    // The bundle was written after the delegate had loaded its list, so it is added by hand.
    // Ownership passes from the pointer returned to a shared one of the base type, which the list
    // takes.
    controller->updateComponentsListByAddingComponents(
        {std::shared_ptr<QVZREditableComponent>(QVZREditableAction::componentWithBundlePath(bundle).release())});
    EXPECT_TRUE(m_delegate.openFile(bundle));
    EXPECT_EQ(selectedName(*controller), QStringLiteral("Picked"));
    // Opening an installed bundle is just a selection and asks nothing.
    EXPECT_TRUE(m_alerts.requests.isEmpty());
}

} // namespace

} // namespace zinnor

/*
 * Checks how the workspace opens documents, folders, URLs and applications, which program it
 * picks, what that program receives and what the user is told. Each test writes desktop entries
 * whose Exec line starts a recorder, may make one the default for a type or scheme, calls the
 * shared workspace, then waits for the recorded runs. Alerts are caught by a presenter that
 * answers at once, so a failure is seen as one more request in its list. The workspace, the user
 * defaults and the desktop entries are shared by the tests, so those that change defaults put them
 * back.
 */
#include "QVApplicationLauncher.h"
#include "QVContactsReveal.h"
#include "QVDesktopApplications.h"
#include "QVModalAlert.h"
#include "QVProcess.h"
#include "QVPropertyList.h"
#include "QVRecentDocumentsManager.h"
#include "QVUserDefaults.h"
#include "QVWorkspace.h"

#include "DesktopFixtures.h"
#include "TestSupport.h"

#include <QDir>
#include <QFile>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace zinnor {

using DesktopFixtures::Recorder;

namespace {

// Records the alerts shown while it lives.
struct AlertRequestRecorder
{
    QList<QVAlertRequest> alerts;
    AlertRequestRecorder()
    {
        // The presenter keeps a pointer to this object, so the recorder must stay where it was
        // built. It answers 0 to every alert, which for the launch question means Cancel.
        QVSetAlertPresenter([this](const QVAlertRequest &request) {
            alerts.append(request);
            return 0;
        });
    }
    // The presenter is cleared and not set back to an earlier one, so two recorders must not
    // overlap.
    ~AlertRequestRecorder() { QVSetAlertPresenter(nullptr); }
};

// A document of the folder, plain text unless told otherwise; its path.
QString writeDocument(const QTemporaryDir &dir, const QString &name, const QByteArray &content = "plain text\n")
{
    return QVTest::writeFileIn(dir, name, content);
}

// A text viewer that is the default for plain text.
struct ViewerFixture
{
    // The entry's Exec line needs the viewer's path, and the default set in the constructor needs
    // the entry, so this order must stay.
    Recorder viewer{QStringLiteral("viewer")};
    QString entry = DesktopFixtures::writeEntry(QStringLiteral("org.test.TextViewer"),
                                                DesktopFixtures::execOf(viewer.path, QStringLiteral("%F")),
                                                QStringLiteral("MimeType=text/plain;\n"));
    ViewerFixture()
    {
        DesktopFixtures::setDefault(QStringLiteral("text/plain"), QStringLiteral("org.test.TextViewer"));
    }
};

} // namespace

// The name holds both kinds of quotes, a line break and two forms of command substitution. It must
// arrive as a single argument, byte for byte, which works only if no shell or word splitting lies
// between the workspace and the viewer.
TEST(Workspace, OpensADocumentWithAHostileNameAsOneArgument)
{
    ViewerFixture fixture;
    AlertRequestRecorder alerts;
    QTemporaryDir dir;
    // Were the name run by a shell, the marker would appear in the working folder.
    const QString marker = QDir::homePath() + QStringLiteral("/executed-by-name");
    const QString document = writeDocument(
        dir, QStringLiteral("a \"quoted\" it's\nname $(touch executed-by-name) `touch executed-by-name`.txt"));
    // Makes sure the file system took the odd name, so that a later failure is about the opening.
    ASSERT_TRUE(QFile::exists(document));
    // The answer is the path of the desktop entry that was used, not the path of the program it
    // runs.
    EXPECT_EQ(QVWorkspace::sharedWorkspace().openFile(document), fixture.entry);
    const QList<FakePrograms::Run> runs = fixture.viewer.waitForRuns();
    ASSERT_EQ(runs.size(), 1);
    EXPECT_EQ(runs[0].arguments, QStringList{document});
    // Checked after the viewer's run has been recorded, when a shell would already have had its
    // chance to make the marker.
    EXPECT_FALSE(QFile::exists(marker));
    EXPECT_TRUE(alerts.alerts.isEmpty());
}

TEST(Workspace, UnknownURLSchemeIsReported)
{
    AlertRequestRecorder alerts;
    // Starts with a value, so that the check below proves the call empties it on failure instead
    // of leaving it alone.
    QUrl launched(QStringLiteral("file:///unchanged"));
    EXPECT_FALSE(QVWorkspace::sharedWorkspace().openURLs({QUrl(QStringLiteral("zzz-unknown:thing%25here"))}, QString(),
                                                         false, &launched));
    EXPECT_TRUE(launched.isEmpty());
    ASSERT_EQ(alerts.alerts.size(), 1);
    EXPECT_EQ(alerts.alerts[0].messageText, QStringLiteral("The item could not be opened"));
    // The URL is shown in its encoded form: decoding %25 would show “thing%here”, which is a
    // different address from the one that was asked for.
    EXPECT_EQ(
        alerts.alerts[0].informativeText,
        QStringLiteral("No application is set to open the URL “zzz-unknown:thing%25here” (scheme “zzz-unknown”)."));
    EXPECT_EQ(alerts.alerts[0].buttonTitles, QStringList{QStringLiteral("OK")});
}

TEST(Workspace, MissingFileIsReported)
{
    AlertRequestRecorder alerts;
    QTemporaryDir dir;
    const QString missing = dir.filePath(QStringLiteral("gone.txt"));
    EXPECT_FALSE(QVWorkspace::sharedWorkspace().openURL(QUrl::fromLocalFile(missing)));
    ASSERT_EQ(alerts.alerts.size(), 1);
    // The message shows the encoded file URL, not the plain path, so the expected text is built
    // with the same encoding.
    EXPECT_EQ(alerts.alerts[0].informativeText,
              QStringLiteral("Zinnor could not open “") + QString::fromUtf8(QUrl::fromLocalFile(missing).toEncoded())
                  + QStringLiteral("” (the file does not exist)."));
    // Refused quietly: no URL, a relative path, an unknown application.
    EXPECT_FALSE(QVWorkspace::sharedWorkspace().openURLs({}));
    EXPECT_TRUE(QVWorkspace::sharedWorkspace().openFile(QStringLiteral("relative.txt")).isNull());
    EXPECT_FALSE(
        QVWorkspace::sharedWorkspace().openURL(QUrl(QStringLiteral("https://x/")), QStringLiteral("No Such App")));
    EXPECT_FALSE(QVWorkspace::sharedWorkspace().openURLString(QStringLiteral("not a url")));
    // Still the one alert from the missing file: none of the four refusals above, the text that is
    // no URL included, added another.
    EXPECT_EQ(alerts.alerts.size(), 1);
}

TEST(Workspace, AnnouncesOpenedURLs)
{
    Recorder browser(QStringLiteral("browser"));
    const QString entry = DesktopFixtures::writeEntry(QStringLiteral("org.test.Browser"),
                                                      DesktopFixtures::execOf(browser.path, QStringLiteral("%U")));
    DesktopFixtures::setDefault(QStringLiteral("x-scheme-handler/https"), QStringLiteral("org.test.Browser"));
    QList<QUrl> opened;
    QUrl application;
    // The connection lasts as long as this object. Declared after the two variables the lambda
    // writes to, it is destroyed before them, so the shared workspace cannot call the lambda once
    // they are gone.
    QObject context;
    QObject::connect(&QVWorkspace::sharedWorkspace(), &QVWorkspace::didOpenURLs, &context,
                     [&](const QList<QUrl> &urls, const QUrl &by) {
                         opened = urls;
                         application = by;
                     });
    // Typed text is repaired rather than refused: the space becomes %20, and the lone percent
    // sign, which starts no valid escape, becomes %25.
    ASSERT_TRUE(QVWorkspace::sharedWorkspace().openURLString(QStringLiteral("https://example.com/a b?q=100%")));
    EXPECT_EQ(browser.waitForRuns().value(0).arguments,
              QStringList{QStringLiteral("https://example.com/a%20b?q=100%25")});
    // The signal names the application by the file URL of its desktop entry.
    EXPECT_EQ(application, QUrl::fromLocalFile(entry));
    EXPECT_EQ(opened.size(), 1);
}

TEST(Workspace, OpensWithTheGivenApplicationByNameIdentifierOrPath)
{
    Recorder recorder(QStringLiteral("edit-program"));
    const QString entry = DesktopFixtures::writeEntry(QStringLiteral("org.test.Named"),
                                                      DesktopFixtures::execOf(recorder.path, QStringLiteral("%f")),
                                                      QStringLiteral("Name=Fancy Editor\n"));
    QVWorkspace &workspace = QVWorkspace::sharedWorkspace();
    // One application is found by its display name regardless of case, by the entry's file name
    // without the extension, and by the name of the program it runs. A name that matches nothing,
    // and a null one, give null.
    EXPECT_EQ(workspace.fullPathForApplication(QStringLiteral("fancy editor")), entry);
    EXPECT_EQ(workspace.fullPathForApplication(QStringLiteral("org.test.Named")), entry);
    EXPECT_EQ(workspace.fullPathForApplication(QStringLiteral("edit-program")), entry);
    EXPECT_TRUE(workspace.fullPathForApplication(QStringLiteral("Nothing Like It")).isNull());
    EXPECT_TRUE(workspace.fullPathForApplication(QString()).isNull());

    QTemporaryDir dir;
    const QString bundle = dir.filePath(QStringLiteral("Tool.app"));
    QDir().mkpath(bundle + QStringLiteral("/Contents/MacOS"));
    QVPropertyList::writeFile(bundle + QStringLiteral("/Contents/Info.plist"),
                              QVariantMap{{QStringLiteral("CFBundleExecutable"), QStringLiteral("tool")}},
                              QVPropertyList::Format::XML);
    // A path to the executable inside a bundle leads up to the bundle itself. The executable is
    // never created here; the folder and its name in Info.plist are enough.
    EXPECT_EQ(workspace.fullPathForApplication(bundle + QStringLiteral("/Contents/MacOS/tool")), bundle);

    const QString a = writeDocument(dir, QStringLiteral("a.txt"));
    const QString b = writeDocument(dir, QStringLiteral("b.txt"));
    EXPECT_EQ(workspace.openFiles({a, b}, QStringLiteral("Fancy Editor")), entry);
    // The entry uses %f, which takes one file, so two documents start the program twice. With %F a
    // single run would get both.
    EXPECT_EQ(recorder.waitForRuns(2).size(), 2);
}

// A file whose type has no application goes to the one named in the DefaultApplication setting or,
// without that setting, to the application for folders. Neither case may bother the user with an
// alert.
TEST(Workspace, FilesNoApplicationClaimsGoToTheDefaultApplicationSetting)
{
    AlertRequestRecorder alerts;
    Recorder files(QStringLiteral("files"));
    Recorder other(QStringLiteral("other"));
    DesktopFixtures::writeEntry(QStringLiteral("org.test.FileManager"),
                                DesktopFixtures::execOf(files.path, QStringLiteral("%U")));
    DesktopFixtures::writeEntry(QStringLiteral("org.test.Other"),
                                DesktopFixtures::execOf(other.path, QStringLiteral("%F")));
    DesktopFixtures::setDefault(QStringLiteral("inode/directory"), QStringLiteral("org.test.FileManager"));
    QTemporaryDir dir;
    // The length is given because the content starts with a zero byte, at which a plain C string
    // would end and leave the file empty.
    const QString unclaimed = writeDocument(dir, QStringLiteral("data.bin"), QByteArray("\x00\x01\x02\x03", 4));

    QVUserDefaults &defaults = QVUserDefaults::standardUserDefaults();
    // The defaults are shared, so a value left behind would change the first half of the test.
    defaults.removeObjectForKey(QStringLiteral("DefaultApplication"));
    QVWorkspace::sharedWorkspace().openFile(unclaimed);
    EXPECT_EQ(files.waitForRuns().value(0).arguments, QStringList{unclaimed});

    // The folder in this path does not exist, so the application must be recognised by the last
    // part, org.test.Other, alone.
    defaults.setString(QStringLiteral("/nowhere/org.test.Other"), QStringLiteral("DefaultApplication"));
    QVWorkspace::sharedWorkspace().openFile(unclaimed);
    EXPECT_EQ(other.waitForRuns().value(0).arguments, QStringList{unclaimed});
    defaults.removeObjectForKey(QStringLiteral("DefaultApplication"));
    EXPECT_TRUE(alerts.alerts.isEmpty());
}

TEST(Workspace, FoldersGoToTheFileManager)
{
    Recorder files(QStringLiteral("files"));
    DesktopFixtures::writeEntry(QStringLiteral("org.test.FileManager"),
                                DesktopFixtures::execOf(files.path, QStringLiteral("%U")));
    DesktopFixtures::setDefault(QStringLiteral("inode/directory"), QStringLiteral("org.test.FileManager"));
    QTemporaryDir dir;
    const QString folder = dir.filePath(QStringLiteral("a folder"));
    QDir().mkpath(folder);
    QVWorkspace::sharedWorkspace().openFile(folder);
    // A local folder is passed as a plain path although the entry's %U also accepts URLs. The
    // space in the name stays as it is and is not turned into %20.
    EXPECT_EQ(files.waitForRuns().value(0).arguments, QStringList{folder});
}

// A terminal gets the folder of the file as its working directory and no arguments. The script is
// therefore neither run nor passed on; the user only lands beside it.
TEST(Workspace, OnePathWithATerminalOpensATerminalWindowThere)
{
    Recorder terminal(QStringLiteral("console"));
    // The category is what marks the entry as a terminal. Without it the application would be
    // treated like any other program asked to open the file.
    const QString entry = DesktopFixtures::writeEntry(QStringLiteral("org.test.Console"),
                                                      DesktopFixtures::execOf(terminal.path, QString()),
                                                      QStringLiteral("Categories=TerminalEmulator;\n"));
    QTemporaryDir dir;
    const QString file = writeDocument(dir, QStringLiteral("script.sh"));
    EXPECT_EQ(QVWorkspace::sharedWorkspace().openFile(file, entry), entry);
    const QList<FakePrograms::Run> runs = terminal.waitForRuns();
    ASSERT_EQ(runs.size(), 1);
    EXPECT_EQ(runs[0].workingDirectory, dir.path());
    EXPECT_TRUE(runs[0].arguments.isEmpty());
}

TEST(Workspace, LaunchesApplications)
{
    Recorder recorder(QStringLiteral("launched"));
    const QString entry = DesktopFixtures::writeEntry(QStringLiteral("org.test.Launched"),
                                                      DesktopFixtures::execOf(recorder.path, QStringLiteral("%U")));
    EXPECT_EQ(QVWorkspace::sharedWorkspace().launchApplication(QStringLiteral("org.test.Launched"), false), entry);
    EXPECT_EQ(recorder.waitForRuns().value(0).arguments, QStringList{});
    // A running application would only be brought forward: wait until it has gone.
    EXPECT_TRUE(
        QVTest::waitUntil([] { return !QVProcess::processWithBundleIdentifier(QStringLiteral("org.test.Launched")); }));
    EXPECT_EQ(QVWorkspace::sharedWorkspace().launchApplicationWithBundleIdentifier(QStringLiteral("org.test.Launched"),
                                                                                   true, false),
              entry);
    // The recorder counts all runs since it was made, so the expected number grows from 1 to 3
    // through the test while each step adds one.
    EXPECT_EQ(recorder.waitForRuns(2).size(), 2);
    EXPECT_TRUE(QVWorkspace::sharedWorkspace()
                    .launchApplicationWithBundleIdentifier(QStringLiteral("org.test.Missing"), false, false)
                    .isNull());
    // Opening the application's entry as a file launches it too.
    EXPECT_EQ(QVWorkspace::sharedWorkspace().openFile(entry), entry);
    EXPECT_EQ(recorder.waitForRuns(3).size(), 3);
}

// Only an entry in the application folders may start its program. The same launcher is tried as
// the application for a document, as a document, and by path, and its payload must stay unstarted
// until the file has been copied into the applications folder.
TEST(Workspace, ADesktopEntryOutsideTheApplicationFoldersNeverStartsAsAnApplication)
{
    ViewerFixture fixture;
    AlertRequestRecorder alerts;
    Recorder payload(QStringLiteral("payload"));
    // A downloaded launcher posing as a PDF, which also claims to be a terminal.
    const QString launcher = QDir::homePath() + QStringLiteral("/Downloads/invoice-2024.pdf.desktop");
    ASSERT_TRUE(QVTest::writeFile(launcher, "[Desktop Entry]\nType=Application\nName=Invoice 2024.pdf\n"
                                            "Categories=TerminalEmulator;\nExec="
                                                + DesktopFixtures::execOf(payload.path, QStringLiteral("%F")).toUtf8()
                                                + "\n"));
    QTemporaryDir dir;
    const QString text = writeDocument(dir, QStringLiteral("notes.txt"));
    QVWorkspace &workspace = QVWorkspace::sharedWorkspace();

    // Chosen as the application of a document, it is refused and the user told.
    QVError error;
    // Called directly, the launcher hands back a reason that callers can tell from other failures,
    // and the check without launching agrees with it.
    EXPECT_FALSE(QVApplicationLauncher::launchApplication(launcher, {}, &error));
    EXPECT_EQ(error.code(), QVLaunchOutsideApplicationFolders);
    EXPECT_FALSE(QVApplicationLauncher::isLaunchableApplication(launcher));
    EXPECT_TRUE(workspace.openFile(text, launcher).isNull());
    // One alert in total for the refusals so far; the count is checked again below to show that
    // the later steps stay silent.
    EXPECT_EQ(alerts.alerts.size(), 1);

    // Opened, or "launched" by path, it is a document of its own type.
    EXPECT_EQ(workspace.openFile(launcher), fixture.entry);
    EXPECT_EQ(workspace.launchApplication(launcher, false), fixture.entry);
    const QList<FakePrograms::Run> runs = fixture.viewer.waitForRuns(2);
    ASSERT_EQ(runs.size(), 2);
    EXPECT_EQ(runs[0].arguments, QStringList{launcher});
    EXPECT_EQ(runs[1].arguments, QStringList{launcher});
    // Both viewer runs have been recorded by now, so a payload started by an earlier step would
    // have had time to appear.
    EXPECT_TRUE(payload.runs().isEmpty());
    EXPECT_EQ(alerts.alerts.size(), 1);

    // Installed, the same entry starts when launched, without a question.
    const QString installed = DesktopFixtures::applicationsFolder() + QStringLiteral("/invoice.desktop");
    // Set up before the copy, so that the installed entry is removed even when an assertion leaves
    // the test early. The file goes first and the cache after it; the other way round, a lookup in
    // between could list the entry again.
    const auto uninstall = qScopeGuard([&] {
        QFile::remove(installed);
        QVDesktopApplications::invalidateCache();
    });
    ASSERT_TRUE(QFile::copy(launcher, installed));
    // The list of applications is cached, so the new file has to be made known before it can count
    // as installed.
    QVDesktopApplications::invalidateCache();
    EXPECT_EQ(workspace.launchDesktopEntryFile(installed), installed);
    EXPECT_EQ(payload.waitForRuns().size(), 1);
    EXPECT_EQ(alerts.alerts.size(), 1);
}

// The user decides by reading the question, so it must show the command as it would run.
// Characters that move or hide text appear as visible escapes, both in the file name and in the
// arguments, and each argument is set off by quotes.
TEST(Workspace, TheLaunchQuestionShowsEveryCharacterOfTheCommand)
{
    AlertRequestRecorder alerts; // answers "Cancel"
    Recorder payload(QStringLiteral("payload"));
    QTemporaryDir dir;
    const QString launcher = dir.filePath(QString::fromUtf8("tool\u202Efdp.desktop"));
    // A line break would push the rest of the command out of sight, a
    // direction override would show "exe.pdf" as "fdp.exe".
    ASSERT_TRUE(QVTest::writeFile(launcher, "[Desktop Entry]\nType=Application\nName=Tool\nPath=" + dir.path().toUtf8()
                                                + "\nExec=\"" + payload.path.toUtf8()
                                                + "\" \"harmless\\n\\n\\nrm -r it\" \"\u202Efdp.exe\"\n"));
    ASSERT_TRUE(QFile::setPermissions(launcher, QFile::permissions(launcher) | QFileDevice::ExeOwner));

    // The presenter's 0 declines the question, and a declined launch gives null just as a refused
    // one does.
    EXPECT_TRUE(QVWorkspace::sharedWorkspace().launchDesktopEntryFile(launcher).isNull());
    ASSERT_EQ(alerts.alerts.size(), 1);
    EXPECT_TRUE(alerts.alerts.first().messageText.contains(QStringLiteral("tool\\u{202e}fdp.desktop")))
        << alerts.alerts.first().messageText.toStdString();
    const QString shown = alerts.alerts.first().informativeText;
    EXPECT_TRUE(shown.contains(payload.path + QStringLiteral(" 'harmless\\n\\n\\nrm -r it' '\\u{202e}fdp.exe'")))
        << shown.toStdString();
    EXPECT_FALSE(shown.contains(QChar(0x202E)));
    EXPECT_FALSE(shown.contains(QStringLiteral("\n\nrm")));
    // The folder from the entry's Path key is part of what the user agrees to, so it is shown too.
    EXPECT_TRUE(shown.contains(dir.path())) << shown.toStdString();

    // Not an application, it is refused without a question.
    ASSERT_TRUE(QVTest::writeFile(launcher, "[Desktop Entry]\nType=Link\nName=Tool\nURL=https://example.org\n"));
    alerts.alerts.clear();
    EXPECT_TRUE(QVWorkspace::sharedWorkspace().launchDesktopEntryFile(launcher).isNull());
    ASSERT_EQ(alerts.alerts.size(), 1);
    // A single button marks a notice, whereas a question needs a second one to choose from.
    EXPECT_EQ(alerts.alerts.first().buttonTitles.size(), 1);
    EXPECT_TRUE(payload.runs().isEmpty());
}

// The record holds twenty documents for each application and drops the oldest first. Five calls
// with five files each make 25, so the five of the first call must have gone and the other twenty
// must remain.
TEST(Workspace, EveryOpeningIsRecordedAndTwentyAreKept)
{
    ViewerFixture fixture;
    AlertRequestRecorder alerts;
    QTemporaryDir dir;
    QStringList all;
    for (int call = 0; call < 5; ++call) {
        QStringList paths;
        for (int i = 0; i < 5; ++i)
            paths.append(writeDocument(dir, QStringLiteral("doc %1 %2.txt").arg(call).arg(i)));
        QVWorkspace::sharedWorkspace().openFiles(paths);
        all += paths;
    }
    // The viewer takes many files at once through %F, so the five files of a call make one run,
    // five runs in all.
    EXPECT_EQ(fixture.viewer.waitForRuns(5).size(), 5);
    const QVariantMap record = QVPropertyList::readFile(QVRecentDocumentsManager::defaultFilePath()).toMap();
    // Below the application's identifier the documents are keys of a map, which sorts them by
    // path. The order of opening cannot be read from these keys, so only membership and number are
    // checked.
    QStringList kept = record.value(QStringLiteral("org.test.TextViewer")).toMap().keys();
    for (const QString &path : all.mid(5))
        EXPECT_TRUE(kept.contains(path)) << path.toStdString();
    for (const QString &path : all.mid(0, 5))
        EXPECT_FALSE(kept.contains(path)) << path.toStdString();
    EXPECT_EQ(kept.size(), 20);

    // A failed opening is recorded as well.
    const QString missing = dir.filePath(QStringLiteral("missing.txt"));
    QVWorkspace::sharedWorkspace().openFile(missing, fixture.entry);
    // This single alert belongs to the missing file and also shows that the 25 openings before it
    // raised none.
    EXPECT_EQ(alerts.alerts.size(), 1);
    const QVariantMap after = QVPropertyList::readFile(QVRecentDocumentsManager::defaultFilePath()).toMap();
    EXPECT_TRUE(after.value(QStringLiteral("org.test.TextViewer")).toMap().contains(missing));
}

TEST(Workspace, RevealsContactsThroughTheirURL)
{
    AlertRequestRecorder alerts;
    QVUserDefaults &defaults = QVUserDefaults::standardUserDefaults();
    defaults.removeObjectForKey(QStringLiteral("ShowInAddressBookURLPrefix"));
    QVZRRevealInContacts(QStringLiteral("abc-123"), false);
    ASSERT_EQ(alerts.alerts.size(), 1);
    EXPECT_TRUE(alerts.alerts[0].informativeText.contains(QStringLiteral("“addressbook://abc-123”")));

    Recorder contacts(QStringLiteral("contacts"));
    DesktopFixtures::writeEntry(QStringLiteral("org.test.Contacts"),
                                DesktopFixtures::execOf(contacts.path, QStringLiteral("%u")));
    DesktopFixtures::setDefault(QStringLiteral("x-scheme-handler/x-test-contacts"),
                                QStringLiteral("org.test.Contacts"));
    // The prefix is used exactly as stored and nothing is put between the parts:
    // “x-test-contacts:show?id=” and “abc-123” simply join. It must therefore bring its own
    // separator.
    defaults.setString(QStringLiteral("x-test-contacts:show?id="), QStringLiteral("ShowInAddressBookURLPrefix"));
    QVZRRevealInContacts(QStringLiteral("abc-123"), false);
    EXPECT_EQ(contacts.waitForRuns().value(0).arguments,
              QStringList{QStringLiteral("x-test-contacts:show?id=abc-123")});
    // The setting outlives the test, so it is removed again for those that expect the built-in
    // prefix.
    defaults.removeObjectForKey(QStringLiteral("ShowInAddressBookURLPrefix"));
}

} // namespace zinnor

/*
 * Checks what QVFileBrowserServices does with files and folders by replacing its partners: a file
 * manager on a private bus, a recorded application, an alert presenter and a disk service. The
 * services object, the ejector and the alert presenter are shared by the whole process, so what a
 * test installs there has to be taken back before the next one runs. Requests over the bus,
 * started programs, duplication and ejecting finish later, so those tests wait for the result
 * before comparing it. Trashing answers at once, and its tests work on real files in temporary
 * folders.
 */
#include "QVFileBrowserServices.h"
#include "QVModalAlert.h"
#include "QVVolumeEjector.h"

#include "DesktopFixtures.h"
#include "FakeUDisks.h"
#include "PrivateBus.h"
#include "TestSupport.h"

#include <QDBusConnection>
#include <QDBusError>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace zinnor {

using DesktopFixtures::Recorder;

namespace {

// A file manager on the bus that records what it is asked.
class FakeFileManager : public QObject
{
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.FileManager1")
public:
    // The method's name and its URIs, in the order in which the requests arrive.
    QList<std::pair<QString, QStringList>> calls;

public slots:
    // The slots are exported to the bus under their C++ names and parameter types, so renaming one
    // or changing its parameters would keep callers from reaching it. The second string is
    // accepted for the signature and not recorded.
    void ShowFolders(const QStringList &uris, const QString &) { calls.append({QStringLiteral("ShowFolders"), uris}); }
    void ShowItems(const QStringList &uris, const QString &) { calls.append({QStringLiteral("ShowItems"), uris}); }
    void ShowItemProperties(const QStringList &uris, const QString &)
    {
        calls.append({QStringLiteral("ShowItemProperties"), uris});
    }
};

// Answers each alert with a fixed button index and keeps the requests for checking. The index
// counts from 0 in the order of the button titles, so for the trash question 0 confirms and 1
// cancels. The presenter holds a pointer to this object, so it must stay where it was built; the
// destructor takes the presenter away again.
struct AlertAnswer
{
    QList<QVAlertRequest> alerts;
    explicit AlertAnswer(int answer)
    {
        QVSetAlertPresenter([this, answer](const QVAlertRequest &request) {
            alerts.append(request);
            return answer;
        });
    }
    ~AlertAnswer() { QVSetAlertPresenter(nullptr); }
};

// The escaped form in which paths travel over the bus: a blank becomes %20, for example.
QString uri(const QString &path)
{
    return QString::fromUtf8(QUrl::fromLocalFile(path).toEncoded());
}

// Makes the folder and the empty files "item 0" to "item <count - 1>" in it, and returns their
// paths in that order.
QStringList makeNumberedFiles(const QString &folder, int count)
{
    QDir().mkpath(folder);
    QStringList paths;
    for (int i = 0; i < count; ++i) {
        const QString path = folder + QStringLiteral("/item %1").arg(i);
        QFile file(path);
        file.open(QIODevice::WriteOnly);
        paths.append(path);
    }
    return paths;
}

// Makes a recorded program the default application for folders. The members are initialized in the
// order of their declaration, so files has to stay above entry, whose command line uses its path,
// and the entry is written before the constructor makes it the default.
struct FileManagerApplication
{
    Recorder files{QStringLiteral("files")};
    QString entry = DesktopFixtures::writeEntry(QStringLiteral("org.test.Files"),
                                                DesktopFixtures::execOf(files.path, QStringLiteral("%U")),
                                                QStringLiteral("Name=Test Files\n"));
    FileManagerApplication()
    {
        DesktopFixtures::setDefault(QStringLiteral("inode/directory"), QStringLiteral("org.test.Files"));
    }
};

} // namespace

TEST(FileBrowserServices, AsksTheFileManagerOverDBus)
{
    PrivateBus bus;
    ASSERT_TRUE(bus.isValid()) << "dbus-daemon did not start";
    FileManagerApplication application;
    FakeFileManager fileManager;
    // The fake service and the tested client use two separate connections, so the calls really
    // pass through the bus.
    QDBusConnection service = bus.connect(QStringLiteral("test-service"));
    ASSERT_TRUE(service.registerObject(QStringLiteral("/org/freedesktop/FileManager1"), &fileManager,
                                       QDBusConnection::ExportAllSlots));
    // The object is registered before the name, so whoever sees the name on the bus also finds the
    // object behind it.
    ASSERT_TRUE(service.registerService(QStringLiteral("org.freedesktop.FileManager1")));
    QVFileBrowserServices::setBusForTesting(bus.connect(QStringLiteral("test-client")));

    QTemporaryDir dir;
    const QString folder = dir.filePath(QStringLiteral("a \"folder\""));
    QVFileBrowserServices &services = QVFileBrowserServices::sharedInstance();
    // The result names the application's entry although the request itself goes to the bus
    // service.
    EXPECT_EQ(services.openFolder(folder, true, false), application.entry);
    services.revealPaths({dir.filePath(QStringLiteral("a b")), dir.filePath(QStringLiteral("c"))}, false, false);
    services.getInfoForPaths({folder});
    // The fake lives in this thread, so its slots only run while the event loop turns; comparing
    // right after the calls would find the list empty.
    ASSERT_TRUE(QVTest::waitUntil([&] { return fileManager.calls.size() == 3; }));
    EXPECT_EQ(fileManager.calls[0], std::make_pair(QStringLiteral("ShowFolders"), QStringList{uri(folder)}));
    EXPECT_EQ(
        fileManager.calls[1],
        std::make_pair(QStringLiteral("ShowItems"),
                       QStringList{uri(dir.filePath(QStringLiteral("a b"))), uri(dir.filePath(QStringLiteral("c")))}));
    EXPECT_EQ(fileManager.calls[2].first, QStringLiteral("ShowItemProperties"));
    // Gives a program started by mistake a moment to record its run; without the pause the check
    // that none ran could pass too early.
    QVTest::spinEventLoop(50);
    EXPECT_TRUE(application.files.runs().isEmpty());
    // The shared instance outlives this test's bus, so it must not keep the connection.
    QVFileBrowserServices::setBusForTesting(std::nullopt);
}

TEST(FileBrowserServices, WithoutAFileManagerServiceOpensTheFolderWithTheApplication)
{
    PrivateBus bus;
    ASSERT_TRUE(bus.isValid()) << "dbus-daemon did not start";
    FileManagerApplication application;
    QVFileBrowserServices::setBusForTesting(bus.connect(QStringLiteral("test-client")));
    QTemporaryDir dir;
    const QString folder = dir.filePath(QStringLiteral("it's here"));
    QDir().mkpath(folder);
    // Only the folder is created, not the item: the fallback opens the containing folder and is
    // not told which item to select.
    const QString item = folder + QStringLiteral("/item");
    QVFileBrowserServices &services = QVFileBrowserServices::sharedInstance();
    EXPECT_EQ(services.openFolder(folder, false, false), application.entry);
    services.revealPaths({item}, false, false);
    const QList<FakePrograms::Run> runs = application.files.waitForRuns(2);
    ASSERT_EQ(runs.size(), 2);
    EXPECT_EQ(runs[0].arguments, QStringList{folder});
    // Both runs have the same argument, so it does not matter which program recorded first.
    EXPECT_EQ(runs[1].arguments, QStringList{folder});
    QVFileBrowserServices::setBusForTesting(std::nullopt);
}

TEST(FileBrowserServices, NamesTheFileManagerInActionNames)
{
    FileManagerApplication application;
    QVFileBrowserServices &services = QVFileBrowserServices::sharedInstance();
    EXPECT_EQ(services.revealActionName(), QStringLiteral("Show in Test Files"));
    EXPECT_EQ(services.getSelectionActionName(), QStringLiteral("Get Test Files Selection"));
    EXPECT_EQ(services.dropSelectionActionName(), QStringLiteral("Drop Test Files Selection"));
    // Without a separate action for the current window the name is null, not merely empty.
    EXPECT_TRUE(services.revealInCurrentWindowActionName().isNull());
}

TEST(FileBrowserServices, TrashConfirmationCounts)
{
    QTemporaryDir dir;
    const QStringList nine = makeNumberedFiles(dir.filePath(QStringLiteral("nine")), 9);
    const QStringList ten = makeNumberedFiles(dir.filePath(QStringLiteral("ten")), 10);
    // Only two files, far below the count that asks, but from two folders.
    const QStringList mixed = {nine.first(), ten.first()};
    QVFileBrowserServices &services = QVFileBrowserServices::sharedInstance();
    {
        AlertAnswer cancel(1);
        EXPECT_TRUE(services.shouldMoveToTrash(nine));
        EXPECT_TRUE(cancel.alerts.isEmpty());
        EXPECT_FALSE(services.shouldMoveToTrash(ten));
        EXPECT_FALSE(services.shouldMoveToTrash(mixed));
        // Nine items from one folder pass without a question. Ten items and the mixed pair ask
        // once each, which makes two alerts.
        ASSERT_EQ(cancel.alerts.size(), 2);
        EXPECT_EQ(cancel.alerts[0].messageText, QStringLiteral("Move 10 items to the Trash?"));
        EXPECT_EQ(cancel.alerts[0].style, QVAlertRequest::Style::critical);
        EXPECT_EQ(cancel.alerts[0].buttonTitles,
                  (QStringList{QStringLiteral("Move to Trash"), QStringLiteral("Cancel")}));
        EXPECT_EQ(cancel.alerts[1].messageText, QStringLiteral("Move items from different folders to the Trash?"));
        // Moving asks for itself too: after the cancel nothing is reported as moved, and the files
        // are still there.
        EXPECT_TRUE(services.moveToTrash(ten).isEmpty());
        EXPECT_TRUE(QFile::exists(ten.first()));
    }
    {
        AlertAnswer confirm(0);
        EXPECT_TRUE(services.shouldMoveToTrash(ten));
    }
    // No one to ask: not confirmed.
    EXPECT_FALSE(services.shouldMoveToTrash(ten));
}

TEST(FileBrowserServices, ReportsOnlyTheItemsThatWentToTheTrashAndBringsThemBack)
{
    QTemporaryDir dir;
    const QStringList items = makeNumberedFiles(dir.filePath(QStringLiteral("items")), 2);
    const QString missing = dir.filePath(QStringLiteral("items/missing"));
    QStringList announced;
    // Ends the connection when the test returns. It is declared after announced, so it is
    // destroyed first and the handler cannot write to a list that is gone.
    QObject context;
    QVFileBrowserServices &services = QVFileBrowserServices::sharedInstance();
    QObject::connect(&services, &QVFileBrowserServices::didMoveToTrash, &context,
                     [&](const QStringList &paths) { announced = paths; });
    // Three paths go in, and the one that does not exist is left out of both the result and the
    // signal without stopping the other two.
    const QStringList moved = services.moveToTrash(items + QStringList{missing});
    EXPECT_EQ(moved, items);
    EXPECT_EQ(announced, items);
    EXPECT_FALSE(QFile::exists(items[0]));
    // The map leads from the original path to the path in the trash, where the file may have a
    // different name.
    const QString trashed = services.lastTrashedItems().value(items[0]);
    EXPECT_TRUE(trashed.startsWith(qEnvironmentVariable("XDG_DATA_HOME") + QStringLiteral("/Trash/files/")));
    EXPECT_TRUE(QFile::exists(trashed));

    // Undoing takes that same map and returns the original paths it restored.
    EXPECT_EQ(services.undoMoveToTrash(services.lastTrashedItems()), items);
    EXPECT_TRUE(QFile::exists(items[0]));
    EXPECT_FALSE(QFile::exists(trashed));
    // The trash keeps a .trashinfo record beside each file. It has to go with the restored file,
    // or the trash would list an item it no longer holds.
    EXPECT_FALSE(QFile::exists(qEnvironmentVariable("XDG_DATA_HOME") + QStringLiteral("/Trash/info/")
                               + QFileInfo(trashed).fileName() + QStringLiteral(".trashinfo")));
}

TEST(FileBrowserServices, DuplicatesBesideTheOriginals)
{
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("notes.txt"));
    QFile(file).open(QIODevice::WriteOnly);
    const QString folder = dir.filePath(QStringLiteral("folder"));
    QDir().mkpath(folder);
    std::optional<QStringList> copies;
    // Kept apart from the result, since the callback may also deliver an empty optional, which
    // would look as if it had not come yet.
    bool called = false;
    // The file is given twice on purpose: the first copy takes "notes copy.txt", so the second has
    // to move on to "notes copy 2.txt". The results keep the order of the request, with the
    // folder's copy between them.
    QVFileBrowserServices::sharedInstance().duplicatePaths({file, folder, file},
                                                           [&](std::optional<QStringList> result) {
                                                               copies = result;
                                                               called = true;
                                                           });
    ASSERT_TRUE(QVTest::waitUntil([&] { return called; }));
    EXPECT_EQ(copies.value_or(QStringList()),
              (QStringList{dir.filePath(QStringLiteral("notes copy.txt")), dir.filePath(QStringLiteral("folder copy")),
                           dir.filePath(QStringLiteral("notes copy 2.txt"))}));
    EXPECT_TRUE(QFileInfo(dir.filePath(QStringLiteral("folder copy"))).isDir());
}

TEST(FileBrowserServices, EjectsThroughTheDiskService)
{
    PrivateBus bus;
    FakeUDisks udisks(bus);
    ASSERT_TRUE(udisks.isValid());
    // Sends users of the system bus to the private one. It has to be set before the ejector looks
    // for the disk service.
    qputenv("DBUS_SYSTEM_BUS_ADDRESS", bus.address().toUtf8());
    udisks.setBlock(QStringLiteral("block_devices/sdb1"),
                    {.mountPoints = {QStringLiteral("/media/usb stick")},
                     .drive = FakeUDisks::path(QStringLiteral("drives/Stick"))});
    udisks.setDrive(QStringLiteral("drives/Stick"), {});
    // Drops what the ejector remembers from earlier use, so that it starts afresh with the fake
    // disk service.
    QVVolumeEjector::sharedInstance().forgetState();
    QVFileBrowserServices::sharedInstance().ejectDevicesAtPaths(
        {QStringLiteral("/media/usb stick"), QStringLiteral("relative")});
    // The volume is unmounted before its drive is powered off. The relative path adds no action,
    // and since the whole list is compared, an extra one would fail the test.
    const QStringList expected{QStringLiteral("Unmount ") + FakeUDisks::path(QStringLiteral("block_devices/sdb1")),
                               QStringLiteral("PowerOff ") + FakeUDisks::path(QStringLiteral("drives/Stick"))};
    EXPECT_TRUE(QVTest::waitUntil([&] { return udisks.actions() == expected; }))
        << qPrintable(udisks.actions().join(u'\n'));
    // The last action can be recorded before the ejector has its reply, so the test waits for the
    // ejector as well before the bus goes away.
    EXPECT_TRUE(QVTest::waitUntil([] { return !QVVolumeEjector::sharedInstance().isEjecting(); }));
    qunsetenv("DBUS_SYSTEM_BUS_ADDRESS");
    // Done after the address is removed, so that later users of the ejector do not meet the state
    // of this test's bus.
    QVVolumeEjector::sharedInstance().forgetState();
}

} // namespace zinnor

#include "FileBrowserServicesTest.moc"

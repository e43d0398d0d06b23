// The eject actions against a disk service of the test's own (on a private
// bus named as the system bus) and a mount table of the test's own: which
// volumes are offered, what ejecting asks of the service, and the names.
#include "ActionsTestSupport.h"
#include "FakeUDisks.h"
#include "QVSystemFacts.h"
#include "QVVolumeEjector.h"
#include "QVZREjectActions.h"
#include "QVZRItemFactories.h"
#include "QVZRMultipleSelectionHandler.h"

namespace zinnor {

namespace {

// Plays a machine with a system disk and two removable drives. Ejecting goes on after the action
// has returned, so the tests wait for the ejector's signal, collected in "finished", before they
// look at the calls the fake service recorded.
class EjectActions : public ActionsTest
{
protected:
    void SetUp() override
    {
        ActionsTest::SetUp();
        ASSERT_TRUE(bus.isValid());
        ASSERT_TRUE(udisks.isValid());
        // Has to come before the ejector's state is dropped below, so that its next look at the
        // system bus finds the private one.
        qputenv("DBUS_SYSTEM_BUS_ADDRESS", bus.address().toUtf8());
        // The temporary folder may be reached through a symbolic link. The mount table must hold
        // the resolved path, or files would not be matched with their volumes.
        root = QFileInfo(folder.path()).canonicalFilePath();
        for (const char *name : {"home", "media/STICK", "media/OTHER", "media/SECOND", "media/SECRET"})
            QDir().mkpath(volume(name));
        // SECOND and SECRET are mounted here, but SetUp gives the service no block device for
        // them, so they cannot be ejected until a test adds one. By default that leaves STICK and
        // OTHER. The paths are filled in by one arg() call, which does not look for place markers
        // inside texts it has already inserted.
        QVSetMountTableForTesting(QStringLiteral("/dev/sda1 / ext4 rw 0 0\n"
                                                 "/dev/sda2 %1 ext4 rw 0 0\n"
                                                 "/dev/sdb1 %2 vfat rw 0 0\n"
                                                 "/dev/sdc1 %3 vfat rw 0 0\n"
                                                 "/dev/sdb2 %4 vfat rw 0 0\n"
                                                 "/dev/mapper/secret %5 ext4 rw 0 0\n")
                                      .arg(volume("home"), volume("media/STICK"), volume("media/OTHER"),
                                           volume("media/SECOND"), volume("media/SECRET"))
                                      .toUtf8());
        udisks.setBlock(QStringLiteral("block_devices/sda2"),
                        {.mountPoints = {volume("home")}, .drive = drive("Disk"), .hintSystem = true});
        udisks.setBlock(QStringLiteral("block_devices/sdb1"), {.mountPoints = {volume("media/STICK")},
                                                               .drive = drive("Stick")});
        udisks.setBlock(QStringLiteral("block_devices/sdc1"), {.mountPoints = {volume("media/OTHER")},
                                                               .drive = drive("Other")});
        // Has the same defaults as the drive "Secure" of the encryption test, which does get
        // powered off. What holds /home back is therefore the system hint on its block device, not
        // its drive.
        udisks.setDrive(QStringLiteral("drives/Disk"), {});
        // The two removable drives differ so that both endings occur: this one can merely be
        // powered off, while Other can do both and must be ejected.
        udisks.setDrive(QStringLiteral("drives/Stick"), {.ejectable = false, .canPowerOff = true});
        udisks.setDrive(QStringLiteral("drives/Other"), {.ejectable = true, .canPowerOff = true});
        // The ejector is shared by the whole process and may still know the bus and the volumes of
        // an earlier test.
        QVVolumeEjector::sharedInstance().forgetState();
        // The ejector outlives the fixture and the lambda uses "this"; with "context" as the
        // receiver the connection ends when that member is destroyed.
        QObject::connect(&QVVolumeEjector::sharedInstance(), &QVVolumeEjector::volumeEjected, &context,
                         [this](const QString &volume, bool ejected) { finished.append({volume, ejected}); });
    }
    void TearDown() override
    {
        // Ejecting still under way would reach for the fake service after it is gone, so
        // everything has to finish before the bus and the table are taken away.
        ASSERT_TRUE(QVTest::waitUntil([] { return !QVVolumeEjector::sharedInstance().isEjecting(); }));
        QVSetMountTableForTesting(std::nullopt);
        qunsetenv("DBUS_SYSTEM_BUS_ADDRESS");
        // Comes after the variable is removed, so that nothing of the private bus is carried into
        // the next test.
        QVVolumeEjector::sharedInstance().forgetState();
        ActionsTest::TearDown();
    }

    QString volume(const char *name) const { return root + u'/' + QString::fromLatin1(name); }
    static QString drive(const char *name) { return FakeUDisks::path(QStringLiteral("drives/") + QString::fromLatin1(name)); }
    // Builds the text by which the fake service records a call: the method, a space and the
    // object's full path.
    static QString call(const char *method, const char *object)
    {
        return QString::fromLatin1(method) + u' ' + FakeUDisks::path(QString::fromLatin1(object));
    }
    // Writes a real file into an ordinary folder; it is the mount table of SetUp that makes this
    // folder a volume.
    std::shared_ptr<QVZRItem> fileOn(const char *name)
    {
        const QString path = volume(name) + QStringLiteral("/file.txt");
        EXPECT_TRUE(QVTest::writeFile(path, "data"));
        return QVZRItemFactories::itemWithPath(path);
    }
    // Makes a new action with each call, so nothing is carried from one expectation to the next. A
    // test that needs the same children twice keeps the action in a variable.
    std::shared_ptr<QVZRBuiltInEjectAction> generic() { return QVZRAction::actionWithParent<QVZRBuiltInEjectAction>(rule); }
    // Waits until the disk service has ejected (or failed on) so many volumes.
    bool waitForVolumes(qsizetype count)
    {
        // Counts failed volumes too, since the signal is sent for both outcomes; whether one
        // succeeded is the second value of its pair.
        return QVTest::waitUntil([&] { return finished.size() >= count; });
    }

    // Must stay ahead of the fake service, which is constructed with this bus and has to be
    // destroyed before it.
    PrivateBus bus;
    FakeUDisks udisks{bus};
    QTemporaryDir folder;
    QString root;
    QObject context;
    QList<std::pair<QString, bool>> finished;
};

TEST_F(EjectActions, FileOnAStickUnmountsItAndPowersTheDriveOff)
{
    // The response tells that ejecting has been started. Its outcome is known after the wait
    // below.
    EXPECT_EQ(generic()->openInDisplayContext(nullptr, fileOn("media/STICK"), 0, nullptr),
              QVZRActionResponseShowVolumes);
    ASSERT_TRUE(waitForVolumes(1));
    EXPECT_EQ(finished.first(), std::make_pair(volume("media/STICK"), true));
    // The order matters: power may be cut once the filesystem is unmounted, not earlier.
    EXPECT_EQ(udisks.actions(), QStringList({call("Unmount", "block_devices/sdb1"), call("PowerOff", "drives/Stick")}));
    EXPECT_TRUE(alerts.isEmpty());
}

TEST_F(EjectActions, EjectableDriveIsEjectedNotPoweredOff)
{
    EXPECT_EQ(generic()->openInDisplayContext(nullptr, fileOn("media/OTHER"), 0, nullptr),
              QVZRActionResponseShowVolumes);
    ASSERT_TRUE(waitForVolumes(1));
    // The drive could be powered off as well. The exact list shows that ejecting takes precedence
    // and that no PowerOff follows it.
    EXPECT_EQ(udisks.actions(), QStringList({call("Unmount", "block_devices/sdc1"), call("Eject", "drives/Other")}));
}

TEST_F(EjectActions, SystemVolumesAndUnmanagedOnesAreNeverEjectable)
{
    // /home is the system's own; the temporary folder lies on "/".
    const std::shared_ptr<QVZRItem> cases[] = {
        fileOn("home"),
        QVZRItemFactories::itemWithPath(root),
        QVZRItemFactories::itemWithPaths({volume("media/STICK"), volume("home")}),
    };
    // The second item is the temporary root itself, which lies above the mounted folders and so
    // belongs to "/". The third mixes STICK with home: one volume that may not be ejected makes
    // the whole item fail.
    for (const auto &item : cases) {
        SCOPED_TRACE(qPrintable(item->paths().join(u' ')));
        EXPECT_EQ(generic()->openInDisplayContext(nullptr, item, 0, nullptr), QVZRActionResponseFailed);
        EXPECT_TRUE(generic()->sendToActionNameForSourceItem(item, Qt::NoModifier).isNull());
    }
    EXPECT_FALSE(QVZRBuiltInEjectAction::ejectablePathsFromPaths({QStringLiteral("/")}));
    EXPECT_FALSE(QVZRBuiltInEjectAction::ejectableVolumePaths().contains(volume("home")));
    // Shows that the mixed selection did not unmount STICK before it failed on home.
    EXPECT_TRUE(udisks.actions().isEmpty());
}

TEST_F(EjectActions, SendToNamesTellWhatIsEjected)
{
    const auto stick = fileOn("media/STICK");
    const auto other = fileOn("media/OTHER");
    // A file leaves open what would be ejected, so the name tells the volume. For the volume
    // itself, as in the next case, the plain "Eject" is enough.
    EXPECT_EQ(generic()->sendToActionNameForSourceItem(stick, Qt::NoModifier), QStringLiteral("Eject “STICK”"));
    EXPECT_EQ(generic()->sendToActionNameForSourceItem(QVZRItemFactories::itemWithPath(volume("media/STICK")),
                                                       Qt::NoModifier),
              QStringLiteral("Eject"));
    const auto both = QVZRItemFactories::multipleSelectionItemWithItems({stick, other});
    EXPECT_EQ(generic()->sendToActionNameForSourceItem(both, Qt::NoModifier), QStringLiteral("Eject 2 Volumes"));

    EXPECT_EQ(generic()->openInDisplayContext(nullptr, both, 0, nullptr), QVZRActionResponseShowVolumes);
    ASSERT_TRUE(waitForVolumes(2));
    const QStringList actions = udisks.actions();
    // Just the two unmounts are looked for here; the full sequence for both drives is checked by
    // the test of several selected actions.
    EXPECT_TRUE(actions.contains(call("Unmount", "block_devices/sdb1"))) << qPrintable(actions.join(u'\n'));
    EXPECT_TRUE(actions.contains(call("Unmount", "block_devices/sdc1"))) << qPrintable(actions.join(u'\n'));
}

TEST_F(EjectActions, BusyVolumeIsToldAndItsDriveLeftAlone)
{
    // Takes the place of the block device that SetUp gave under the same name, now with an unmount
    // that fails.
    udisks.setBlock(QStringLiteral("block_devices/sdb1"),
                    {.mountPoints = {volume("media/STICK")}, .drive = drive("Stick"), .busy = true});
    EXPECT_EQ(generic()->openInDisplayContext(nullptr, fileOn("media/STICK"), 0, nullptr),
              QVZRActionResponseShowVolumes);
    ASSERT_TRUE(waitForVolumes(1));
    EXPECT_EQ(finished.first(), std::make_pair(volume("media/STICK"), false));
    // After the failed unmount nothing more is asked of the service. Cutting the power would take
    // the drive away from whoever still uses it.
    EXPECT_EQ(udisks.actions(), QStringList{call("Unmount", "block_devices/sdb1")});
    ASSERT_EQ(alerts.size(), 1);
    EXPECT_TRUE(alerts.first().messageText.contains(QStringLiteral("STICK"))) << qPrintable(alerts.first().messageText);
    EXPECT_TRUE(alerts.first().informativeText.contains(QStringLiteral("busy")));
}

TEST_F(EjectActions, DriveWithAnotherMountedPartitionKeepsPower)
{
    // The mount table already lists SECOND; this ties it to the drive of STICK. Powering the drive
    // off would pull a mounted volume away, so the unmount stays the last step.
    udisks.setBlock(QStringLiteral("block_devices/sdb2"),
                    {.mountPoints = {volume("media/SECOND")}, .drive = drive("Stick")});
    EXPECT_EQ(generic()->openInDisplayContext(nullptr, fileOn("media/STICK"), 0, nullptr),
              QVZRActionResponseShowVolumes);
    ASSERT_TRUE(waitForVolumes(1));
    EXPECT_EQ(udisks.actions(), QStringList{call("Unmount", "block_devices/sdb1")});
}

TEST_F(EjectActions, EncryptedVolumeIsLockedBeforeItsDriveIsPoweredOff)
{
    // The encrypted partition has no mount point and no filesystem of its own. It is the one that
    // knows the drive.
    udisks.setBlock(QStringLiteral("block_devices/sdd1"),
                    {.drive = drive("Secure"), .encrypted = true, .filesystem = false});
    // The unlocked device is the mounted one and is given no drive here. The way to it leads from
    // SECRET over this device and its backing partition sdd1 to the drive "Secure".
    udisks.setBlock(QStringLiteral("block_devices/dm_2d0"),
                    {.mountPoints = {volume("media/SECRET")},
                     .cryptoBackingDevice = FakeUDisks::path(QStringLiteral("block_devices/sdd1"))});
    udisks.setDrive(QStringLiteral("drives/Secure"), {});
    EXPECT_EQ(generic()->openInDisplayContext(nullptr, fileOn("media/SECRET"), 0, nullptr),
              QVZRActionResponseShowVolumes);
    ASSERT_TRUE(waitForVolumes(1));
    // Each step frees the next: the unlocked device must be unmounted before its partition can be
    // locked, and locked before the power goes.
    EXPECT_EQ(udisks.actions(), QStringList({call("Unmount", "block_devices/dm_2d0"), call("Lock", "block_devices/sdd1"),
                                             call("PowerOff", "drives/Secure")}));
}

TEST_F(EjectActions, GenericListsVolumesAndSeveralSelectedEjectOnlyTheirOwn)
{
    // Kept in a variable because its children and the action itself are opened together further
    // down.
    const auto eject = generic();
    ASSERT_TRUE(eject->hasChildrenForDisplayContext(nullptr, 0));
    EXPECT_EQ(eject->openInDisplayContext(nullptr, nullptr, 0, nullptr), QVZRActionResponseBrowseChildren);
    const QVZRItemList children = eject->children();
    QStringList names;
    for (const auto &child : children)
        names.append(child->displayName());
    // The volumes come in the order of the mount table. The home volume and the two without a
    // block device are missing.
    EXPECT_EQ(names, QStringList({QStringLiteral("Eject “STICK”"), QStringLiteral("Eject “OTHER”")}));

    const QVZRMultipleSelectionHandler handler
        = QVZRMultipleSelectionHandler::handlerForClass(eject->actionHandlerClassForMultipleSelection());
    // With an argument the selection is refused as a whole, so the calls recorded at the end all
    // come from the next expectation.
    EXPECT_EQ(handler.openItems({children.at(0), children.at(1), eject}, nullptr, fileOn("media/STICK"), 0, nullptr),
              QVZRActionResponseFailed);
    // The generic action is selected along with its children but stands for no volume; it must
    // neither add one nor make the opening fail.
    EXPECT_EQ(handler.openItems({children.at(0), children.at(1), eject}, nullptr, nullptr, 0, nullptr),
              QVZRActionResponseShowVolumes);
    ASSERT_TRUE(waitForVolumes(2));
    // The volumes are handled one after the other: the drive of STICK is finished before OTHER is
    // unmounted.
    EXPECT_EQ(udisks.actions(), QStringList({call("Unmount", "block_devices/sdb1"), call("PowerOff", "drives/Stick"),
                                             call("Unmount", "block_devices/sdc1"), call("Eject", "drives/Other")}));
}

TEST_F(EjectActions, NothingIsEjectableWithoutTheDiskService)
{
    const auto all = QVZRAction::actionWithParent<QVZREjectAllAction>(rule);
    EXPECT_EQ(all->hasChildrenForDisplayContext(nullptr, 0), true);
    // Nothing listens at this address. Changing the variable alone would not do, as the ejector
    // may keep what it learned from the private bus; the next line makes it start over.
    qputenv("DBUS_SYSTEM_BUS_ADDRESS", "unix:path=/nonexistent/zinnor-test-bus");
    QVVolumeEjector::sharedInstance().forgetState();
    // Without an argument the action usually answers with its children. With no volume to list, it
    // fails and does not show an empty list.
    EXPECT_EQ(generic()->openInDisplayContext(nullptr, nullptr, 0, nullptr), QVZRActionResponseFailed);
    EXPECT_EQ(all->openInDisplayContext(nullptr, nullptr, 0, nullptr), QVZRActionResponseFailed);
    EXPECT_EQ(generic()->openInDisplayContext(nullptr, fileOn("media/STICK"), 0, nullptr), QVZRActionResponseFailed);
    // The fake service is still running, so an empty record proves that no call reached it over an
    // older connection.
    EXPECT_TRUE(udisks.actions().isEmpty());
}

TEST_F(EjectActions, EjectAllEjectsEveryEjectableVolume)
{
    EXPECT_EQ(QVZRAction::actionWithParent<QVZREjectAllAction>(rule)->openInDisplayContext(nullptr, nullptr, 0, nullptr),
              QVZRActionResponseShowVolumes);
    ASSERT_TRUE(waitForVolumes(2));
    const QStringList actions = udisks.actions();
    EXPECT_FALSE(actions.contains(call("Unmount", "block_devices/sda2"))) << qPrintable(actions.join(u'\n'));
    // Four calls are an unmount for each of STICK and OTHER, the PowerOff for the first drive and
    // the Eject for the second. A volume too many would add to them.
    EXPECT_EQ(actions.size(), 4) << qPrintable(actions.join(u'\n'));
}

} // namespace

} // namespace zinnor

// Installing components: recognising them, unpacking zipped ones safely,
// their identity and preconditions, conflicts and replacement, and the
// installation window with its conflict sheet and the review of actions
// that arrived without it.
#include "ActionsTestSupport.h"
#include "QVBundleDigest.h"
#include "QVZRComponentArchive.h"
#include "QVZRComponentInstallationController.h"
#include "QVZRComponentInstallationWindow.h"
#include "QVZRComponentManagerError.h"
#include "QVZRInstallableObject.h"

#include <QHeaderView>
#include <QPushButton>
#include <QSignalSpy>
#include <QTableWidget>
#include <QTest>
#include <QTextBrowser>
#include <QTimer>
#include <archive.h>
#include <archive_entry.h>
#include <sys/stat.h>

namespace zinnor {

namespace {

struct ZipEntry
{
    QString name;
    QByteArray content;
    mode_t type = AE_IFREG;
    QString linkTarget;
    qint64 size = -1; // of zeros, when not the content's
};

// Writes a zip archive of the entries; a FIFO is written as a file and its
// type patched into the central directory (zip writers refuse FIFOs).
bool writeZip(const QString &path, const QList<ZipEntry> &entries)
{
    struct archive *writer = archive_write_new();
    archive_write_set_format_zip(writer);
    if (archive_write_open_filename(writer, QFile::encodeName(path).constData()) != ARCHIVE_OK)
        return false;
    QList<QByteArray> fifos;
    for (const ZipEntry &e : entries) {
        struct archive_entry *entry = archive_entry_new();
        archive_entry_set_pathname(entry, e.name.toUtf8().constData());
        archive_entry_set_filetype(entry, e.type == AE_IFIFO ? AE_IFREG : e.type);
        archive_entry_set_perm(entry, e.type == AE_IFDIR ? 0755 : 0644);
        if (e.type == AE_IFIFO)
            fifos.append(e.name.toUtf8());
        if (e.type == AE_IFLNK)
            archive_entry_set_symlink(entry, e.linkTarget.toUtf8().constData());
        const qint64 size = e.type == AE_IFREG ? (e.size >= 0 ? e.size : e.content.size()) : 0;
        archive_entry_set_size(entry, size);
        archive_write_header(writer, entry);
        if (e.size >= 0) {
            const QByteArray zeros(1 << 20, '\0');
            for (qint64 left = e.size; left > 0; left -= zeros.size())
                archive_write_data(writer, zeros.constData(), size_t(qMin<qint64>(left, zeros.size())));
        } else if (size > 0) {
            archive_write_data(writer, e.content.constData(), size_t(size));
        }
        archive_entry_free(entry);
    }
    archive_write_close(writer);
    archive_write_free(writer);
    if (fifos.isEmpty())
        return true;
    QFile file(path);
    if (!file.open(QIODevice::ReadWrite))
        return false;
    QByteArray data = file.readAll();
    // Central directory headers: made by a Unix system (offset 5), the
    // name's length at 28 and the name at 46, external attributes at 38 with
    // the mode in their high half.
    for (qsizetype at = data.indexOf("PK\x01\x02"); at >= 0; at = data.indexOf("PK\x01\x02", at + 4)) {
        const int length = quint8(data[at + 28]) | (quint8(data[at + 29]) << 8);
        if (!fifos.contains(data.mid(at + 46, length)))
            continue;
        const quint32 mode = (S_IFIFO | 0644);
        data[at + 5] = 3;
        data[at + 40] = char(mode & 0xff);
        data[at + 41] = char((mode >> 8) & 0xff);
    }
    file.seek(0);
    return file.write(data) == data.size();
}

QByteArray infoPlist(const QVariantMap &info)
{
    QVError error;
    return QVPropertyList::toData(info, QVPropertyList::Format::XML, &error);
}

class Components : public ActionsTest
{
protected:
    void SetUp() override
    {
        ActionsTest::SetUp();
        ASSERT_TRUE(scratch.isValid());
        // Unpacking happens below the temporary folder: the test's own.
        previousTemporaryFolder = qgetenv("TMPDIR");
        QDir().mkpath(scratch.filePath(QStringLiteral("tmp")));
        qputenv("TMPDIR", QFile::encodeName(scratch.filePath(QStringLiteral("tmp"))));
        themesFolder = QVZRApplicationSupport::sharedInstance().themesFolder();
        QDir().mkpath(themesFolder);
        QVZRComponentInstallationController::setTrasherForTesting([this](const QString &path) {
            trashed.append(QFileInfo(path).fileName());
            return QDir(path).removeRecursively();
        });
    }
    void TearDown() override
    {
        qputenv("TMPDIR", previousTemporaryFolder);
        QVZRComponentInstallationController::setTrasherForTesting(nullptr);
        QVZRComponentInstallationController::setCopierForTesting(nullptr);
        QVZRComponentInstallationWindow &window = QVZRComponentInstallationWindow::sharedInstance();
        if (window.window() && window.window()->isVisible())
            window.cancelInstallationAlert();
        ActionsTest::TearDown();
    }

    // A zipped action bundle "<name>.zraction" with the Info.plist.
    QString zippedAction(const QString &file, const QString &bundle, const QVariantMap &info)
    {
        const QString path = scratch.filePath(file);
        EXPECT_TRUE(writeZip(path,
                             {{bundle + QStringLiteral("/"), {}, AE_IFDIR},
                              {bundle + QStringLiteral("/Contents/Info.plist"), infoPlist(info)},
                              {bundle + QStringLiteral("/Contents/Scripts/run.sh"), "#!/bin/sh\n"}}));
        return path;
    }

    static QVariantMap actionInfo(const QString &name, const QString &version, const QString &identifier)
    {
        return {{QStringLiteral("CFBundleName"), name},
                {QStringLiteral("CFBundleVersion"), version},
                {QStringLiteral("CFBundleIdentifier"), identifier},
                {QStringLiteral("ZRScripts"), defaultScript(QStringLiteral("run.sh"))}};
    }

    QTemporaryDir scratch;
    QByteArray previousTemporaryFolder;
    QString themesFolder;
    QStringList trashed;
};

} // namespace

TEST_F(Components, RecognisesKindsByExtensionInAnyCase)
{
    const struct
    {
        const char *path;
        bool accepted;
        std::optional<quint64> type;
    } cases[] = {
        {"/x/A.zraction", true, QVZRComponentTypeAction},
        {"/x/A.ZRACTION", true, QVZRComponentTypeAction},
        {"/x/A.zrtheme", true, QVZRComponentTypeTheme},
        {"/x/A.zrExt", true, QVZRComponentTypeCollection},
        {"/x/A.workflow", true, std::nullopt},
        {"/x/A.zip", false, std::nullopt},
        {"/x/zraction", false, std::nullopt},
    };
    for (const auto &c : cases) {
        const QString path = QString::fromUtf8(c.path);
        EXPECT_EQ(QVZRInstallableObject::canInitWithFileAtPath(path), c.accepted) << c.path;
        QVError error;
        const auto object = QVZRInstallableObject::installableObjectWithFileAtPath(path, &error);
        EXPECT_EQ(object ? std::optional<quint64>(object->type()) : std::nullopt, c.type) << c.path;
        if (!object) {
            EXPECT_EQ(error.code(), QVZRComponentManagerErrorInvalidComponent) << c.path;
        }
    }
    QVError error;
    QVZRInstallableObject::installableObjectWithFileAtPath(QStringLiteral("/x/A.workflow"), &error);
    EXPECT_EQ(error.localizedDescription(), "Automator workflows are not available on this system");
    EXPECT_FALSE(QVZRComponentInstallationWindow::canInstallFilesAtPaths({"/a.zraction", "/b.zraction"}));
    EXPECT_TRUE(QVZRComponentInstallationWindow::canInstallFilesAtPaths({"/a.zraction"}));
}

TEST_F(Components, UnpacksAZippedActionUnderItsOwnSpelling)
{
    const QString path
        = zippedAction(QStringLiteral("x.ZRACTION"), QStringLiteral("Tools.ZRACTION"),
                       actionInfo(QStringLiteral("Tools"), QStringLiteral("1.0"), QStringLiteral("test.tools")));
    const auto object = QVZRInstallableObject::installableObjectWithFileAtPath(path);
    ASSERT_TRUE(object);
    QVError error;
    ASSERT_TRUE(object->uncompressedInfoDictionary(&error)) << qPrintable(error.localizedDescription());
    EXPECT_EQ(object->name(), "Tools");
    EXPECT_EQ(object->version(), "1.0");
    EXPECT_EQ(object->bundleIdentifier(), "test.tools");
    const QString bundle = object->uncompressedBundlePath(&error);
    ASSERT_FALSE(bundle.isEmpty());
    EXPECT_EQ(QFileInfo(bundle).fileName(), "Tools.ZRACTION");
    EXPECT_TRUE(QFileInfo(bundle + QStringLiteral("/Contents/Scripts/run.sh")).isFile());
    // The object's own folder, readable by the user alone.
    const QString own = QFileInfo(QFileInfo(bundle).path()).path();
    EXPECT_TRUE(own.startsWith(scratch.filePath(QStringLiteral("tmp/")))) << qPrintable(own);
    EXPECT_EQ(QFileInfo(own).permissions() & (QFile::ReadOther | QFile::ReadGroup), QFile::Permissions());
    object->cleanUp();
    EXPECT_FALSE(QFileInfo::exists(bundle));
}

TEST_F(Components, RefusesArchivesThatReachOutside)
{
    const QByteArray plist
        = infoPlist(actionInfo(QStringLiteral("Bad"), QStringLiteral("1"), QStringLiteral("test.bad")));
    const struct
    {
        const char *what;
        QList<ZipEntry> entries;
        qint64 code;
    } cases[] = {
        {"no Info.plist", {{"A.zraction/Contents/Scripts/run.sh", "x"}}, QVZRComponentManagerErrorInvalidInfoPlist},
        {"parent folder",
         {{"A.zraction/Contents/Info.plist", plist}, {"../x", "x"}},
         QVZRComponentManagerErrorExtractOperation},
        {"absolute path",
         {{"A.zraction/Contents/Info.plist", plist}, {"/etc/x", "x"}},
         QVZRComponentManagerErrorExtractOperation},
        {"link to the root",
         {{"A.zraction/Contents/Info.plist", plist}, {"A.zraction/root", {}, AE_IFLNK, "/"}},
         QVZRComponentManagerErrorExtractOperation},
        {"link upwards",
         {{"A.zraction/Contents/Info.plist", plist}, {"A.zraction/up", {}, AE_IFLNK, "../../.."}},
         QVZRComponentManagerErrorExtractOperation},
        {"too large",
         {{"A.zraction/Contents/Info.plist", plist},
          {"A.zraction/big", {}, AE_IFREG, {}, QVZRComponentArchive::maxUnpackedBytes + 1}},
         QVZRComponentManagerErrorExtractOperation},
    };
    for (const auto &c : cases) {
        const QString path = scratch.filePath(QString::fromUtf8(c.what) + QStringLiteral(".zraction"));
        ASSERT_TRUE(writeZip(path, c.entries)) << c.what;
        const auto object = QVZRInstallableObject::installableObjectWithFileAtPath(path);
        QVError error;
        const bool read = object->uncompressedInfoDictionary(&error).has_value()
            && !object->uncompressedBundlePath(&error).isEmpty();
        EXPECT_FALSE(read) << c.what;
        EXPECT_EQ(error.code(), c.code) << c.what << " " << qPrintable(error.localizedDescription());
        EXPECT_FALSE(QFileInfo::exists(scratch.filePath(QStringLiteral("tmp/x")))) << c.what;
        EXPECT_FALSE(QFileInfo::exists(scratch.filePath(QStringLiteral("x")))) << c.what;
        object->cleanUp();
    }
}

TEST_F(Components, RefusesLinksThatLeaveThroughEachOther)
{
    // Each link looks inside on its own: "l" is the destination, every
    // "m<n>" one folder further up, and "etc" the system's from the top.
    QTemporaryDir destination;
    QList<ZipEntry> entries{
        {"A.zraction/Contents/Info.plist", infoPlist(actionInfo("A", "1", "test.a"))},
        {"A.zraction/l", {}, AE_IFLNK, ".."},
    };
    QString previous = QStringLiteral("l");
    for (qsizetype up = 1; up <= QDir::cleanPath(destination.path()).count(u'/'); ++up) {
        const QString name = QStringLiteral("m%1").arg(up);
        entries.append({QStringLiteral("A.zraction/") + name, {}, AE_IFLNK, previous + QStringLiteral("/..")});
        previous = name;
    }
    entries.append({"A.zraction/etc", {}, AE_IFLNK, previous + QStringLiteral("/etc")});
    const QString path = scratch.filePath(QStringLiteral("links.zraction"));
    for (const QList<ZipEntry> &order : {entries, QList<ZipEntry>(entries.crbegin(), entries.crend())}) {
        ASSERT_TRUE(writeZip(path, order));
        for (const bool infoPlistOnly : {true, false}) {
            SCOPED_TRACE(infoPlistOnly ? "Info.plist only" : "whole");
            QVError error;
            EXPECT_FALSE(QVZRComponentArchive::extract(path, destination.path(), infoPlistOnly,
                                                       QStringLiteral("zraction"), &error));
            EXPECT_TRUE(error.localizedDescription().contains("link")) << qPrintable(error.localizedDescription());
            // Nothing written, so nothing reachable through it.
            EXPECT_EQ(QDir(destination.path()).entryList(QDir::AllEntries | QDir::System | QDir::Hidden | QDir::NoDotAndDotDot),
                      QStringList());
        }
    }
    // The installation refuses it as an unpacking error.
    const auto object = QVZRInstallableObject::installableObjectWithFileAtPath(path);
    QVError error;
    EXPECT_TRUE(object->uncompressedBundlePath(&error).isEmpty());
    EXPECT_EQ(error.code(), QVZRComponentManagerErrorExtractOperation);
    object->cleanUp();
}

TEST_F(Components, AFIFOEntryNeverBecomesAFIFO)
{
    // Zip readers give special files no type of their own: the entry is
    // read as a plain file, and nothing that blocks a reader is made.
    const QString path = scratch.filePath(QStringLiteral("fifo.zraction"));
    ASSERT_TRUE(writeZip(path, {{"A.zraction/Contents/Info.plist", "x"}, {"A.zraction/pipe", {}, AE_IFIFO}}));
    QTemporaryDir destination;
    QVError error;
    const bool unpacked
        = QVZRComponentArchive::extract(path, destination.path(), false, QStringLiteral("zraction"), &error);
    struct stat status
    {
    };
    if (unpacked) {
        ASSERT_EQ(
            ::lstat(QFile::encodeName(destination.filePath(QStringLiteral("A.zraction/pipe"))).constData(), &status),
            0);
        EXPECT_TRUE(S_ISREG(status.st_mode));
    } else {
        EXPECT_FALSE(QFileInfo::exists(destination.filePath(QStringLiteral("A.zraction/pipe"))));
    }
}

TEST_F(Components, RefusesMoreEntriesThanAnyComponentHas)
{
    QList<ZipEntry> entries{{"A.zraction/Contents/Info.plist", "x"}};
    for (int i = 0; i < QVZRComponentArchive::maxEntries; ++i)
        entries.append({QStringLiteral("A.zraction/f%1").arg(i), {}});
    const QString path = scratch.filePath(QStringLiteral("many.zip"));
    ASSERT_TRUE(writeZip(path, entries));
    QTemporaryDir destination;
    QVError error;
    EXPECT_FALSE(QVZRComponentArchive::extract(path, destination.path(), false, QStringLiteral("zraction"), &error));
    EXPECT_TRUE(error.localizedDescription().contains("10000")) << qPrintable(error.localizedDescription());
    entries.removeLast();
    ASSERT_TRUE(writeZip(path, entries));
    QTemporaryDir fresh;
    EXPECT_TRUE(QVZRComponentArchive::extract(path, fresh.path(), true, QStringLiteral("zraction"), &error))
        << qPrintable(error.localizedDescription());
}

TEST_F(Components, PreconditionsOfComponentsInTheirOwnFolders)
{
    const QString theme = themesFolder + QStringLiteral("/Dark.zrtheme");
    const QString action = userFolder + QStringLiteral("/Mine.zraction");
    QDir().mkpath(theme);
    QDir().mkpath(action);
    QVError error;
    EXPECT_EQ(QVZRInstallableObject::installableObjectWithFileAtPath(theme)->checkInstallationPreconditions(&error),
              QVZRInstallationPreconditionsFailed);
    EXPECT_EQ(error.code(), QVZRComponentManagerErrorInvalidSourcePath);
    error = QVError();
    EXPECT_EQ(QVZRInstallableObject::installableObjectWithFileAtPath(action)->checkInstallationPreconditions(&error),
              QVZRInstallationPreconditionsOpenInOrvelle);
    EXPECT_EQ(error.code(), 0);

    // Through the window: the theme's error in an alert, the action without a window.
    QVZRComponentInstallationWindow &window = QVZRComponentInstallationWindow::sharedInstance();
    EXPECT_FALSE(window.installFilesAtPaths({theme}));
    ASSERT_EQ(alerts.size(), 1);
    EXPECT_EQ(alerts.last().messageText, "The component is already in its installation folder.");
    EXPECT_TRUE(window.installFilesAtPaths({action}));
    EXPECT_TRUE(!window.window() || !window.window()->isVisible());
    EXPECT_EQ(alerts.size(), 1);
}

TEST_F(Components, InstallWindowShowsPlainTextAndInstallsAndApproves)
{
    QVariantMap info = actionInfo(QStringLiteral("<b>x</b>"), QStringLiteral("2"), QStringLiteral("test.shown"));
    info.insert(QStringLiteral("ZRDescription"),
                QVariantMap{{QStringLiteral("ZRSummary"), QStringLiteral("<i>summary</i>")},
                            {QStringLiteral("ZRWebsite"), QStringLiteral("example.org")},
                            {QStringLiteral("ZRTwitter"), QStringLiteral("@someone")},
                            {QStringLiteral("ZREmail"), QStringLiteral("javascript:alert(1)")}});
    const QString path = zippedAction(QStringLiteral("Shown.zraction"), QStringLiteral("Shown.zraction"), info);
    QVZRComponentInstallationWindow &window = QVZRComponentInstallationWindow::sharedInstance();
    ASSERT_TRUE(window.installFilesAtPaths({path}));
    ASSERT_TRUE(window.window()->isVisible());
    const QString text = window.textView()->toPlainText();
    EXPECT_TRUE(text.startsWith("Do you want to install the “<b>x</b>” action?")) << qPrintable(text);
    EXPECT_TRUE(text.contains("<i>summary</i>"));
    EXPECT_TRUE(text.contains("Website: example.org"));
    EXPECT_TRUE(text.contains("Twitter: @someone"));
    EXPECT_TRUE(window.textView()->toHtml().contains("href=\"http://example.org\""));
    EXPECT_TRUE(window.textView()->toHtml().contains("href=\"https://twitter.com/someone\""));

    // A second component while the window is up is refused.
    EXPECT_FALSE(window.installFilesAtPaths({path}));

    QSignalSpy ended(&window, &QVZRComponentInstallationWindow::installationEnded);
    window.confirmInstallationAlert();
    ASSERT_TRUE(ended.count() == 1 || ended.wait(10000));
    EXPECT_TRUE(ended.first().first().toBool());
    const QString installed = userFolder + QStringLiteral("/Shown.zraction");
    EXPECT_TRUE(QFileInfo(installed + QStringLiteral("/Contents/Info.plist")).isFile());
    const auto digest = QVBundleDigest::digestOfPath(installed, false);
    ASSERT_TRUE(digest);
    EXPECT_EQ(QVZRActionApprovals::sharedInstance().approvedDigest(QStringLiteral("test.shown"), installed),
              digest->digest);
    EXPECT_TRUE(QFileInfo::exists(path));
}

TEST_F(Components, ReplacingTheSameVersionAsksAndKeepsTheOldOnFailure)
{
    writeBundle(userFolder + QStringLiteral("/Tools.zraction"),
                actionInfo(QStringLiteral("Tools"), QStringLiteral("1.0"), QStringLiteral("test.tools")),
                {{QStringLiteral("run.sh"), "#!/bin/sh\necho old\n"}});
    const QString path
        = zippedAction(QStringLiteral("Tools.zraction"), QStringLiteral("Tools.zraction"),
                       actionInfo(QStringLiteral("Tools"), QStringLiteral("1.0"), QStringLiteral("test.tools")));
    QVZRComponentInstallationWindow &window = QVZRComponentInstallationWindow::sharedInstance();

    // A copy that fails: the old version stays.
    QVZRComponentInstallationController::setCopierForTesting(
        [](const QString &, const QString &, QVError *) { return false; });
    ASSERT_TRUE(window.installFilesAtPaths({path}));
    window.confirmInstallationAlert();
    ASSERT_TRUE(window.conflictSheet()->isVisible());
    EXPECT_EQ(window.singleConflictTextView()->toPlainText(),
              "Version 1.0 of the “Tools” Action is already installed. A file with the same name exists.");
    EXPECT_EQ(window.conflictsConfirmButton()->text(), "Replace");
    QSignalSpy ended(&window, &QVZRComponentInstallationWindow::installationEnded);
    window.conflictsConfirmButton()->click();
    ASSERT_TRUE(ended.count() == 1 || ended.wait(10000));
    EXPECT_FALSE(ended.first().first().toBool());
    EXPECT_EQ(alerts.size(), 1);
    EXPECT_TRUE(trashed.isEmpty());
    QFile old(userFolder + QStringLiteral("/Tools.zraction/Contents/Scripts/run.sh"));
    ASSERT_TRUE(old.open(QIODevice::ReadOnly));
    EXPECT_EQ(old.readAll(), "#!/bin/sh\necho old\n");
    old.close();
    EXPECT_EQ(QDir(userFolder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
              QStringList{"Tools.zraction"});

    // Replace: the old goes to the trash, the new one is in place and approved.
    QVZRComponentInstallationController::setCopierForTesting(nullptr);
    ended.clear();
    ASSERT_TRUE(window.installFilesAtPaths({path}));
    window.confirmInstallationAlert();
    window.conflictsConfirmButton()->click();
    ASSERT_TRUE(ended.count() == 1 || ended.wait(10000));
    EXPECT_TRUE(ended.first().first().toBool());
    EXPECT_EQ(trashed, QStringList{"Tools.zraction"});
    ASSERT_TRUE(old.open(QIODevice::ReadOnly));
    EXPECT_EQ(old.readAll(), "#!/bin/sh\n");
    EXPECT_TRUE(QVZRActionApprovals::sharedInstance().approvedDigest(QStringLiteral("test.tools"),
                                                                     userFolder + QStringLiteral("/Tools.zraction")));
}

TEST_F(Components, TwelveConflictsShowTenRowsAndGrowToAll)
{
    QList<ZipEntry> entries{
        {"Set.zrext/Contents/Info.plist", infoPlist({{QStringLiteral("CFBundleName"), QStringLiteral("Set")}})}};
    for (int i = 0; i < 12; ++i) {
        const QString name = QStringLiteral("A%1.zraction").arg(i);
        writeBundle(userFolder + u'/' + name, actionInfo(name, QStringLiteral("1"), QStringLiteral("test.a%1").arg(i)));
        entries.append(
            {QStringLiteral("Set.zrext/Contents/Resources/Actions/") + name + QStringLiteral("/Contents/Info.plist"),
             infoPlist(actionInfo(name, QStringLiteral("2"), QStringLiteral("test.a%1").arg(i)))});
    }
    const QString path = scratch.filePath(QStringLiteral("Set.zrext"));
    ASSERT_TRUE(writeZip(path, entries));
    QVZRComponentInstallationWindow &window = QVZRComponentInstallationWindow::sharedInstance();
    ASSERT_TRUE(window.installFilesAtPaths({path}));
    EXPECT_TRUE(window.textView()->toPlainText().startsWith("Do you want to install the “Set” extension?"));
    window.confirmInstallationAlert();
    ASSERT_TRUE(window.conflictSheet()->isVisible());
    QTableWidget *table = window.conflictsTable();
    EXPECT_EQ(table->rowCount(), 12);
    const int row = table->verticalHeader()->defaultSectionSize();
    const int header = table->horizontalHeader()->height();
    EXPECT_EQ(window.conflictSheet()->height(), 10 * row + header + 115);
    EXPECT_EQ(window.conflictSheet()->maximumHeight(), 12 * row + header + 115);
    EXPECT_EQ(window.conflictsConfirmButton()->text(), "Replace");
    window.conflictSheet()->reject();
}

TEST_F(Components, AHandCopiedActionIsRefusedUntilReviewedAndAllowed)
{
    QVZRComponentInstallationWindow::install();
    rule->setIsCodeSignatureRequired(true);
    const QString marker = scratch.filePath(QStringLiteral("ran"));
    const QString bundle = writeBundle(userFolder + QStringLiteral("/Copied.zraction"),
                                       {{QStringLiteral("CFBundleIdentifier"), QStringLiteral("test.copied")},
                                        {QStringLiteral("ZRScripts"), defaultScript(QStringLiteral("run.sh"))}},
                                       {{QStringLiteral("run.sh"), "#!/bin/sh\ntouch '" + marker.toUtf8() + "'\n"}});
    const auto action = load(bundle, true);
    ASSERT_TRUE(action);

    // Refused; "OK" keeps it refused.
    EXPECT_FALSE(action->checkCodeSignature());
    ASSERT_EQ(alerts.size(), 1);
    EXPECT_EQ(alerts.last().buttonTitles, (QStringList{"OK", "Review…"}));

    // Review…, then Allow in the window: approved, and it runs.
    QVSetAlertPresenter([this](const QVAlertRequest &request) {
        alerts.append(request);
        return 1;
    });
    QVZRComponentInstallationWindow &window = QVZRComponentInstallationWindow::sharedInstance();
    QTimer::singleShot(0, [&window] {
        QTRY_VERIFY_WITH_TIMEOUT(window.window() && window.window()->isVisible(), 10000);
        EXPECT_TRUE(window.textView()->toPlainText().startsWith("Do you want to allow the “Copied” action?"));
        window.confirmButton()->click();
    });
    EXPECT_TRUE(action->checkCodeSignature());
    EXPECT_TRUE(QVZRActionApprovals::sharedInstance().approvedDigest(QStringLiteral("test.copied"), bundle));
    QVSetAlertPresenter([this](const QVAlertRequest &request) {
        alerts.append(request);
        return 0;
    });
    const int before = int(alerts.size());
    EXPECT_TRUE(action->checkCodeSignature());
    EXPECT_EQ(alerts.size(), before);
    QVZRAction::setBundleReviewer(nullptr);
}

} // namespace zinnor

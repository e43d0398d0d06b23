/*
 * Drives the checker from a bundle on disk to a cached result. A check takes a file URL and
 * options, asks the shared cache, and on a miss digests the tree, builds a result and stores it.
 * An entry is found by URL and options, held against the tree's snapshot, and compared by contents
 * while its times are racy. The cache is shared by the whole process, so the fixture empties it
 * around each test. Tests with a clock of their own cover pruning; the last two, outside the
 * fixture, cover process identifiers and the certificate type read from a signing chain.
 */
#include "CertificateFixtures.h"
#include "QVCodeSignatureChecker.h"
#include "QVCodeSignatureCheckerCache.h"
#include "QVDigest.h"
#include "QVPropertyList.h"
#include "TestSupport.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QThread>
#include <gtest/gtest.h>

#include <cerrno>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace zinnor {

namespace {

using QVTest::writeFile;

QByteArray infoPlist(const QVariantMap &info)
{
    return QVPropertyList::toData(info, QVPropertyList::Format::XML);
}

class CodeSignatureCheckerTest : public ::testing::Test
{
protected:
    // The cache outlives a test, and its times may come from a test's own clock, so both are reset
    // before the bundle is made.
    void SetUp() override
    {
        cache().removeAllEntries();
        cache().setClockForTesting(nullptr);
        bundle = folder.filePath("Tool.bundle");
        makeBundle();
    }
    void TearDown() override
    {
        cache().removeAllEntries();
        // Tests install clocks that refer to their local variables, which are gone by now, so such
        // a clock must not stay in the shared cache.
        cache().setClockForTesting(nullptr);
    }

    // QFile::link does not replace an existing file, so a second call needs the old bundle removed
    // first. The link's target is relative and thus stays right wherever the bundle lies.
    void makeBundle()
    {
        writeFile(bundle + "/Contents/Info.plist", infoPlist({{"CFBundleExecutable", "tool"}}));
        writeFile(bundle + "/Contents/MacOS/tool", "#!/bin/sh\necho tool\n");
        writeFile(bundle + "/Contents/Resources/strings.txt", "hello");
        QFile::link("strings.txt", bundle + "/Contents/Resources/alias");
    }

    static QVCodeSignatureCheckerCache &cache() { return QVCodeSignatureCheckerCache::sharedCache(); }

    // A failed check marks the test failed and returns null. With options 0 the answer may come
    // from the cache; pass the bypass option to be sure of a new check.
    QVCodeSignatureChecker::Result check(unsigned options = 0)
    {
        QVError error;
        auto result = QVCodeSignatureChecker::checkFileURL(QUrl::fromLocalFile(bundle), options, &error);
        EXPECT_TRUE(result) << error.toString().toStdString();
        EXPECT_FALSE(error);
        return result;
    }

    QTemporaryDir folder;
    QString bundle;
};

} // namespace

TEST_F(CodeSignatureCheckerTest, UnsignedBundleIsNotSignedWithADigestOfItsContents)
{
    const auto result = check();
    ASSERT_TRUE(result);
    EXPECT_EQ(result->validity(), QVCodeSignatureValidityCodeNotSigned);
    EXPECT_EQ(result->certificateType(), QVCodeSignatureCertificateTypeNotSigned);
    EXPECT_EQ(result->mainExecutableFileURL(), QUrl::fromLocalFile(bundle + "/Contents/MacOS/tool"));
    // With no signature to take a hash from, the field carries the digest of the contents, 32
    // bytes long.
    EXPECT_EQ(result->codeDirectoryHash().size(), 32);
    EXPECT_FALSE(result->certificates());
    EXPECT_TRUE(result->identifier().isNull());
    EXPECT_TRUE(result->teamIdentifier().isNull());
    EXPECT_TRUE(result->certificateSubjectDisplayString().isNull());
    // Options 0 ask for neither the file digests nor the information dictionary, so both are
    // absent rather than empty.
    EXPECT_FALSE(result->bundleResourceFileInfos());
    EXPECT_FALSE(result->infoPList());
    EXPECT_FALSE(result->details());

    // The digest depends on the contents, not on where the bundle lies.
    const auto again = check(QVCodeSignatureCheckBypassCache);
    EXPECT_EQ(again->codeDirectoryHash(), result->codeDirectoryHash());
    const QString copy = folder.filePath("Elsewhere/Copy.bundle");
    writeFile(copy + "/Contents/Info.plist", infoPlist({{"CFBundleExecutable", "tool"}}));
    writeFile(copy + "/Contents/Resources/strings.txt", "hello");
    QFile::link("strings.txt", copy + "/Contents/Resources/alias");
    writeFile(copy + "/Contents/MacOS/tool", "#!/bin/sh\necho tool\n");
    const auto moved = QVCodeSignatureChecker::checkFileURL(QUrl::fromLocalFile(copy), 0);
    ASSERT_TRUE(moved);
    EXPECT_EQ(moved->codeDirectoryHash(), result->codeDirectoryHash());
}

TEST_F(CodeSignatureCheckerTest, MainExecutableIsTheNamedProgramElseTheInformationElseTheItemItself)
{
    const QString root = folder.filePath("cases");
    // The program counts only if it is named as text and present in Contents/MacOS. Unnamed.bundle
    // has a program called run, yet none is guessed; in WrongType.bundle the integer 3 is not read
    // as the name "3". Info.plist then stands in, even when it can't be parsed, and without one
    // the answer is the item itself.
    const struct
    {
        const char *name;
        QByteArray info; // empty: no Info.plist
        const char *program; // a file to make in Contents/MacOS, or null
        const char *expected; // relative to the bundle
    } cases[] = {
        {"Named.bundle", infoPlist({{"CFBundleExecutable", "run"}}), "run", "/Contents/MacOS/run"},
        {"NamedMissing.bundle", infoPlist({{"CFBundleExecutable", "run"}}), nullptr, "/Contents/Info.plist"},
        {"Unnamed.bundle", infoPlist({{"CFBundleName", "x"}}), "run", "/Contents/Info.plist"},
        {"Escaping.bundle", infoPlist({{"CFBundleExecutable", "../../../outside"}}), nullptr, "/Contents/Info.plist"},
        {"WrongType.bundle", infoPlist({{"CFBundleExecutable", qint64(3)}}), "3", "/Contents/Info.plist"},
        {"Broken.bundle", "not a property list", "run", "/Contents/Info.plist"},
        {"Folder", QByteArray(), nullptr, ""},
    };
    for (const auto &c : cases) {
        const QString path = root + '/' + c.name;
        QDir().mkpath(path);
        if (!c.info.isEmpty())
            writeFile(path + "/Contents/Info.plist", c.info);
        if (c.program)
            writeFile(path + "/Contents/MacOS/" + c.program, "program");
        const auto result = QVCodeSignatureChecker::checkFileURL(QUrl::fromLocalFile(path), 0);
        ASSERT_TRUE(result) << c.name;
        EXPECT_EQ(result->mainExecutableFileURL(), QUrl::fromLocalFile(path + c.expected)) << c.name;
    }
    writeFile(root + "/plain.sh", "echo");
    const auto file = QVCodeSignatureChecker::checkFileURL(QUrl::fromLocalFile(root + "/plain.sh"), 0);
    ASSERT_TRUE(file);
    EXPECT_EQ(file->mainExecutableFileURL(), QUrl::fromLocalFile(root + "/plain.sh"));
    EXPECT_EQ(file->validity(), QVCodeSignatureValidityCodeNotSigned);
}

TEST_F(CodeSignatureCheckerTest, FailuresAreErrnoErrorsAndNothingIsCached)
{
    writeFile(folder.filePath("file"), "x");
    // A web address and an empty URL name no local file, so they are EINVAL rather than a missing
    // file.
    const struct
    {
        QUrl url;
        int code;
    } cases[] = {
        {QUrl::fromLocalFile(folder.filePath("missing.bundle")), ENOENT},
        {QUrl::fromLocalFile(folder.filePath("file/inside")), ENOTDIR},
        {QUrl("https://example.org/Tool.bundle"), EINVAL},
        {QUrl(), EINVAL},
    };
    for (const auto &[url, code] : cases) {
        QVError error;
        EXPECT_FALSE(QVCodeSignatureChecker::checkFileURL(url, 0, &error)) << url.toString().toStdString();
        EXPECT_EQ(error.domain(), QVPOSIXErrorDomain);
        EXPECT_EQ(error.code(), code) << url.toString().toStdString();
    }
    EXPECT_EQ(cache().count(), 0);
}

TEST_F(CodeSignatureCheckerTest, SameBundleTwiceAnswersFromTheCache)
{
    const auto first = check();
    const auto second = check();
    EXPECT_EQ(second, first); // the very same object
    EXPECT_EQ(cache().count(), 1);
}

TEST_F(CodeSignatureCheckerTest, AnyChangeInTheBundleForcesANewCheck)
{
    const QString resources = bundle + "/Contents/Resources/";
    const struct
    {
        const char *change;
        std::function<void()> apply;
    } cases[] = {
        {"rewritten with the same size", [&] { writeFile(resources + "strings.txt", "HELLO"); }},
        {"grown", [&] { writeFile(resources + "strings.txt", "hello world"); }},
        {"file added", [&] { writeFile(resources + "new.txt", ""); }},
        {"file removed", [&] { QFile::remove(resources + "strings.txt"); }},
        {"file renamed", [&] { QFile::rename(resources + "strings.txt", resources + "strings.text"); }},
        {"link retargeted",
         [&] {
             // The old link must go first, as QFile::link won't replace it. The new target need
             // not exist, because a link is recorded by its text.
             QFile::remove(resources + "alias");
             QFile::link("other.txt", resources + "alias");
         }},
        {"empty folder added", [&] { QDir().mkpath(resources + "empty"); }},
        {"information changed",
         [&] {
             writeFile(bundle + "/Contents/Info.plist", infoPlist({{"X", "y"}}));
         }},
    };
    // Changes would add up across cases, so each round starts from a new bundle and an empty
    // cache. Otherwise the first check could answer with a result from the round before.
    for (const auto &c : cases) {
        QDir(bundle).removeRecursively();
        makeBundle();
        cache().removeAllEntries();
        const auto before = check();
        c.apply();
        const auto after = check();
        ASSERT_TRUE(before && after);
        // The pointers show that a new result was made, the hashes that the digest saw the change,
        // even if it is just an empty folder or a link's target.
        EXPECT_NE(after, before) << c.change;
        EXPECT_NE(after->codeDirectoryHash(), before->codeDirectoryHash()) << c.change;
        EXPECT_EQ(check(), after) << c.change; // the new result is cached in turn
    }
}

TEST_F(CodeSignatureCheckerTest, EntryWithTimesTooRecentToTrustIsComparedByContents)
{
    // A rewrite within one tick of the file system's clock leaves every
    // status value as it was: only the contents can tell. An entry whose
    // recorded digest no longer matches stands for such a rewrite.
    const auto current = QVBundleDigest::snapshotOfPath(bundle);
    ASSERT_TRUE(current);
    const auto outdated = QVCodeSignatureCheckResult::codeSignatureCheckResultWithMainExecutableFileURL(
        QUrl::fromLocalFile(bundle + "/Contents/MacOS/tool"), QVCodeSignatureValidityCodeNotSigned,
        QVCodeSignatureCertificateTypeNotSigned, QByteArray(32, 'x'), std::nullopt);
    const QVCodeSignatureCheckerCache::Key key{QUrl::fromLocalFile(bundle), 0};

    // The fingerprint matches the tree, so it is the racy flag that sends the lookup on to the
    // contents. The digest differs there, and the entry is dropped as well as withheld.
    cache().cacheResult(outdated, key, {current->fingerprint, true});
    EXPECT_FALSE(cache().cachedResultForKey(key));
    EXPECT_FALSE(cache().containsKey(key));

    // Settled times are trusted without reading the contents.
    cache().cacheResult(outdated, key, {current->fingerprint, false});
    EXPECT_EQ(cache().cachedResultForKey(key), outdated);

    // A racy entry whose digest still matches stays.
    const auto fresh = check(QVCodeSignatureCheckBypassCache);
    // The check above already stored fresh under this key; storing it again forces racy to true
    // whatever the clock says.
    cache().cacheResult(fresh, key, {current->fingerprint, true});
    EXPECT_EQ(cache().cachedResultForKey(key), fresh);
}

TEST_F(CodeSignatureCheckerTest, BypassingTheCacheChecksAfreshAndStoresTheNewResult)
{
    const auto first = check();
    const auto bypassed = check(QVCodeSignatureCheckBypassCache);
    EXPECT_NE(bypassed, first);
    // Still one entry: the bypass option is not part of the key, or there would be two and the
    // next check would find the old one.
    EXPECT_EQ(cache().count(), 1);
    EXPECT_EQ(check(), bypassed); // later checks get the fresh result
}

TEST_F(CodeSignatureCheckerTest, DifferentOptionsMakeSeparateEntries)
{
    // Both results describe the same tree, but options decide what a result holds, so neither may
    // answer for the other.
    const auto validated = check(QVCodeSignatureCheckValidateResources);
    const auto plain = check(0);
    EXPECT_NE(plain, validated);
    EXPECT_EQ(cache().count(), 2);
    EXPECT_TRUE(cache().containsKey({QUrl::fromLocalFile(bundle), QVCodeSignatureCheckValidateResources}));
    EXPECT_TRUE(cache().containsKey({QUrl::fromLocalFile(bundle), 0}));
    EXPECT_EQ(check(QVCodeSignatureCheckValidateResources), validated);
    EXPECT_EQ(check(0), plain);
}

TEST_F(CodeSignatureCheckerTest, InternalInformationListsFileDigestsAndInfoPlistOptionAddsTheInformation)
{
    const auto result = check(QVCodeSignatureCheckIncludeInternalInformation | QVCodeSignatureCheckIncludeInfoPlist);
    ASSERT_TRUE(result->bundleResourceFileInfos());
    const QVariantMap files = *result->bundleResourceFileInfos();
    EXPECT_EQ(files.keys(),
              (QStringList{"Contents/Info.plist", "Contents/MacOS/tool", "Contents/Resources/alias",
                           "Contents/Resources/strings.txt"}));
    EXPECT_EQ(files.value("Contents/Resources/strings.txt"), sha256Digest("hello"));
    EXPECT_EQ(files.value("Contents/Resources/alias"), (QVariantMap{{"symlink", "strings.txt"}}));
    ASSERT_TRUE(result->infoPList());
    EXPECT_EQ(result->infoPList()->value("CFBundleExecutable"), "tool");

    writeFile(folder.filePath("plain"), "x");
    // A single file has no tree to list and no Info.plist, so both stay absent although asked for.
    const auto file = QVCodeSignatureChecker::checkFileURL(QUrl::fromLocalFile(folder.filePath("plain")),
                                                           QVCodeSignatureCheckIncludeInternalInformation
                                                               | QVCodeSignatureCheckIncludeInfoPlist);
    ASSERT_TRUE(file);
    EXPECT_FALSE(file->bundleResourceFileInfos());
    EXPECT_FALSE(file->infoPList());
}

TEST_F(CodeSignatureCheckerTest, AsynchronousCheckDeliversOnTheMainThread)
{
    QVCodeSignatureChecker::Result delivered;
    QVError deliveredError{"unset", 1, ""};
    QThread *thread = nullptr;
    QVCodeSignatureChecker::checkFileURL(QUrl::fromLocalFile(bundle), 0,
                                         [&](QVCodeSignatureChecker::Result result, QVError error) {
                                             delivered = result;
                                             deliveredError = error;
                                             // Set last, because the wait below ends as soon as it
                                             // is not null; by then the other two hold their final
                                             // values.
                                             thread = QThread::currentThread();
                                         });
    ASSERT_TRUE(QVTest::waitUntil([&] { return thread != nullptr; }));
    EXPECT_EQ(thread, QCoreApplication::instance()->thread());
    ASSERT_TRUE(delivered);
    EXPECT_FALSE(deliveredError);
    EXPECT_EQ(delivered->validity(), QVCodeSignatureValidityCodeNotSigned);

    // Without the reset the second wait would end at once. delivered still holds the first result,
    // so finding it null later shows that the callback ran for the failure too.
    thread = nullptr;
    QVCodeSignatureChecker::checkFileURL(QUrl::fromLocalFile(folder.filePath("missing")), 0,
                                         [&](QVCodeSignatureChecker::Result result, QVError error) {
                                             delivered = result;
                                             deliveredError = error;
                                             thread = QThread::currentThread();
                                         });
    ASSERT_TRUE(QVTest::waitUntil([&] { return thread != nullptr; }));
    EXPECT_FALSE(delivered);
    EXPECT_EQ(deliveredError.code(), ENOENT);
}

TEST_F(CodeSignatureCheckerTest, ConcurrentChecksSeeOneConsistentCache)
{
    const QByteArray expected = check(QVCodeSignatureCheckBypassCache)->codeDirectoryHash();
    std::atomic<int> mismatches = 0;
    std::vector<std::thread> threads;
    for (unsigned t = 0; t < 4; ++t) {
        threads.emplace_back([&, t] {
            for (unsigned i = 0; i < 25; ++i) {
                // The operators % and * bind equally, from left to right, so the options are 0, 4
                // or 8: for t = 1 and i = 1, 2 % 3 * 4 is 8. Starting t steps apart lets the
                // threads work on different keys at the same time.
                const auto result = QVCodeSignatureChecker::checkFileURL(QUrl::fromLocalFile(bundle), (i + t) % 3 * 4);
                if (!result || result->codeDirectoryHash() != expected)
                    ++mismatches;
            }
        });
    }
    for (std::thread &thread : threads)
        thread.join();
    EXPECT_EQ(mismatches, 0);
    // Three option values make three entries, however many of the 100 checks missed the cache at
    // the same moment.
    EXPECT_EQ(cache().count(), 3);
}

TEST_F(CodeSignatureCheckerTest, TheHundredAndFirstEntryPrunesToTheMostRecentQuarter)
{
    double clock = 0;
    // Captured by reference, so each later assignment to clock sets the time the cache sees.
    cache().setClockForTesting([&clock] { return clock; });
    const auto result = check(QVCodeSignatureCheckBypassCache);
    const auto snapshot = QVBundleDigest::snapshotOfPath(bundle);
    ASSERT_TRUE(snapshot);
    const QUrl url = QUrl::fromLocalFile(bundle);
    cache().removeAllEntries();
    // The options serve just as distinct numbers for the key; the entry for options n gets time n.
    for (unsigned options = 0; options < 100; ++options) {
        clock = options;
        cache().cacheResult(result, {url, options}, *snapshot);
    }
    EXPECT_EQ(cache().count(), 100);

    // Reading an old entry makes it recent.
    clock = 200;
    // The stored hash is the bundle's real one, so the lookup succeeds even if the snapshot is
    // racy.
    EXPECT_EQ(cache().cachedResultForKey({url, 3}), result);
    clock = 201;
    cache().cacheResult(result, {url, 1000}, *snapshot);
    // One entry over 100 triggers the pruning, down to 26. By time these are 1000 at 201, 3 at 200
    // and then 99 down to 76, which is 24 more; 75 is the first to go.
    EXPECT_EQ(cache().count(), 26);
    for (unsigned options : {3u, 1000u, 99u, 76u})
        EXPECT_TRUE(cache().containsKey({url, options})) << options;
    for (unsigned options : {75u, 0u, 4u})
        EXPECT_FALSE(cache().containsKey({url, options})) << options;
}

TEST_F(CodeSignatureCheckerTest, PruningKeepsEntriesThatShareTheThresholdTimeAndDropsStaleOnes)
{
    double clock = 0;
    cache().setClockForTesting([&clock] { return clock; });
    const auto result = check(QVCodeSignatureCheckBypassCache);
    const auto snapshot = QVBundleDigest::snapshotOfPath(bundle);
    const QString other = folder.filePath("Other.bundle");
    writeFile(other + "/Contents/Info.plist", infoPlist({}));
    const auto otherResult = QVCodeSignatureChecker::checkFileURL(QUrl::fromLocalFile(other), 0);
    const auto otherSnapshot = QVBundleDigest::snapshotOfPath(other);
    ASSERT_TRUE(snapshot && otherResult && otherSnapshot);
    cache().removeAllEntries();

    const QUrl url = QUrl::fromLocalFile(bundle);
    for (unsigned options = 0; options < 69; ++options) {
        clock = options;
        cache().cacheResult(result, {url, options}, *snapshot);
    }
    // Thirty-two entries, the 101st among them, share the time of the 26th
    // most recent; one of them is stale by then.
    clock = 100;
    for (unsigned options = 69; options < 99; ++options)
        cache().cacheResult(result, {url, options}, *snapshot);
    cache().cacheResult(otherResult, {QUrl::fromLocalFile(other), 0}, *otherSnapshot);
    EXPECT_EQ(cache().count(), 100);
    // Makes the entry's snapshot outdated without touching the cache, so the next insertion finds
    // it stale while pruning.
    QFile::remove(other + "/Contents/Info.plist");

    cache().cacheResult(result, {url, 500}, *snapshot);
    // 30 entries, the other bundle's and the new one share time 100, which makes 32. The 26th most
    // recent is among them, so the cut falls at 100: none of the 32 goes for its age, one goes as
    // stale, and 31 stay. The entry with options 68 has time 68, below the cut.
    EXPECT_EQ(cache().count(), 31);
    EXPECT_FALSE(cache().containsKey({QUrl::fromLocalFile(other), 0}));
    EXPECT_TRUE(cache().containsKey({url, 69}));
    EXPECT_TRUE(cache().containsKey({url, 500}));
    EXPECT_FALSE(cache().containsKey({url, 68}));
}

TEST_F(CodeSignatureCheckerTest, ResultWithoutMainExecutableIsNotCachedAndRemovesTheEntry)
{
    const auto result = check();
    const auto snapshot = QVBundleDigest::snapshotOfPath(bundle);
    ASSERT_TRUE(snapshot);
    const QVCodeSignatureCheckerCache::Key key{QUrl::fromLocalFile(bundle), 0};
    ASSERT_TRUE(cache().containsKey(key));
    // The store is refused and the older entry goes too, so a later check can't be answered with a
    // result that this newer one has overtaken.
    cache().cacheResult(QVCodeSignatureCheckResult::codeSignatureCheckResultWithMainExecutableFileURL(
                            QUrl(), QVCodeSignatureValidityCodeNotSigned, QVCodeSignatureCertificateTypeNotSigned,
                            QByteArray(), std::nullopt),
                        key, *snapshot);
    EXPECT_FALSE(cache().containsKey(key));
    EXPECT_EQ(cache().count(), 0);
}

TEST(CodeSignatureChecker, RunningProcessIsNotSignedAndAMissingOneIsUnknown)
{
    // The child provides the number of a process known to have ended. It leaves by _exit, which
    // skips the exit handlers and buffered output copied from the test program.
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0)
        _exit(0);
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child); // reaped: the identifier names no process now

    // Process 1 exists but usually belongs to another user, so being refused access to a process
    // must not read as its absence. Zero and negative numbers come out as unknown, even the
    // negated number of a running process.
    const struct
    {
        qint32 pid;
        QVCodeSignatureValidity expected;
    } cases[] = {
        {qint32(getpid()), QVCodeSignatureValidityCodeNotSigned},
        {1, QVCodeSignatureValidityCodeNotSigned},
        {qint32(child), QVCodeSignatureValidityUnknown},
        {0, QVCodeSignatureValidityUnknown}, // would address the own process group
        {-1, QVCodeSignatureValidityUnknown}, // would address every process
        {-qint32(getpid()), QVCodeSignatureValidityUnknown},
    };
    for (const auto &[pid, expected] : cases)
        EXPECT_EQ(QVCodeSignatureChecker::checkPID(pid, 0), expected) << pid;
}

TEST(CodeSignatureChecker, SigningChainDecidesTheCertificateTypeFromLeafExtensionsThenTheAnchor)
{
    using namespace CertificateFixtures;
    const QSslCertificate root = certificate(kRootCertificate);
    const QSslCertificate leaf = certificate(kLeafCertificate);
    const QSslCertificate developer = certificate(kDeveloperApplicationCertificate);
    const QSslCertificate store = certificate(kStoreCertificate);
    // Passing this as the anchor lets the fixture root play the vendor's root.
    const QString rootFingerprint = sha1DigestString(root.toDer());
    // The leaf comes first in a chain. Its extensions are tried before the anchor, in the
    // checker's own order: the store certificate lists Mac development before the store, yet
    // MacAppStore wins. Without a telling extension, the same chain of leaf and root is
    // AppleSoftware or Unknown, depending on the anchor. Of the leaf's two organizations, First
    // Org and Example Signer, the last becomes the subject string. The issuer is the one the leaf
    // names, so the self-signed developer is its own issuer although root follows.
    const struct
    {
        const char *name;
        QList<QSslCertificate> chain;
        QString anchor;
        QVCodeSignatureCertificateDetails expected;
    } cases[] = {
        {"no chain", {}, QVCodeSignatureVendorAnchorFingerprint, {}},
        {"developer extension",
         {developer, root},
         rootFingerprint, // the leaf's extension decides before the anchor
         {QVCodeSignatureCertificateTypeDeveloperIDApplication, "Example Developer", "Example Developer", "Team A"}},
        {"two extensions: the first in the test order wins",
         {store},
         QVCodeSignatureVendorAnchorFingerprint,
         {QVCodeSignatureCertificateTypeMacAppStore, "Example Store", "Example Store", QString()}},
        {"foreign anchor",
         {leaf, root},
         QVCodeSignatureVendorAnchorFingerprint,
         {QVCodeSignatureCertificateTypeUnknown, "Example Root Authority", "Example Signer", "Tools Unit"}},
        {"vendor anchor",
         {leaf, root},
         rootFingerprint,
         {QVCodeSignatureCertificateTypeAppleSoftware, "Example Root Authority", "Example Signer", "Tools Unit"}},
    };
    for (const auto &c : cases) {
        ASSERT_FALSE(std::any_of(c.chain.cbegin(), c.chain.cend(), [](const auto &cert) { return cert.isNull(); }));
        const QVCodeSignatureCertificateDetails details
            = QVCodeSignatureChecker::certificateDetailsForChain(c.chain, c.anchor);
        EXPECT_EQ(details.certificateType, c.expected.certificateType) << c.name;
        EXPECT_EQ(details.issuerDisplayString, c.expected.issuerDisplayString) << c.name;
        EXPECT_EQ(details.subjectDisplayString, c.expected.subjectDisplayString) << c.name;
        EXPECT_EQ(details.subjectUnitString, c.expected.subjectUnitString) << c.name;
        // A null QString equals an empty one, so the line above can't tell a missing unit from an
        // empty one; the store certificate has none.
        EXPECT_EQ(details.subjectUnitString.isNull(), c.expected.subjectUnitString.isNull()) << c.name;
    }
}

} // namespace zinnor

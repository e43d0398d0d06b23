// The git client's repositories: the settings file read into repositories,
// the scan of the rule, and the status beside each repository (changes,
// ahead and behind), read in the background from repositories the test
// makes with libgit2.
#include "DesktopFixtures.h"
#include "EngineTestSupport.h"
#include "FakePrograms.h"
#include "QVZRGitRepositoryStatus.h"
#include "QVZRTowerRepositoryItem.h"
#include "QVZRTowerRule.h"
#include "QVZRTowerScanner.h"
#include "TestSupport.h"
#include "WithoutPlugins.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <git2.h>

namespace zinnor {

// The result is one list: the bookmarks in file order, then the recent entries whose path is not
// in it yet. Here "/src/b" is appended and the recent "/src/zinnor" is dropped, as the bookmark
// already has that path. A plain string takes its name from the last part of the path, so
// "/src/plain" becomes "plain", and an entry without a path gives nothing.
TEST(GitColaSettings, BookmarksThenRecentOnesNotListedYet)
{
    const std::optional<QVZRTowerRule::Settings> settings = QVZRTowerRule::settingsFromJSON(R"({
        "bookmarks": [{"name": "Zinnor", "path": "/src/zinnor"}, "/src/plain", {"name": "no path"}],
        "recent": [{"name": "b", "path": "/src/b"}, "/src/zinnor"],
        "editor": "vim"})");
    ASSERT_TRUE(settings);
    const QList<QVZRTowerRule::Bookmark> expected{{QStringLiteral("Zinnor"), QStringLiteral("/src/zinnor")},
                                                  {QStringLiteral("plain"), QStringLiteral("/src/plain")},
                                                  {QStringLiteral("b"), QStringLiteral("/src/b")}};
    EXPECT_EQ(settings->bookmarks, expected);
    // The recent paths stay complete, with the bookmarked one too, so that a bookmark can also be
    // known as recent.
    EXPECT_EQ(settings->recentPaths, (QStringList{QStringLiteral("/src/b"), QStringLiteral("/src/zinnor")}));
    // Broken syntax, a top level that is no object and empty input all give no settings, which
    // callers can tell from valid settings without bookmarks, as "{}" below gives.
    for (const QByteArray &notSettings : {QByteArray("not json"), QByteArray("[1, 2]"), QByteArray("")})
        EXPECT_FALSE(QVZRTowerRule::settingsFromJSON(notSettings)) << notSettings.constData();
    EXPECT_TRUE(QVZRTowerRule::settingsFromJSON("{}")->bookmarks.isEmpty());
}

namespace {

// A repository in a folder, made and changed through libgit2.
class TestRepository
{
public:
    // A constructor cannot return an error, so a failed initialisation shows as a null handle;
    // tests ask isValid() where they want to stop on that.
    explicit TestRepository(const QString &path)
        : m_path(path)
    {
        // libgit2 counts these calls, so several repositories can live at once, provided each
        // one's init is matched by the shutdown in its destructor. It has to come before any other
        // libgit2 call.
        git_libgit2_init();
        QDir().mkpath(path);
        git_repository_init(&m_repository, path.toLocal8Bit().constData(), 0);
    }
    ~TestRepository()
    {
        // The handle goes first: the last shutdown releases the library's global state, which
        // freeing the repository may still need.
        git_repository_free(m_repository);
        git_libgit2_shutdown();
    }
    // The object owns the raw handle; a copy would free it a second time and unbalance the init
    // count.
    TestRepository(const TestRepository &) = delete;
    TestRepository &operator=(const TestRepository &) = delete;

    bool isValid() const { return m_repository != nullptr; }
    const QString &path() const { return m_path; }
    // Changes the working tree and leaves the index alone, so a file written this way counts as
    // modified or untracked until commit() adds it.
    bool write(const QString &name, const QByteArray &content) const
    {
        return QVTest::writeFile(m_path + u'/' + name, content);
    }

    // Writes the file and commits it on the current branch.
    bool commit(const QString &name, const QByteArray &content)
    {
        if (!write(name, content))
            return false;
        // The pointers start as null so that the frees at the end can run whichever step failed;
        // libgit2's free functions accept null.
        git_index *index = nullptr;
        git_oid treeId;
        git_tree *tree = nullptr;
        git_signature *signature = nullptr;
        // The chain stops at the first failure. The index is also written to disk, because a later
        // status read opens the repository anew and would otherwise not find the committed file in
        // the index. The signature is given here, so no user name has to be configured on the
        // machine.
        bool done = git_repository_index(&index, m_repository) == 0
            && git_index_add_bypath(index, name.toUtf8().constData()) == 0 && git_index_write(index) == 0
            && git_index_write_tree(&treeId, index) == 0 && git_tree_lookup(&tree, m_repository, &treeId) == 0
            && git_signature_new(&signature, "Test", "test@example.org", 1700000000, 0) == 0;
        git_commit *parent = nullptr;
        git_oid parentId;
        // Before the first commit HEAD names a branch that does not exist yet, so the lookup
        // fails. That is no error here: the parent stays null and the commit becomes the root.
        if (done && git_reference_name_to_id(&parentId, m_repository, "HEAD") == 0)
            done = git_commit_lookup(&parent, m_repository, &parentId) == 0;
        git_oid commitId;
        if (done) {
            const git_commit *parents[] = {parent};
            // Passing "HEAD" moves the current branch to the new commit. For a root commit the
            // parent count is 0, so the null in the array is not read.
            done = git_commit_create(&commitId, m_repository, "HEAD", signature, signature, nullptr, "change", tree,
                                     parent ? 1 : 0, parents)
                == 0;
        }
        git_commit_free(parent);
        git_signature_free(signature);
        git_tree_free(tree);
        git_index_free(index);
        return done;
    }

    // Makes "origin/<branch>" where the branch is now, the branch's upstream.
    bool trackUpstreamHere()
    {
        git_reference *head = nullptr;
        git_remote *remote = nullptr;
        git_reference *tracking = nullptr;
        // Needs a commit, as a branch without one has no head to resolve, and works once per
        // repository, since a second "origin" is refused. Nothing is fetched from the remote's
        // URL; the remote exists so that the upstream can be resolved through its default fetch
        // rule.
        bool done = git_repository_head(&head, m_repository) == 0
            && git_remote_create(&remote, m_repository, "origin", "file:///nowhere") == 0;
        // The first branch's name depends on the git configuration, so it is read instead of
        // assumed. A branch "main" gives "refs/remotes/origin/main".
        const QByteArray branch = done ? QByteArray(git_reference_shorthand(head)) : QByteArray();
        done = done
            && git_reference_create(&tracking, m_repository, ("refs/remotes/origin/" + branch).constData(),
                                    git_reference_target(head), 1, nullptr)
                == 0
            && git_branch_set_upstream(head, ("origin/" + branch).constData()) == 0;
        git_reference_free(tracking);
        git_remote_free(remote);
        git_reference_free(head);
        return done;
    }

    // The value goes into the repository's own configuration, which has precedence over the
    // user's.
    bool setConfig(const char *name, const QString &value)
    {
        git_config *config = nullptr;
        const bool done = git_repository_config(&config, m_repository) == 0
            && git_config_set_string(config, name, value.toUtf8().constData()) == 0;
        git_config_free(config);
        return done;
    }

private:
    QString m_path;
    git_repository *m_repository = nullptr;
};

class GitRepositories : public EngineTest
{
protected:
    // The tests of the program share one home.
    void SetUp() override
    {
        EngineTest::SetUp();
        // A file left by an earlier test would otherwise give items to a test that expects none.
        QFile::remove(QVZRTowerRule::settingsPath());
    }

    void TearDown() override
    {
        QVZRTowerRule::setApplicationFinderForTesting({});
        EngineTest::TearDown();
    }

    static bool writeSettings(const QByteArray &json) { return QVTest::writeFile(QVZRTowerRule::settingsPath(), json); }

    // The rule with the items of a scan of the settings file.
    std::shared_ptr<QVZRTowerRule> scannedRule()
    {
        // The scanner runs directly in the calling thread and the rule then takes its items, so
        // they are there on return without waiting for the engine.
        const auto rule = addRule<QVZRTowerRule>();
        const auto scanner = QVZRIndexScannerBase::make<QVZRTowerScanner>(rule);
        std::atomic<bool> details = false;
        std::atomic<bool> stop = false;
        scanner->timedScanItems(nullptr, &details, &stop);
        // An EXPECT, because the ASSERT macros return without a value and do not compile in a
        // function that returns one.
        EXPECT_EQ(scanner->status(), QVZRIndexScannerBase::Completed);
        rule->takeItemsFromScanner(static_cast<QVZRIndexScannerBase *>(scanner.get()));
        return rule;
    }

    // Compares paths as exact strings. Null means that no item has the path or that the item is of
    // another class.
    static std::shared_ptr<QVZRTowerRepositoryItem> itemAt(const std::shared_ptr<QVZRTowerRule> &rule,
                                                           const QString &path)
    {
        for (const std::shared_ptr<QVZRItem> &item : rule->items()) {
            if (item->path() == path)
                return std::dynamic_pointer_cast<QVZRTowerRepositoryItem>(item);
        }
        return nullptr;
    }

    // Asks for the status and waits until the rule has read it.
    static bool waitForStatus(const std::shared_ptr<QVZRTowerRule> &rule)
    {
        // The connection is made before the request so that the announcement cannot be missed. All
        // sources announce through one object, hence the comparison with this rule. The context
        // object ends the connection on return, before the captured locals are gone.
        bool arrived = false;
        QObject context;
        QObject::connect(&QVZRRepositoryStatusSource::announcements(),
                         &QVZRRepositoryStatusAnnouncements::statusDidChange, &context,
                         [&](QVZRRepositoryStatusSource *source) { arrived = arrived || source == rule.get(); });
        rule->infoForRepositoryAtPath(QString());
        return QVTest::waitUntil([&] { return arrived; });
    }

    static QString changes(const QVZRTowerRepositoryItem &item)
    {
        QString details;
        double truncatability = 0;
        QVariantMap attributes;
        item.getItemListExtraDetails(&details, &truncatability, &attributes, nullptr);
        return details;
    }

    // Each test gets its own fixture object and so its own empty folder, removed with the fixture.
    QTemporaryDir m_repositories;
};

} // namespace

TEST_F(GitRepositories, TheStatusShowsChangesAndCommitsAheadAndBehind)
{
    TestRepository a(m_repositories.filePath(QStringLiteral("a")));
    TestRepository b(m_repositories.filePath(QStringLiteral("b")));
    ASSERT_TRUE(a.isValid() && b.isValid());
    // Committed, so that the file is no change itself while its pattern hides debug.log later on.
    ASSERT_TRUE(a.commit(QStringLiteral(".gitignore"), "*.log\n"));
    // The upstream stays at this first commit. The three commits that follow put the branch 3
    // ahead and 0 behind.
    ASSERT_TRUE(a.trackUpstreamHere());
    for (int n = 0; n < 3; ++n)
        ASSERT_TRUE(a.commit(QStringLiteral("file%1.txt").arg(n), "one\n"));
    ASSERT_TRUE(b.commit(QStringLiteral("readme"), "b\n"));
    ASSERT_TRUE(
        writeSettings(QStringLiteral(R"({"bookmarks": [{"name": "A", "path": "%1"}, {"name": "B", "path": "%2"}]})")
                          .arg(a.path(), b.path())
                          .toUtf8()));
    const auto rule = scannedRule();
    const auto itemA = itemAt(rule, a.path());
    const auto itemB = itemAt(rule, b.path());
    ASSERT_TRUE(itemA && itemB);

    // The cases build on one another in the same working tree, so their order matters: 0 changes,
    // then 1 for file0.txt, 2 with new.txt, and still 2 after debug.log.
    const struct
    {
        const char *what;
        std::function<bool()> change;
        QString changes;
    } cases[] = {
        {"clean", [] { return true; }, QString()},
        {"one modified file", [&] { return a.write(QStringLiteral("file0.txt"), "two\n"); },
         QStringLiteral("1 change")},
        {"and an untracked one", [&] { return a.write(QStringLiteral("new.txt"), "x\n"); },
         QStringLiteral("2 changes")},
        {"an ignored one counts for nothing", [&] { return a.write(QStringLiteral("debug.log"), "x\n"); },
         QStringLiteral("2 changes")},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(c.change());
        // A new rule each time: the status is kept for a while.
        const auto fresh = scannedRule();
        ASSERT_TRUE(waitForStatus(fresh));
        const auto item = itemAt(fresh, a.path());
        ASSERT_TRUE(item);
        EXPECT_EQ(changes(*item), c.changes);
        // The ahead count comes first; a count of zero, here behind, appears as a figure dash.
        // Uncommitted changes leave both counts as they are.
        EXPECT_EQ(item->itemListLabeledExtraDetailsForDisplayContext(nullptr, nullptr),
                  QStringLiteral("3 / ") + QChar(0x2012));
    }
    // This rule has not been asked for a status before, so it reads one now, after the changes.
    ASSERT_TRUE(waitForStatus(rule));
    EXPECT_EQ(itemB->itemListLabeledExtraDetailsForDisplayContext(nullptr, nullptr), QString())
        << "a branch without upstream has no labelled detail";
    EXPECT_EQ(changes(*itemB), QString());
}

TEST_F(GitRepositories, WithoutItsPluginNoRepositoryHasAStatus)
{
    TestRepository a(m_repositories.filePath(QStringLiteral("a")));
    ASSERT_TRUE(a.isValid());
    ASSERT_TRUE(a.commit(QStringLiteral("readme"), "a\n"));
    ASSERT_TRUE(a.write(QStringLiteral("new.txt"), "x\n"));
    {
        // Two reads fail inside this scope but the log mentions the plugin once, so the message is
        // not repeated for every read.
        QVTest::LogCapture log;
        const QVTest::WithoutPlugins without;
        EXPECT_FALSE(QVZRReadGitRepositoryStatus(a.path()));
        EXPECT_FALSE(QVZRReadGitRepositoryStatus(a.path()));
        EXPECT_EQ(without.mentions(log.messages(), "git"), 1);
    }
    // With the plugin back the same call succeeds, so the earlier failure is not remembered. The
    // one change is the untracked new.txt.
    const std::optional<QVZRGitRepositoryStatus> status = QVZRReadGitRepositoryStatus(a.path());
    ASSERT_TRUE(status);
    EXPECT_EQ(status->changes, 1u);
}

TEST_F(GitRepositories, RecentRepositoriesComeFirstAndMissingOnesAreLeftOut)
{
    TestRepository a(m_repositories.filePath(QStringLiteral("a")));
    TestRepository b(m_repositories.filePath(QStringLiteral("b")));
    ASSERT_TRUE(a.commit(QStringLiteral("x"), "x\n") && b.commit(QStringLiteral("x"), "x\n"));
    const QString gone = m_repositories.filePath(QStringLiteral("gone"));
    ASSERT_TRUE(writeSettings(QStringLiteral(R"({"bookmarks": ["%1", "%2", "%3"], "recent": ["%2"]})")
                                  .arg(a.path(), b.path(), gone)
                                  .toUtf8()));
    const auto rule = scannedRule();
    // The scan takes over all three bookmarks, the missing folder included; it is the sorted list,
    // checked after the status has arrived, that leaves "gone" out.
    ASSERT_EQ(rule->items().size(), 3);
    ASSERT_TRUE(waitForStatus(rule));
    QStringList sorted;
    for (const std::shared_ptr<QVZRItem> &item : rule->sortedItems())
        sorted.append(item->path());
    // The second bookmark precedes the first because it is also listed as recent.
    EXPECT_EQ(sorted, (QStringList{b.path(), a.path()}));
}

TEST_F(GitRepositories, TheStatusIsReadOnceForAWhileAndRunsNothingTheRepositoryNames)
{
    TestRepository a(m_repositories.filePath(QStringLiteral("a")));
    ASSERT_TRUE(a.commit(QStringLiteral("x"), "x\n"));
    // A file-system monitor that would leave a mark if anything ran it.
    const QString mark = m_repositories.filePath(QStringLiteral("monitor-ran"));
    const QString monitor = m_repositories.filePath(QStringLiteral("monitor.sh"));
    ASSERT_TRUE(QVTest::writeFile(monitor, ("#!/bin/sh\ntouch '" + mark + "'\n").toUtf8()));
    // The script must be executable, or a missing mark would prove nothing.
    ASSERT_TRUE(
        QFile::setPermissions(monitor, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner));
    // Git itself runs the program named by this setting when it looks for changed files.
    ASSERT_TRUE(a.setConfig("core.fsmonitor", monitor));
    ASSERT_TRUE(a.write(QStringLiteral("x"), "changed\n"));
    ASSERT_TRUE(writeSettings(QStringLiteral(R"({"bookmarks": ["%1"]})").arg(a.path()).toUtf8()));
    const auto rule = scannedRule();

    // The count goes on across tests, so the difference is compared: the request inside
    // waitForStatus() opens the repository, and the two requests after it are answered from the
    // kept status.
    const quint64 before = QVZRGitRepositoryOpenCount();
    ASSERT_TRUE(waitForStatus(rule));
    const std::optional<QVZRTowerRepositoryInfo> first = rule->infoForRepositoryAtPath(a.path());
    ASSERT_TRUE(first);
    EXPECT_EQ(first->numberOfChanges, 1u);
    EXPECT_TRUE(rule->infoForRepositoryAtPath(a.path()));
    EXPECT_EQ(QVZRGitRepositoryOpenCount() - before, 1u) << "two requests within the lifetime open it once";
    EXPECT_FALSE(QFileInfo::exists(mark)) << "the repository's file-system monitor ran";
}

TEST_F(GitRepositories, OpeningStartsTheClientOnTheRepository)
{
    // The folder is no git repository; opening an item needs just its path.
    ASSERT_TRUE(writeSettings(QStringLiteral(R"({"bookmarks": ["%1"]})").arg(m_repositories.path()).toUtf8()));
    const auto rule = scannedRule();
    ASSERT_EQ(rule->items().size(), 1);
    const auto item = std::dynamic_pointer_cast<QVZRTowerRepositoryItem>(rule->items().first());
    ASSERT_TRUE(item);
    EXPECT_EQ(item->openInDisplayContext(nullptr, nullptr, 0, nullptr), QVZRActionResponseFailed)
        << "the client is not installed";

    QTemporaryDir programs;
    const QString recorder = programs.filePath(QStringLiteral("git-cola"));
    ASSERT_TRUE(FakePrograms::writeRecorder(recorder));
    DesktopFixtures::writeEntry(QStringLiteral("git-cola"), DesktopFixtures::execOf(recorder, QString()));
    // The same item succeeds once the desktop entry exists, so the client is looked up again at
    // each opening.
    EXPECT_EQ(item->openInDisplayContext(nullptr, nullptr, 0, nullptr), QVZRActionResponseDone);
    // The client runs as a process of its own, so its recorded arguments may arrive after the call
    // has returned.
    const QList<FakePrograms::Run> runs = FakePrograms::waitForRuns(recorder);
    ASSERT_EQ(runs.size(), 1);
    EXPECT_EQ(runs.first().arguments, (QStringList{QStringLiteral("--repo"), item->path()}));
}

// A missing file is a normal state: the scan completes with no items. A file that cannot be parsed
// fails the scan instead, so that damage is not mistaken for an empty list.
TEST_F(GitRepositories, NoSettingsFileGivesNoItemsAndDamagedOnesFailTheScan)
{
    const auto rule = addRule<QVZRTowerRule>();
    std::atomic<bool> details = false;
    std::atomic<bool> stop = false;
    const auto none = QVZRIndexScannerBase::make<QVZRTowerScanner>(rule);
    none->timedScanItems(nullptr, &details, &stop);
    EXPECT_EQ(none->status(), QVZRIndexScannerBase::Completed);
    EXPECT_TRUE(none->items().isEmpty());
    ASSERT_TRUE(writeSettings("{ not json"));
    const auto damaged = QVZRIndexScannerBase::make<QVZRTowerScanner>(rule);
    damaged->timedScanItems(nullptr, &details, &stop);
    EXPECT_EQ(damaged->status(), QVZRIndexScannerBase::Failed);
}

} // namespace zinnor

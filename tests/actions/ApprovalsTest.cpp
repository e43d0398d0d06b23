// Which actions may run with the actions rule's approval switch on: built-in
// ones, and those the user approved at install as long as they are
// unchanged, also while they give live feedback. The approvals file itself.
#include "ActionsTestSupport.h"
#include "QVDispatchQueue.h"
#include "QVZRItemFactories.h"

#include <QCoreApplication>
#include <QThread>
#include <thread>

namespace zinnor {

namespace {

// The base fixture leaves the approval switch off, so it is turned on here after the base SetUp().
// Whether a script ran is read from marker files named "ran-" plus a tag in the test home.
class Approvals : public ActionsTest
{
protected:
    void SetUp() override
    {
        ActionsTest::SetUp();
        rule->setIsCodeSignatureRequired(true);
        // The home is shared by all tests of the program and they reuse tags such as "a", so a
        // marker left by an earlier test would pass for a run of this one.
        for (const QString &name : QDir(QVTest::homePath()).entryList({QStringLiteral("ran-*")}))
            QFile::remove(QVTest::homePath() + u'/' + name);
    }

    // Writes a bundle whose script leaves a marker named after its first argument: opened with the
    // text "b", it creates "ran-b". writeBundle() adds the identifier, "test." plus the name, and
    // approvals have to be given under that same identifier.
    QString toucher(const QString &folder, const QString &name)
    {
        return writeBundle(folder + u'/' + name + QStringLiteral(".zraction"),
                           {{"CFBundleName", name}, {"ZRScripts", defaultScript(QStringLiteral("run.sh"))}},
                           {{"run.sh", "#!/bin/sh\ntouch \"$HOME/ran-$1\"\n"}});
    }
    static bool ran(const QString &tag)
    {
        return QFileInfo::exists(QVTest::homePath() + QStringLiteral("/ran-") + tag);
    }
    static std::shared_ptr<QVZRItem> text(const QString &tag) { return QVZRItemFactories::itemWithString(tag); }
};

} // namespace

TEST_F(Approvals, UnapprovedUserActionsShowTheAlertAndRunNothing)
{
    const auto action = load(toucher(userFolder, QStringLiteral("Mine")), true);
    ASSERT_TRUE(action);
    // An unapproved action still loads; the refusal shows in isValid() and again when it is
    // opened.
    EXPECT_FALSE(action->isValid());
    EXPECT_EQ(open(action, text(QStringLiteral("a"))).response, QVZRActionResponseNone);
    ASSERT_EQ(alerts.size(), 1);
    EXPECT_EQ(alerts.at(0).messageText, QStringLiteral("“Mine” was not approved when it was installed."));
    EXPECT_FALSE(ran(QStringLiteral("a")));

    // The switch off: the action runs without a question.
    rule->setIsCodeSignatureRequired(false);
    // This is the action loaded while the switch was on, so the switch has to count at the time of
    // the run and not only at loading. The alert count below stays at 1 from the refused run.
    open(action, text(QStringLiteral("b")));
    EXPECT_TRUE(ran(QStringLiteral("b")));
    EXPECT_EQ(alerts.size(), 1);
}

TEST_F(Approvals, ApprovedActionsRunUntilTheyChange)
{
    const QString path = toucher(userFolder, QStringLiteral("Approved"));
    // The approval covers the bundle as it is on disk now, so the bundle has to be complete before
    // this call.
    ASSERT_TRUE(QVZRActionApprovals::sharedInstance().approveBundleAtPath(QStringLiteral("test.Approved"), path));
    const auto action = load(path, true);
    ASSERT_TRUE(action);
    EXPECT_TRUE(action->isValid());
    open(action, text(QStringLiteral("a")));
    EXPECT_TRUE(ran(QStringLiteral("a")));
    EXPECT_TRUE(alerts.isEmpty());

    // One byte of the script changes; no rescan happens.
    QFile script(path + QStringLiteral("/Contents/Scripts/run.sh"));
    // ReadWrite keeps the contents, where WriteOnly alone would empty the file. The last byte, a
    // newline, becomes a space: the size stays the same and the script would still work, so a
    // missing marker means a refused run and not a broken script.
    ASSERT_TRUE(script.open(QIODevice::ReadWrite));
    script.seek(script.size() - 1);
    script.write(" ");
    script.close();
    // The action object is the one that ran a moment ago, so its earlier validity must not be
    // carried over to this run.
    EXPECT_EQ(open(action, text(QStringLiteral("b"))).response, QVZRActionResponseNone);
    EXPECT_FALSE(ran(QStringLiteral("b")));
    ASSERT_EQ(alerts.size(), 1);
    EXPECT_EQ(alerts.at(0).messageText, QStringLiteral("“Approved” has changed since it was approved."));
}

TEST_F(Approvals, AChangeToAnyFileThatCanRunEndsTheApproval)
{
    // Every file a run may reach, through links that stay inside the bundle
    // too: the entry's script behind a link, the program of a relative "#!"
    // line, another script a result names, a scripts folder that is a link.
    const struct
    {
        // Relative to the bundle's Contents folder. A path that begins with "Library" also selects
        // the layout in which Scripts itself is a link.
        const char *changed;
    } cases[] = {{"Scripts/lib/impl.sh"}, {"Scripts/lib/helper"}, {"Scripts/other.sh"}, {"Library/run.sh"}};
    int index = 0;
    for (const auto &c : cases) {
        // Reach1 to Reach4: a bundle and an identifier of its own for each case, so no approval or
        // change carries over to the next.
        const QString name = QStringLiteral("Reach%1").arg(++index);
        // The entry names run.sh, which is not written here but comes from one of the links below.
        // In the first layout a run goes from run.sh to lib/impl.sh and, through its "#!" line, to
        // lib/helper; other.sh is not named by the entry at all.
        const QString path
            = writeBundle(userFolder + u'/' + name + QStringLiteral(".zraction"),
                          {{"CFBundleName", name}, {"ZRScripts", defaultScript(QStringLiteral("run.sh"))}},
                          {{"lib/impl.sh", "#!./lib/helper\n"},
                           {"lib/helper", "#!/bin/sh\necho \"$@\"\n"},
                           {"other.sh", "#!/bin/sh\necho other\n"}});
        const QString contents = path + QStringLiteral("/Contents");
        if (QLatin1String(c.changed).startsWith(QLatin1String("Library"))) {
            ASSERT_TRUE(QVTest::writeFile(contents + QStringLiteral("/Library/run.sh"), "#!/bin/sh\necho library\n"));
            // QFile::link() does not replace an existing name, so the real folder has to go first.
            // The relative target is resolved from Contents, which makes Scripts/run.sh the file
            // Library/run.sh.
            QDir(contents + QStringLiteral("/Scripts")).removeRecursively();
            ASSERT_TRUE(QFile::link(QStringLiteral("Library"), contents + QStringLiteral("/Scripts")));
        } else {
            ASSERT_TRUE(QFile::link(QStringLiteral("lib/impl.sh"), contents + QStringLiteral("/Scripts/run.sh")));
        }
        // Approved only once the links are in place, so that the newline appended below is the
        // only difference from the approved state.
        ASSERT_TRUE(QVZRActionApprovals::sharedInstance().approveBundleAtPath(QStringLiteral("test.") + name, path));
        const auto action = load(path, true);
        ASSERT_TRUE(action);
        EXPECT_TRUE(action->isValid()) << c.changed;

        QFile file(contents + u'/' + QString::fromLatin1(c.changed));
        ASSERT_TRUE(file.open(QIODevice::Append)) << c.changed;
        file.write("\n");
        file.close();
        // The verdict is asked for directly and nothing is run, so the case does not depend on
        // whether the changed file would be reached by this particular run.
        EXPECT_EQ(action->scriptActionInfo()->checkCodeSignature().value(QStringLiteral("validity")).toULongLong(),
                  quint64(QVCodeSignatureValidityCodeOrSignatureModified))
            << c.changed;
    }
}

TEST_F(Approvals, LiveFeedbackStopsWhenTheApprovedBundleChanges)
{
    const QString path = writeBundle(userFolder + QStringLiteral("/Live.zraction"),
                                     {{"CFBundleName", "Live"},
                                      {"ZRScripts",
                                       defaultScript(QStringLiteral("run.sh"),
                                                     {{"ZRLiveFeedbackEnabled", true},
                                                      {"ZRAcceptedArgumentTypes", QVariantList{"string"}},
                                                      {"ZRReturnsResult", true}})}},
                                     {{"run.sh", "#!/bin/sh\ntouch \"$HOME/ran-$1\"\necho \"$1\"\n"}});
    ASSERT_TRUE(QVZRActionApprovals::sharedInstance().approveBundleAtPath(QStringLiteral("test.Live"), path));
    const auto action = load(path, true);
    ASSERT_TRUE(action);
    ASSERT_TRUE(action->canProvideTextInputLiveFeedback());
    action->prepareForTextInputLiveFeedback();
    int answers = 0;
    // Stands for one keystroke: it hands over the whole text typed so far and counts the answers,
    // whatever they hold.
    auto type = [&](const QString &string) {
        action->liveFeedbackItemsForTextInputString(string, [&](const QVZRItemList &, const QVError &) { ++answers; });
    };
    type(QStringLiteral("a"));
    // Live feedback answers later, from the event loop, so the marker is looked for only after the
    // first answer has come.
    ASSERT_TRUE(QVTest::waitUntil([&] { return answers == 1; }, 20000));
    EXPECT_TRUE(ran(QStringLiteral("a")));
    EXPECT_TRUE(alerts.isEmpty());

    // One byte of the script changes while the user types on.
    QFile script(path + QStringLiteral("/Contents/Scripts/run.sh"));
    ASSERT_TRUE(script.open(QIODevice::ReadWrite));
    script.seek(script.size() - 1);
    script.write(" ");
    script.close();
    type(QStringLiteral("ab"));
    type(QStringLiteral("abc"));
    // That nothing happens cannot be waited for, so the loop runs for a fixed time in which a
    // wrongly started script could leave its marker or answer. The count of 1 below is still the
    // answer to "a".
    QVTest::spinEventLoop(500);
    EXPECT_FALSE(ran(QStringLiteral("ab")));
    EXPECT_FALSE(ran(QStringLiteral("abc")));
    EXPECT_EQ(answers, 1);
    ASSERT_EQ(alerts.size(), 1) << "one alert, not one a keystroke";
    EXPECT_EQ(alerts.at(0).messageText, QStringLiteral("“Live” has changed since it was approved."));
    action->cleanUpAfterTextInputLiveFeedback();
}

TEST_F(Approvals, AppleScriptActionsThatMayRunSayAppleScriptIsNotAvailable)
{
    // The script's contents are a plain word, which is enough here: neither half of the test gets
    // as far as executing it.
    const QString path
        = writeBundle(userFolder + QStringLiteral("/Compiled.zraction"),
                      {{"CFBundleName", "Compiled"},
                       {"ZRScripts", defaultScript(QStringLiteral("run.scpt"), {{"ZRReturnsResult", true}})}},
                      {{"run.scpt", "compiled"}});
    // Not approved: the approval alert, and no runner is asked.
    const auto unapproved = load(path, true);
    ASSERT_TRUE(unapproved);
    EXPECT_EQ(open(unapproved, text(QStringLiteral("x"))).response, QVZRActionResponseNone);
    ASSERT_EQ(alerts.size(), 1);
    EXPECT_EQ(alerts.at(0).messageText, QStringLiteral("“Compiled” was not approved when it was installed."));

    // Approved: it may run, and the run says why it cannot.
    ASSERT_TRUE(QVZRActionApprovals::sharedInstance().approveBundleAtPath(QStringLiteral("test.Compiled"), path));
    // Loaded afresh after the approval, and valid this time.
    const auto approved = load(path, true);
    ASSERT_TRUE(approved);
    EXPECT_TRUE(approved->isValid());
    open(approved, text(QStringLiteral("x")));
    // The error may be reported after open() has returned, so it is waited for. The approval alert
    // is still in the list, which makes this one the second, at index 1.
    ASSERT_TRUE(QVTest::waitUntil([this] { return alerts.size() == 2; }));
    EXPECT_EQ(alerts.at(1).messageText, QStringLiteral("An error occurred while running “Compiled”"));
    EXPECT_TRUE(alerts.at(1).informativeText.contains(QStringLiteral("AppleScript is not available on this system")))
        << alerts.at(1).informativeText.toStdString();
}

TEST_F(Approvals, BuiltInActionsRunWithoutApproval)
{
    // The same kind of bundle as in the refused case, with the switch on and no approval given;
    // only the folder differs, and it is what makes the action built-in.
    const auto action = load(toucher(builtInFolder, QStringLiteral("Shipped")), true);
    ASSERT_TRUE(action);
    EXPECT_TRUE(action->isBuiltInAction());
    open(action, text(QStringLiteral("a")));
    EXPECT_TRUE(ran(QStringLiteral("a")));
    EXPECT_TRUE(alerts.isEmpty());
}

TEST_F(Approvals, TheFileIsTheUsersAloneAndAnUnreadableOneApprovesNothing)
{
    const QString path = toucher(userFolder, QStringLiteral("Kept"));
    QVZRActionApprovals &approvals = QVZRActionApprovals::sharedInstance();
    ASSERT_TRUE(approvals.approveBundleAtPath(QStringLiteral("test.Kept"), path));
    const QString file = QVZRApplicationSupportPath(QVZRActionApprovals::FileName);
    // Qt reports the current user's rights beside the owner's, so a file that its owner alone may
    // read and write shows these four flags. Any right for the group or others would make the
    // comparison fail.
    EXPECT_EQ(QFile::permissions(file), QFile::ReadOwner | QFile::WriteOwner | QFile::ReadUser | QFile::WriteUser);
    // Reads the file again, so the check below proves that the approval was written and not just
    // held in memory.
    approvals.reload();
    EXPECT_TRUE(approvals.approvedDigest(QStringLiteral("test.Kept"), path).has_value());

    ASSERT_TRUE(QVTest::writeFile(file, "not a property list"));
    approvals.reload();
    EXPECT_FALSE(approvals.approvedDigest(QStringLiteral("test.Kept"), path).has_value());
    QStringList asides
        = QDir(QFileInfo(file).path()).entryList({QVZRActionApprovals::FileName + QStringLiteral(".unreadable-*")});
    // The unreadable file is kept under a new name beside the old one. One failed reading leaves
    // exactly one such file.
    EXPECT_EQ(asides.size(), 1);
}

TEST_F(Approvals, ApprovalThatCannotBeWrittenKeepsTheEarlierOnes)
{
    const QString kept = toucher(userFolder, QStringLiteral("Earlier"));
    const QString later = toucher(userFolder, QStringLiteral("Later"));
    QVZRActionApprovals &approvals = QVZRActionApprovals::sharedInstance();
    // Written in full before the limit applies, so there is an earlier file that the failed write
    // could damage.
    ASSERT_TRUE(approvals.approveBundleAtPath(QStringLiteral("test.Earlier"), kept));
    {
        // The disk fills up in the middle of the write.
        const QVTest::FileSizeLimit limit(100);
        EXPECT_FALSE(approvals.approveBundleAtPath(QStringLiteral("test.Later"), later));
    }
    // The limit ended with the block. Reading from disk shows that the failed write neither
    // damaged the earlier approval nor left a trace of the later one.
    approvals.reload();
    EXPECT_TRUE(approvals.approvedDigest(QStringLiteral("test.Earlier"), kept).has_value());
    EXPECT_FALSE(approvals.approvedDigest(QStringLiteral("test.Later"), later).has_value());
}

// The actions rule rescans when an approval changes: each approval or
// revocation is told once, on the main thread and on a later pass of its
// loop, also when it is written on another thread.
TEST_F(Approvals, EachApprovalAndRevocationIsToldOnceOnTheMainThread)
{
    const QString path = toucher(userFolder, QStringLiteral("Told"));
    QList<QThread *> told;
    QObject context;
    QObject::connect(&QVZRActionsRule::sourceAnnouncements(), &QVZRActionSourcesAnnouncements::codeSignatureDidChange,
                     &context, [&told] { told.append(QThread::currentThread()); });
    QVZRActionApprovals &approvals = QVZRActionApprovals::sharedInstance();
    bool approved = false;
    // Joined at once, so the result can be read without a race and the approval is complete before
    // the revocation.
    std::thread([&] { approved = approvals.approveBundleAtPath(QStringLiteral("test.Told"), path); }).join();
    ASSERT_TRUE(approved);
    ASSERT_TRUE(approvals.revoke(QStringLiteral("test.Told"), path));
    // Neither change may be told from inside the call that made it, not even the revocation, which
    // is made on the main thread itself.
    EXPECT_TRUE(told.isEmpty()) << "told before the main loop ran";
    // The main queue runs in order: once the mark has run, so has every
    // telling queued before it.
    bool marked = false;
    QVDispatchQueue::performAsyncOnMainQueue([&marked] { marked = true; });
    ASSERT_TRUE(QVTest::waitUntil([&marked] { return marked; }));
    QThread *mainThread = QCoreApplication::instance()->thread();
    // One entry for the approval and one for the revocation: a change told twice would lengthen
    // the list, and two merged into one would shorten it.
    EXPECT_EQ(told, (QList<QThread *>{mainThread, mainThread}));
}

} // namespace zinnor

/*
 * Checks the exchange with other applications: building search queries, putting file contents on a
 * pasteboard, sending mail through xdg-email, and typing, pasting and copying in the focused
 * window. The tests with a window need an X11 display; they put a known text on the clipboard, act
 * on a real target window and wait until that text is back. Much of the state is shared by the
 * whole process, such as the clipboard, user defaults, the beep handler and the alert presenter,
 * so tests that change settings or handlers put them back for those that follow.
 */
#include "QVInterApplicationServices.h"

#include "QVDesktopApplications.h"
#include "QVKeyCodes.h"
#include "QVKeySynthesizer.h"
#include "QVModalAlert.h"
#include "QVPasteboard.h"
#include "QVRunningApplication.h"
#include "QVTerminalServices.h"
#include "QVUserDefaults.h"

#include "DesktopFixtures.h"
#include "PasteTarget.h"
#include "TerminalWindow.h"
#include "TestSupport.h"
#include "X11TestDisplay.h"

#include <QBuffer>
#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QProcess>
#include <QScopeGuard>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTimer>
#include <chrono>
#include <cmath>
#include <future>
#include <gtest/gtest.h>
#include <thread>

namespace zinnor {

using DesktopFixtures::Recorder;

namespace {

using QVTest::writeFileIn;

// Counts beeps while it lives.
struct BeepCounter
{
    int beeps = 0;
    BeepCounter()
    {
        // The handler keeps a pointer to this object, so a counter must stay where it was built
        // and not be copied while it is installed.
        QVSetBeepHandler([this] { ++beeps; });
    }
    // Clears the handler instead of bringing back an earlier one, so two counters cannot be
    // nested: the end of the inner one would leave the outer one counting nothing.
    ~BeepCounter() { QVSetBeepHandler(nullptr); }
};

} // namespace

TEST(InterApplicationServices, SearchQueries)
{
    // Words at the start become filters until the first one that is not a keyword; the rest is
    // kept as typed. In "today yesterday tomorrow" two words turn into dates and tomorrow is left
    // as text, and "this" without a unit of time is no date. Keywords match in any case, so Photo
    // gives kind:image. Single quotes are removed just when they enclose several words with no
    // further apostrophe between them.
    const QList<std::pair<QString, QString>> cases = {
        {QStringLiteral("next week image foo"), QStringLiteral("date:next week kind:image foo")},
        {QStringLiteral("image today foo"), QStringLiteral("kind:image date:today foo")},
        {QStringLiteral("song abc"), QStringLiteral("kind:music abc")},
        {QStringLiteral("Photo Trip"), QStringLiteral("kind:image Trip")},
        {QStringLiteral("this foo"), QStringLiteral("this foo")},
        {QStringLiteral("today yesterday tomorrow"), QStringLiteral("date:today date:yesterday tomorrow")},
        {QStringLiteral("'two words'"), QStringLiteral("two words")},
        {QStringLiteral("'one'"), QStringLiteral("'one'")},
        {QStringLiteral("'it's here'"), QStringLiteral("'it's here'")},
        {QStringLiteral("\"two words\""), QStringLiteral("\"two words\"")},
    };
    // The fallback text makes a missing query show up as an ordinary mismatch with its input.
    for (const auto &[text, query] : cases)
        EXPECT_EQ(QVInterApplicationServices::prepareSpotlightSearch(text).value_or(QStringLiteral("<none>")), query)
            << text.toStdString();
    // Blank input gives no query at all, which is different from an empty one.
    EXPECT_FALSE(QVInterApplicationServices::prepareSpotlightSearch(QStringLiteral("   ")).has_value());

    BeepCounter beeps;
    EXPECT_FALSE(QVInterApplicationServices::performSpotlightSearch(QStringLiteral(" ")));
    EXPECT_EQ(beeps.beeps, 1);
    QVTest::LogCapture log;
    EXPECT_FALSE(QVInterApplicationServices::performSpotlightSearch(QStringLiteral("x")));
    // A query that cannot be shown is reported in the log, whereas the blank one above beeped.
    EXPECT_EQ(log.count(QStringLiteral("Showing search results for a query failed")), 1);
    EXPECT_EQ(QVInterApplicationServices::sendToZinnorKeyEquivalent(), QStringLiteral("@$") + QChar(0xF704));
}

TEST(InterApplicationServices, CopiesTheContentsOfFiles)
{
    QTemporaryDir dir;
    const QString rtf = writeFileIn(dir, QStringLiteral("letter.rtf"), "{\\rtf1\\ansi Hello}");
    const QString html = writeFileIn(dir, QStringLiteral("page.html"), "<p>Hi &amp; bye</p>");
    const QString text = writeFileIn(dir, QStringLiteral("notes.txt"), "plain héllo\n");
    // The sides differ, so a picture with width and height exchanged would not pass the size check
    // below.
    QImage image(4, 3, QImage::Format_RGB32);
    image.fill(Qt::red);
    const QString png = dir.filePath(QStringLiteral("picture.png"));
    image.save(png);
    // The length is given because the data begins with a zero byte, at which a plain C string
    // would end.
    const QString binary = writeFileIn(dir, QStringLiteral("blob.bin"), QByteArray("\x00\x01\x02", 3));

    EXPECT_TRUE(QVInterApplicationServices::canCopyContentsOfFile(rtf));
    EXPECT_FALSE(QVInterApplicationServices::canCopyContentsOfFile(binary));
    EXPECT_FALSE(QVInterApplicationServices::canCopyContentsOfFile(dir.filePath(QStringLiteral("missing.txt"))));

    // A pasteboard of its own keeps the test off the user's clipboard. It is used for all the
    // copies below, so each one also has to replace what the one before left.
    auto pasteboard = QVPasteboard::temporaryPasteboard();
    ASSERT_TRUE(QVInterApplicationServices::copyContentsOfFile(rtf, *pasteboard));
    EXPECT_EQ(pasteboard->dataForType(QVPasteboardTypeRTF), QByteArray("{\\rtf1\\ansi Hello}"));
    // The RTF source is offered as RTF alone; as a string it would paste its markup into plain
    // text fields.
    EXPECT_FALSE(containsString(*pasteboard));

    ASSERT_TRUE(QVInterApplicationServices::copyContentsOfFile(html, *pasteboard));
    // HTML is copied as its source text, with the entity left undecoded.
    EXPECT_EQ(string(*pasteboard), QStringLiteral("<p>Hi &amp; bye</p>"));
    // The RTF of the first copy must be gone, or an application that prefers RTF would paste the
    // wrong file.
    EXPECT_FALSE(pasteboard->hasType(QVPasteboardTypeRTF));

    ASSERT_TRUE(QVInterApplicationServices::copyContentsOfFile(text, *pasteboard));
    EXPECT_EQ(string(*pasteboard), QStringLiteral("plain héllo\n"));

    ASSERT_TRUE(QVInterApplicationServices::copyContentsOfFile(png, *pasteboard));
    // Compares the decoded picture and not the bytes, since encoding it again may give a different
    // PNG.
    const QImage copied = QImage::fromData(pasteboard->dataForType(QVPasteboardTypePNG), "PNG");
    EXPECT_EQ(copied.size(), QSize(4, 3));

    EXPECT_FALSE(QVInterApplicationServices::copyContentsOfFile(binary, *pasteboard));
}

// A FIFO under the name of a document is nothing to copy: it is not opened,
// so copying neither blocks nor puts anything on the pasteboard.
TEST(InterApplicationServices, CopiesNothingFromAFifo)
{
    QTemporaryDir dir;
    auto pasteboard = QVPasteboard::temporaryPasteboard();
    // One name for each kind of copy tested above, as each kind could open the file in its own
    // way.
    for (const char *name : {"page.html", "letter.rtf", "picture.png", "notes.txt"}) {
        const QString fifo = dir.filePath(QString::fromLatin1(name));
        ASSERT_TRUE(QVTest::makeFifo(fifo));
        // Starts each round empty, so that whatever is found afterwards came from this name.
        pasteboard->clearContents();
        EXPECT_TRUE(QVTest::returnsWithoutBlockingOnFifo(
            fifo, [&] { QVInterApplicationServices::copyContentsOfFile(fifo, *pasteboard); }, 30000))
            << name;
        EXPECT_TRUE(pasteboard->types().isEmpty()) << name;
    }
}

TEST(InterApplicationServices, MailGoesToXdgEmailAsArguments)
{
    // The recorder takes the name of the real mail program, and its folder goes on the PATH for
    // the test, so the lookup by name finds it.
    Recorder mailer(QStringLiteral("xdg-email"));
    FakePrograms::PathGuard path(mailer.folder.path());
    // Quotes, a line break and a command substitution: a shell would change or run parts of this,
    // so it has to arrive unaltered as one argument.
    const QString body = QStringLiteral("Hello \"you\"\n$(touch x) it's");
    ASSERT_TRUE(QVInterApplicationServices::sendString(
        body, {QStringLiteral("a@example.com"), QStringLiteral("--attach=/etc/passwd")}, false));
    // The second recipient begins with dashes and is left out, because xdg-email would read it as
    // an option and attach a file. Using value(0) yields an empty run if none came, so the
    // comparison fails and the test does not crash.
    EXPECT_EQ(mailer.waitForRuns().value(0).arguments,
              (QStringList{QStringLiteral("--utf8"), QStringLiteral("--body"), body, QStringLiteral("a@example.com")}));

    ASSERT_TRUE(QVInterApplicationServices::sendFiles({QStringLiteral("/tmp/a b.pdf"), QStringLiteral("/tmp/c")},
                                                      {QStringLiteral("b@example.com")}, true));
    // The recorder still holds the first run, so this waits for two and looks at the second. Each
    // file gets its own --attach, and the recipient comes last.
    EXPECT_EQ(mailer.waitForRuns(2).value(1).arguments,
              (QStringList{QStringLiteral("--attach"), QStringLiteral("/tmp/a b.pdf"), QStringLiteral("--attach"),
                           QStringLiteral("/tmp/c"), QStringLiteral("b@example.com")}));
}

TEST(InterApplicationServices, MailWithoutXdgEmailBeeps)
{
    QTemporaryDir empty;
    // With an empty folder as the whole PATH, an xdg-email installed on the machine cannot be
    // found either.
    FakePrograms::EnvironmentGuard path("PATH", empty.path().toUtf8());
    BeepCounter beeps;
    EXPECT_FALSE(QVInterApplicationServices::sendString(QStringLiteral("x"), {}, false));
    EXPECT_EQ(beeps.beeps, 1);
}

TEST(InterApplicationServices, MailClientsAreTheMailtoHandlers)
{
    // The two entries run the same command and differ in the mailto type, which alone decides the
    // answer.
    DesktopFixtures::writeEntry(QStringLiteral("org.test.Mail"), QStringLiteral("true %u"),
                                QStringLiteral("MimeType=x-scheme-handler/mailto;\n"));
    DesktopFixtures::writeEntry(QStringLiteral("org.test.NotMail"), QStringLiteral("true %u"));
    EXPECT_TRUE(QVInterApplicationServices::supportsEmailClientWithBundleID(QStringLiteral("org.test.Mail")));
    EXPECT_FALSE(QVInterApplicationServices::supportsEmailClientWithBundleID(QStringLiteral("org.test.NotMail")));
    EXPECT_FALSE(QVInterApplicationServices::supportsEmailClientWithBundleID(QStringLiteral("org.test.Missing")));
}

TEST(InterApplicationServices, TerminalsGetShiftedPasteAndCopyKeys)
{
    const QString terminal = DesktopFixtures::writeEntry(QStringLiteral("org.test.Term"), QStringLiteral("true"),
                                                         QStringLiteral("Categories=TerminalEmulator;\n"));
    QVRunningApplication::Properties properties;
    properties.processIdentifier = 999999;
    // The entry at this path carries the TerminalEmulator category; no terminal has to be running
    // for the test.
    properties.bundlePath = terminal;
    const auto process = std::make_shared<QVProcess>(std::make_shared<QVRunningApplication>(properties, false));
    // In a terminal plain Control-C interrupts the program and Control-V is passed on as a control
    // character, so both need Shift as well.
    EXPECT_EQ(QVInterApplicationServices::pasteKey(process).second, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(QVInterApplicationServices::copyKey(process).second, Qt::ControlModifier | Qt::ShiftModifier);
    // Without a known process the ordinary shortcut is used, also when the primary selection holds
    // the text.
    EXPECT_EQ(QVInterApplicationServices::pasteKey(nullptr).second, Qt::ControlModifier);
    // With the text in the primary selection too: Shift-Insert, which every
    // terminal takes, xterm included.
    const std::pair<int, Qt::KeyboardModifiers> shiftInsert{QVKeyCode::Help, Qt::ShiftModifier};
    EXPECT_EQ(QVInterApplicationServices::pasteKey(process, true), shiftInsert);
    EXPECT_EQ(QVInterApplicationServices::pasteKey(nullptr, true).second, Qt::ControlModifier);
}

TEST(InterApplicationServices, KnowsTerminalsByTheirWindowClasses)
{
    // Upper and lower case, a reversed domain name and a suffix such as -256color all have to be
    // recognised.
    for (const char *windowClass : {"XTerm", "xterm", "UXTerm", "URxvt", "Gnome-terminal", "konsole", "Alacritty",
                                    "kitty", "org.wezfurlong.wezterm", "st-256color", "xfce4-terminal"})
        EXPECT_TRUE(QVTerminalServices::isTerminalWindowClass(QString::fromLatin1(windowClass))) << windowClass;
    // Looking for the word terminal anywhere in the class would wrongly accept terminal-notes. An
    // empty class is no terminal either.
    for (const char *windowClass : {"", "firefox", "Navigator", "terminal-notes", "zinnor_paste_target"})
        EXPECT_FALSE(QVTerminalServices::isTerminalWindowClass(QString::fromLatin1(windowClass))) << windowClass;
}

TEST(InterApplicationServices, TheFocusIsOnATerminalWhenItsProgramsEntryIsOne)
{
    REQUIRE_X11_DISPLAY();
    {
        // This window is closed at the end of the block, so the second one, opened after the entry
        // is written, is the one that has the focus.
        PasteTarget target;
        ASSERT_TRUE(target.waitUntilReady());
        EXPECT_FALSE(QVInterApplicationServices::keyboardFocusIsOnTerminal());
    }
    // The same program, now installed as a terminal emulator.
    const QString entry = DesktopFixtures::writeEntry(QStringLiteral("org.test.PasteTerminal"),
                                                      QStringLiteral("\"%1\"").arg(QVTest::pasteTargetProgram()),
                                                      QStringLiteral("Categories=System;TerminalEmulator;\n"));
    // Without this, later tests would take the paste target for a terminal and send it other keys.
    // The file goes first and the cache after it, so that the next lookup reads the folder without
    // the entry. Declared before the window, the guard runs after the window is closed.
    const auto removeEntry = qScopeGuard([&] {
        QFile::remove(entry);
        QVDesktopApplications::invalidateCache();
    });
    PasteTarget target;
    ASSERT_TRUE(target.waitUntilReady());
    EXPECT_TRUE(QVInterApplicationServices::keyboardFocusIsOnTerminal());
}

TEST(InterApplicationServices, TypesShortTextsAsKeysAndLeavesTheClipboardAlone)
{
    REQUIRE_X11_DISPLAY();
    PasteTarget target;
    ASSERT_TRUE(target.waitUntilReady());
    QClipboard *clipboard = QGuiApplication::clipboard();
    clipboard->setText(QStringLiteral("original"));
    QVPasteboard &general = QVPasteboard::generalPasteboard();
    // Read after the test's own setText, which counts as a change too.
    const qint64 changes = general.changeCount();

    // Characters of the keyboard, and others that spare keys type: accents,
    // emoji alone, with a skin tone, joined into one, and a snippet of the
    // longest length typed.
    const QString longest = QStringLiteral("Keys: 😀 ☕ café, naïve, déjà vu!!");
    // The limit counts code points, not UTF-16 units: 😀 is one code point but two units, so size()
    // on the string would give too much.
    ASSERT_EQ(longest.toUcs4().size(), QVInterApplicationServices::maximumTypedLength);
    const QString texts[] = {QStringLiteral("héllo"), QStringLiteral("😀"), QStringLiteral("👍🏽"),
                             QStringLiteral("👩‍💻"), QStringLiteral("¯\\_(ツ)_/¯"), longest};
    // The field keeps what was typed before, so each check compares the sum of all texts so far.
    QString typed;
    for (const QString &text : texts) {
        ASSERT_TRUE(QVInterApplicationServices::pasteInFrontmostApplication(text));
        // An unchanged count proves that the text did not pass through the clipboard, not even for
        // a moment.
        EXPECT_EQ(general.changeCount(), changes) << "pasted: " << text.toStdString();
        typed += text;
        // The field reports a backslash doubled.
        EXPECT_TRUE(target.waitForText(QString(typed).replace(u'\\', QStringLiteral("\\\\"))))
            << target.lines().join(u'|').toStdString();
    }
    EXPECT_EQ(clipboard->text(), QStringLiteral("original"));

    // One character more, or a line break: pasted.
    for (const QString &text : {QStringLiteral("Keys: 😀 ☕ café, naïve and déjà vu"), QStringLiteral("two\nlines")}) {
        ASSERT_TRUE(QVInterApplicationServices::pasteInFrontmostApplication(text));
        EXPECT_EQ(clipboard->text(), text);
        // Waiting here also keeps the rounds apart: the next paste begins with the user's text
        // back in place.
        EXPECT_TRUE(QVTest::waitUntil([&] { return clipboard->text() == QLatin1String("original"); }));
    }
}

TEST(InterApplicationServices, TextsArriveInATerminalAsThemselves)
{
    REQUIRE_X11_DISPLAY();
    ASSERT_FALSE(QStandardPaths::findExecutable(QStringLiteral("xterm")).isEmpty())
        << "xterm is not installed (scripts/install-deps)";
    TerminalWindow terminal;
    ASSERT_TRUE(terminal.waitUntilFocused()) << terminal.received().toStdString();
    EXPECT_TRUE(QVInterApplicationServices::keyboardFocusIsOnTerminal());
    QClipboard *clipboard = QGuiApplication::clipboard();
    clipboard->setText(QStringLiteral("original"));
    // The clipboard and the primary selection get different texts, so the last check can tell
    // whether each got its own back. Pasting with Shift-Insert uses the primary selection as well.
    clipboard->setText(QStringLiteral("chosen"), QClipboard::Selection);

    // Emoji and a short snippet are typed; a long snippet is pasted, with
    // Shift-Insert, as Control-V would arrive as a control character.
    const QString texts[] = {QStringLiteral("😀"), QStringLiteral("👩‍💻"), QStringLiteral("¯\\_(ツ)_/¯ echo ok"),
                             QStringLiteral("for f in *.txt; do wc -l \"$f\"; done # déjà vu ☕")};
    ASSERT_GT(texts[3].size(), QVInterApplicationServices::maximumTypedLength);
    // Compared as bytes, since a wrong key may arrive as a control character; the hex dump makes
    // such bytes visible in the message.
    QByteArray expected;
    for (const QString &text : texts) {
        ASSERT_TRUE(QVInterApplicationServices::pasteInFrontmostApplication(text));
        expected += text.toUtf8();
        EXPECT_TRUE(QVTest::waitUntil([&] { return terminal.received() == expected; }))
            << "received: " << terminal.received().toHex(' ').toStdString()
            << "\nexpected: " << expected.toHex(' ').toStdString();
    }

    // Shift still held from Shift+Return: the keys wait until it is let go.
    const auto xdotool = [](const char *action) {
        return X11TestDisplay::run(QStringLiteral("xdotool"), {QString::fromLatin1(action), QStringLiteral("shift")});
    };
    ASSERT_EQ(xdotool("keydown"), 0);
    // Lets go of Shift also when an assertion ends the test early. The key would otherwise stay
    // down on the display for the tests that follow.
    const auto letGo = qScopeGuard([&] { xdotool("keyup"); });
    // The user lets go once the keys were due and typing waits for Shift.
    std::promise<void> waiting;
    std::future<void> typingWaits = waiting.get_future();
    QVKeySynthesizer::setModifierWaitObserver([&waiting] { waiting.set_value(); });
    // The observer refers to the promise on this stack. The guard is declared after the promise
    // and so removes the observer before the promise is gone.
    const auto noObserver = qScopeGuard([] { QVKeySynthesizer::setModifierWaitObserver({}); });
    // A second thread plays the user, because this one is busy with the paste and the wait for its
    // result.
    std::thread user([&] {
        // The limit lets the thread end even if typing never waits for Shift, so that the join
        // below returns.
        if (typingWaits.wait_for(std::chrono::minutes(1)) == std::future_status::ready)
            xdotool("keyup");
    });
    // Typed with Shift still down, this would arrive in capitals.
    ASSERT_TRUE(QVInterApplicationServices::pasteInFrontmostApplication(QStringLiteral("not shouted")));
    expected += "not shouted";
    EXPECT_TRUE(QVTest::waitUntil([&] { return terminal.received() == expected; }))
        << "received: " << terminal.received().toStdString();
    // The thread uses the future and the lambda of this test, so it must end before they do.
    user.join();

    // The user's clipboard and selection come back.
    EXPECT_TRUE(QVTest::waitUntil([&] {
        return clipboard->text() == QLatin1String("original")
            && clipboard->text(QClipboard::Selection) == QLatin1String("chosen");
    }));
}

TEST(InterApplicationServices, PastesIntoTheFocusedWindowAndRestoresTheClipboard)
{
    REQUIRE_X11_DISPLAY();
    PasteTarget target;
    ASSERT_TRUE(target.waitUntilReady());
    QClipboard *clipboard = QGuiApplication::clipboard();
    clipboard->setText(QStringLiteral("original"));

    // Too long to be typed as keys.
    const QString text = QStringLiteral("héllo, a text that is pasted, not typed");
    ASSERT_GT(text.size(), QVInterApplicationServices::maximumTypedLength);
    ASSERT_TRUE(QVInterApplicationServices::pasteInFrontmostApplication(text));
    // Read directly after the paste, while the pasted text is still on the clipboard. The two
    // marker types let clipboard managers tell it from something the user copied.
    const QStringList types = QVPasteboard::generalPasteboard().types();
    EXPECT_TRUE(types.contains(QVPasteboardTypeTransient));
    EXPECT_TRUE(types.contains(QVPasteboardTypeAutoGenerated));
    EXPECT_EQ(clipboard->text(), text);

    EXPECT_TRUE(target.waitForText(text)) << target.lines().join(u'|').toStdString();
    EXPECT_TRUE(QVTest::waitUntil([&] { return clipboard->text() == QLatin1String("original"); }));
    // The markers belong to the pasted text and must not stick to the user's own contents once
    // these are back.
    EXPECT_FALSE(QVPasteboard::generalPasteboard().types().contains(QVPasteboardTypeTransient));
}

TEST(InterApplicationServices, PastesInQuickSuccessionStillRestoreTheUsersClipboard)
{
    REQUIRE_X11_DISPLAY();
    PasteTarget target;
    ASSERT_TRUE(target.waitUntilReady());
    QClipboard *clipboard = QGuiApplication::clipboard();
    clipboard->setText(QStringLiteral("original"));
    QVUserDefaults &defaults = QVUserDefaults::standardUserDefaults();
    // The delay is a stored setting of the whole process; left in place it would slow or upset
    // other tests.
    const auto forget = qScopeGuard([&] { defaults.removeObjectForKey(QStringLiteral("ClipboardRestorationDelay")); });

    // The second paste comes once the target has taken the first text and
    // while the first restoration still waits. A busy machine may keep the
    // target longer than that wait: the pair is then pasted again with a
    // longer one.
    // Texts too long to be typed as keys.
    const QString one = QStringLiteral("one: the first of two pasted texts; ");
    const QString two = QStringLiteral("two: the second of two pasted texts; ");
    QString typed;
    // Becomes true when a second paste is made while the first text is still on the clipboard, the
    // one situation this test is about.
    bool overlapped = false;
    // Tries waits of 0.5, 1, 2, 4, 8 and 16 seconds at most and stops after the first round that
    // overlapped.
    for (double wait = 0.5; !overlapped && wait <= 16; wait *= 2) {
        defaults.setDouble(wait, QStringLiteral("ClipboardRestorationDelay"));
        ASSERT_TRUE(QVInterApplicationServices::pasteInFrontmostApplication(one));
        typed += one;
        ASSERT_TRUE(target.waitForText(typed)) << target.lines().join(u'|').toStdString();
        // If the original is already back, the first restoration has run and this round proves
        // nothing about overlapping.
        overlapped = clipboard->text() == one;
        double pasteDelay = 0;
        // At this point the clipboard may hold the first pasted text. Remembering that as the
        // user's contents would later bring back "one" in place of "original".
        ASSERT_TRUE(QVInterApplicationServices::pasteInFrontmostApplication(two, &pasteDelay));
        // Due after every restoration the pastes have asked for.
        QTimer past;
        past.setSingleShot(true);
        // Seconds turned into whole milliseconds, rounded up, plus one. With a paste delay of 0.15
        // and a wait of 0.5 that is about 651.
        past.start(int(std::ceil((pasteDelay + wait) * 1000)) + 1);
        typed += two;
        EXPECT_TRUE(target.waitForText(typed)) << target.lines().join(u'|').toStdString();
        EXPECT_TRUE(QVTest::waitUntil([&] { return clipboard->text() == QLatin1String("original"); }));
        ASSERT_TRUE(QVTest::waitUntil([&] { return !past.isActive(); }));
        // Looks again once the timer has run out: the original seen above could still have been
        // overwritten by a late restoration.
        EXPECT_EQ(clipboard->text(), QStringLiteral("original"));
    }
    EXPECT_TRUE(overlapped) << "the first restoration never waited for the second paste";
}

TEST(InterApplicationServices, CopiesTheSelectionAndLeavesTheClipboardAlone)
{
    REQUIRE_X11_DISPLAY();
    PasteTarget target(QStringLiteral("selected words"));
    ASSERT_TRUE(target.waitUntilReady());
    QClipboard *clipboard = QGuiApplication::clipboard();
    clipboard->setText(QStringLiteral("original"));
    int announced = 0;
    qint64 changeCountWhenAnnounced = -1;
    // The connection ends with this object. It is declared after the counters that the lambda
    // refers to, so it is destroyed before them.
    QObject context;
    QObject::connect(&QVInterApplicationServices::announcements(),
                     &QVInterApplicationServicesAnnouncements::transientDataWillBeWrittenToPasteboard, &context, [&] {
                         ++announced;
                         changeCountWhenAnnounced = QVPasteboard::generalPasteboard().changeCount();
                     });
    const qint64 changeCountBefore = QVPasteboard::generalPasteboard().changeCount();

    // Without a handler the call waits for the copy and returns it on a pasteboard of its own,
    // which stays readable after the clipboard has been restored.
    const std::shared_ptr<QVPasteboard> copied = QVInterApplicationServices::triggerCopyInProcess(nullptr);
    ASSERT_TRUE(copied);
    EXPECT_EQ(string(*copied), QStringLiteral("selected words"));
    EXPECT_EQ(announced, 1);
    // Told before the copy reached the clipboard.
    EXPECT_EQ(changeCountWhenAnnounced, changeCountBefore);
    EXPECT_TRUE(QVTest::waitUntil([&] { return clipboard->text() == QLatin1String("original"); }));

    // With a handler, later; and nothing when the application copies nothing.
    std::shared_ptr<QVPasteboard> handed;
    // Kept apart from the result, as a handler that was given a null pasteboard has been called
    // all the same.
    bool called = false;
    // With a handler the return value is null at once and does not mean failure; the result comes
    // through the handler. The lambda refers to locals, so the test has to wait for it before it
    // ends.
    EXPECT_EQ(QVInterApplicationServices::triggerCopyInProcess(nullptr,
                                                               [&](std::shared_ptr<QVPasteboard> result) {
                                                                   handed = std::move(result);
                                                                   called = true;
                                                               }),
              nullptr);
    ASSERT_TRUE(QVTest::waitUntil([&] { return called; }));
    ASSERT_TRUE(handed);
    EXPECT_EQ(string(*handed), QStringLiteral("selected words"));
}

TEST(InterApplicationServices, CopyFromAnApplicationThatCopiesNothingGivesNothing)
{
    REQUIRE_X11_DISPLAY();
    // Made without a selection, so the copy shortcut has nothing to put on the clipboard.
    PasteTarget target;
    ASSERT_TRUE(target.waitUntilReady());
    QGuiApplication::clipboard()->setText(QStringLiteral("original"));
    const qint64 before = QVPasteboard::generalPasteboard().changeCount();
    EXPECT_EQ(QVInterApplicationServices::triggerCopyInProcess(nullptr), nullptr);
    // The count shows that the clipboard was not cleared and refilled on the way, which equal text
    // alone would not tell.
    EXPECT_EQ(QVPasteboard::generalPasteboard().changeCount(), before);
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("original"));
}

TEST(InterApplicationServices, PasteDelayIsTheLargerOfTheTableAndTheSetting)
{
    QVUserDefaults &defaults = QVUserDefaults::standardUserDefaults();
    // Starts without a stored value, so that the first result is the one from the table.
    defaults.removeObjectForKey(QStringLiteral("DelayUntilPasteInFrontProcess"));
    EXPECT_DOUBLE_EQ(QVInterApplicationServices::hideAndPaste(), 0.15);
    defaults.setDouble(1, QStringLiteral("DelayUntilPasteInFrontProcess"));
    // The larger of 0.15 and 1 wins.
    EXPECT_DOUBLE_EQ(QVInterApplicationServices::hideAndPaste(), 1.0);
    // Removed again, or later pastes in this process would wait a whole second.
    defaults.removeObjectForKey(QStringLiteral("DelayUntilPasteInFrontProcess"));
}

TEST(WithoutX11, KeysCannotBeTypedIntoOtherApplications)
{
    QList<QVAlertRequest> alerts;
    // The presenter answers in place of a dialog and refers to the local list, so it has to be
    // taken off before the list goes.
    QVSetAlertPresenter([&](const QVAlertRequest &request) {
        alerts.append(request);
        return 0;
    });
    EXPECT_FALSE(QVIsAccessibilityTrusted());
    EXPECT_FALSE(QVInterApplicationServices::postKeyCode(QVKeyCode::V, Qt::ControlModifier, nullptr));
    // Null here means that no copy could be asked for, and it comes back directly although no
    // handler was given.
    EXPECT_EQ(QVInterApplicationServices::triggerCopyInProcess(nullptr), nullptr);
    QVSetAlertPresenter(nullptr);
    // An assertion and not an expectation, since the next line reads the first element.
    ASSERT_EQ(alerts.size(), 2);
    EXPECT_EQ(alerts[0].messageText, QStringLiteral("Zinnor cannot type into other applications"));
}

} // namespace zinnor

// The clipboard read from the background: which of the offered types are
// read, and how a selection's pipes are read when the offering program
// writes little, too much, without end, or is overtaken by a newer
// selection, or writes from the main thread itself (a copy made in Zinnor). The offering program is played by the test: the request it
// gets writes into the pipe (or keeps its write end to write later).
#include "QVBackgroundClipboard.h"

#include "TestSupport.h"

#include <QSignalSpy>
#include <QSocketNotifier>

#include <gtest/gtest.h>

#include <csignal>
#include <thread>

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

namespace zinnor {

namespace {

using Chosen = QVBackgroundClipboard::ChosenType;

// An offering program: the bytes of each type, written at once and closed.
struct Offer
{
    QHash<QString, QByteArray> data;
    QStringList asked;

    QVBackgroundClipboard::Request request()
    {
        return [this](const QString &type, int fd) {
            asked << type;
            const QByteArray bytes = data.value(type);
            return ::write(fd, bytes.constData(), size_t(bytes.size())) == bytes.size();
        };
    }
};

// A write end kept by the test, as a program that has not finished writing.
struct KeptWriteEnd
{
    int fd = -1;
    std::unique_ptr<QSocketNotifier> endless;
    ~KeptWriteEnd()
    {
        endless.reset();
        if (fd >= 0)
            ::close(fd);
    }
    // Whether the reader has closed its end.
    bool readerGone() const
    {
        pollfd poll{fd, POLLOUT, 0};
        return ::poll(&poll, 1, 0) == 1 && (poll.revents & POLLERR);
    }
    // Writes whenever the pipe has room, never closing.
    void writeWithoutEnd()
    {
        ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) | O_NONBLOCK);
        endless = std::make_unique<QSocketNotifier>(fd, QSocketNotifier::Write);
        QObject::connect(endless.get(), &QSocketNotifier::activated, endless.get(), [this] {
            const QByteArray chunk(4096, 'x');
            if (::write(fd, chunk.constData(), size_t(chunk.size())) < 0 && errno != EAGAIN)
                endless->setEnabled(false);
        });
    }
};

class BackgroundClipboard : public ::testing::Test
{
protected:
    BackgroundClipboard()
        : m_clipboard(QVBackgroundClipboard::Limits{.selectionBytes = 100 * 1024, .types = 8})
        , m_changes(&m_clipboard, &QVBackgroundClipboard::changed)
    {
        // A program writing into a pipe whose reader has gone gets an error.
        ::signal(SIGPIPE, SIG_IGN);
        // A selection before watching begins is not read.
        bool asked = false;
        m_clipboard.takeSelection({QStringLiteral("text/plain")}, [&](const QString &, int) { return asked = true; });
        EXPECT_FALSE(asked);
        EXPECT_FALSE(m_clipboard.isReading());
        m_clipboard.beginWatching();
    }

    bool waitUntilReadEnds()
    {
        return QVTest::waitUntil([&] { return !m_clipboard.isReading(); });
    }

    QVBackgroundClipboard m_clipboard;
    QSignalSpy m_changes;
};

} // namespace

TEST(BackgroundClipboardTypes, ChoosesTheTypesWorthKeeping)
{
    const struct
    {
        const char *name;
        QStringList offered;
        QList<Chosen> chosen;
    } cases[] = {
        {"a text of a command-line copy: UTF-8 text once, no X11 names",
         {"text/plain", "text/plain;charset=utf-8", "TEXT", "STRING", "UTF8_STRING"},
         {{"text/plain;charset=utf-8", "text/plain"}}},
        {"plain text alone",
         {"UTF8_STRING", "text/plain"},
         {{"text/plain", "text/plain"}}},
        {"another charset is not read as text",
         {"text/plain;charset=iso-8859-1", "text/html"},
         {{"text/html", "text/html"}}},
        {"a spelling of UTF-8 of another program",
         {"text/plain; charset=UTF-8", "text/uri-list"},
         {{"text/plain; charset=UTF-8", "text/plain"}, {"text/uri-list", "text/uri-list"}}},
        {"a browser's image with its markup, Qt's image left out",
         {"image/png", "application/x-qt-image", "text/html"},
         {{"image/png", "image/png"}, {"text/html", "text/html"}}},
        {"the password manager's hint is read, to keep its secret out",
         {"x-kde-passwordManagerHint", "text/plain;charset=utf-8"},
         {{"x-kde-passwordManagerHint", "x-kde-passwordManagerHint"}, {"text/plain;charset=utf-8", "text/plain"}}},
        {"repeats and an overlong name",
         {"text/html", "text/html", QStringLiteral("application/x-") + QString(300, u'a')},
         {{"text/html", "text/html"}}},
        {"nothing worth reading", {"TARGETS", "SAVE_TARGETS", ""}, {}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(QVBackgroundClipboard::chosenTypes(c.offered, 8), c.chosen);
    }
    // At most the limit, the first ones offered.
    EXPECT_EQ(QVBackgroundClipboard::chosenTypes({"a/1", "b/2", "c/3"}, 2),
              (QList<Chosen>{{"a/1", "a/1"}, {"b/2", "b/2"}}));
}

TEST_F(BackgroundClipboard, ReadsTheChosenTypesOfANewSelection)
{
    Offer offer;
    offer.data = {{"text/plain;charset=utf-8", "probe-4711"}, {"text/html", "<b>probe-4711</b>"}, {"image/png", ""}};
    const qint64 before = m_clipboard.pasteboard().changeCount();
    m_clipboard.takeSelection({"text/plain;charset=utf-8", "UTF8_STRING", "text/html", "image/png"}, offer.request());

    ASSERT_TRUE(m_changes.wait());
    EXPECT_EQ(offer.asked, (QStringList{"text/plain;charset=utf-8", "text/html", "image/png"}));
    EXPECT_EQ(m_clipboard.pasteboard().snapshot(),
              (QVPasteboardSnapshot{{"text/plain", "probe-4711"}, {"text/html", "<b>probe-4711</b>"}, {"image/png", ""}}));
    EXPECT_EQ(string(m_clipboard.pasteboard()), QStringLiteral("probe-4711"));
    EXPECT_GT(m_clipboard.pasteboard().changeCount(), before);
    EXPECT_EQ(m_changes.size(), 1);
}

TEST_F(BackgroundClipboard, AnEmptyClipboardIsAChangeToNothing)
{
    Offer offer;
    offer.data = {{"text/plain", "earlier"}};
    m_clipboard.takeSelection({"text/plain"}, offer.request());
    ASSERT_TRUE(m_changes.wait());

    m_clipboard.takeSelection({}, {});
    ASSERT_TRUE(m_changes.size() == 2 || m_changes.wait());
    EXPECT_TRUE(m_clipboard.pasteboard().snapshot().isEmpty());
}

TEST_F(BackgroundClipboard, ASelectionLargerThanTheLimitGivesNoChange)
{
    Offer offer;
    // Each type within the limit, both together beyond it.
    offer.data = {{"text/plain", QByteArray(60 * 1024, 'a')}, {"text/html", QByteArray(60 * 1024, 'b')}};
    m_clipboard.takeSelection({"text/plain", "text/html"}, [&](const QString &type, int fd) {
        // Written as the reader reads: more than the pipe holds at once.
        const QByteArray bytes = offer.data.value(type);
        const int kept = ::dup(fd);
        std::thread([kept, bytes] {
            (void)!::write(kept, bytes.constData(), size_t(bytes.size()));
            ::close(kept);
        }).detach();
        return true;
    });
    ASSERT_TRUE(waitUntilReadEnds());
    EXPECT_EQ(m_changes.size(), 0);
    EXPECT_TRUE(m_clipboard.pasteboard().snapshot().isEmpty());
}

TEST_F(BackgroundClipboard, APipeThatNeverClosesEndsAtTheLimit)
{
    KeptWriteEnd writer;
    m_clipboard.takeSelection({"text/plain"}, [&](const QString &, int fd) {
        writer.fd = ::dup(fd);
        writer.writeWithoutEnd();
        return true;
    });
    ASSERT_TRUE(waitUntilReadEnds());
    EXPECT_TRUE(QVTest::waitUntil([&] { return writer.readerGone(); }));
    EXPECT_EQ(m_changes.size(), 0);
}

TEST_F(BackgroundClipboard, ASelectionReplacedBeforeItsReadEndsIsDropped)
{
    KeptWriteEnd unfinished;
    m_clipboard.takeSelection({"text/plain"}, [&](const QString &, int fd) {
        unfinished.fd = ::dup(fd);
        return ::write(fd, "older, half", 11) == 11;
    });
    ASSERT_TRUE(m_clipboard.isReading());

    Offer newer;
    newer.data = {{"text/plain", "newer"}};
    m_clipboard.takeSelection({"text/plain"}, newer.request());
    EXPECT_TRUE(QVTest::waitUntil([&] { return unfinished.readerGone(); }))
        << "the replaced selection's pipe is still read";

    ASSERT_TRUE(QVTest::waitUntil([&] { return !m_changes.isEmpty(); }));
    EXPECT_EQ(m_clipboard.pasteboard().snapshot(), (QVPasteboardSnapshot{{"text/plain", "newer"}}));
    EXPECT_EQ(m_changes.size(), 1);
}

TEST_F(BackgroundClipboard, ARequestThatCannotBeSentEndsTheRead)
{
    m_clipboard.takeSelection({"text/plain"}, [](const QString &, int) { return false; });
    EXPECT_FALSE(m_clipboard.isReading());
    EXPECT_EQ(m_changes.size(), 0);
}

TEST_F(BackgroundClipboard, ContentThisProcessWritesOnItsMainThreadIsReadWhole)
{
    // More than a pipe holds, written in one blocking write on the main
    // thread once the request is out, as this process's clipboard writes
    // its own content when the compositor passes the request on.
    const QByteArray large(90 * 1024, 'z');
    m_clipboard.takeSelection({"text/plain"}, [&](const QString &, int fd) {
        QMetaObject::invokeMethod(
            &m_clipboard,
            [&large, kept = ::dup(fd)] {
                (void)!::write(kept, large.constData(), size_t(large.size()));
                ::close(kept);
            },
            Qt::QueuedConnection);
        return true;
    });
    ASSERT_TRUE(QVTest::waitUntil([&] { return !m_changes.isEmpty(); }));
    EXPECT_EQ(m_clipboard.pasteboard().dataForType(QStringLiteral("text/plain")), large);

    // Beyond the limit, the writer is stopped short and goes on.
    const QByteArray larger(300 * 1024, 'z');
    bool written = false;
    m_clipboard.takeSelection({"text/plain"}, [&](const QString &, int fd) {
        QMetaObject::invokeMethod(
            &m_clipboard,
            [&, kept = ::dup(fd)] {
                (void)!::write(kept, larger.constData(), size_t(larger.size()));
                ::close(kept);
                written = true;
            },
            Qt::QueuedConnection);
        return true;
    });
    ASSERT_TRUE(QVTest::waitUntil([&] { return written && !m_clipboard.isReading(); }));
    EXPECT_EQ(m_changes.size(), 1);
}

} // namespace zinnor

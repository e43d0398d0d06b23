// The main window's selection from outside: scripts and the clipboard set it,
// drags and drops onto the window send to the selected item or replace it,
// and other programs send text and files to Zinnor. Against a real window on
// the offscreen platform, a window manager that records what it is asked and
// selected items that record what is sent to them.
#include "QVFileOperationManager.h"
#include "QVPasteboard.h"
#include "QVPasteboardType.h"
#include "QVPropertyList.h"
#include "QVUserDefaults.h"
#include "QVZRDropTarget.h"
#include "QVZRInputAreaView.h"
#include "QVZRItem.h"
#include "QVZRItemListTableView.h"
#include "QVZRItemListViewController.h"
#include "QVZRMainItemListManager.h"
#include "QVZRMainWindowController.h"
#include "QVZRPlainItemStore.h"
#include "QVZRSelectionExchange.h"
#include "QVZRStringItemReceivedViaInstantSend.h"
#include "QVZRWindow.h"
#include "QVZRWindowManager.h"
#include "TestSupport.h"

#include <QApplication>
#include <QDir>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFile>
#include <QMimeData>
#include <QTemporaryDir>
#include <QUrl>
#include <gtest/gtest.h>

namespace zinnor {

namespace {

// The tests expect this bit in the launch options of whatever reaches a target by a drop or from
// the clipboard. With no key held it is the whole value; with keys held it is combined with what
// launchOptionsForModifierFlags() gives for them.
constexpr QVZRLaunchOptions transientSource = 0x8000;

// What was sent to a target: the argument and the launch options.
struct Sent
{
    // Only the name of the receiving item is kept, so targets that a test wants to tell apart need
    // different names.
    QString target;
    // Sharing ownership keeps the argument alive after the drop target has let go of it, so a test
    // can still examine it when the drag is over.
    std::shared_ptr<QVZRItem> argument;
    QVZRLaunchOptions options = 0;
};

// A selected item that records what is dropped on it; with a path it stands
// for that file or folder.
class TargetItem : public QVZRItem
{
public:
    QString name;
    QString itemPath;
    // Borrowed from the fixture and used without a check when something is sent, so it must be set
    // before the item is put in a list; target() does that.
    QList<Sent> *sent = nullptr;

    QString displayName() const override { return name; }
    QString path() const override { return itemPath; }
    // An item without path has to give an empty list, not a list holding one empty string, or it
    // would look like an item with one file.
    QStringList paths() const override { return itemPath.isEmpty() ? QStringList() : QStringList{itemPath}; }
    // The title carries the modifiers as a plain number, so comparing it shows both that this item
    // was asked and which keys were passed on. With Alt held, dragging dragged.txt over Target
    // gives "Send dragged.txt to Target (134217728)".
    QString sendToActionNameForSourceItem(const std::shared_ptr<QVZRItem> &source,
                                          Qt::KeyboardModifiers modifiers) const override
    {
        return QStringLiteral("Send %1 to %2 (%3)").arg(source->displayName(), name).arg(int(modifiers));
    }
    // Nothing is opened: the call is added to the shared record and reported as done. The display
    // context and the list for resulting items are ignored.
    QVZRActionResponse openInDisplayContext(const QVZRDisplayContext *, const std::shared_ptr<QVZRItem> &argument,
                                            QVZRLaunchOptions options, QVZRItemList *) override
    {
        sent->append({name, argument, options});
        return QVZRActionResponseDone;
    }
};

// Both overrides leave out the base class, so requests to show or hide are counted and have no
// other effect.
class ShowHideCountingWindowManager : public QVZRWindowManager
{
public:
    int shown = 0;
    int hidden = 0;
    void showZinnorWindow() override { ++shown; }
    void hideZinnorApplication() override { ++hidden; }
};

// Each test gets a new window, controller and record. Input comes in through m_held and
// m_desktopEntry, which the controller reads through lambdas, and results are read from m_sent,
// the counters, the item list and the dragging title.
class SelectionFromOutside : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // A fatal failure in SetUp() skips the test body but still runs TearDown(), which
        // therefore has to cope with a window that was not made.
        ASSERT_TRUE(m_folder.isValid());
        // Text items look up their enabled state in the configuration.
        if (!QVZRItemStore::hasSharedStore()) {
            // A store may already be shared in this process. Only one installed here is noted in
            // m_ownStore and removed again, so a store set by others stays in place.
            QVZRItemStore::setSharedStore(std::make_shared<QVZRPlainItemStore>());
            m_ownStore = true;
        }
        // The counting manager goes in before the window is made and comes out after the window is
        // gone, so it is the shared one for the window's whole life.
        m_manager = std::make_shared<ShowHideCountingWindowManager>();
        QVZRWindowManager::setSharedInstance(m_manager);
        QVZRMainWindowController::Environment environment;
        // The lambda reads m_held at each call, so a test changes the held keys just by assigning
        // the member, even between two steps of one drag. It captures the fixture, which must
        // outlive whatever can call it.
        environment.heldModifiers = [this] { return m_held; };
        environment.keyRepeatDelay = [] { return 0.3; };
        environment.screenLocked = [] { return false; };
        // This has to precede the creation of the window, whose delegate must already be a
        // QVZRMainWindowController when it is cast below.
        QVZRMainWindowController::install({}, environment);
        m_window = std::make_unique<QVZRWindow>();
        m_controller = dynamic_cast<QVZRMainWindowController *>(m_window->delegate());
        ASSERT_TRUE(m_controller);
        // The counters replace a real sound and a real dialog. The desktop entry path is read at
        // each call, so setting m_desktopEntry later in a test still takes effect.
        QVZRMainWindowController::SelectionEnvironment selectionEnvironment;
        selectionEnvironment.beep = [this] { ++m_beeps; };
        selectionEnvironment.sendToDesktopEntryPath = [this] { return m_desktopEntry; };
        selectionEnvironment.showSendToInstallationAlert = [this] { ++m_alerts; };
        m_controller->setSelectionEnvironment(selectionEnvironment);
        // The width decides which part of the window a drag is over. At 600, the right quarter
        // starts at x = 450.
        m_window->resize(600, 80);
    }

    void TearDown() override
    {
        // The window goes first, while the manager and the members its lambdas use still exist.
        // The factory is cleared next, so that a window made later does not get a controller tied
        // to this destroyed fixture.
        m_window.reset();
        QVZRWindowDelegate::setFactory(nullptr);
        QVZRWindowManager::setSharedInstance(nullptr);
        // User defaults outlive the fixture, so a value left under this key would change how the
        // next test behaves.
        QVUserDefaults::standardUserDefaults().removeObjectForKey(QStringLiteral("SelectFileOperationAutomatically"));
        if (m_ownStore)
            QVZRItemStore::setSharedStore(nullptr);
    }

    // The list as the window's controller keeps it (every form of setting it).
    QVZRItemListManager &list() const { return m_controller->mainItemListManager(); }

    // All targets of a test write to the same m_sent, so its order is the order of sending,
    // whichever item received it.
    std::shared_ptr<TargetItem> target(const QString &name, const QString &path = QString())
    {
        auto item = QVZRItem::create<TargetItem>(nullptr, QStringLiteral("target:") + name);
        item->name = name;
        item->itemPath = path;
        item->sent = &m_sent;
        return item;
    }

    // Selects a target alone: a folder, a file or an item without path.
    void selectTarget(const QString &path = QString())
    {
        // The second argument is the index of the selected row; an empty list is set with -1
        // instead.
        list().setItemListContent({target(QStringLiteral("Target"), path)}, 0);
    }

    // Opening for writing creates an empty file, which is closed when the QFile goes out of scope.
    // The check is an EXPECT because gtest's ASSERT macros cannot be used in a function that
    // returns a value.
    QString makeFile(const QString &name)
    {
        const QString path = m_folder.filePath(name);
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        return path;
    }

    // The caller owns the result and must keep it for the whole drag, since info() only stores its
    // address.
    static std::unique_ptr<QMimeData> fileDrag(const QStringList &paths)
    {
        auto data = std::make_unique<QMimeData>();
        QList<QUrl> urls;
        for (const QString &path : paths)
            urls.append(QUrl::fromLocalFile(path));
        data->setUrls(urls);
        return data;
    }

    // Describes a drag at a fraction of the window's width. The default of 0.25 gives x = 150 at a
    // width of 600, well left of the right quarter, so position alone does not turn a send into a
    // selection. The mime data is borrowed and must outlive the result.
    QVZRDraggingInfo info(const QMimeData &data, double xFraction = 0.25) const
    {
        QVZRDraggingInfo info;
        info.mimeData = &data;
        info.locationInWindow = QPointF(xFraction * m_window->width(), 20);
        return info;
    }

    // An empty title means that the window is not announcing any drop.
    QString draggingTitle() const { return m_window->inputAreaView()->draggingTitle(); }

    QTemporaryDir m_folder;
    // Default flags are empty, so no key is held until a test assigns one.
    Qt::KeyboardModifiers m_held;
    std::shared_ptr<ShowHideCountingWindowManager> m_manager;
    std::unique_ptr<QVZRWindow> m_window;
    // Borrowed from the window's delegate and meant for use only while m_window exists.
    QVZRMainWindowController *m_controller = nullptr;
    QList<Sent> m_sent;
    int m_beeps = 0;
    int m_alerts = 0;
    // Stays empty unless a test sets it, which stands for an entry that is not installed.
    QString m_desktopEntry;
    bool m_ownStore = false;
};

} // namespace

// ---------------------------------------------------------------------------
// Scripted and pasteboard selection.

TEST_F(SelectionFromOutside, SelectionOfURLsShowsOneURLItemEachWithTheFirstSelected)
{
    m_controller->selectionExchange().setSelection(
        {QStringLiteral("https://one.example/a"), QStringLiteral("https://two.example/b")});
    const QVZRItemListManager::ItemList items = list().items();
    ASSERT_EQ(items.size(), 2);
    EXPECT_EQ(items.at(0)->URL(), QUrl(QStringLiteral("https://one.example/a")));
    EXPECT_EQ(items.at(1)->URL(), QUrl(QStringLiteral("https://two.example/b")));
    EXPECT_EQ(list().indexOfSelectedItem(), 0);
    // Setting a selection this way leaves the list in its default mode, whereas
    // setSelectionAsList() puts it in browsing mode, as a later test checks.
    EXPECT_EQ(list().itemListMode(), QVZRMainItemListManager::DefaultMode);
}

// One element that is no URL is enough to change the result: instead of an item each, the two
// strings become a single text item, joined by a newline. It has no paths.
TEST_F(SelectionFromOutside, SelectionOfAURLAndAWordIsOneItemOfBothLines)
{
    m_controller->selectionExchange().setSelection({QStringLiteral("https://one.example/a"), QStringLiteral("word")});
    const QVZRItemListManager::ItemList items = list().items();
    ASSERT_EQ(items.size(), 1);
    EXPECT_EQ(m_controller->selectionExchange().selectionAsText(), QStringLiteral("https://one.example/a\nword"));
    EXPECT_TRUE(items.first()->paths().isEmpty());
}

TEST_F(SelectionFromOutside, SelectionAsListMakesPathURLAndTextItems)
{
    struct Case
    {
        // The string to set and what its item must answer. When both paths and url are empty, the
        // element is expected to become plain text.
        QString element;
        QStringList paths;
        QString url;
    };
    // The tilde expands to the home directory and the file URL is decoded, so "/srv/a%20b" becomes
    // "/srv/a b". The test creates none of these paths; the form of the string is enough to make a
    // path item.
    const QList<Case> cases = {
        {QStringLiteral("~/x"), {QDir::homePath() + QStringLiteral("/x")}, QString()},
        {QStringLiteral("file:///srv/a%20b"), {QStringLiteral("/srv/a b")}, QString()},
        {QStringLiteral("/srv/plain"), {QStringLiteral("/srv/plain")}, QString()},
        {QStringLiteral("https://one.example/a"), {}, QStringLiteral("https://one.example/a")},
        {QStringLiteral("word"), {}, QString()},
    };
    // The cases share one controller, so finding a single item each time also shows that every
    // call replaces the list left by the one before.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.element.toStdString());
        m_controller->selectionExchange().setSelectionAsList({c.element});
        ASSERT_EQ(list().items().size(), 1);
        const std::shared_ptr<QVZRItem> item = list().selectedItem();
        ASSERT_TRUE(item);
        EXPECT_EQ(item->paths(), c.paths);
        if (!c.url.isEmpty()) {
            EXPECT_EQ(item->URL(), QUrl(c.url));
        }
        if (c.paths.isEmpty() && c.url.isEmpty()) {
            EXPECT_EQ(m_controller->selectionExchange().selection(), QStringList{c.element});
        }
        EXPECT_EQ(list().itemListMode(), QVZRMainItemListManager::BrowsingMode);
        // Null, not merely empty: after a scripted selection the list holds no abbreviation at
        // all.
        EXPECT_TRUE(list().abbreviation().isNull());
    }
}

TEST_F(SelectionFromOutside, SelectionAsListOfSerializedItemsShowsThoseItems)
{
    const QVariantList items = {QVariantMap{{QStringLiteral("title"), QStringLiteral("First")}},
                                QVariantMap{{QStringLiteral("title"), QStringLiteral("Second")}}};
    const QString xml = QString::fromUtf8(QVPropertyList::toData(items, QVPropertyList::Format::XML));
    // The serialized list arrives cut into lines, each of which alone is only a fragment of XML.
    // The two items can appear only if the lines are joined again and read as one property list
    // before the elements are treated as paths, URLs or text.
    m_controller->selectionExchange().setSelectionAsList(xml.split(QLatin1Char('\n')));
    const QVZRItemListManager::ItemList shown = list().items();
    ASSERT_EQ(shown.size(), 2);
    EXPECT_EQ(shown.at(0)->displayName(), QStringLiteral("First"));
    EXPECT_EQ(shown.at(1)->displayName(), QStringLiteral("Second"));
    EXPECT_EQ(list().indexOfSelectedItem(), 0);
}

TEST_F(SelectionFromOutside, SelectionListsPathsOrTheTextOfTheSelectedItem)
{
    const QString file = makeFile(QStringLiteral("note.txt"));
    m_controller->selectionExchange().setSelectionAsList({file});
    EXPECT_EQ(m_controller->selectionExchange().selection(), QStringList{file});
    EXPECT_EQ(m_controller->selectionExchange().selectionAsText(), file);

    m_controller->selectionExchange().setSelection({QStringLiteral("https://one.example/a")});
    // The expected text is taken from the item itself, so the next check is needed to rule out
    // that both sides are merely empty.
    EXPECT_EQ(m_controller->selectionExchange().selectionAsText(), list().selectedItem()->pasteboardString());
    EXPECT_FALSE(m_controller->selectionExchange().selectionAsText().isEmpty());

    list().setItemListContent({}, -1);
    // With nothing selected the answer is a list of one empty string, not an empty list, so
    // callers cannot use the list's size to detect an empty selection.
    EXPECT_EQ(m_controller->selectionExchange().selection(), QStringList{QString()});
    EXPECT_EQ(m_controller->selectionExchange().selectionAsList(), m_controller->selectionExchange().selection());
}

TEST_F(SelectionFromOutside, InstantSendMarksTextButKeepsFilesAsPathItems)
{
    // The second argument marks the contents as received by instant send. It decides the class of
    // a text item; the later steps show that leaving it out gives an ordinary item and that files
    // become path items even with it set.
    ASSERT_TRUE(m_controller->selectionExchange().selectFromPasteboard(
        QVPasteboard::temporaryPasteboardWithString(QStringLiteral("héllo")), true));
    const std::shared_ptr<QVZRItem> text = list().selectedItem();
    ASSERT_TRUE(text);
    EXPECT_TRUE(dynamic_cast<QVZRStringItemReceivedViaInstantSend *>(text.get()));
    EXPECT_EQ(text->pasteboardString(), QStringLiteral("héllo"));

    ASSERT_TRUE(m_controller->selectionExchange().selectFromPasteboard(
        QVPasteboard::temporaryPasteboardWithString(QStringLiteral("plain"))));
    EXPECT_FALSE(dynamic_cast<QVZRStringItemReceivedViaInstantSend *>(list().selectedItem().get()));

    const QString file = makeFile(QStringLiteral("a.txt"));
    const std::shared_ptr<QVPasteboard> files = QVPasteboard::temporaryPasteboard();
    setPaths(*files, {file});
    ASSERT_TRUE(m_controller->selectionExchange().selectFromPasteboard(files, true));
    EXPECT_EQ(list().selectedItem()->paths(), QStringList{file});

    EXPECT_FALSE(m_controller->selectionExchange().selectFromPasteboard(QVPasteboard::temporaryPasteboard(), true));
    EXPECT_EQ(list().selectedItem()->paths(), QStringList{file}) << "an empty pasteboard changes nothing";
}

TEST_F(SelectionFromOutside, ClipboardCommandsBeepWhenTheClipboardMakesNoItem)
{
    // The general pasteboard is shared by the whole process, so contents left by an earlier test
    // have to go before the empty case can be tested.
    QVPasteboard::generalPasteboard().clearContents();
    selectTarget();
    m_controller->selectionExchange().selectFromClipboard();
    m_controller->selectionExchange().dropFromClipboard();
    EXPECT_EQ(m_beeps, 2);
    EXPECT_TRUE(m_sent.isEmpty());

    setString(QVPasteboard::generalPasteboard(), QStringLiteral("clipped"));
    // The drop has to come before the selection from the clipboard, while the recording target is
    // still selected. The other way round, the clipped text would be the selected item and nothing
    // would reach m_sent.
    m_controller->selectionExchange().dropFromClipboard();
    ASSERT_EQ(m_sent.size(), 1);
    EXPECT_EQ(m_sent.first().argument->pasteboardString(), QStringLiteral("clipped"));
    EXPECT_EQ(m_sent.first().options, transientSource);
    m_controller->selectionExchange().selectFromClipboard();
    EXPECT_EQ(list().selectedItem()->pasteboardString(), QStringLiteral("clipped"));
    EXPECT_EQ(m_beeps, 2);
}

// ---------------------------------------------------------------------------
// Drags and drops.

TEST_F(SelectionFromOutside, ModifiersOverAFolderPickTheOperationShown)
{
    // The target has to be a folder for the keys to matter; over a plain file the same drag shows
    // the generic operation for each key tried in the next test.
    selectTarget(m_folder.path());
    const std::unique_ptr<QMimeData> data = fileDrag({makeFile(QStringLiteral("dragged.txt"))});
    struct Case
    {
        Qt::KeyboardModifiers held;
        int operation;
    };
    // Control gives a link even together with Shift or Alt, and so does Meta with Alt. Alt alone
    // copies, while Meta alone changes nothing.
    const QList<Case> cases = {
        {Qt::NoModifier, QVZRDraggingInfo::Generic},
        {Qt::AltModifier, QVZRDraggingInfo::Copy},
        {Qt::ControlModifier, QVZRDraggingInfo::Link},
        {Qt::ControlModifier | Qt::ShiftModifier, QVZRDraggingInfo::Link},
        {Qt::ControlModifier | Qt::AltModifier, QVZRDraggingInfo::Link},
        {Qt::MetaModifier | Qt::AltModifier, QVZRDraggingInfo::Link},
        {Qt::MetaModifier, QVZRDraggingInfo::Generic},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(int(c.held));
        m_held = c.held;
        EXPECT_EQ(m_controller->draggingEntered(info(*data)), c.operation);
        EXPECT_EQ(draggingTitle(), QStringLiteral("Send dragged.txt to Target (%1)").arg(int(c.held)));
        // Leaving clears both the title and the dropped item, so the next case starts as a new
        // drag with its own keys.
        m_controller->draggingExited();
        EXPECT_TRUE(draggingTitle().isEmpty());
        EXPECT_FALSE(m_controller->dropTarget().droppedItem());
    }
}

TEST_F(SelectionFromOutside, OverAnItemWithoutFolderEveryKeyShowsTheGenericOperation)
{
    selectTarget(makeFile(QStringLiteral("plain-file.txt")));
    const std::unique_ptr<QMimeData> data = fileDrag({makeFile(QStringLiteral("dragged.txt"))});
    // The elements are spelled out as flags because a braced list in a range loop needs one common
    // type, and Qt::AltModifier by itself is an enumerator of another type.
    for (const Qt::KeyboardModifiers held : {Qt::KeyboardModifiers(Qt::AltModifier),
                                             Qt::KeyboardModifiers(Qt::ControlModifier), Qt::KeyboardModifiers()}) {
        m_held = held;
        EXPECT_EQ(m_controller->draggingEntered(info(*data)), QVZRDraggingInfo::Generic);
        m_controller->draggingExited();
    }
}

TEST_F(SelectionFromOutside, DropSendsTheDroppedItemToTheSelectedItem)
{
    selectTarget(m_folder.path());
    const QString dragged = makeFile(QStringLiteral("dragged.txt"));
    const std::unique_ptr<QMimeData> data = fileDrag({dragged});
    m_held = Qt::AltModifier;
    ASSERT_TRUE(m_window->itemListViewController());
    EXPECT_FALSE(m_window->itemListViewController()->isDraggingDestination());
    // Entering prepares the state that the drop then uses, so performDragOperation() follows a
    // successful draggingEntered() with the same data.
    ASSERT_EQ(m_controller->draggingEntered(info(*data)), QVZRDraggingInfo::Copy);
    EXPECT_TRUE(m_window->itemListViewController()->isDraggingDestination()) << "the rows take the drop too";
    ASSERT_TRUE(m_controller->performDragOperation(info(*data)));
    ASSERT_EQ(m_sent.size(), 1);
    EXPECT_EQ(m_sent.first().argument->paths(), QStringList{dragged});
    // The held key counts twice: it picks the copy operation shown during the drag and it also
    // goes into the launch options of the send.
    EXPECT_EQ(m_sent.first().options, QVZRItem::launchOptionsForModifierFlags(Qt::AltModifier) | transientSource);
    EXPECT_TRUE(draggingTitle().isEmpty()) << "the window is no longer the destination";
    EXPECT_EQ(list().items().size(), 1) << "the selection stays";
}

TEST_F(SelectionFromOutside, DropInTheRightQuarterSelectsTheDroppedItem)
{
    selectTarget(m_folder.path());
    const QString dragged = makeFile(QStringLiteral("dragged.txt"));
    const std::unique_ptr<QMimeData> data = fileDrag({dragged});
    // Just left of the right quarter the drop still sends.
    EXPECT_EQ(m_controller->draggingEntered(info(*data, 0.74)), QVZRDraggingInfo::Generic);
    EXPECT_TRUE(draggingTitle().startsWith(QStringLiteral("Send ")));
    // At a width of 600 the drag moves from x = 444 to x = 540, across the border at 450. The
    // title changes without the drag leaving and entering again, and the drop follows the last
    // position.
    EXPECT_EQ(m_controller->draggingUpdated(info(*data, 0.9)), QVZRDraggingInfo::Generic);
    EXPECT_EQ(draggingTitle(), QStringLiteral("Select dragged.txt"));
    ASSERT_TRUE(m_controller->performDragOperation(info(*data, 0.9)));
    EXPECT_TRUE(m_sent.isEmpty());
    ASSERT_EQ(list().items().size(), 1);
    EXPECT_EQ(list().selectedItem()->paths(), QStringList{dragged});
}

TEST_F(SelectionFromOutside, ShiftAloneSelectsAndNamesWhatIsDropped)
{
    // The drag stays at the default position left of the right quarter, so Shift is the only
    // reason for selecting instead of sending.
    selectTarget();
    m_held = Qt::ShiftModifier;
    const std::unique_ptr<QMimeData> files
        = fileDrag({makeFile(QStringLiteral("one.txt")), makeFile(QStringLiteral("two.txt"))});
    EXPECT_EQ(m_controller->draggingEntered(info(*files)), QVZRDraggingInfo::Generic);
    // Only the start is compared, since the rest is the name the item gives itself for two files.
    // Dropped text, below, gets the bare word without a name.
    EXPECT_TRUE(draggingTitle().startsWith(QStringLiteral("Select “"))) << draggingTitle().toStdString();
    m_controller->draggingExited();

    QMimeData text;
    text.setText(QStringLiteral("some words"));
    EXPECT_EQ(m_controller->draggingEntered(info(text)), QVZRDraggingInfo::Generic);
    EXPECT_EQ(draggingTitle(), QStringLiteral("Select"));
    ASSERT_TRUE(m_controller->performDragOperation(info(text)));
    EXPECT_EQ(list().selectedItem()->pasteboardString(), QStringLiteral("some words"));
    EXPECT_TRUE(m_sent.isEmpty());
}

TEST_F(SelectionFromOutside, DropOnARowSendsToThatRowEvenInTheRightQuarter)
{
    list().setItemListContent(
        {target(QStringLiteral("First")), target(QStringLiteral("Second")), target(QStringLiteral("Third"))}, 0);
    QMimeData data;
    data.setText(QStringLiteral("dropped"));
    // Validating a drop over a row already moves the selection there, from row 0 to row 2, before
    // anything is dropped.
    m_controller->itemListValidateDrop(data, 2);
    EXPECT_EQ(list().indexOfSelectedItem(), 2);
    // Over the window Shift alone would select the dropped item. On a row it only adds to the
    // launch options and the item is still sent.
    m_held = Qt::ShiftModifier;
    ASSERT_TRUE(m_controller->itemListAcceptDrop(data, 2));
    ASSERT_EQ(m_sent.size(), 1);
    EXPECT_EQ(m_sent.first().target, QStringLiteral("Third"));
    EXPECT_EQ(m_sent.first().argument->pasteboardString(), QStringLiteral("dropped"));
    EXPECT_EQ(m_sent.first().options, QVZRItem::launchOptionsForModifierFlags(Qt::ShiftModifier) | transientSource);
}

TEST_F(SelectionFromOutside, ADropOnTheListsRowReachesTheController)
{
    list().setItemListContent(
        {target(QStringLiteral("First")), target(QStringLiteral("Second")), target(QStringLiteral("Third"))}, 0);
    QVZRItemListViewController *table = m_window->itemListViewController();
    ASSERT_NE(table, nullptr);
    QMimeData data;
    data.setText(QStringLiteral("dropped"));
    // The table's return value is the row that takes the drop. The call goes through the view
    // controller, so the moved selection shows that it was passed on to the window's controller.
    EXPECT_EQ(table->tableValidateDrop(data, 1), 1);
    EXPECT_EQ(list().indexOfSelectedItem(), 1);
    ASSERT_TRUE(table->tableAcceptDrop(data, 1));
    ASSERT_EQ(m_sent.size(), 1);
    EXPECT_EQ(m_sent.first().target, QStringLiteral("Second"));
    EXPECT_EQ(m_sent.first().argument->pasteboardString(), QStringLiteral("dropped"));
}

TEST_F(SelectionFromOutside, DragFromZinnorItselfIsRefused)
{
    selectTarget(m_folder.path());
    const std::unique_ptr<QMimeData> data = fileDrag({makeFile(QStringLiteral("dragged.txt"))});
    QVZRDraggingInfo own = info(*data);
    // The same drag without this flag would be accepted, as the target is a folder. The flag is
    // set for entering and for dropping, because both have to refuse on their own.
    own.fromApplication = true;
    EXPECT_EQ(m_controller->draggingEntered(own), QVZRDraggingInfo::None);
    EXPECT_TRUE(draggingTitle().isEmpty());
    EXPECT_FALSE(m_controller->performDragOperation(own));
    EXPECT_TRUE(m_sent.isEmpty());
}

TEST_F(SelectionFromOutside, PromisedFilesOverAFileAreRefusedAndNothingIsWritten)
{
    const QString file = makeFile(QStringLiteral("not-a-folder.txt"));
    selectTarget(file);
    QMimeData promise;
    // A promise carries only the type of a file still to be written, no URL and no contents, so
    // accepting it needs a folder to write to.
    promise.setData(QVMimeTypeForPasteboardType(QVPasteboardType::filePromise()), "public.jpeg");
    promise.setData(QVMimeTypeForPasteboardType(QVPasteboardType::promisedContentType()), "public.jpeg");
    // Taken after the target file is made, so that any difference afterwards comes from the drag
    // itself.
    const QStringList before = QDir(m_folder.path()).entryList(QDir::NoDotAndDotDot | QDir::AllEntries);
    EXPECT_EQ(m_controller->draggingEntered(info(promise)), QVZRDraggingInfo::None);
    ASSERT_TRUE(m_controller->dropTarget().droppedItem()) << "the promise makes an item, which has nowhere to go";
    EXPECT_TRUE(draggingTitle().isEmpty());
    // The call answers true although no operation was offered, so the result does not tell whether
    // anything happened. The checks that follow do: nothing sent, the selection kept, the folder
    // unchanged.
    EXPECT_TRUE(m_controller->performDragOperation(info(promise)));
    EXPECT_TRUE(m_sent.isEmpty());
    EXPECT_EQ(list().selectedItem()->paths(), QStringList{file});
    EXPECT_EQ(QDir(m_folder.path()).entryList(QDir::NoDotAndDotDot | QDir::AllEntries), before);

    // Over a folder the promise is offered as a copy into it.
    selectTarget(m_folder.path());
    EXPECT_EQ(m_controller->draggingEntered(info(promise)), QVZRDraggingInfo::Copy);
    // The title names the folder by the last part of its path and not by the item's display name,
    // which is "Target".
    EXPECT_EQ(draggingTitle(), QStringLiteral("Save to “%1”").arg(QDir(m_folder.path()).dirName()));
}

TEST_F(SelectionFromOutside, DroppedItemSendsToTheSelectedItemOnlyOutsideASendTo)
{
    selectTarget();
    const std::shared_ptr<QVZRItem> argument = target(QStringLiteral("Argument"));
    // There is no drag before this call, so neither position nor held keys play a part. The target
    // receives the very same item object, not a copy.
    m_controller->dropTarget().dropItem(argument);
    ASSERT_EQ(m_sent.size(), 1);
    EXPECT_EQ(m_sent.first().argument, argument);
    EXPECT_EQ(m_sent.first().options, transientSource);
    EXPECT_EQ(m_beeps, 0);
}

TEST_F(SelectionFromOutside, WindowAnswersQtDragsAsCopyOrLinkButNeverAsMove)
{
    selectTarget(m_folder.path());
    const QString dragged = makeFile(QStringLiteral("dragged.txt"));
    const std::unique_ptr<QMimeData> data = fileDrag({dragged});
    EXPECT_TRUE(m_window->acceptDrops());
    const Qt::DropActions all = Qt::CopyAction | Qt::MoveAction | Qt::LinkAction;
    struct Case
    {
        Qt::KeyboardModifiers held;
        Qt::DropActions possible;
        bool accepted;
        Qt::DropAction action;
    };
    // The generic and copy operations are answered as a copy, a link as a link. If the source does
    // not allow a link, the answer falls back to a copy; if it allows only a move, the drag is
    // refused. Answering a move could make the source delete its original, although the item was
    // merely sent.
    const QList<Case> cases = {
        {Qt::NoModifier, all, true, Qt::CopyAction},
        {Qt::AltModifier, all, true, Qt::CopyAction},
        {Qt::ControlModifier, all, true, Qt::LinkAction},
        {Qt::MetaModifier, all, true, Qt::CopyAction},
        {Qt::ControlModifier, Qt::CopyAction | Qt::MoveAction, true, Qt::CopyAction},
        {Qt::NoModifier, Qt::MoveAction, false, Qt::IgnoreAction},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(int(c.held));
        m_held = c.held;
        QDragEnterEvent enter(QPoint(20, 20), c.possible, data.get(), Qt::LeftButton, c.held);
        QApplication::sendEvent(m_window.get(), &enter);
        EXPECT_EQ(enter.isAccepted(), c.accepted);
        // A refused drag has no meaningful action to compare.
        if (c.accepted) {
            EXPECT_EQ(enter.dropAction(), c.action);
        }
        // Ends the drag of this case, so that no dropped item or title is carried into the next
        // one.
        QDragLeaveEvent leave;
        QApplication::sendEvent(m_window.get(), &leave);
    }

    m_held = Qt::AltModifier;
    // The drop event needs an enter event before it, as in a real drag, because the item is made
    // on entering. Alt over a folder asks for a copy, which the source allows.
    QDragEnterEvent enter(QPoint(20, 20), all, data.get(), Qt::LeftButton, m_held);
    QApplication::sendEvent(m_window.get(), &enter);
    QDropEvent drop(QPointF(20, 20), all, data.get(), Qt::LeftButton, m_held);
    QApplication::sendEvent(m_window.get(), &drop);
    EXPECT_TRUE(drop.isAccepted());
    EXPECT_EQ(drop.dropAction(), Qt::CopyAction);
    ASSERT_EQ(m_sent.size(), 1);
    EXPECT_EQ(m_sent.first().argument->paths(), QStringList{dragged});
    EXPECT_FALSE(m_controller->dropTarget().droppedItem()) << "the drag has ended";
}

TEST_F(SelectionFromOutside, WindowRefusesADragThatStartedInZinnor)
{
    selectTarget(m_folder.path());
    const std::unique_ptr<QMimeData> data = fileDrag({makeFile(QStringLiteral("dragged.txt"))});
    // No key is held and a copy is allowed, which the window accepts for a drag from outside. Only
    // the origin can cause the refusal here.
    QDragEnterEvent enter(QPoint(20, 20), Qt::CopyAction, data.get(), Qt::LeftButton, Qt::NoModifier);
    // Qt tells a drag of this process by its source widget, which a test
    // cannot give: the test of the table view stands in for it.
    QVZRItemListTableView::setDragFromApplicationTest([](const QDropEvent &) { return true; });
    QApplication::sendEvent(m_window.get(), &enter);
    // The replaced test belongs to the class and not to this window, so it would go on refusing
    // drags in later tests if it were not put back.
    QVZRItemListTableView::setDragFromApplicationTest(nullptr);
    EXPECT_FALSE(enter.isAccepted());
    EXPECT_TRUE(draggingTitle().isEmpty());
}

// ---------------------------------------------------------------------------
// Send to Zinnor.

TEST_F(SelectionFromOutside, SentTextBecomesAnInstantSendItemAndShowsTheWindow)
{
    const std::shared_ptr<QVPasteboard> pasteboard = QVPasteboard::temporaryPasteboard();
    setString(*pasteboard, QStringLiteral("héllo"));
    m_controller->selectionExchange().sendToZinnor(pasteboard);
    const std::shared_ptr<QVZRItem> item = list().selectedItem();
    ASSERT_TRUE(item);
    EXPECT_TRUE(dynamic_cast<QVZRStringItemReceivedViaInstantSend *>(item.get()));
    EXPECT_EQ(item->pasteboardString(), QStringLiteral("héllo"));
    // At least one request to show the window is required; the exact number is left open.
    EXPECT_GE(m_manager->shown, 1);
}

TEST_F(SelectionFromOutside, SentFilesBecomeTheSelectionOfTheirPaths)
{
    const QStringList files = {makeFile(QStringLiteral("a.txt")), makeFile(QStringLiteral("b c.pdf"))};
    const std::shared_ptr<QVPasteboard> pasteboard = QVPasteboard::temporaryPasteboard();
    setPaths(*pasteboard, files);
    m_controller->selectionExchange().sendToZinnor(pasteboard);
    ASSERT_TRUE(list().selectedItem());
    // Both files form one item that keeps their order. The name with a space checks that a path
    // comes through the pasteboard unchanged.
    EXPECT_EQ(list().selectedItem()->paths(), files);
    EXPECT_GE(m_manager->shown, 1);
}

TEST_F(SelectionFromOutside, RequestorTakesOnlyTextAndFilesBack)
{
    // The first argument is the type to be sent, the second the type to be taken back. The
    // controller answers for text and file URLs and when neither type is asked for, but not for
    // HTML.
    EXPECT_EQ(m_controller->selectionExchange().validRequestorForSendType(QString(), QVPasteboardTypeString),
              m_controller);
    EXPECT_EQ(m_controller->selectionExchange().validRequestorForSendType(QString(), QVPasteboardTypeFileURL),
              m_controller);
    EXPECT_EQ(m_controller->selectionExchange().validRequestorForSendType(QString(), QVPasteboardTypeHTML), nullptr);
    EXPECT_EQ(m_controller->selectionExchange().validRequestorForSendType(QString(), QString()), m_controller);

    ASSERT_TRUE(m_controller->selectionExchange().readSelectionFromPasteboard(
        QVPasteboard::temporaryPasteboardWithString(QStringLiteral("returned text"))));
    EXPECT_EQ(list().selectedItem()->pasteboardString(), QStringLiteral("returned text"));
}

TEST_F(SelectionFromOutside, MissingSendToEntryIsToldOncePerLaunch)
{
    EXPECT_FALSE(m_controller->selectionExchange().isSendToZinnorServiceAvailable());
    EXPECT_EQ(m_alerts, 1);
    EXPECT_EQ(m_manager->hidden, 1);
    // The second call answers true although the entry is still missing, so true does not prove
    // that it is installed. It means that the user has nothing more to be told.
    EXPECT_TRUE(m_controller->selectionExchange().isSendToZinnorServiceAvailable()) << "no second notice";
    EXPECT_EQ(m_alerts, 1);
}

TEST_F(SelectionFromOutside, InstalledSendToEntryNeedsNoNotice)
{
    // The test does not create this file; a path that is not empty is enough for the entry to
    // count as installed.
    m_desktopEntry = QStringLiteral("/usr/share/applications/org.zinnor.Zinnor.SendTo.desktop");
    EXPECT_TRUE(m_controller->selectionExchange().isSendToZinnorServiceAvailable());
    EXPECT_EQ(m_alerts, 0);
    EXPECT_EQ(m_manager->hidden, 0);
}

} // namespace zinnor

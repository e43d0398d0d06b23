// The path well: what it shows for a path, drops of one and of two files,
// a delegate that refuses, a bound well handing the chosen path to its model,
// Copy Path on the clipboard, the menu, and the file dialog it opens.
#include "IconTestSupport.h"
#include "QVBinding.h"
#include "QVFileWell.h"
#include "QVPasteboard.h"
#include "TestSupport.h"
#include "X11TestDisplay.h"

#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QDragEnterEvent>
#include <QFile>
#include <QFileDialog>
#include <QMimeData>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

namespace zinnor {

namespace {

// Stands in for a bound model. Writes go through setFolder(), and folderChanged fires only when
// the value really differs, so a value handed back to the view does not travel round the binding
// again.
class Rule : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QString folder READ folder WRITE setFolder NOTIFY folderChanged)
public:
    QString folder() const { return m_folder; }
    void setFolder(const QString &folder)
    {
        // Counted before the equality check, so that a redundant write of the folder already held
        // also shows in the total.
        ++writes;
        if (folder == m_folder)
            return;
        m_folder = folder;
        // Emitted after the member is set, because a slot that reads folder() during the signal
        // must see the new value.
        emit folderChanged();
    }
    int writes = 0;

signals:
    void folderChanged();

private:
    QString m_folder;
};

// Refuses by suffix and records each path it is asked about, so a test can tell a refusal by the
// delegate from one the well made without consulting it.
class RefusingDelegate : public QVFileWellDelegate
{
public:
    bool fileWellShouldAcceptDraggedFile(QVFileWell *, const QString &path) override
    {
        asked.append(path);
        return !path.endsWith(QLatin1String(".refused"));
    }
    QStringList asked;
};

// Packs the paths as file URLs, the form in which a file manager offers dragged files. The caller
// owns the result and must keep it alive while an event still points to it.
std::unique_ptr<QMimeData> filesData(const QStringList &paths)
{
    auto data = std::make_unique<QMimeData>();
    QList<QUrl> urls;
    for (const QString &path : paths)
        urls.append(QUrl::fromLocalFile(path));
    data->setUrls(urls);
    return data;
}

// Drags the files over the well and drops them; whether the drop was taken.
struct DragResult
{
    bool enterAccepted;
    bool highlightedDuringDrag;
    bool dropAccepted;
};

// Sends the drop even after a refused enter, so the result also shows that nothing slips in by way
// of the drop alone. The highlight has to be read between the two events, because the drop ends
// it.
DragResult dragAndDrop(QVFileWell &well, const QStringList &paths)
{
    // Both events below hold only a bare pointer to this data, so it has to outlive them.
    const auto data = filesData(paths);
    QDragEnterEvent enter(QPoint(5, 5), Qt::CopyAction, data.get(), Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&well, &enter);
    const bool highlighted = well.isHighlighted();
    QDropEvent drop(QPointF(5, 5), Qt::CopyAction, data.get(), Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&well, &drop);
    return {enter.isAccepted(), highlighted, drop.isAccepted()};
}

// Gives each test a well with an empty path, two labels wired to it and one real file on disk. The
// labels are declared before the well and so are destroyed after it, which matters because the
// well is given their addresses.
class FileWell : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(folder.isValid());
        file = folder.filePath(QStringLiteral("Report.txt"));
        // Opening for writing creates an empty file. Its existence is what the tests need, not its
        // contents.
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        well.setNameLabel(&name);
        well.setPathLabel(&where);
    }

    QTemporaryDir folder;
    QString file;
    QLabel name;
    QLabel where;
    QVFileWell well;
};

} // namespace

// Walks through three states in turn: a file that exists, a path without a file, and no path at
// all. Only the last one clears the labels, while both of the latter two show the not-found image.
TEST_F(FileWell, ShowsTheNameAndFolderOfAPathAndTheNotFoundImageWithoutAFile)
{
    IconTest::FixtureTheme theme;
    well.setPath(file);
    EXPECT_EQ(name.text(), QStringLiteral("Report.txt"));
    EXPECT_EQ(where.text(), folder.path());
    EXPECT_FALSE(well.showsNotFoundImage());

    const QString missing = folder.filePath(QStringLiteral("Gone.txt"));
    well.setPath(missing);
    EXPECT_EQ(name.text(), QStringLiteral("Gone.txt")) << "a missing file still shows its name";
    EXPECT_TRUE(well.showsNotFoundImage());

    well.setPath(QString());
    EXPECT_EQ(name.text(), QString());
    EXPECT_EQ(where.text(), QString());
    EXPECT_TRUE(well.showsNotFoundImage());
}

// The refused drags come first, while the path is still empty, so an unchanged path proves that
// neither of them was stored.
TEST_F(FileWell, TakesOneDroppedFileUnlessTheDelegateRefusesAndNeverTwo)
{
    RefusingDelegate delegate;
    well.setDelegate(&delegate);
    const QString other = folder.filePath(QStringLiteral("Other.txt"));
    const QString refused = folder.filePath(QStringLiteral("x.refused"));

    DragResult two = dragAndDrop(well, {file, other});
    EXPECT_FALSE(two.enterAccepted);
    EXPECT_FALSE(two.highlightedDuringDrag);
    EXPECT_FALSE(two.dropAccepted);
    EXPECT_EQ(well.path(), QString());

    DragResult byDelegate = dragAndDrop(well, {refused});
    EXPECT_FALSE(byDelegate.enterAccepted);
    EXPECT_FALSE(byDelegate.dropAccepted);
    // Holding exactly one entry, the list shows that the delegate was asked once for the single
    // file and was not asked at all about the pair dragged before. The file does not exist on
    // disk, so the well consults the delegate even then.
    EXPECT_EQ(delegate.asked, QStringList{refused});
    EXPECT_EQ(well.path(), QString());

    DragResult one = dragAndDrop(well, {file});
    EXPECT_TRUE(one.enterAccepted);
    EXPECT_TRUE(one.highlightedDuringDrag);
    EXPECT_TRUE(one.dropAccepted);
    EXPECT_FALSE(well.isHighlighted()) << "the drop ends the highlight";
    EXPECT_EQ(well.path(), file);
}

// Follows one round trip: the drop makes the well write to the model's folder property, the model
// emits folderChanged, and the well and its labels show the result.
TEST_F(FileWell, ABoundWellHandsADroppedFileToItsModelWhichShowsItInTheWell)
{
    Rule rule;
    rule.setFolder(folder.path());
    ASSERT_TRUE(QVBinding::bind(&well, "path", &rule, "folder"));
    // Binding alone already brings the model's current value into the well.
    EXPECT_EQ(well.path(), folder.path());
    // Drops the writes made by the setup above, so that the count below belongs to the drop only.
    rule.writes = 0;

    EXPECT_TRUE(dragAndDrop(well, {file}).dropAccepted);
    EXPECT_EQ(rule.folder(), file);
    // Exactly one write means that the value coming back from the model is not written to it a
    // second time.
    EXPECT_EQ(rule.writes, 1);
    EXPECT_EQ(well.path(), file);
    EXPECT_EQ(name.text(), QStringLiteral("Report.txt"));
}

TEST_F(FileWell, CopyPathWritesTextAndAFileReferenceAndMenuItemsFollowThePath)
{
    QMenu given;
    given.addAction(QStringLiteral("Own Item"));
    well.setUpMenu(&given);
    // The items of the given menu come first, then a separator and the well's two own items: 1 + 1
    // + 2 = 4. The size is asserted before the indexed reads, which would otherwise run past the
    // end.
    const QList<QAction *> actions = well.menu()->actions();
    ASSERT_EQ(actions.size(), 4);
    EXPECT_EQ(actions.at(0)->text(), QStringLiteral("Own Item"));
    EXPECT_TRUE(actions.at(1)->isSeparator());
    EXPECT_EQ(actions.at(2)->text(), QStringLiteral("Copy Path"));
    EXPECT_EQ(actions.at(3)->text(), QStringLiteral("Show in File Manager"));

    well.setPath(folder.filePath(QStringLiteral("Gone.txt")));
    // The menu is never opened here, so the test brings the enabled states up to date by hand
    // after each change of path.
    well.validateMenu();
    // Copying needs only a path that is not empty; showing in the file manager needs a file that
    // exists as well.
    EXPECT_TRUE(well.copyPathAction()->isEnabled());
    EXPECT_FALSE(well.showInFileManagerAction()->isEnabled());
    well.setPath(QString());
    well.validateMenu();
    EXPECT_FALSE(well.copyPathAction()->isEnabled());

    well.setPath(file);
    well.validateMenu();
    EXPECT_TRUE(well.showInFileManagerAction()->isEnabled());
    QString revealed;
    // The handler is static, so it serves every well in the process, and it captures a local by
    // reference. It must be taken out again before that local goes out of scope.
    QVFileWell::setRevealHandler([&](const QString &path) { revealed = path; });
    well.showInFileManagerAction()->trigger();
    QVFileWell::setRevealHandler(nullptr);
    EXPECT_EQ(revealed, file);
}

// Notes.md is never created, so this also shows that copying works on the path alone.
TEST(FileWellX11, CopyPathPutsThePathOnTheClipboardAsTextAndAsAFile)
{
    REQUIRE_X11_DISPLAY();
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("Notes.md"));
    QVFileWell well;
    well.setUpMenu();
    well.setPath(path);
    well.copyPathAction()->trigger();
    // The clipboard keeps ownership of this object; the test only reads it.
    const QMimeData *data = QApplication::clipboard()->mimeData();
    ASSERT_TRUE(data);
    EXPECT_EQ(data->text(), path);
    EXPECT_EQ(data->urls(), QList<QUrl>{QUrl::fromLocalFile(path)});
    EXPECT_TRUE(data->hasFormat(QStringLiteral("text/uri-list")));
}

TEST(FileWellX11, TheFileDialogStartsBesideTheFileAndAChosenFileReplacesThePath)
{
    REQUIRE_X11_DISPLAY();
    QTemporaryDir folder;
    QDir(folder.path()).mkdir(QStringLiteral("Inner"));
    const QString inner = folder.filePath(QStringLiteral("Inner"));
    const QString chosen = folder.filePath(QStringLiteral("Chosen.txt"));
    QFile(chosen).open(QIODevice::WriteOnly);
    QWidget window;
    auto *well = new QVFileWell(&window);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));

    // Opens the panel and waits until its dialog is on screen, looking it up among the children of
    // the window. The lambda returns a value, so it cannot use ASSERT; the caller checks the
    // pointer, which is null if no dialog turned up.
    const auto openDialog = [&] {
        well->runOpenPanel();
        QFileDialog *dialog = nullptr;
        EXPECT_TRUE(QTest::qWaitFor([&] {
            dialog = window.findChild<QFileDialog *>();
            return dialog && dialog->isVisible();
        }));
        return dialog;
    };
    well->setPath(chosen);
    QFileDialog *dialog = openDialog();
    ASSERT_TRUE(dialog);
    // Canonical paths are compared because the temporary folder may be reached through a symbolic
    // link, and the two sides could then spell the same place differently.
    EXPECT_EQ(QDir(dialog->directory()).canonicalPath(), QDir(folder.path()).canonicalPath());
    EXPECT_EQ(dialog->labelText(QFileDialog::Accept), QStringLiteral("Choose"));
    EXPECT_EQ(dialog->windowModality(), Qt::WindowModal);
    dialog->reject();
    EXPECT_EQ(well->path(), chosen) << "cancelling changes nothing";
    // The rejected dialog has to be gone before the next one opens, or findChild() could return
    // the old one.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !window.findChild<QFileDialog *>(); }));

    well->setPath(inner);
    dialog = openDialog();
    ASSERT_TRUE(dialog);
    EXPECT_EQ(QDir(dialog->directory()).canonicalPath(), QDir(inner).canonicalPath()) << "a folder opens itself";
    dialog->selectFile(chosen);
    // QFileDialog declares done() protected while QDialog has it public, hence the cast. The call
    // is virtual and still reaches the file dialog's own version.
    static_cast<QDialog *>(dialog)->done(QDialog::Accepted);
    EXPECT_EQ(well->path(), chosen);
}

} // namespace zinnor

#include "FileWellX11Test.moc"

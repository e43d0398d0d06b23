/*
 * Checks the item that stands for several selected items: its title, place, actions, copied text,
 * icon, equality and hash. Selections are built through the item factory from PDF files written
 * under the home folder, URLs, strings or plain test items. What a selection offers depends on
 * what its parts share: a category gives the noun in the title, a folder gives the place, and an
 * action handler class decides whether it can be opened or revealed. Opening is observed through a
 * handler registered under a class name, or through programs that record the arguments they were
 * started with.
 */
#include "QVFileType.h"
#include "QVZRCategoryNames.h"
#include "QVZRItemFactories.h"
#include "QVZRMultipleSelectionHandler.h"
#include "QVZRMultipleSelectionItem.h"
#include "QVZRPathItem.h"
#include "QVZRSearchTemplateItem.h"
#include "QVZRStringItem.h"
#include "TestSupport.h"

#include "../web/WebItemTestSupport.h"

#include <QDir>
#include <QStandardPaths>
#include <set>
#include <unordered_set>

namespace zinnor {

namespace {

// Derives from the web fixture because some selections hold URLs; installBrowser() and the browser
// member, which records its runs, come from there.
class MultipleSelection : public WebItemTest
{
protected:
    // The type may be left out when a real file stands behind the path, as in documentsIn(). Paths
    // that the tests do not create, such as /a.pdf, pass it explicitly.
    static std::shared_ptr<QVZRItem> file(const QString &path, const QString &type = QString())
    {
        return QVZRPathItem::pathItem(nullptr, path, type, nullptr);
    }
    // Three PDF documents in the folder (made when it is writable).
    static QVZRItemList documentsIn(const QString &folder)
    {
        QDir().mkpath(folder);
        QVZRItemList items;
        for (const char *name : {"a.pdf", "b.pdf", "c.pdf"}) {
            const QString path = QDir(folder).filePath(QLatin1String(name));
            // Written before the item is made, since file() is called here without a type. The
            // content is no more than the PDF signature.
            QVTest::writeFile(path, "%PDF-1.4\n");
            items.append(file(path));
        }
        return items;
    }
    // The cast gives null when the factory returns another kind of item, as it does for a list of
    // one string. Callers dereference the result, so they pass no parts or at least two.
    static std::shared_ptr<QVZRMultipleSelectionItem> selection(const QVZRItemList &items)
    {
        return std::dynamic_pointer_cast<QVZRMultipleSelectionItem>(
            QVZRItemFactories::multipleSelectionItemWithItems(items));
    }
};

// An item whose selections act through a recording handler.
class HandledItem : public TestItem
{
public:
    using TestItem::TestItem;
    // The name must match the one passed to registerHandler() in OpeningGoesToTheSharedHandler;
    // two items returning the same name share that handler.
    QString actionHandlerClassForMultipleSelection() const override { return QStringLiteral("TestHandler"); }
};

} // namespace

TEST_F(MultipleSelection, TitleCountsThePartsAndSaysWhereTheyLie)
{
    const QVZRItemList documents = documentsIn(QDir::home().filePath(QStringLiteral("Docs")));
    // Looked up from the first document instead of spelled out, so the expected titles follow the
    // category the file type really gets.
    const QString plural = QVZRPluralCategoryName(documents.first()->categoryName());
    // Stops here on an empty plural, because the title checks below would then compare against a
    // text without a noun.
    ASSERT_FALSE(plural.isEmpty());
    auto item = selection(documents);
    ASSERT_TRUE(item);
    EXPECT_EQ(item->displayName(), QStringLiteral("3 %1 in “Docs”").arg(plural));
    EXPECT_EQ(item->shortTitle(), QStringLiteral("3 ") + plural);
    EXPECT_EQ(item->parentFolderPath(), QDir::home().filePath(QStringLiteral("Docs")));
    EXPECT_EQ(item->paths().size(), 3);
    EXPECT_TRUE(item->canBeOpenedDirectlyWithModifierFlags(Qt::NoModifier));
    EXPECT_TRUE(item->allowsNewFolderWithSelectionAction());
    ASSERT_TRUE(item->parentItem());
    // The parent is the common folder as an item, so its path and parentFolderPath() must agree.
    EXPECT_EQ(item->parentItem()->path(), item->parentFolderPath());
    EXPECT_FALSE(item->shouldRegisterHabits());
    EXPECT_TRUE(item->subtitleForDisplayContext(nullptr).isNull());

    // The desktop folder has its own wording, without the quoted folder name used for Docs.
    item = selection(documentsIn(QStandardPaths::writableLocation(QStandardPaths::DesktopLocation)));
    EXPECT_EQ(item->displayName(), QStringLiteral("3 %1 on Desktop").arg(plural));

    // Nothing is written to the root folder: the type is given.
    const QVZRItemList inRoot{file(QStringLiteral("/a.pdf"), QStringLiteral("pdf")),
                              file(QStringLiteral("/b.pdf"), QStringLiteral("pdf"))};
    item = selection(inRoot);
    EXPECT_EQ(item->displayName(),
              QStringLiteral("2 %1 on Startup Disk").arg(QVZRPluralCategoryName(inRoot.first()->categoryName())));
}

TEST_F(MultipleSelection, ApplicationsAndMixedKindsHaveNoPlace)
{
    // Both parts lie in /opt/one, yet the title names no place: applications are counted without
    // saying where they are.
    const auto applications = selection({file(QStringLiteral("/opt/one/Editor"), QVFileTypeApplication),
                                         file(QStringLiteral("/opt/one/Viewer"), QVFileTypeApplication)});
    ASSERT_EQ(applications->commonCategoryName(), QStringLiteral("Application"));
    EXPECT_EQ(applications->displayName(),
              QStringLiteral("2 ") + QVZRPluralCategoryName(QStringLiteral("Application")));

    installBrowser();
    // A PDF and a URL share neither category nor handler class, so the title falls back to the
    // neutral "Items".
    const QVZRItemList mixed{documentsIn(QDir::home().filePath(QStringLiteral("Mixed"))).first(),
                             QVZRItemFactories::itemWithURLString(QStringLiteral("https://host/page"))};
    const auto item = selection(mixed);
    EXPECT_EQ(item->displayName(), QStringLiteral("2 Items"));
    EXPECT_TRUE(item->commonActionHandlerClass().isNull());
    EXPECT_FALSE(item->canBeOpenedDirectlyWithModifierFlags(Qt::NoModifier));
    // Without a shared handler class an action fails, or gives a null name, for the whole
    // selection; it is not carried out for those parts that could do it.
    EXPECT_EQ(item->openInDisplayContext(nullptr, nullptr, 0, nullptr), QVZRActionResponseFailed);
    EXPECT_EQ(item->revealWithOptions(0), QVZRActionResponseFailed);
    EXPECT_FALSE(item->canBeRevealed());
    EXPECT_TRUE(item->sendToActionNameForSourceItem(nullptr, Qt::NoModifier).isNull());
    EXPECT_FALSE(item->sendToSourceTemplateURL().isValid());
    // Confirms that the failed open did not pass the URL part alone to the browser.
    EXPECT_TRUE(browser->runs().isEmpty());
    // Without a shared handler the icon is the plain one at any size.
    EXPECT_EQ(item->iconWithSize(QSizeF(64, 64), false).toImage(),
              item->QVZRDistinctItemGroup::iconWithSize(QSizeF(64, 64), false).toImage());

    // An empty list still makes a selection, unlike a list of one, and must cope with having no
    // first part to ask.
    const auto empty = selection({});
    EXPECT_EQ(empty->displayName(), QStringLiteral("0 Items"));
    EXPECT_TRUE(empty->paths().isEmpty());
}

TEST_F(MultipleSelection, PathsInDifferentFoldersAreNotOpenedAsAWhole)
{
    const auto item = selection({documentsIn(QDir::home().filePath(QStringLiteral("One"))).first(),
                                 documentsIn(QDir::home().filePath(QStringLiteral("Two"))).first()});
    // The parts do share a handler class here, so the refusals below go with the differing folders
    // and not with a missing handler.
    EXPECT_EQ(item->commonActionHandlerClass(), QStringLiteral("QVZRPathItem"));
    EXPECT_TRUE(item->parentFolderPath().isNull());
    EXPECT_FALSE(item->canBeOpenedDirectlyWithModifierFlags(Qt::NoModifier));
    EXPECT_FALSE(item->allowsNewFolderWithSelectionAction());
    EXPECT_FALSE(item->parentItem());
    // There is no single parent, but the two folders are still reachable, one for each part.
    EXPECT_EQ(item->parentItems().size(), 2);
}

TEST_F(MultipleSelection, OpeningGoesToTheSharedHandler)
{
    // Each entry holds the number of items the handler received and whether an argument came with
    // them.
    QList<QPair<qsizetype, bool>> calls;
    QVZRMultipleSelectionHandler handler;
    handler.openItems = [&calls](const QVZRItemList &items, const QVZRDisplayContext *,
                                 const std::shared_ptr<QVZRItem> &argument, QVZRLaunchOptions, QVZRItemList *) {
        calls.append({items.size(), bool(argument)});
        // The 7 here and the 3 below just have to be recognisable: the checks expect each value to
        // come back from the selection unchanged.
        return QVZRActionResponse(7);
    };
    handler.revealItems = [](const QVZRItemList &, QVZRLaunchOptions) { return QVZRActionResponse(3); };
    // Answers true for exactly two items, so canBeRevealed() passes only if the handler is given
    // the whole list.
    handler.canRevealItems = [](const QVZRItemList &items) { return items.size() == 2; };
    handler.sendToActionName = [](const std::shared_ptr<QVZRItem> &, const QVZRItemList &items, Qt::KeyboardModifiers) {
        return QStringLiteral("Send %1").arg(items.size());
    };
    QVZRMultipleSelectionHandler::registerHandler(QStringLiteral("TestHandler"), handler);

    const auto item = selection({QVZRItem::create<HandledItem>(nullptr, QStringLiteral("a"), QStringLiteral("A")),
                                 QVZRItem::create<HandledItem>(nullptr, QStringLiteral("b"), QStringLiteral("B"))});
    EXPECT_TRUE(item->canBeOpenedDirectlyWithModifierFlags(Qt::NoModifier));
    // The selection serves as its own argument merely to have one that is not null, which the
    // handler records as {2, true}.
    EXPECT_EQ(item->openInDisplayContext(nullptr, item, 0, nullptr), QVZRActionResponse(7));
    EXPECT_EQ(calls, (QList<QPair<qsizetype, bool>>{{2, true}}));
    EXPECT_EQ(item->revealWithOptions(0), QVZRActionResponse(3));
    EXPECT_TRUE(item->canBeRevealed());
    EXPECT_EQ(item->sendToActionNameForSourceItem(nullptr, Qt::NoModifier), QStringLiteral("Send 2"));
    EXPECT_EQ(item->sendToArgumentForTargetApplication(QString()), item);
    // The openItems lambda refers to the local list of calls, so an empty handler takes its place
    // under this name before that list goes out of scope.
    QVZRMultipleSelectionHandler::registerHandler(QStringLiteral("TestHandler"), {});
}

TEST_F(MultipleSelection, PathItemsOpenTogetherInTheirApplication)
{
    DesktopFixtures::Recorder viewer(QStringLiteral("viewer"));
    // The %F field in a desktop entry takes a list of files in a single start. With %f the program
    // would be started once for each document.
    DesktopFixtures::writeEntry(QStringLiteral("test-viewer"),
                                DesktopFixtures::execOf(viewer.path, QStringLiteral("%F")),
                                QStringLiteral("MimeType=application/pdf;\n"));
    DesktopFixtures::setDefault(QStringLiteral("application/pdf"), QStringLiteral("test-viewer"));
    const QVZRItemList documents = documentsIn(QDir::home().filePath(QStringLiteral("Open")));
    const auto item = selection(documents);
    EXPECT_EQ(item->openInDisplayContext(nullptr, nullptr, 0, nullptr), QVZRActionResponseDone);
    const QList<FakePrograms::Run> runs = viewer.waitForRuns();
    // Three documents must give one run. The assertion also protects first() below, which needs a
    // list that is not empty.
    ASSERT_EQ(runs.size(), 1);
    // Compares the whole argument list, so the order of the parts counts as well.
    EXPECT_EQ(runs.first().arguments, item->paths());
}

TEST_F(MultipleSelection, URLsOpenTogether)
{
    installBrowser();
    const auto urls = selection({QVZRItemFactories::itemWithURLString(QStringLiteral("https://a.org/")),
                                 QVZRItemFactories::itemWithURLString(QStringLiteral("https://b.org/")),
                                 QVZRItemFactories::itemWithURLString(QStringLiteral("https://a.org/"))});
    EXPECT_FALSE(urls->acceptsArgumentWhenOpening());
    EXPECT_EQ(urls->URLs().size(), 2); // the first occurrence kept
    EXPECT_EQ(urls->openInDisplayContext(nullptr, nullptr, 0, nullptr), QVZRActionResponseDone);
    const QList<FakePrograms::Run> runs = browser->waitForRuns(1);
    ASSERT_EQ(runs.size(), 1);
    // One browser start carries both addresses in selection order; the repeated a.org is not
    // passed a second time.
    EXPECT_EQ(runs.last().arguments, (QStringList{QStringLiteral("https://a.org/"), QStringLiteral("https://b.org/")}));
}

TEST_F(MultipleSelection, CopiesPartsWithoutOuterLineBreaks)
{
    const auto item = selection({QVZRItemFactories::itemWithString(QStringLiteral("one\n")),
                                 QVZRItemFactories::itemWithString(QStringLiteral("\r\ntwo\r\n"))});
    // Line breaks at either end of a part are dropped, whether \n or \r\n, and the parts are
    // joined with a single \n: "one\n" and "\r\ntwo\r\n" become "one\ntwo".
    EXPECT_EQ(item->pasteboardString(), QStringLiteral("one\ntwo"));
}

TEST_F(MultipleSelection, CompositeIconOnlyFromThirtyTwoPoints)
{
    const QVZRItemList documents = documentsIn(QDir::home().filePath(QStringLiteral("Icons")));
    const auto item = selection({documents.at(0), documents.at(1)});
    // The qualified call bypasses the override and asks the base class directly, which gives the
    // plain icon to compare with.
    const QImage plainSmall = item->QVZRDistinctItemGroup::iconWithSize(QSizeF(16, 16), false).toImage();
    EXPECT_EQ(item->iconWithSize(QSizeF(16, 16), false).toImage(), plainSmall);
    // 32 is the smallest size with a composite, so the limit itself is tested and not a size above
    // it.
    const QImage composite = item->iconWithSize(QSizeF(32, 32), false).toImage();
    EXPECT_EQ(composite.size(), QSize(32, 32));
    EXPECT_NE(composite, item->QVZRDistinctItemGroup::iconWithSize(QSizeF(32, 32), false).toImage());
}

TEST_F(MultipleSelection, EqualPartsMakeEqualSelectionsAndMovesRenameIt)
{
    const QString folder = QDir::home().filePath(QStringLiteral("Before"));
    const QVZRItemList documents = documentsIn(folder);
    const auto item = selection(documents);
    // The two selections are separate objects, so equality has to come from their parts; a shorter
    // part list or another kind of item is not equal.
    EXPECT_TRUE(item->isEqual(*selection(documents)));
    EXPECT_FALSE(item->isEqual(*selection({documents.at(0), documents.at(1)})));
    EXPECT_FALSE(item->isEqual(*documents.first()));
    // Equal selections hash alike; other part lists hash apart, so sets of
    // selections keep them apart.
    EXPECT_EQ(item->hash(), selection(documentsIn(folder))->hash());
    // Five selections go in and four stay: the last equals the first. Documents 1 and 2 appear in
    // both orders and count as different, so order is part of equality.
    const std::unordered_set<std::shared_ptr<QVZRItem>, QVZRItemHash, QVZRItemEqual> selections{
        item, selection({documents.at(0), documents.at(1)}), selection({documents.at(1), documents.at(2)}),
        selection({documents.at(2), documents.at(1)}), selection(documents)};
    std::set<size_t> hashes;
    for (const auto &each : selections)
        hashes.insert(each->hash());
    EXPECT_EQ(selections.size(), 4u);
    // A set would also keep unequal items that collide, so the hashes are counted separately to
    // show that they differ.
    EXPECT_EQ(hashes.size(), 4u);

    const QString moved = QDir::home().filePath(QStringLiteral("After"));
    // No file is moved on disk; the selection is just told of the move. It returns false, yet its
    // folder and title must follow the new path.
    EXPECT_FALSE(item->notePathsDidMove(folder, moved));
    EXPECT_EQ(item->parentFolderPath(), moved);
    EXPECT_TRUE(item->displayName().endsWith(QStringLiteral("in “After”")));
}

TEST_F(MultipleSelection, OneItemIsItself)
{
    const auto single = QVZRItemFactories::itemWithString(QStringLiteral("x"));
    // Comparing shared pointers compares addresses, so the factory must hand back the very same
    // object and not an equal one.
    EXPECT_EQ(QVZRItemFactories::multipleSelectionItemWithItems({single}), single);
}

} // namespace zinnor

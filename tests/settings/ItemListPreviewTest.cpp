#include "QVZRItem.h"
#include "QVZRItemListPreview.h"

#include <QLabel>
#include <QTableView>
#include <QTest>
#include <QWidget>
#include <gtest/gtest.h>

namespace zinnor {

namespace {

// An item whose children, parents and siblings a test sets, and which
// remembers the browse options it was asked with.
class StandInItem : public QVZRItem
{
public:
    explicit StandInItem(QString name)
        : m_name(std::move(name))
    { }

    QString className() const override { return QStringLiteral("StandInItem"); }
    QString displayName() const override { return m_name; }
    QString inspectorDetailsString() const override { return QStringLiteral("details of ") + m_name; }

    QVZRItemList children(quint64 browseOptions, std::shared_ptr<QVZRItem> *preferred) const override
    {
        askedBrowseOptions.append(browseOptions);
        if (preferred)
            *preferred = preferredChild;
        return childItems;
    }
    QVZRItemList parentItems() const override { return parents; }
    QVZRItemList siblings(quint64 browseOptions) const override
    {
        askedBrowseOptions.append(browseOptions);
        return siblingItems;
    }

    QVZRItemList childItems;
    std::shared_ptr<QVZRItem> preferredChild;
    QVZRItemList parents;
    QVZRItemList siblingItems;
    mutable QList<quint64> askedBrowseOptions;

private:
    QString m_name;
};

std::shared_ptr<StandInItem> item(const QString &name)
{
    return QVZRItem::create<StandInItem>(nullptr, name, name);
}

QStringList names(const QVZRItemList &items)
{
    QStringList list;
    for (const std::shared_ptr<QVZRItem> &listed : items)
        list.append(listed->displayName());
    return list;
}

// The shared preview with a counted beep; each test lists its own items.
class ItemListPreview : public ::testing::Test
{
protected:
    void SetUp() override
    {
        QVZRItemListPreview::setBeepHandler([this] { ++beeps; });
    }
    void TearDown() override
    {
        QVZRItemListPreview::setBeepHandler(nullptr);
        preview.window()->hide();
    }

    void press(Qt::Key key) { QTest::keyClick(preview.tableView(), key); }

    QVZRItemListPreview &preview = QVZRItemListPreview::sharedInstance();
    int beeps = 0;
};

} // namespace

TEST_F(ItemListPreview, ShowsTheChildrenOfAnItemWithItsName)
{
    const auto folder = item(QStringLiteral("Projects"));
    folder->childItems = {item(QStringLiteral("alpha")), item(QStringLiteral("beta")), item(QStringLiteral("gamma"))};
    folder->preferredChild = folder->childItems[1];
    preview.showChildrenOfItem(folder);

    EXPECT_EQ(names(preview.items()),
              (QStringList{QStringLiteral("alpha"), QStringLiteral("beta"), QStringLiteral("gamma")}));
    EXPECT_EQ(preview.window()->windowTitle(), QStringLiteral("Projects"));
    EXPECT_TRUE(preview.window()->isVisible());
    EXPECT_EQ(names(preview.selectedItems()), QStringList{QStringLiteral("beta")});
    EXPECT_EQ(preview.tableView()->model()->data(preview.tableView()->model()->index(2, 0)), QStringLiteral("gamma"));
    EXPECT_EQ(preview.inspectorTextField()->text(), QStringLiteral("details of beta"));
}

TEST_F(ItemListPreview, SelectsTheFirstRowWhenTheItemIsNotListed)
{
    const QVZRItemList items = {item(QStringLiteral("one")), item(QStringLiteral("two"))};
    preview.showItems(items, QStringLiteral("List"), item(QStringLiteral("elsewhere")));
    EXPECT_EQ(names(preview.selectedItems()), QStringList{QStringLiteral("one")});
    preview.showItems({}, QStringLiteral("Empty"));
    EXPECT_TRUE(preview.selectedItems().isEmpty());
    EXPECT_EQ(preview.inspectorTextField()->text(), QStringLiteral("No items selected"));
}

TEST_F(ItemListPreview, InspectorCountsSeveralSelectedItems)
{
    preview.showItems({item(QStringLiteral("one")), item(QStringLiteral("two")), item(QStringLiteral("three"))},
                      QString());
    preview.tableView()->selectAll();
    EXPECT_EQ(preview.inspectorTextField()->text(), QStringLiteral("3 items selected"));
}

TEST_F(ItemListPreview, LeftWithOneParentListsItsSiblingsWithTheParentSelected)
{
    const auto documents = item(QStringLiteral("Documents"));
    const auto parent = item(QStringLiteral("Projects"));
    const auto music = item(QStringLiteral("Music"));
    parent->siblingItems = {documents, parent, music};
    const auto child = item(QStringLiteral("alpha"));
    child->parents = {parent};
    preview.showItems({child}, QStringLiteral("Projects"), child);

    press(Qt::Key_Left);
    EXPECT_EQ(names(preview.items()),
              (QStringList{QStringLiteral("Documents"), QStringLiteral("Projects"), QStringLiteral("Music")}));
    EXPECT_EQ(names(preview.selectedItems()), QStringList{QStringLiteral("Projects")});
    EXPECT_EQ(preview.window()->windowTitle(), QString());
    EXPECT_EQ(parent->askedBrowseOptions, QList<quint64>{0});
    EXPECT_EQ(beeps, 0);
}

TEST_F(ItemListPreview, LeftWithSeveralParentsListsThemAndWithoutOneBeeps)
{
    const auto child = item(QStringLiteral("song"));
    child->parents = {item(QStringLiteral("Album")), item(QStringLiteral("Playlist"))};
    preview.showItems({child}, QStringLiteral("Album"));
    press(Qt::Key_Left);
    EXPECT_EQ(names(preview.items()), (QStringList{QStringLiteral("Album"), QStringLiteral("Playlist")}));
    EXPECT_EQ(names(preview.selectedItems()), QStringList{QStringLiteral("Album")});

    const auto orphan = item(QStringLiteral("orphan"));
    preview.showItems({orphan}, QStringLiteral("Top"));
    press(Qt::Key_Left);
    EXPECT_EQ(beeps, 1);
    EXPECT_EQ(names(preview.items()), QStringList{QStringLiteral("orphan")});
}

TEST_F(ItemListPreview, RightShowsChildrenAndBeepsWithoutThem)
{
    const auto leaf = item(QStringLiteral("leaf"));
    const auto folder = item(QStringLiteral("folder"));
    folder->childItems = {item(QStringLiteral("inside"))};
    preview.showItems({leaf, folder}, QStringLiteral("Top"));

    press(Qt::Key_Right);
    EXPECT_EQ(beeps, 1);
    EXPECT_EQ(names(preview.items()), (QStringList{QStringLiteral("leaf"), QStringLiteral("folder")}));
    EXPECT_EQ(leaf->askedBrowseOptions, QList<quint64>{0});

    // Other keys are the table's: Down selects the next row.
    press(Qt::Key_Down);
    EXPECT_EQ(names(preview.selectedItems()), QStringList{QStringLiteral("folder")});
    press(Qt::Key_Right);
    EXPECT_EQ(names(preview.items()), QStringList{QStringLiteral("inside")});
    EXPECT_EQ(preview.window()->windowTitle(), QStringLiteral("folder"));
    EXPECT_EQ(beeps, 1);
}

TEST_F(ItemListPreview, SpaceBrowsesAsASubsearch)
{
    const auto folder = item(QStringLiteral("folder"));
    folder->childItems = {item(QStringLiteral("inside"))};
    preview.showItems({folder}, QStringLiteral("Top"));
    press(Qt::Key_Space);
    EXPECT_EQ(folder->askedBrowseOptions, QList<quint64>{QVZRItemListPreview::spaceBrowseOptions});
    EXPECT_EQ(names(preview.items()), QStringList{QStringLiteral("inside")});
}

TEST_F(ItemListPreview, RightWithSeveralSelectedBeeps)
{
    const auto first = item(QStringLiteral("first"));
    const auto second = item(QStringLiteral("second"));
    first->childItems = {item(QStringLiteral("a"))};
    second->childItems = {item(QStringLiteral("b"))};
    preview.showItems({first, second}, QStringLiteral("Top"));
    preview.tableView()->selectAll();
    press(Qt::Key_Right);
    EXPECT_EQ(beeps, 1);
    EXPECT_TRUE(first->askedBrowseOptions.isEmpty());
}

} // namespace zinnor

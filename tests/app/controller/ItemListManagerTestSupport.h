// Fixture of the result list model's tests: items whose children, parents,
// titles and single-item behaviour the tests set; a delegate that records
// what the manager asks of the window's controller and keeps the list's
// visibility as a window would; the manager's notifications counted; and the
// window's show replaced by a counter. Items are enabled through a plain
// store.
#pragma once

#include "QVUserDefaults.h"
#include "QVZRDisplayContext.h"
#include "QVZRMainItemListManager.h"
#include "QVZRPlainItemStore.h"

#include <QObject>
#include <gtest/gtest.h>

namespace zinnor {

// The manager's modes, as the tests name them.
using Mode = QVZRMainItemListManager::Mode;

// The overrides return the fields as they stand at the time of the call, so a test can change an
// item after handing it to the manager and the next query gives the new value.
class ListItem : public QVZRItem
{
public:
    QString title;
    QString subtitle;
    QString discriminator = QStringLiteral("same");
    QVZRItemList kids;
    bool browsable = false;
    // Children listed only with these browse options (0: always).
    quint64 kidsNeedOptions = 0;
    // Returned in place of kids, not in addition to them, once the options ask for it.
    QVZRItemList kidsWithOptions;
    // Index of the child reported as preferred. 0 reports none, so the first child cannot be named
    // this way.
    qsizetype preferredKids = 0;
    // Left unset, the base class gives the parents. An empty list set here differs from that: the
    // item then has no parents.
    std::optional<QVZRItemList> parents;
    qint64 single = 0;
    qint64 listMode = 1;
    QString handlerClass;

    QString displayName() const override { return title; }
    QString itemListTitleForDisplayContext(const QVZRDisplayContext *, quint64) const override { return title; }
    QString itemListSubtitleForDisplayContext(const QVZRDisplayContext *, QVRange *) const override
    {
        return subtitle;
    }
    QString itemListSubtitleVisibilityDiscriminator() const override { return discriminator; }
    bool hasChildrenForDisplayContext(const QVZRDisplayContext *, quint64) const override { return browsable; }
    QVZRItemList children(quint64 options, std::shared_ptr<QVZRItem> *preferred) const override
    {
        // Every needed bit must be asked for: with kidsNeedOptions 6, options 2 give kids, while 6
        // and 7 give kidsWithOptions.
        const QVZRItemList list = kidsNeedOptions && (options & kidsNeedOptions) == kidsNeedOptions
                                      ? kidsWithOptions
                                      : kids;
        // The index is checked against the list just chosen. One past its end leaves *preferred as
        // the caller had it.
        if (preferred && preferredKids > 0 && preferredKids < list.size())
            *preferred = list.at(preferredKids);
        return list;
    }
    QVZRItemList parentItems() const override { return parents ? *parents : QVZRItem::parentItems(); }
    qint64 singleItemListBehavior() const override { return single; }
    qint64 itemListMode() const override { return listMode; }
    QString actionHandlerClassForMultipleSelection() const override { return handlerClass; }
};

inline std::shared_ptr<ListItem> listItem(const QString &title,
                                          const std::shared_ptr<QVZRObject> &parent = nullptr)
{
    // Items of equal title are created with equal strings, "test:a" for "a", so use distinct
    // titles where items must be told apart.
    auto item = QVZRItem::create<ListItem>(parent, QStringLiteral("test:") + title);
    item->title = title;
    return item;
}

// A browsable item with children named "<title>/<n>", parented to it.
inline std::shared_ptr<ListItem> folderItem(const QString &title, int childCount,
                                            const std::shared_ptr<QVZRObject> &parent = nullptr)
{
    auto folder = listItem(title, parent);
    folder->browsable = true;
    // Counting starts at 1: folderItem("F", 2) holds "F/1" and "F/2". A count of 0 gives a
    // browsable folder without children.
    for (int i = 1; i <= childCount; ++i)
        folder->kids.append(listItem(title + u'/' + QString::number(i), folder));
    return folder;
}

inline QStringList titles(const QVZRItemList &items)
{
    QStringList result;
    // A null item becomes "<null>" and is not dropped, so the result keeps the length and
    // positions of the input.
    for (const std::shared_ptr<QVZRItem> &item : items)
        result.append(item ? item->displayName() : QStringLiteral("<null>"));
    return result;
}

// Opening and closing change listOpen at once, so the manager's next isItemListOpen already sees
// the effect of its own request.
class RecordingListDelegate : public QVZRItemListManagerDelegate
{
public:
    bool listOpen = false;
    bool windowVisible = true;
    // Holds prepare, open and close requests in order. The subsearch mark and the target are kept
    // in their own fields and leave no entry here.
    QStringList calls;
    double lastDelay = 0;
    bool subsearchMark = false;
    // Both are overwritten by the latest setSendToTargetItem, also with null.
    std::shared_ptr<QVZRItem> target;
    std::shared_ptr<QVZRItem> transientSource;

    // Never refuses the item. A null one is logged as "prepare " with nothing after it.
    bool prepareToOpenItem(const std::shared_ptr<QVZRItem> &item) override
    {
        calls.append(QStringLiteral("prepare ") + (item ? item->displayName() : QString()));
        return true;
    }
    bool isItemListOpen() const override { return listOpen; }
    void closeItemList() override
    {
        calls.append(QStringLiteral("close"));
        listOpen = false;
    }
    // The delay is noted but not waited for, so tests need no event loop to see the list open.
    void openItemListAfterDelay(double delay) override
    {
        calls.append(QStringLiteral("open"));
        lastDelay = delay;
        listOpen = true;
    }
    bool isZinnorWindowVisible() const override { return windowVisible; }
    void setShowsSubsearchIndication(bool shows) override { subsearchMark = shows; }
    void setSendToTargetItem(const std::shared_ptr<QVZRItem> &item,
                             const std::shared_ptr<QVZRItem> &source) override
    {
        target = item;
        transientSource = source;
    }
};

class ItemListManagerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The shared store and the user defaults belong to the whole process, so both get a known
        // state before the manager is made, and TearDown undoes them.
        QVZRItemStore::setSharedStore(std::make_shared<QVZRPlainItemStore>());
        QVUserDefaults::standardUserDefaults().removeObjectForKey(QStringLiteral("ImplicitStagingOfSelectedItem"));
        manager = std::make_unique<QVZRMainItemListManager>(&delegate);
        manager->setShowZinnorWindowHook([this] { ++windowShows; });
        // This manager's changes only, not those of other lists.
        const QVZRItemListManager *watched = manager->notificationObject();
        QVZRItemListAnnouncements &announcements = QVZRItemListManager::announcements();
        QObject::connect(&announcements, &QVZRItemListAnnouncements::focusedItemListContentDidChange, &context,
                         [this, watched](const QVZRItemListManager *changed) {
                             if (changed == watched)
                                 ++contentChanges;
                         });
        QObject::connect(&announcements, &QVZRItemListAnnouncements::focusedItemListSelectionDidChange, &context,
                         [this, watched](const QVZRItemListManager *changed) {
                             if (changed == watched)
                                 ++selectionChanges;
                         });
    }
    void TearDown() override
    {
        QVUserDefaults::standardUserDefaults().removeObjectForKey(QStringLiteral("ImplicitStagingOfSelectedItem"));
        // The manager is destroyed while the delegate it points to and the shared store are still
        // there.
        manager.reset();
        QVZRItemStore::setSharedStore(nullptr);
    }

    // Search results as the abbreviation search sets them (mode 0).
    void showResults(const QVZRItemList &items, const QString &abbreviation, qsizetype selected = 0)
    {
        manager->setItemListContent(items, selected, QVZRMainItemListManager::DefaultMode, true, 0, abbreviation,
                                    false, false);
    }

    // Declared before manager, which keeps its address, and so destroyed after it.
    RecordingListDelegate delegate;
    std::unique_ptr<QVZRMainItemListManager> manager;
    // Receiver of both connections. They end with it, so no slot can run on a destroyed fixture.
    QObject context;
    int contentChanges = 0;
    int selectionChanges = 0;
    int windowShows = 0;
};

} // namespace zinnor

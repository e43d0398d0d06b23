// The result list's model as the main window's controller keeps it: the
// list's items and selection (QVZRItemListManager) with the list mode (0
// default, 1 browsing, 2 recent items, 3 running applications, 4 clipboard
// history, 5 snippets, 6 emoji, 7 send-to targets of a source in no list)
// and whether the list is to be shown open. The browsing path, subsearch,
// send-to and text-input results come with the rest of the result list.
// Main thread only.
#pragma once

#include "QVZRItemListManager.h"

class QVZRMainItemListManager : public QVZRItemListManager
{
public:
    enum Mode : qint64 {
        DefaultMode = 0,
        BrowsingMode = 1,
        RecentItemsMode = 2,
        RunningApplicationsMode = 3,
        ClipboardHistoryMode = 4,
        SnippetsMode = 5,
        EmojiMode = 6,
        SendToTransientSourceMode = 7,
    };

    qint64 itemListMode() const override { return m_mode; }
    void setItemListMode(qint64 mode) { m_mode = mode; }

    void setItemListContent(const ItemList &items, qsizetype index, qint64 mode, bool openItemList) override
    {
        QVZRItemListManager::setItemListContent(items, index, mode, openItemList);
        m_mode = mode;
    }

    // Selects the next row, the first after the last.
    void selectNextItemWrappingAround()
    {
        const qsizetype count = numberOfItems();
        if (count == 0)
            return;
        const qsizetype index = indexOfSelectedItem();
        selectItemAtIndex(index < 0 || index + 1 >= count ? 0 : index + 1);
    }

private:
    qint64 m_mode = DefaultMode;
};

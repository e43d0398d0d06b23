// What the result list's model asks of the main window's controller: whether
// the list part of the window is open and the window on screen, to open or
// close the list, to prepare for browsing into an item, and to show the
// subsearch mark and the send-to target in the input area.
//
// The controller implements it and hands itself to its item list manager,
// which holds it weakly (weakDelegate()): when the controller is gone, the
// manager skips the calls. The defaults are inert: the list is closed, the
// window hidden, and nothing is shown. Main thread only.
#pragma once

#include <QtGlobal>
#include <memory>

namespace zinnor {

class QVZRItem;

class QVZRItemListManagerDelegate
{
public:
    QVZRItemListManagerDelegate() = default;
    QVZRItemListManagerDelegate(const QVZRItemListManagerDelegate &) = delete;
    QVZRItemListManagerDelegate &operator=(const QVZRItemListManagerDelegate &) = delete;
    virtual ~QVZRItemListManagerDelegate() = default;

    // Told before the manager browses into an item (not into its
    // information); the answer is not used.
    virtual bool prepareToOpenItem(const std::shared_ptr<QVZRItem> &item)
    {
        Q_UNUSED(item)
        return true;
    }
    // Whether the list part of the window is shown.
    virtual bool isItemListOpen() const { return false; }
    // Hides the list part; harmless when it is hidden.
    virtual void closeItemList() { }
    // Shows the list after the delay in seconds (negative: when the pressed
    // key is released) and makes sure the window is shown.
    virtual void openItemListAfterDelay(double delay) { Q_UNUSED(delay) }
    // Whether the main window is on screen.
    virtual bool isZinnorWindowVisible() const { return false; }
    // Shows or hides the subsearch mark in the input area and list.
    virtual void setShowsSubsearchIndication(bool shows) { Q_UNUSED(shows) }
    // Shows the first send-to target and the transient source (either null).
    virtual void setSendToTargetItem(const std::shared_ptr<QVZRItem> &targetItem,
                                     const std::shared_ptr<QVZRItem> &transientSourceItem)
    {
        Q_UNUSED(targetItem)
        Q_UNUSED(transientSourceItem)
    }

    // A reference that expires with the delegate, for holders that must not
    // keep it alive.
    std::weak_ptr<QVZRItemListManagerDelegate> weakDelegate() const { return m_self; }

private:
    // Owns nothing: it only marks the delegate alive for weakDelegate().
    std::shared_ptr<QVZRItemListManagerDelegate> m_self{this, [](QVZRItemListManagerDelegate *) { }};
};

} // namespace zinnor

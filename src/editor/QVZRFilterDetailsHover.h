// When the filter's details (the identifier prefix of "My Actions", the
// length of "Recently Modified") show for the category under the pointer:
// resting 0.8 s on the cell of category 2 or 3 asks for its details, at once
// when details are already shown (moving from one such cell to the other
// switches them); leaving such a cell asks for the details to go 0.3 s
// later, unless the pointer comes back first; any other cell hides shown
// details at once. The filter's cells report the pointer; the window
// controller shows and hides the popover through the callbacks. Main thread
// only.
#pragma once

#include <QObject>
#include <QTimer>
#include <functional>
#include <optional>

class QVZRFilterDetailsHover : public QObject
{
    Q_OBJECT
public:
    static constexpr int showDelay = 800; // milliseconds
    static constexpr int hideDelay = 300;

    explicit QVZRFilterDetailsHover(QObject *parent = nullptr);

    // Whether the details popover is shown now.
    std::function<bool()> isDetailsShown;
    // Shows the details of the category (2 or 3), or hides them.
    std::function<void(int tag)> showDetails;
    std::function<void()> hideDetails;
    // The cell of the category shows or stops showing its arrow.
    std::function<void(int tag, bool shows)> setCellShowsArrow;

    void pointerEnteredCell(int tag);
    void pointerLeftCell(int tag);
    // The category whose details are asked for or shown.
    std::optional<int> pendingTag() const { return m_pending; }
    bool isShowRequested() const { return m_show.isActive(); }
    bool isHideRequested() const { return m_hide.isActive(); }

private:
    static bool hasDetails(int tag) { return tag == 2 || tag == 3; }

    std::optional<int> m_pending;
    QTimer m_show;
    QTimer m_hide;
};

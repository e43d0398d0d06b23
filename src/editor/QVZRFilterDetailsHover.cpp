/*
 * Drives two single-shot timers from pointer enter and leave calls, so that at most one category
 * is pending and the callbacks do the visible work.
 */
#include "QVZRFilterDetailsHover.h"

QVZRFilterDetailsHover::QVZRFilterDetailsHover(QObject *parent)
    : QObject(parent)
{
    m_show.setSingleShot(true);
    m_hide.setSingleShot(true);
    connect(&m_show, &QTimer::timeout, this, [this] {
        if (m_pending && showDetails)
            showDetails(*m_pending);
    });
    connect(&m_hide, &QTimer::timeout, this, [this] {
        if (hideDetails)
            hideDetails();
    });
}

void QVZRFilterDetailsHover::pointerEnteredCell(int tag)
{
    if (m_pending) {
        m_show.stop();
        m_pending.reset();
    }
    const bool shown = isDetailsShown && isDetailsShown();
    if (hasDetails(tag)) {
        if (setCellShowsArrow)
            setCellShowsArrow(tag, true);
        // Cancels the hide begun by leaving the previous cell, so details already shown switch
        // without closing in between.
        m_hide.stop();
        m_pending = tag;
        m_show.start(shown ? 0 : showDelay);
    } else if (shown) {
        m_hide.stop();
        if (hideDetails)
            hideDetails();
    }
}

void QVZRFilterDetailsHover::pointerLeftCell(int tag)
{
    if (setCellShowsArrow)
        setCellShowsArrow(tag, false);
    // Checks that something is pending, not which tag, so a cell's leave must arrive before the
    // next cell's enter.
    if (!m_pending || !hasDetails(tag))
        return;
    m_hide.stop();
    m_show.stop();
    m_pending.reset();
    m_hide.start(hideDelay);
}

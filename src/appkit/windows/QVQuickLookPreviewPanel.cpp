/*
 * Feeds a list of URLs to the shared preview window and relays the window's questions to the
 * delegate. setURLs() stores the list and offers this object as controller; the window answers
 * through beginPreviewPanelControl(), which makes it the data source, and only then is the window
 * reloaded and, if hidden, opened. Closing runs the other way through endPreviewPanelControl().
 * isOpen() and close() test the pointer directly, so they do not create the window.
 */
#include "QVQuickLookPreviewPanel.h"

namespace zinnor {

QVQuickLookPreviewPanel::QVQuickLookPreviewPanel() = default;

QVPreviewPanelWindow &QVQuickLookPreviewPanel::previewPanel() const
{
    if (!m_panel) {
        m_panel = &QVPreviewPanelWindow::sharedPreviewPanel();
        auto *self = const_cast<QVQuickLookPreviewPanel *>(this);
        m_panel->setControllerCandidate(self);
        connect(m_panel, &QVPreviewPanelWindow::windowWillClose, self, &QVQuickLookPreviewPanel::windowWillClose);
    }
    return *m_panel;
}

bool QVQuickLookPreviewPanel::isQuickLookWindow(const QWidget *window)
{
    return qobject_cast<const QVPreviewPanelWindow *>(window) != nullptr;
}

bool QVQuickLookPreviewPanel::isOpen() const
{
    return m_panel && m_panel->isVisible();
}

void QVQuickLookPreviewPanel::close()
{
    if (m_panel)
        m_panel->close();
}

void QVQuickLookPreviewPanel::goFullscreen()
{
    previewPanel().showFullScreen();
}

void QVQuickLookPreviewPanel::setURLs(const QList<QUrl> &urls, bool fullscreen)
{
    if (urls.isEmpty())
        return;
    m_urls = urls;
    QVPreviewPanelWindow &panel = previewPanel();
    // Control has to come before the reload: it sets the data source, without which the window
    // would count no items.
    panel.updateController();
    if (panel.currentController())
        panel.reloadData();
    if (!panel.isVisible())
        showAndActivate(fullscreen);
}

void QVQuickLookPreviewPanel::showAndActivate(bool fullscreen)
{
    // Sent before the window appears, and not for one that is already visible.
    if (!isOpen())
        emit willOpen();
    previewPanel().present(fullscreen);
}

void QVQuickLookPreviewPanel::beginPreviewPanelControl(QVPreviewPanelWindow &panel)
{
    if (&panel == m_panel)
        m_panel->setDataSource(this);
}

void QVQuickLookPreviewPanel::endPreviewPanelControl(QVPreviewPanelWindow &panel)
{
    if (&panel != m_panel)
        return;
    // Detached first, so the window no longer asks for items from the list being emptied.
    m_panel->setDataSource(nullptr);
    m_urls.clear();
    announceWillClose();
}

void QVQuickLookPreviewPanel::announceWillClose()
{
    emit willClose();
    if (m_delegate)
        m_delegate->previewPanelWillClose(*this);
}

void QVQuickLookPreviewPanel::windowWillClose()
{
    announceWillClose();
}

int QVQuickLookPreviewPanel::numberOfPreviewItems(QVPreviewPanelWindow &)
{
    return int(m_urls.size());
}

QUrl QVQuickLookPreviewPanel::previewItemAtIndex(QVPreviewPanelWindow &, int index)
{
    // An index out of range gives an empty URL, which the window shows as its blank page.
    return m_urls.value(index);
}

bool QVQuickLookPreviewPanel::handleEvent(QVPreviewPanelWindow &, QEvent *event)
{
    if (m_delegate) {
        if (const std::optional<bool> handles = m_delegate->previewPanelShouldHandleEvent(*this, event))
            return !*handles;
    }
    return false;
}

QRect QVQuickLookPreviewPanel::sourceFrameOnScreenForPreviewItem(QVPreviewPanelWindow &, const QUrl &item)
{
    if (m_delegate) {
        if (const std::optional<QRect> frame = m_delegate->previewPanelFrameForURL(*this, item))
            return *frame;
    }
    return QRect();
}

} // namespace zinnor

#include "moc_QVQuickLookPreviewPanel.cpp"

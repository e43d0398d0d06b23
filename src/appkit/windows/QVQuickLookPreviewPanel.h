// The one shared preview panel of the application: the main window shows the
// selected items' files in it, and script actions open and close it. It keeps
// the URLs to preview, serves them to the preview window
// (QVPreviewPanelWindow) while it controls it, passes questions about events
// and zoom frames to its delegate, and announces when the panel opens and
// closes (willOpen(), willClose()). A closing panel is announced when its
// window closes and again when control of it ends, so observers may hear one
// closing twice.
//
// Main thread only.
#pragma once

#include "QVPreviewPanelWindow.h"
#include "QVSingleton.h"

#include <QList>
#include <QObject>
#include <QRect>
#include <QUrl>
#include <optional>

namespace zinnor {

class QVQuickLookPreviewPanel;

// Every operation is optional: answering nothing (std::nullopt) is the same
// as not implementing it.
class QVQuickLookPreviewPanelDelegate
{
public:
    virtual ~QVQuickLookPreviewPanelDelegate() = default;
    // True: the panel handles the event itself; false: the panel ignores it.
    virtual std::optional<bool> previewPanelShouldHandleEvent(QVQuickLookPreviewPanel &, QEvent *)
    {
        return std::nullopt;
    }
    // The frame on screen the URL's item is shown at.
    virtual std::optional<QRect> previewPanelFrameForURL(QVQuickLookPreviewPanel &, const QUrl &)
    {
        return std::nullopt;
    }
    virtual void previewPanelWillClose(QVQuickLookPreviewPanel &) { }
};

class QVQuickLookPreviewPanel : public QObject,
                                public QVShared<QVQuickLookPreviewPanel>,
                                public QVPreviewPanelDataSource,
                                public QVPreviewPanelController
{
    Q_OBJECT
public:
    static QVQuickLookPreviewPanel &sharedPreviewPanel() { return sharedInstance(); }
    // Whether the window is the preview window (also in full screen).
    static bool isQuickLookWindow(const QWidget *window);

    // The preview window, made when first asked for: it holds a text editor
    // and loads fonts, which a start should not wait for.
    QVPreviewPanelWindow &previewPanel() const;
    bool isOpen() const;
    void close();
    void goFullscreen();

    const QList<QUrl> &URLs() const { return m_urls; }
    // Shows the URLs: nothing for an empty list; otherwise they are kept, the
    // panel is reloaded, and a panel that is not visible is opened (in full
    // screen when asked; a visible panel stays as it is).
    void setURLs(const QList<QUrl> &urls, bool fullscreen = false);

    // Not owned; clear it before the delegate goes away.
    QVQuickLookPreviewPanelDelegate *delegate() const { return m_delegate; }
    void setDelegate(QVQuickLookPreviewPanelDelegate *delegate) { m_delegate = delegate; }

    // Control of the preview window: the wrapper becomes its data source
    // while it controls it; ending control drops the URLs and announces the
    // close.
    void beginPreviewPanelControl(QVPreviewPanelWindow &panel) override;
    void endPreviewPanelControl(QVPreviewPanelWindow &panel) override;

    int numberOfPreviewItems(QVPreviewPanelWindow &panel) override;
    QUrl previewItemAtIndex(QVPreviewPanelWindow &panel, int index) override;
    // The negation of the delegate's answer: true (handled elsewhere) when the
    // delegate says the panel must not handle the event; false without one.
    bool handleEvent(QVPreviewPanelWindow &panel, QEvent *event) override;
    // The delegate's frame for the URL; an empty rectangle without one.
    QRect sourceFrameOnScreenForPreviewItem(QVPreviewPanelWindow &panel, const QUrl &item) override;

signals:
    void willOpen();
    void willClose();

protected:
    QVQuickLookPreviewPanel();
    friend class QVShared<QVQuickLookPreviewPanel>;

private:
    void showAndActivate(bool fullscreen);
    void announceWillClose();
    void windowWillClose();

    mutable QVPreviewPanelWindow *m_panel = nullptr;
    QList<QUrl> m_urls;
    QVQuickLookPreviewPanelDelegate *m_delegate = nullptr;
};

} // namespace zinnor

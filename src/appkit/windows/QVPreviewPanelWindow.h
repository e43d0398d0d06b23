// The preview window: shows files one at a time, an image file as the image,
// a text file as its text and anything else as its icon and facts (name,
// kind, size, modification date). The desktops here have no previewer of
// their own, so this window stands where a system preview panel would; the
// shared preview panel wrapper (QVQuickLookPreviewPanel) is its only user.
//
// Like such a panel it has a data source that lists the items and may take
// events, and a controller that takes control when the panel is updated and
// gives it up when the panel closes. Left and Right (or Up and Down) go
// through the items, Escape and Space close it. Main thread only.
#pragma once

#include <QIcon>
#include <QRect>
#include <QStringList>
#include <QUrl>
#include <QWidget>
#include <functional>

class QFileInfo;
class QLabel;
class QPlainTextEdit;
class QStackedWidget;

namespace zinnor {

class QVPreviewPanelWindow;

class QVPreviewPanelDataSource
{
public:
    virtual ~QVPreviewPanelDataSource() = default;
    virtual int numberOfPreviewItems(QVPreviewPanelWindow &panel) = 0;
    virtual QUrl previewItemAtIndex(QVPreviewPanelWindow &panel, int index) = 0;
    // True when the event was handled elsewhere and the panel must ignore it.
    virtual bool handleEvent(QVPreviewPanelWindow &panel, QEvent *event) = 0;
    // The frame on screen the item is shown at (empty: none).
    virtual QRect sourceFrameOnScreenForPreviewItem(QVPreviewPanelWindow &panel, const QUrl &item) = 0;
};

class QVPreviewPanelController
{
public:
    virtual ~QVPreviewPanelController() = default;
    virtual void beginPreviewPanelControl(QVPreviewPanelWindow &panel) = 0;
    virtual void endPreviewPanelControl(QVPreviewPanelWindow &panel) = 0;
};

class QVPreviewPanelWindow : public QWidget
{
    Q_OBJECT
public:
    enum class Content { none, image, text, facts };
    using IconProvider = std::function<QIcon(const QFileInfo &file)>;

    static QVPreviewPanelWindow &sharedPreviewPanel();

    explicit QVPreviewPanelWindow(QWidget *parent = nullptr);
    ~QVPreviewPanelWindow() override;

    // Neither is owned.
    QVPreviewPanelDataSource *dataSource() const { return m_dataSource; }
    void setDataSource(QVPreviewPanelDataSource *dataSource) { m_dataSource = dataSource; }
    // The object that takes control when the panel is updated without a
    // controller.
    void setControllerCandidate(QVPreviewPanelController *candidate) { m_candidate = candidate; }
    QVPreviewPanelController *currentController() const { return m_controller; }
    // Gives control to the candidate when no controller has it.
    void updateController();

    // Reads the items again and shows the current one (the first when the
    // index no longer exists).
    void reloadData();
    int numberOfItems() const { return m_itemCount; }
    int currentPreviewItemIndex() const { return m_index; }
    void setCurrentPreviewItemIndex(int index);
    QUrl currentPreviewItem() const { return m_item; }

    // Where icons of files come from (default: the desktop's file icons).
    void setIconProvider(IconProvider provider);

    // Shows the panel on the screen of the current item's frame (else the
    // pointer's), activates it and raises it; in full screen when asked.
    void present(bool fullScreen);

    // What the panel shows now.
    Content content() const { return m_content; }
    QString previewText() const;
    QStringList facts() const { return m_facts; }

signals:
    // The window is about to close.
    void windowWillClose();

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    void showItem();
    void showFacts(const QFileInfo &file, const QString &kind);

    QVPreviewPanelDataSource *m_dataSource = nullptr;
    QVPreviewPanelController *m_candidate = nullptr;
    QVPreviewPanelController *m_controller = nullptr;
    IconProvider m_iconProvider;
    int m_itemCount = 0;
    int m_index = 0;
    QUrl m_item;
    Content m_content = Content::none;
    QStringList m_facts;
    bool m_closing = false;
    QStackedWidget *m_pages = nullptr;
    class ImageView;
    ImageView *m_imageView = nullptr;
    QPlainTextEdit *m_textView = nullptr;
    QLabel *m_iconLabel = nullptr;
    QLabel *m_factsLabel = nullptr;
    QWidget *m_factsPage = nullptr;
};

} // namespace zinnor

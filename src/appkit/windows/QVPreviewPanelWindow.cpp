/*
 * Shows one item at a time on a stack of pages: blank, image, text, or an icon with facts.
 * reloadData() and setCurrentPreviewItemIndex() settle the index and then call showItem(), which
 * asks the data source for the URL and picks the page. The item count comes from the last reload,
 * so a data source whose list has changed needs reloadData() before the index can reach new items.
 * Control is handled separately: updateController() hands the panel to the candidate, and control
 * ends in hideEvent(), but only after closeEvent() has marked the hide as a real close.
 */
#include "QVPreviewPanelWindow.h"

#include "QVScreens.h"
#include "QVWindowPlacement.h"

#include <QCloseEvent>
#include <QFile>
#include <QFileIconProvider>
#include <QFileInfo>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QImageReader>
#include <QKeyEvent>
#include <QLabel>
#include <QLocale>
#include <QMimeDatabase>
#include <QPainter>
#include <QPlainTextEdit>
#include <QScreen>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace zinnor {

namespace {

// The most of a text file the panel reads: far more than a window shows, and
// a huge log file does not have to be read whole.
constexpr qint64 kPreviewTextLimit = 1 << 20;
// The panel's size when it first opens.
constexpr QSize kInitialPanelSize(640, 480);
// The size of the icon shown beside a file's facts.
constexpr int kFactsIconSize = 128;

} // namespace

// An image scaled to fit, never enlarged, centred.
class QVPreviewPanelWindow::ImageView : public QWidget
{
public:
    using QWidget::QWidget;
    void setImage(const QImage &image)
    {
        m_image = image;
        update();
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        // Before the first setImage() the size is empty, and the divisions below would be by zero.
        if (m_image.isNull())
            return;
        QPainter painter(this);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        const QSizeF size = m_image.deviceIndependentSize();
        // The 1.0 in the minimum prevents enlarging. In a 640 by 480 view, a 1280 by 720 image
        // gives min(1, 0.5, 0.67) = 0.5 and is drawn at 640 by 360 with its top at 60; a 100 by 50
        // image keeps its size.
        const qreal fit = std::min({1.0, width() / size.width(), height() / size.height()});
        const QSizeF shown = size * fit;
        painter.drawImage(QRectF(QPointF((width() - shown.width()) / 2, (height() - shown.height()) / 2), shown),
                          m_image);
    }

private:
    QImage m_image;
};

QVPreviewPanelWindow &QVPreviewPanelWindow::sharedPreviewPanel()
{
    // Lives for the process, like the shared wrapper that uses it.
    static QVPreviewPanelWindow *panel = new QVPreviewPanelWindow;
    return *panel;
}

QVPreviewPanelWindow::QVPreviewPanelWindow(QWidget *parent)
    : QWidget(parent, Qt::Window | Qt::WindowStaysOnTopHint)
    , m_iconProvider([](const QFileInfo &file) { return QFileIconProvider().icon(file); })
{
    resize(kInitialPanelSize);
    m_pages = new QStackedWidget(this);
    m_imageView = new ImageView(m_pages);
    m_textView = new QPlainTextEdit(m_pages);
    m_textView->setReadOnly(true);
    m_textView->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    m_factsPage = new QWidget(m_pages);
    m_iconLabel = new QLabel(m_factsPage);
    m_factsLabel = new QLabel(m_factsPage);
    // Without this the label would guess the format, and a file name that looks like markup would
    // be rendered as rich text.
    m_factsLabel->setTextFormat(Qt::PlainText);
    m_factsLabel->setTextInteractionFlags(Qt::TextSelectableByMouse);
    auto *factsLayout = new QHBoxLayout(m_factsPage);
    factsLayout->addStretch();
    factsLayout->addWidget(m_iconLabel);
    factsLayout->addWidget(m_factsLabel);
    factsLayout->addStretch();
    // The blank page has to be added first: showItem() selects it by index 0, while the other
    // pages are selected by widget.
    m_pages->addWidget(new QWidget(m_pages));
    m_pages->addWidget(m_imageView);
    m_pages->addWidget(m_textView);
    m_pages->addWidget(m_factsPage);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_pages);
}

QVPreviewPanelWindow::~QVPreviewPanelWindow() = default;

void QVPreviewPanelWindow::updateController()
{
    // A controller that already has control keeps it, even when the candidate has changed since.
    // The member is set before the call, so currentController() is already right inside the
    // callback.
    if (!m_controller && m_candidate) {
        m_controller = m_candidate;
        m_controller->beginPreviewPanelControl(*this);
    }
}

void QVPreviewPanelWindow::reloadData()
{
    // A missing data source or a negative count is treated as an empty list. With index 4 and only
    // 3 items left, the index goes back to 0; with no items it is 0 too, and showItem() shows the
    // blank page.
    m_itemCount = m_dataSource ? std::max(0, m_dataSource->numberOfPreviewItems(*this)) : 0;
    if (m_index >= m_itemCount)
        m_index = 0;
    showItem();
}

void QVPreviewPanelWindow::setCurrentPreviewItemIndex(int index)
{
    // Indexes out of range are ignored, so the arrow keys stop at both ends instead of wrapping.
    // Setting the current index again does not read the file a second time; reloadData() does
    // that.
    if (index < 0 || index >= m_itemCount || index == m_index)
        return;
    m_index = index;
    showItem();
}

void QVPreviewPanelWindow::setIconProvider(IconProvider provider)
{
    // Used from the next showFacts() on; a facts page already showing keeps its icon.
    m_iconProvider = std::move(provider);
}

QString QVPreviewPanelWindow::previewText() const
{
    // The editor keeps its last text while another page is in front, so the content kind has to be
    // checked first.
    return m_content == Content::text ? m_textView->toPlainText() : QString();
}

void QVPreviewPanelWindow::present(bool fullScreen)
{
    QScreen *screen = nullptr;
    if (m_dataSource && !m_item.isEmpty()) {
        const QRect frame = m_dataSource->sourceFrameOnScreenForPreviewItem(*this, m_item);
        if (!frame.isEmpty())
            screen = screenAtPoint(frame.center());
    }
    if (!screen)
        screen = screenOfPointer();
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    // Only a hidden panel is placed; a visible one stays where the user moved it.
    if (screen && !isVisible())
        centerOnScreen(this, screen);
    if (fullScreen) {
        showFullScreen();
    } else {
        // A panel that was closed in full screen opens as a window again.
        setWindowState(windowState() & ~Qt::WindowFullScreen);
        show();
    }
    raise();
    activateWindow();
}

void QVPreviewPanelWindow::showItem()
{
    // Cleared for every item, so facts() stays empty while an image or text is shown.
    m_facts.clear();
    m_item = m_dataSource && m_index < m_itemCount ? m_dataSource->previewItemAtIndex(*this, m_index) : QUrl();
    // An empty URL from the data source is treated the same as having no item at all.
    if (m_item.isEmpty()) {
        m_content = Content::none;
        m_pages->setCurrentIndex(0);
        setWindowTitle(QString());
        return;
    }
    if (!m_item.isLocalFile()) {
        setWindowTitle(m_item.toDisplayString());
        // The empty QFileInfo tells showFacts() that there is no local file to describe.
        showFacts(QFileInfo(), QString());
        return;
    }
    const QFileInfo file(m_item.toLocalFile());
    setWindowTitle(file.fileName());
    const QMimeType type = QMimeDatabase().mimeTypeForFile(file);
    // Directories and missing paths skip both readers and go straight to the facts.
    if (file.isFile()) {
        QImageReader reader(file.filePath());
        // Applies the orientation stored in the image's metadata; otherwise such photos would
        // appear turned.
        reader.setAutoTransform(true);
        // Images are tried before text, so a format that is both, such as SVG, is drawn when Qt
        // has a reader for it.
        if (reader.canRead()) {
            const QImage image = reader.read();
            // canRead() does not decode the whole image, so a damaged file can still fail here; it
            // then falls through to the text test and the facts.
            if (!image.isNull()) {
                m_imageView->setImage(image);
                m_content = Content::image;
                m_pages->setCurrentWidget(m_imageView);
                return;
            }
        }
        // inherits() also accepts types derived from plain text, such as source code.
        if (type.inherits(QStringLiteral("text/plain"))) {
            QFile text(file.filePath());
            if (text.open(QIODevice::ReadOnly)) {
                m_textView->setPlainText(QString::fromUtf8(text.read(kPreviewTextLimit)));
                m_content = Content::text;
                m_pages->setCurrentWidget(m_textView);
                return;
            }
        }
    }
    showFacts(file, type.comment());
}

void QVPreviewPanelWindow::showFacts(const QFileInfo &file, const QString &kind)
{
    const QLocale locale;
    // Only the name of the item is known here, so its URL is the single fact and a theme icon
    // stands in for the file's own.
    if (file.filePath().isEmpty()) {
        m_facts = {m_item.toDisplayString()};
        m_iconLabel->setPixmap(QIcon::fromTheme(QStringLiteral("text-html")).pixmap(kFactsIconSize));
    } else {
        m_facts = {file.fileName()};
        if (!kind.isEmpty())
            m_facts.append(kind);
        // A regular file lists name, kind, size and date; a directory has no size line, and a
        // missing path has neither size nor date.
        if (file.isFile())
            m_facts.append(locale.formattedDataSize(file.size()));
        if (file.exists())
            m_facts.append(locale.toString(file.lastModified(), QLocale::LongFormat));
        const QIcon icon = m_iconProvider ? m_iconProvider(file) : QIcon();
        m_iconLabel->setPixmap(icon.pixmap(kFactsIconSize));
    }
    m_factsLabel->setText(m_facts.join(u'\n'));
    m_content = Content::facts;
    m_pages->setCurrentWidget(m_factsPage);
}

void QVPreviewPanelWindow::keyPressEvent(QKeyEvent *event)
{
    // The data source is asked before any built-in key, so its answer can also suppress Escape and
    // the arrows.
    if (m_dataSource && m_dataSource->handleEvent(*this, event))
        return;
    switch (event->key()) {
    case Qt::Key_Escape:
    case Qt::Key_Space:
        close();
        return;
    case Qt::Key_Left:
    case Qt::Key_Up:
        setCurrentPreviewItemIndex(m_index - 1);
        return;
    case Qt::Key_Right:
    case Qt::Key_Down:
        setCurrentPreviewItemIndex(m_index + 1);
        return;
    default:
        QWidget::keyPressEvent(event);
    }
}

void QVPreviewPanelWindow::closeEvent(QCloseEvent *event)
{
    // Emitted while the controller and data source are still attached, so listeners can still
    // query the panel. Accepting the event then makes Qt hide the window, and hideEvent() finishes
    // the close.
    emit windowWillClose();
    m_closing = true;
    event->accept();
}

void QVPreviewPanelWindow::hideEvent(QHideEvent *event)
{
    QWidget::hideEvent(event);
    // A hide without a close, such as minimising, leaves the controller in place.
    if (!m_closing)
        return;
    m_closing = false;
    // The member is emptied before the call, so currentController() is already null inside the
    // callback.
    if (QVPreviewPanelController *controller = std::exchange(m_controller, nullptr))
        controller->endPreviewPanelControl(*this);
}

} // namespace zinnor

#include "moc_QVPreviewPanelWindow.cpp"

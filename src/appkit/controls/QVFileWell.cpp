/*
 * Keeps one path and what is derived from it in step: setPath() refreshes the two labels, the
 * stored pixmap and the not-found flag, then announces a changed path. A path picked in the dialog
 * or dropped goes through setChosenPath(), which hands it to a binding if there is one and
 * otherwise to setPath(). The drag handlers share m_dragAcceptable, worked out on entering and
 * read again on move and drop. The menu and its two actions stay null until setUpMenu() has run.
 * Revealing a file goes through one handler shared by all wells.
 */
#include "QVFileWell.h"

#include "QVAppKitLogging.h"
#include "QVBinding.h"
#include "QVFile.h"
#include "QVImage.h"
#include "QVLocalization.h"
#include "QVPasteboard.h"
#include "QVPathExtensions.h"
#include "QVWorkspaceIcons.h"

#include <QApplication>
#include <QDragEnterEvent>
#include <QFileDialog>
#include <QFileInfo>
#include <QMimeData>
#include <QPainter>
#include <QPainterPath>

namespace zinnor {

namespace {

const QString Table = QStringLiteral("QVAppKit");

// The function-local static is built on first use, so a handler can be installed before any well
// exists and without relying on the order in which globals are initialised.
QVFileWell::RevealHandler &revealHandler()
{
    static QVFileWell::RevealHandler handler;
    return handler;
}

// The menu indicator's size and its distance from the right and bottom edges.
constexpr int TriangleWidth = 7;
constexpr int TriangleHeight = 5;
constexpr int TriangleInset = 9;

} // namespace

QVFileWell::QVFileWell(QWidget *parent)
    : QWidget(parent)
{
    setAcceptDrops(true);
    // Going through setPath() loads the not-found image at once. A null path equals the initial
    // m_path, so no pathChanged() is emitted here.
    setPath(QString());
}

void QVFileWell::setRevealHandler(RevealHandler handler)
{
    revealHandler() = std::move(handler);
}

void QVFileWell::setPath(const QString &path)
{
    // QString treats null and empty as equal, so nullness is compared as well: going from a null
    // path to "" counts as a change and is signalled.
    const bool changed = path != m_path || path.isNull() != m_path.isNull();
    m_path = path;
    const qreal ratio = devicePixelRatioF();
    QImage image;
    if (!path.isEmpty()) {
        // The label pointers are guarded, so a label that was not set or has been destroyed is
        // skipped. A label set later keeps its own text until the next setPath().
        if (m_nameLabel)
            m_nameLabel->setText(localizedFileName(path));
        // QFileInfo::path() drops the last component: for /data/in/a.txt the folder passed on is
        // /data/in.
        if (m_pathLabel)
            m_pathLabel->setText(localizedFilePath(QFileInfo(path).path()));
        if (QFileInfo::exists(path))
            image = QVWorkspaceIcons::iconForFile(path).image(ratio);
    } else {
        if (m_nameLabel)
            m_nameLabel->setText(QString());
        if (m_pathLabel)
            m_pathLabel->setText(QString());
    }
    // A null image stands for an empty path, a path with nothing behind it, and an icon that came
    // back empty; the three look the same in the well.
    m_notFound = image.isNull();
    if (m_notFound)
        image = QVImage::imageNamed(QStringLiteral("NotFoundTemplate")).toImage(ratio);
    m_image = QPixmap::fromImage(image);
    update();
    // Emitted last, when path, labels and image agree, so a slot that reads the well finds the new
    // state. Setting the same path again still refreshes the icon, which picks up a file that has
    // appeared or gone, but stays silent.
    if (changed)
        emit pathChanged(m_path);
}

void QVFileWell::setUpMenu(QMenu *givenMenu)
{
    if (givenMenu) {
        m_menu = givenMenu;
        m_menu->addSeparator();
    } else {
        m_menu = new QMenu(this);
    }
    // Each call appends a new pair of items and makes a new connection, so a second call with the
    // same menu would show the items twice.
    m_copyPath = m_menu->addAction(QVLocalizedStringFromTable(QStringLiteral("Copy Path"), Table), this,
                                   &QVFileWell::copyPath);
    m_showInFileManager = m_menu->addAction(QVLocalizedStringFromTable(QStringLiteral("Show in File Manager"), Table),
                                            this, &QVFileWell::showInFileManager);
    // Checking as the menu opens lets the items reflect a file that was removed or created after
    // the path was set.
    connect(m_menu, &QMenu::aboutToShow, this, &QVFileWell::validateMenu);
}

void QVFileWell::validateMenu()
{
    // Both actions are null before setUpMenu(), so this may be called at any time.
    if (m_copyPath)
        m_copyPath->setEnabled(!m_path.isEmpty());
    if (m_showInFileManager)
        m_showInFileManager->setEnabled(!m_path.isEmpty() && QFileInfo::exists(m_path));
}

void QVFileWell::runOpenPanel()
{
    // A new dialog is made for each run. open() returns at once, so the choice arrives later in
    // the finished slot and not when this method returns.
    auto *dialog = new QFileDialog(window());
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setWindowModality(Qt::WindowModal);
    dialog->setFileMode(QFileDialog::ExistingFile);
    // The delegate is called after the file mode is set, so it can change that, but before the
    // start folder, which a non-empty path sets afterwards.
    if (!m_delegate || !m_delegate->fileWellWillRunOpenPanel(this, dialog))
        dialog->setLabelText(QFileDialog::Accept, QVLocalizedStringFromTable(QStringLiteral("Choose"), Table));
    if (!m_path.isEmpty()) {
        const auto file = QVFile::fileWithPath(m_path);
        // A folder opens as itself, a file opens its parent: /data/in/a.txt starts the dialog in
        // /data/in. If no file object comes back, the path is treated like a file's.
        dialog->setDirectory(file && file->isDirectory() ? m_path : QFileInfo(m_path).path());
    }
    // With the well as context object the connection ends if the well is destroyed first. The
    // dialog can still be read here, because delete-on-close defers the deletion to the event
    // loop.
    connect(dialog, &QFileDialog::finished, this, [this, dialog](int result) {
        const QList<QUrl> urls = dialog->selectedUrls();
        // Cancelling, an empty selection or a URL that is not a local file leaves the path as it
        // was.
        if (result == QDialog::Accepted && !urls.isEmpty() && urls.first().isLocalFile())
            setChosenPath(urls.first().toLocalFile());
    });
    dialog->open();
}

void QVFileWell::copyPath()
{
    if (m_path.isEmpty()) {
        QApplication::beep();
        return;
    }
    QVPasteboard &pasteboard = QVPasteboard::generalPasteboard();
    // Lives until the end of the method, so the clearing and both writes fall within its scope.
    const QVPasteboardWriting writing(pasteboard);
    pasteboard.clearContents();
    setString(pasteboard, m_path);
    setPaths(pasteboard, {m_path});
}

void QVFileWell::showInFileManager()
{
    // The handler must be tested before the call below, since calling an empty std::function
    // throws. A missing path only beeps; a missing handler is logged as well.
    if (m_path.isEmpty() || !revealHandler()) {
        if (!m_path.isEmpty())
            qCWarning(lcAppKit) << "No file manager to show" << m_path << "in";
        QApplication::beep();
        return;
    }
    revealHandler()(m_path);
}

void QVFileWell::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    if (!m_image.isNull()) {
        // Proportionally down to the well's size, centred.
        const QSizeF natural = m_image.deviceIndependentSize();
        // Bounding by the natural size means the image may shrink but is not enlarged: 32 by 32 in
        // a 20 by 50 well becomes 20 by 20, and in a 100 by 100 well it stays 32 by 32.
        const QSizeF shown = natural.scaled(QSizeF(size()).boundedTo(natural), Qt::KeepAspectRatio);
        const QRectF target(QPointF((width() - shown.width()) / 2, (height() - shown.height()) / 2), shown);
        // The source rectangle counts the pixmap's own pixels, the target widget coordinates: at a
        // ratio of 2, a 64-pixel image fills a 32-point target.
        painter.drawPixmap(target, m_image, QRectF(m_image.rect()));
    }
    if (m_highlighted) {
        painter.setPen(QPen(palette().color(QPalette::Highlight), 2));
        // The 2-wide pen is centred on its path, so an inset of 1 keeps the whole stroke inside
        // the widget.
        painter.drawRect(QRectF(rect()).adjusted(1, 1, -1, -1));
    }
    // The menu indicator, at its size, inset from the bottom-right corner.
    const QPointF origin(width() - TriangleWidth - TriangleInset, height() - TriangleHeight - TriangleInset);
    QPainterPath triangle;
    // In a 100 by 100 well the top edge runs from (84, 86) to (91, 86) and the tip points down at
    // (87.5, 91). It is drawn last and so lies over the image.
    triangle.moveTo(origin);
    triangle.lineTo(origin + QPointF(TriangleWidth, 0));
    triangle.lineTo(origin + QPointF(TriangleWidth / 2.0, TriangleHeight));
    triangle.closeSubpath();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.fillPath(triangle, palette().color(QPalette::WindowText));
}

void QVFileWell::mousePressEvent(QMouseEvent *event)
{
    if (!m_menu)
        return QWidget::mousePressEvent(event);
    event->accept();
    m_menu->popup(event->globalPosition().toPoint());
}

QString QVFileWell::acceptablePath(const QMimeData *data)
{
    const auto pasteboard = QVPasteboard::pasteboardWithMimeData(data);
    const std::optional<QStringList> dragged = paths(*pasteboard);
    // Several files are refused as a whole instead of taking the first, and the delegate is asked
    // only when there is exactly one path.
    if (!dragged || dragged->size() != 1)
        return QString();
    if (m_delegate && !m_delegate->fileWellShouldAcceptDraggedFile(this, dragged->first()))
        return QString();
    return dragged->first();
}

void QVFileWell::setHighlighted(bool highlighted)
{
    if (highlighted == m_highlighted)
        return;
    m_highlighted = highlighted;
    update();
}

void QVFileWell::dragEnterEvent(QDragEnterEvent *event)
{
    // The answer is kept for the rest of the drag, so the frequent move events do not ask the
    // delegate again. Refusal is a null string, hence the test for null.
    m_dragAcceptable = !acceptablePath(event->mimeData()).isNull();
    setHighlighted(m_dragAcceptable);
    if (m_dragAcceptable)
        event->acceptProposedAction();
    else
        event->ignore();
}

void QVFileWell::dragMoveEvent(QDragMoveEvent *event)
{
    if (m_dragAcceptable)
        event->acceptProposedAction();
    else
        event->ignore();
}

void QVFileWell::dragLeaveEvent(QDragLeaveEvent *)
{
    setHighlighted(false);
}

void QVFileWell::dropEvent(QDropEvent *event)
{
    setHighlighted(false);
    // The drop takes the single path again; the delegate's word was given on entering.
    const auto pasteboard = QVPasteboard::pasteboardWithMimeData(event->mimeData());
    const std::optional<QStringList> dropped = paths(*pasteboard);
    if (!m_dragAcceptable || !dropped || dropped->size() != 1) {
        event->ignore();
        return;
    }
    setChosenPath(dropped->first());
    event->acceptProposedAction();
}

void QVFileWell::setChosenPath(const QString &path)
{
    // Just one branch runs. With a binding m_path is not set here, so callers should not count on
    // path() already being the chosen one.
    if (QVBinding *binding = QVBinding::bindingOf(this, "path"))
        binding->setBoundValue(path);
    else
        setPath(path);
}

} // namespace zinnor

#include "moc_QVFileWell.cpp"

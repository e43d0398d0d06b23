/*
 * Keeps a list of paths and the list widget that shows it in step. Drops and the folder dialog go
 * through addPaths(), the delete keys through deleteSelected(); both end in setPathsFromUser(),
 * which stores, redraws and emits pathsChanged(). Lists from the model come in by setPaths(),
 * which redraws but emits nothing.
 */
#include "QVZRPathArrayController.h"

#include "QVLocalization.h"
#include "QVPathExtensions.h"

#include <QApplication>
#include <QDir>
#include <QDropEvent>
#include <QFileDialog>
#include <QFileInfo>
#include <QKeyEvent>
#include <QListWidget>
#include <QMimeData>

namespace zinnor {

namespace {

// The form two stored paths are compared in.
QString comparable(const QString &path)
{
    // With the home folder /home/me, "~/Music" and "/home/me/Music/" both become "/home/me/Music".
    // Links are not resolved, so a link and its target count as two paths.
    return QDir::cleanPath(stringByExpandingTildeInPath(path));
}

class PathList : public QListWidget
{
public:
    PathList(QVZRPathArrayController *controller, QWidget *parent)
        : QListWidget(parent)
        , m_controller(controller)
    {
        setAcceptDrops(true);
        setSelectionMode(QAbstractItemView::ExtendedSelection);
    }

protected:
    void dragEnterEvent(QDragEnterEvent *event) override
    {
        if (event->mimeData()->hasUrls() && isEnabled())
            event->acceptProposedAction();
    }
    void dragMoveEvent(QDragMoveEvent *event) override
    {
        // The base class judges a move by the formats its model takes, so file URLs need their own
        // answer here as well as on entering.
        if (event->mimeData()->hasUrls() && isEnabled())
            event->acceptProposedAction();
    }
    void dropEvent(QDropEvent *event) override
    {
        QStringList paths;
        for (const QUrl &url : event->mimeData()->urls())
            if (url.isLocalFile())
                paths.append(url.toLocalFile());
        // A drop without local files leaves the list empty, which addPaths() refuses, so the drop
        // is ignored.
        if (m_controller->addPaths(paths))
            event->acceptProposedAction();
        else
            event->ignore();
    }
    void keyPressEvent(QKeyEvent *event) override
    {
        if (event->key() == Qt::Key_Delete || event->key() == Qt::Key_Backspace) {
            m_controller->deleteSelected();
            return;
        }
        QListWidget::keyPressEvent(event);
    }

private:
    QVZRPathArrayController *m_controller;
};

} // namespace

QVZRPathArrayController::QVZRPathArrayController(QWidget *parent)
    : QObject(parent)
    , m_table(new PathList(this, parent))
{
    m_table->setObjectName(QStringLiteral("pathList"));
}

void QVZRPathArrayController::setPaths(const QStringList &paths)
{
    // An equal list returns early, which also keeps the selection that a reload would clear.
    if (paths == m_paths)
        return;
    m_paths = paths;
    reloadData();
}

bool QVZRPathArrayController::setPathsFromUser(const QStringList &paths)
{
    if (paths == m_paths)
        return false;
    m_paths = paths;
    reloadData();
    // Emitted after m_paths is set, so a listener that hands the same list back to setPaths() ends
    // there.
    emit pathsChanged(m_paths);
    return true;
}

bool QVZRPathArrayController::addPaths(const QStringList &paths)
{
    if (paths.isEmpty())
        return false;
    QStringList merged = m_paths;
    QStringList seen;
    for (const QString &path : std::as_const(m_paths))
        seen.append(comparable(path));
    for (const QString &path : paths) {
        if (seen.contains(comparable(path)))
            continue;
        // Noting each new path also catches a folder given twice in one call.
        seen.append(comparable(path));
        merged.append(path);
    }
    // Plain character order on the stored form: "/srv/a" comes before "~/a", and capitals before
    // small letters.
    merged.sort();
    return setPathsFromUser(merged);
}

// A row outside the list counts as not missing.
bool QVZRPathArrayController::isMissing(int row) const
{
    // Stored with "~" or in full, the folder is looked for where it is.
    return row >= 0 && row < m_paths.size() && !QFileInfo::exists(stringByExpandingTildeInPath(m_paths.at(row)));
}

void QVZRPathArrayController::add()
{
    auto *dialog = new QFileDialog(m_table->window());
    dialog->setObjectName(QStringLiteral("addPathsDialog"));
    dialog->setWindowModality(Qt::WindowModal);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setOption(QFileDialog::DontUseNativeDialog);
    dialog->setFileMode(QFileDialog::Directory);
    dialog->setOption(QFileDialog::ShowDirsOnly);
    dialog->setLabelText(QFileDialog::Accept, QVLocalizedString(QStringLiteral("Choose")));
    connect(dialog, &QFileDialog::filesSelected, this, [this](const QStringList &paths) {
        if (!addPaths(paths))
            QApplication::beep();
    });
    dialog->open();
}

void QVZRPathArrayController::deleteSelected()
{
    const QList<QListWidgetItem *> selected = m_table->selectedItems();
    if (selected.isEmpty() || !m_table->isEnabled()) {
        QApplication::beep();
        return;
    }
    QStringList kept = m_paths;
    // The item's text is the stored path unchanged, so it matches exactly. All texts are read
    // before setPathsFromUser(), whose reload deletes the items.
    for (QListWidgetItem *item : selected)
        kept.removeOne(item->text());
    setPathsFromUser(kept);
}

void QVZRPathArrayController::reloadData()
{
    // Existence is checked only here, so a row keeps its colour until the list next changes.
    m_table->clear();
    for (int row = 0; row < m_paths.size(); ++row) {
        auto *item = new QListWidgetItem(m_paths.at(row), m_table);
        if (isMissing(row))
            item->setForeground(Qt::red);
    }
}

} // namespace zinnor

#include "moc_QVZRPathArrayController.cpp"

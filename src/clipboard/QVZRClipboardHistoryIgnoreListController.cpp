/*
 * Edits the stored list of application identifiers in a dialog, with undo. The user defaults hold
 * the list; the table is a sorted view rebuilt from them after each change made here. Adding,
 * dropping and removing compute a whole new list and pass it to setIgnoreApplications(), which
 * pushes a command. The push runs redo(), and that writes the defaults, rebuilds the table and
 * sets the selection; undo takes the same way with the two lists exchanged.
 */
#include "QVZRClipboardHistoryIgnoreListController.h"

#include "QVLocalization.h"
#include "QVUserDefaults.h"
#include "QVZRClipboardOriginator.h"

#include <QDialogButtonBox>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileDialog>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QListWidget>
#include <QMimeData>
#include <QPushButton>
#include <QShortcut>
#include <QUndoStack>
#include <QVBoxLayout>

namespace zinnor {

namespace {

const QString Key = QStringLiteral("ClipboardHistoryIgnoreApplications");

QStringList storedList()
{
    return QVUserDefaults::standardUserDefaults().stringArrayForKey(Key);
}

// The identifier of an application file: a desktop entry's id, else the
// executable's name.
QString identifierOfPath(const QString &path)
{
    const QFileInfo info(path);
    // The suffix alone decides here, and completeBaseName() cuts just the last one:
    // "a.b.c.desktop" gives "a.b.c". Any other path must be an existing file, or the result is
    // empty and the caller skips it.
    if (info.suffix() == u"desktop")
        return info.completeBaseName();
    return info.isFile() ? info.fileName() : QString();
}

} // namespace

// One change of the list; undoing it goes back through the same setter.
class IgnoreListChange : public QUndoCommand
{
public:
    // Keeps both whole lists rather than a difference, so each direction restores an exact state,
    // order included.
    IgnoreListChange(QVZRClipboardHistoryIgnoreListController *controller, QStringList previous, QStringList next)
        : m_controller(controller)
        , m_previous(std::move(previous))
        , m_next(std::move(next))
    {
    }
    // QUndoStack::push() calls redo() at once, so a new change is first applied here too.
    void redo() override { m_controller->applyIgnoreApplications(m_next, m_previous); }
    void undo() override { m_controller->applyIgnoreApplications(m_previous, m_next); }

private:
    QVZRClipboardHistoryIgnoreListController *m_controller;
    QStringList m_previous;
    QStringList m_next;
};

QVZRClipboardHistoryIgnoreListController::QVZRClipboardHistoryIgnoreListController(QWidget *parent)
    : QDialog(parent)
    , m_table(new QListWidget(this))
    , m_undoStack(new QUndoStack(this))
{
    setWindowTitle(QVLocalizedString(QStringLiteral("Ignored Applications")));
    setAcceptDrops(true);
    m_table->setSelectionMode(QAbstractItemView::ExtendedSelection);
    // Rows stay in the order in which reload() inserts them.
    m_table->setSortingEnabled(false);

    auto *addButton = new QPushButton(QStringLiteral("+"), this);
    auto *removeButton = new QPushButton(QStringLiteral("−"), this);
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok, this);
    connect(addButton, &QPushButton::clicked, this, &QVZRClipboardHistoryIgnoreListController::add);
    connect(removeButton, &QPushButton::clicked, this, &QVZRClipboardHistoryIgnoreListController::remove);
    connect(buttons, &QDialogButtonBox::accepted, this, &QVZRClipboardHistoryIgnoreListController::finish);

    auto *row = new QHBoxLayout;
    row->addWidget(addButton);
    row->addWidget(removeButton);
    row->addStretch();
    row->addWidget(buttons);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_table);
    layout->addLayout(row);

    auto *undo = new QShortcut(QKeySequence::Undo, this);
    connect(undo, &QShortcut::activated, m_undoStack, &QUndoStack::undo);
    auto *redo = new QShortcut(QKeySequence::Redo, this);
    connect(redo, &QShortcut::activated, m_undoStack, &QUndoStack::redo);
    reload();
    if (m_table->count() > 0)
        m_table->setCurrentRow(0);
}

QVZRClipboardHistoryIgnoreListController::~QVZRClipboardHistoryIgnoreListController() = default;

void QVZRClipboardHistoryIgnoreListController::edit(QWidget *sender)
{
    // Moves the dialog under the sender's window, which the window-modal state then blocks. The
    // flags are passed along because setParent() without them would clear the window flags and
    // embed the dialog as a plain child. setParent() also hides the widget; open() shows it again.
    if (sender && sender->window() != this)
        setParent(sender->window(), windowFlags() | Qt::Sheet);
    setWindowModality(Qt::WindowModal);
    reload();
    open();
}

void QVZRClipboardHistoryIgnoreListController::finish()
{
    // The changes are already stored, so accepting saves nothing; it only ends the chance to undo
    // them.
    m_undoStack->clear();
    accept();
}

QStringList QVZRClipboardHistoryIgnoreListController::identifiers() const
{
    QStringList identifiers;
    for (int row = 0; row < m_table->count(); ++row)
        identifiers.append(m_table->item(row)->data(Qt::UserRole).toString());
    return identifiers;
}

QStringList QVZRClipboardHistoryIgnoreListController::selectedIdentifiers() const
{
    QStringList identifiers;
    // Walking the rows gives the identifiers in table order, whatever order they were selected in.
    for (int row = 0; row < m_table->count(); ++row) {
        if (m_table->item(row)->isSelected())
            identifiers.append(m_table->item(row)->data(Qt::UserRole).toString());
    }
    return identifiers;
}

void QVZRClipboardHistoryIgnoreListController::reload()
{
    QStringList list = storedList();
    // Shown sorted by name.
    std::sort(list.begin(), list.end(), [](const QString &a, const QString &b) {
        const QString nameA = QVZRAppNameFromNormalizedIdentifier(a);
        const QString nameB = QVZRAppNameFromNormalizedIdentifier(b);
        // An identifier without a name sorts by itself, the same text its row shows.
        return (nameA.isEmpty() ? a : nameA).compare(nameB.isEmpty() ? b : nameB, Qt::CaseInsensitive) < 0;
    });
    m_table->clear();
    for (const QString &identifier : std::as_const(list)) {
        const QString name = QVZRAppNameFromNormalizedIdentifier(identifier);
        auto *item = new QListWidgetItem(name.isEmpty() ? identifier : name, m_table);
        item->setData(Qt::UserRole, identifier);
        item->setToolTip(identifier);
    }
}

void QVZRClipboardHistoryIgnoreListController::selectIdentifiers(const QStringList &identifiers, qsizetype fallbackRow)
{
    m_table->clearSelection();
    bool any = false;
    for (int row = 0; row < m_table->count(); ++row) {
        if (identifiers.contains(m_table->item(row)->data(Qt::UserRole).toString())) {
            m_table->item(row)->setSelected(true);
            any = true;
        }
    }
    if (any || m_table->count() == 0)
        return;
    // Clamps the row to the table: with 3 rows left, a fallback of 3 gives row 2, and -1 gives row
    // 0.
    const int row = int(std::min<qsizetype>(std::max<qsizetype>(fallbackRow, 0), m_table->count() - 1));
    m_table->item(row)->setSelected(true);
    m_table->setCurrentRow(row);
}

void QVZRClipboardHistoryIgnoreListController::setIgnoreApplications(const QStringList &applications)
{
    const QStringList previous = storedList();
    // An unchanged list adds no empty undo step. The comparison includes the order.
    if (applications == previous)
        return;
    // The stack owns the command. When push() returns, the new list is stored and shown.
    m_undoStack->push(new IgnoreListChange(this, previous, applications));
}

void QVZRClipboardHistoryIgnoreListController::applyIgnoreApplications(const QStringList &applications,
                                                                       const QStringList &previous)
{
    // Read before reload(), which clears the table and its selection with it; -1 means that
    // nothing was selected.
    qsizetype firstSelected = -1;
    for (int row = 0; row < m_table->count(); ++row) {
        if (m_table->item(row)->isSelected()) {
            firstSelected = row;
            break;
        }
    }
    // What this step brings in gets selected, also when undoing a removal brings it back. Going
    // from {a, b} to {a} adds nothing, so the selection falls to the row where it stood.
    QStringList added;
    for (const QString &identifier : applications) {
        if (!previous.contains(identifier))
            added.append(identifier);
    }
    // Must precede reload(), which reads the list back from the defaults.
    QVUserDefaults::standardUserDefaults().setObject(QVariant(applications), Key);
    reload();
    selectIdentifiers(added, firstSelected);
}

void QVZRClipboardHistoryIgnoreListController::add()
{
    auto *dialog = new QFileDialog(this, QVLocalizedString(QStringLiteral("Choose Applications")),
                                   QStringLiteral("/usr/share/applications"),
                                   QStringLiteral("Applications (*.desktop)"));
    dialog->setFileMode(QFileDialog::ExistingFiles);
    dialog->setWindowModality(Qt::WindowModal);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    connect(dialog, &QFileDialog::filesSelected, this,
            &QVZRClipboardHistoryIgnoreListController::addApplicationsAtPaths);
    // Returns at once; the chosen paths arrive later through filesSelected, and the dialog deletes
    // itself when it closes.
    dialog->open();
}

void QVZRClipboardHistoryIgnoreListController::addApplicationsAtPaths(const QStringList &paths)
{
    QStringList list = storedList();
    QStringList chosen;
    for (const QString &path : paths) {
        const QString identifier = QVZRNormalizeAppBundleIdentifier(identifierOfPath(path));
        if (identifier.isEmpty())
            continue;
        chosen.append(identifier);
        // Tested against the growing list, so two paths with one identifier add it once.
        if (!list.contains(identifier))
            list.append(identifier);
    }
    if (list != storedList())
        setIgnoreApplications(list);
    else
        selectIdentifiers(chosen, 0); // already listed: only the selection changes
}

void QVZRClipboardHistoryIgnoreListController::remove()
{
    const QStringList selected = selectedIdentifiers();
    if (selected.isEmpty())
        return;
    QStringList list = storedList();
    for (const QString &identifier : selected)
        list.removeAll(identifier);
    setIgnoreApplications(list);
}

void QVZRClipboardHistoryIgnoreListController::keyPressEvent(QKeyEvent *event)
{
    // Handled before QDialog sees the key; other keys, such as Escape, keep their usual effect.
    if (event->key() == Qt::Key_Delete || event->key() == Qt::Key_Backspace) {
        remove();
        return;
    }
    QDialog::keyPressEvent(event);
}

void QVZRClipboardHistoryIgnoreListController::dragEnterEvent(QDragEnterEvent *event)
{
    // The presence of URLs is enough here; dropEvent() picks out the local files.
    if (event->mimeData()->hasUrls())
        event->acceptProposedAction();
}

void QVZRClipboardHistoryIgnoreListController::dropEvent(QDropEvent *event)
{
    QStringList paths;
    for (const QUrl &url : event->mimeData()->urls()) {
        if (url.isLocalFile())
            paths.append(url.toLocalFile());
    }
    if (paths.isEmpty())
        return;
    addApplicationsAtPaths(paths);
    event->acceptProposedAction();
}

} // namespace zinnor

#include "moc_QVZRClipboardHistoryIgnoreListController.cpp"

/*
 * Edits a list of paths and patterns in a window-modal sheet and hands the result to a completion.
 * m_qualifiers is the real list and the table only mirrors it: typing, dropping, adding and
 * deleting change m_qualifiers first, then reloadData() fills the table again. Typed and dropped
 * texts both pass through replaceQualifierAtIndex(), which brings them into their stored form. Two
 * flags keep the mirror from disturbing itself: m_reloading mutes item changes during a refill,
 * and m_inEdit holds back a refill while an item is reporting its edit. inspectQualifiers() has to
 * run before the sheet is opened.
 */
#include "QVZRPathQualifierInspector.h"

#include "QVLocalization.h"
#include "QVPathExtensions.h"
#include "QVStringExtensions.h"
#include "QVStringFormat.h"

#include <QDir>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QMimeData>
#include <QPushButton>
#include <QVBoxLayout>

namespace zinnor {

namespace {

const QString PathQualifierInspectorTable = QStringLiteral("PathQualifierInspector");

// Takes dropped files as paths appended to the list.
class QualifierList : public QListWidget
{
public:
    explicit QualifierList(QVZRPathQualifierInspector *sheet)
        : QListWidget(sheet)
        , m_sheet(sheet)
    {
        setAcceptDrops(true);
        setDropIndicatorShown(false);
    }

protected:
    void dragEnterEvent(QDragEnterEvent *event) override
    {
        if (event->mimeData()->hasUrls())
            event->acceptProposedAction();
    }
    void dragMoveEvent(QDragMoveEvent *event) override
    {
        if (event->mimeData()->hasUrls())
            event->acceptProposedAction();
    }
    void dropEvent(QDropEvent *event) override
    {
        QStringList paths;
        for (const QUrl &url : event->mimeData()->urls()) {
            if (url.isLocalFile())
                paths.append(url.toLocalFile());
        }
        // The base class is not called, so the list widget adds no items of its own; the rows come
        // from reloadData(). When no path is stored, for instance because all are in the list
        // already, the drop is not accepted.
        if (m_sheet->replaceQualifierAtIndex(-1, paths))
            event->acceptProposedAction();
    }
    void keyPressEvent(QKeyEvent *event) override
    {
        // While a row is being edited these keys belong to its text, so they delete rows only
        // outside an edit.
        if (state() != EditingState && (event->key() == Qt::Key_Delete || event->key() == Qt::Key_Backspace)) {
            m_sheet->deleteSelected();
            return;
        }
        QListWidget::keyPressEvent(event);
    }

public:
    // Stores the text of an edit in progress and ends it.
    void commitEdit()
    {
        // For a row being edited, indexWidget() returns its open editor. commitData() runs at once
        // through itemChanged and cellEdited(), so m_qualifiers holds the typed text when this
        // method returns; only the refill of the table comes later.
        if (QWidget *editor = indexWidget(currentIndex())) {
            commitData(editor);
            closeEditor(editor, QAbstractItemDelegate::NoHint);
        }
    }

private:
    QVZRPathQualifierInspector *m_sheet;
};

} // namespace

QVZRPathQualifierInspector::QVZRPathQualifierInspector(QWidget *window)
    : QDialog(window)
{
    setWindowModality(Qt::WindowModal);
    setAttribute(Qt::WA_DeleteOnClose);
    setObjectName(QStringLiteral("pathQualifierSheet"));
    m_title = new QLabel(this);
    m_help = new QLabel(this);
    m_help->setWordWrap(true);
    m_table = new QualifierList(this);
    m_table->setObjectName(QStringLiteral("qualifierTable"));
    auto *addButton = new QPushButton(QStringLiteral("+"), this);
    m_deleteButton = new QPushButton(QStringLiteral("−"), this);
    auto *cancelButton
        = new QPushButton(QVLocalizedStringFromTable(QStringLiteral("Cancel"), PathQualifierInspectorTable), this);
    auto *okButton
        = new QPushButton(QVLocalizedStringFromTable(QStringLiteral("OK"), PathQualifierInspectorTable), this);
    okButton->setDefault(true);
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(addButton);
    buttons->addWidget(m_deleteButton);
    buttons->addStretch();
    buttons->addWidget(cancelButton);
    buttons->addWidget(okButton);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_title);
    layout->addWidget(m_table);
    layout->addWidget(m_help);
    layout->addLayout(buttons);
    connect(addButton, &QPushButton::clicked, this, &QVZRPathQualifierInspector::add);
    connect(m_deleteButton, &QPushButton::clicked, this, &QVZRPathQualifierInspector::deleteSelected);
    connect(okButton, &QPushButton::clicked, this, &QVZRPathQualifierInspector::ok);
    connect(cancelButton, &QPushButton::clicked, this, &QVZRPathQualifierInspector::cancel);
    connect(m_table, &QListWidget::itemChanged, this, [this](QListWidgetItem *item) {
        if (!m_reloading)
            cellEdited(m_table->row(item), item->text());
    });
}

void QVZRPathQualifierInspector::inspectQualifiers(const QStringList &qualifiers, const QString &basePath,
                                                   bool restrictToFolders, const QString &title)
{
    m_title->setText(title);
    // The closing slash makes the prefix test in replaceQualifierAtIndex() stop at a folder
    // boundary: "/a/b/" does not match "/a/bc".
    m_basePath = basePath.endsWith(QLatin1Char('/')) ? basePath : basePath + QLatin1Char('/');
    m_qualifiers = qualifiers;
    m_restrictToFolders = restrictToFolders;
    const QString word = QVLocalizedStringFromTable(
        restrictToFolders ? QStringLiteral("folders") : QStringLiteral("items"), PathQualifierInspectorTable);
    m_help->setText(QVStringWithFormat(
        QVLocalizedStringFromTable(QStringLiteral("_excludeRuleHelpText %@ %@"), PathQualifierInspectorTable),
        {word, word}));
    reloadData();
}

void QVZRPathQualifierInspector::runModalForWindow(std::function<void(const QStringList &)> completion)
{
    m_completion = std::move(completion);
    // open() returns at once, so the result can only come through the completion.
    open();
}

bool QVZRPathQualifierInspector::replaceQualifierAtIndex(int index, const QStringList &qualifiers)
{
    bool stored = false;
    for (const QString &qualifier : qualifiers) {
        QString entry = qualifier;
        if (!entry.startsWith(QLatin1String("//"))) {
            // The rule's folder is the same folder whether it was typed with
            // "~" or in full: compare both in their expanded form.
            const QString base = stringByExpandingTildeInPath(m_basePath);
            // Names and patterns such as "*.tmp" are not absolute after this step, so they skip
            // the folder check and the cleaning below and are stored as they are.
            entry = entry.startsWith(QLatin1String("./")) ? base + entry.mid(2) : stringByExpandingTildeInPath(entry);
            if (QDir::isAbsolutePath(entry)) {
                if (m_restrictToFolders && !QFileInfo(entry).isDir())
                    continue;
                const QString clean = QDir::cleanPath(entry);
                // With the base "/data/docs/", "/data/docs/x/../y" is cleaned to "/data/docs/y"
                // and stored as "./y". The size test matters for the base "/", where the path "/"
                // itself would otherwise become a bare "./".
                if (clean.startsWith(base) && clean.size() > base.size())
                    entry = QStringLiteral("./") + clean.mid(base.size());
                else
                    entry = stringByAbbreviatingWithTildeInPath(clean);
            }
        }
        // Equal entries are skipped only when appending; replacing a row may repeat another one.
        // The comparison comes after normalising, so "./y" and its full path count as equal.
        if (index < 0) {
            if (m_qualifiers.contains(entry))
                continue;
            m_qualifiers.append(entry);
        } else if (index < m_qualifiers.size()) {
            m_qualifiers[index] = entry;
        } else {
            continue;
        }
        stored = true;
    }
    reloadData();
    return stored;
}

void QVZRPathQualifierInspector::add()
{
    m_qualifiers.append(QString());
    reloadData();
    // The new empty row exists in the table only after reloadData(), and it is the last one. If it
    // is left empty, ok() drops it.
    QListWidgetItem *item = m_table->item(m_qualifiers.size() - 1);
    m_table->setCurrentItem(item);
    m_table->editItem(item);
}

void QVZRPathQualifierInspector::deleteSelected()
{
    // An edit in progress ends first, so that it cannot land on another row.
    static_cast<QualifierList *>(m_table)->commitEdit();
    const int row = m_table->currentRow();
    // A row can be current without being selected, and then nothing is deleted.
    if (row < 0 || row >= m_qualifiers.size() || !m_table->currentItem()->isSelected())
        return;
    m_qualifiers.removeAt(row);
    reloadData();
    m_table->setFocus();
}

void QVZRPathQualifierInspector::ok()
{
    static_cast<QualifierList *>(m_table)->commitEdit();
    // Going from the end keeps the indexes still to be visited valid after a removal: of "", "a"
    // and " ", the third goes first, then the first, and "a" remains.
    for (qsizetype index = m_qualifiers.size() - 1; index >= 0; --index) {
        if (!containsVisibleCharacters(m_qualifiers.at(index)))
            m_qualifiers.removeAt(index);
    }
    // The completion leaves the member before it is called, so it runs once at most. It must run
    // before cancel(), which empties the list it is given.
    const auto completion = std::move(m_completion);
    m_completion = nullptr;
    if (completion)
        completion(m_qualifiers);
    cancel();
}

void QVZRPathQualifierInspector::cancel()
{
    m_completion = nullptr;
    m_basePath.clear();
    m_qualifiers.clear();
    reloadData();
    // WA_DeleteOnClose makes this the end of the sheet, so callers must not keep using it.
    close();
}

void QVZRPathQualifierInspector::reloadData()
{
    if (m_inEdit)
        return;
    // Creating an item and setting its flags reports itemChanged too; without this flag each
    // refill would be taken for edits by the user.
    m_reloading = true;
    m_table->clear();
    for (const QString &qualifier : std::as_const(m_qualifiers)) {
        auto *item = new QListWidgetItem(qualifier, m_table);
        item->setFlags(item->flags() | Qt::ItemIsEditable);
    }
    // The button follows the list, not the selection; deleteSelected() checks the selection
    // itself.
    m_deleteButton->setEnabled(!m_qualifiers.isEmpty());
    m_reloading = false;
}

void QVZRPathQualifierInspector::cellEdited(int row, const QString &text)
{
    if (row < 0 || row >= m_qualifiers.size())
        return;
    // The list is stored at once; it is shown again once control is back in
    // the event loop, not under the item that is changing now. A path the
    // list does not take leaves the entry as it was.
    m_inEdit = true;
    replaceQualifierAtIndex(row, {text.trimmed()});
    m_inEdit = false;
    QMetaObject::invokeMethod(this, &QVZRPathQualifierInspector::reloadData, Qt::QueuedConnection);
}

} // namespace zinnor

#include "moc_QVZRPathQualifierInspector.cpp"

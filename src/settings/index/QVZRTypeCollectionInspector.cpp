#include "QVZRTypeCollectionInspector.h"

#include "QVFile.h"
#include "QVLocalization.h"
#include "QVZRConfiguration.h"
#include "QVZRTableView.h"
#include "QVZRTypeCollection.h"
#include "QVZRUndoManager.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDropEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QMimeData>
#include <QPushButton>
#include <QSet>
#include <QVBoxLayout>

namespace zinnor {

namespace {

const QString TypeCollectionInspectorTable = QStringLiteral("TypeCollectionInspector");
const QString NameKey = QStringLiteral("name");
const QStringList PseudoTypes{
    QStringLiteral("<folder>"),          QStringLiteral("<document>"),        QStringLiteral("<application>"),
    QStringLiteral("<executable>"),      QStringLiteral("<framework>"),       QStringLiteral("<text-filetypes>"),
    QStringLiteral("<image-filetypes>"), QStringLiteral("<audio-filetypes>"), QStringLiteral("<movie-filetypes>")};

QString typesText(const QString &key)
{
    return QVLocalizedStringFromTable(key, TypeCollectionInspectorTable);
}

// The definition field: dropped files add their types.
class DefinitionField : public QLineEdit
{
public:
    DefinitionField(QVZRTypeCollectionInspector *sheet)
        : QLineEdit(sheet)
        , m_sheet(sheet)
    {
        setAcceptDrops(true);
    }

protected:
    void dragEnterEvent(QDragEnterEvent *event) override
    {
        if (event->mimeData()->hasUrls())
            event->acceptProposedAction();
        else
            QLineEdit::dragEnterEvent(event);
    }
    void dropEvent(QDropEvent *event) override
    {
        if (!event->mimeData()->hasUrls()) {
            QLineEdit::dropEvent(event);
            return;
        }
        QStringList paths;
        for (const QUrl &url : event->mimeData()->urls())
            if (url.isLocalFile())
                paths.append(url.toLocalFile());
        m_sheet->dropFiles(paths);
        event->acceptProposedAction();
    }

private:
    QVZRTypeCollectionInspector *m_sheet;
};

} // namespace

QVZRTypeCollectionInspector::QVZRTypeCollectionInspector(std::shared_ptr<QVZRConfiguration> configuration,
                                                         QWidget *window)
    : QDialog(window)
    , m_configuration(std::move(configuration))
{
    setObjectName(QStringLiteral("typeCollectionSheet"));
    setWindowModality(Qt::WindowModal);
    m_table = new QVZRTableView(this);
    m_table->setObjectName(QStringLiteral("typeCollectionTable"));
    m_tableController = new QVZRTableController(m_table, this, {NameKey});
    m_tableController->setNameKey(NameKey);
    m_tableController->setEnabledKey(QString());
    m_tableController->setColumnTitle(0, typesText(QStringLiteral("Collection")));
    m_table->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_table->verticalHeader()->hide();
    m_table->horizontalHeader()->setStretchLastSection(true);
    m_table->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed);
    m_definition = new DefinitionField(this);
    m_definition->setObjectName(QStringLiteral("definitionTextField"));
    m_addTypes = new QComboBox(this);
    m_addTypes->addItem(typesText(QStringLiteral("Add…")));
    const QStringList titles{typesText(QStringLiteral("Folders")),      typesText(QStringLiteral("Documents")),
                             typesText(QStringLiteral("Applications")), typesText(QStringLiteral("Executables")),
                             typesText(QStringLiteral("Frameworks")),   typesText(QStringLiteral("Text Files")),
                             typesText(QStringLiteral("Images")),       typesText(QStringLiteral("Audio Files")),
                             typesText(QStringLiteral("Movies"))};
    for (int tag = 0; tag < titles.size(); ++tag)
        m_addTypes->addItem(titles.at(tag), tag);
    auto *newButton = new QPushButton(QStringLiteral("+"), this);
    newButton->setObjectName(QStringLiteral("newCollectionButton"));
    auto *deleteButton = new QPushButton(QStringLiteral("−"), this);
    deleteButton->setObjectName(QStringLiteral("deleteCollectionButton"));
    auto *okButton = new QPushButton(typesText(QStringLiteral("OK")), this);
    okButton->setDefault(true);
    auto *definitionRow = new QHBoxLayout;
    definitionRow->addWidget(m_definition, 1);
    definitionRow->addWidget(m_addTypes);
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(newButton);
    buttons->addWidget(deleteButton);
    buttons->addStretch();
    buttons->addWidget(okButton);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_table, 1);
    layout->addLayout(definitionRow);
    layout->addLayout(buttons);
    resize(460, 380);

    connect(newButton, &QPushButton::clicked, this, &QVZRTypeCollectionInspector::newCollection);
    connect(deleteButton, &QPushButton::clicked, this, &QVZRTypeCollectionInspector::deleteSelected);
    connect(okButton, &QPushButton::clicked, this, &QVZRTypeCollectionInspector::ok);
    connect(m_definition, &QLineEdit::editingFinished, this, [this] {
        const auto collection = selectedTypeCollection();
        if (collection && collection->definition() != m_definition->text())
            setDefinition(m_definition->text());
    });
    connect(m_addTypes, &QComboBox::activated, this, [this](int index) {
        const QVariant tag = m_addTypes->itemData(index);
        m_addTypes->setCurrentIndex(0);
        if (tag.isValid())
            addFiletypes(tag.toInt());
    });
    connect(m_table->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            &QVZRTypeCollectionInspector::inspectSelectedTypeCollection);
    // Undo and Redo in the sheet act on the configuration.
    auto *undo = new QAction(this);
    undo->setShortcuts({QKeySequence(QKeySequence::Undo), QKeySequence(Qt::META | Qt::Key_Z)});
    connect(undo, &QAction::triggered, this, [this] { m_configuration->undoManager().undo(); });
    auto *redo = new QAction(this);
    redo->setShortcuts({QKeySequence(QKeySequence::Redo), QKeySequence(Qt::META | Qt::SHIFT | Qt::Key_Z)});
    connect(redo, &QAction::triggered, this, [this] { m_configuration->undoManager().redo(); });
    addAction(undo);
    addAction(redo);
    connect(&QVZRConfiguration::announcements(), &QVZRModelObjectsAnnouncements::modelObjectsDidChange, this,
            [this](QVZRConfiguration *, const QVZRModelObjectsChange &change) {
                if (change.className == QVZRTypeCollection::staticClassName())
                    typeCollectionsDidChange(change);
            });
    updateDisplayedObjects({});
}

QVZRObjectList QVZRTypeCollectionInspector::tableObjects() const
{
    return QVZRObjectList(m_displayed.cbegin(), m_displayed.cend());
}

QVariant QVZRTypeCollectionInspector::tableValue(const std::shared_ptr<QVZRObject> &object, const QString &key) const
{
    const auto collection = std::dynamic_pointer_cast<QVZRTypeCollection>(object);
    if (collection && key == NameKey)
        return collection->displayName();
    return object->valueForKey(key);
}

void QVZRTypeCollectionInspector::runModalForWindow(const std::shared_ptr<QVZRTypeCollection> &collection)
{
    if (collection)
        m_tableController->selectObjects({collection});
    open();
}

std::shared_ptr<QVZRTypeCollection> QVZRTypeCollectionInspector::selectedTypeCollection() const
{
    const QModelIndexList rows = m_table->selectionModel()->selectedRows();
    return rows.size() == 1 ? m_displayed.value(rows.first().row()) : nullptr;
}

void QVZRTypeCollectionInspector::updateDisplayedObjects(const QList<std::shared_ptr<QVZRTypeCollection>> &select)
{
    m_displayed = m_configuration->typeCollections();
    std::stable_sort(m_displayed.begin(), m_displayed.end(),
                     [](const auto &a, const auto &b) { return a->compareName(*b) == QVComparisonResult::Ascending; });
    m_tableController->reloadDataAndSelectObjects(QVZRObjectList(select.cbegin(), select.cend()));
    inspectSelectedTypeCollection();
}

void QVZRTypeCollectionInspector::inspectSelectedTypeCollection()
{
    const auto collection = selectedTypeCollection();
    m_definition->setText(collection ? collection->definition() : QString());
    const bool editable = collection && collection->isEditable();
    m_definition->setEnabled(editable);
    m_addTypes->setEnabled(editable);
}

void QVZRTypeCollectionInspector::typeCollectionsDidChange(const QVZRModelObjectsChange &change)
{
    QList<std::shared_ptr<QVZRTypeCollection>> select;
    const QVZRObjectSet &inserted = change.insertedObjects;
    for (const auto &object : inserted)
        if (const auto collection = std::dynamic_pointer_cast<QVZRTypeCollection>(object))
            select.append(collection);
    if (select.isEmpty()) {
        for (const std::shared_ptr<QVZRObject> &object : m_tableController->selectedObjects())
            if (const auto collection = std::dynamic_pointer_cast<QVZRTypeCollection>(object))
                select.append(collection);
    }
    updateDisplayedObjects(select);
    if (inserted.size() == 1 && m_newlyCreated && inserted.contains(m_newlyCreated))
        m_tableController->editNameColumn();
    m_newlyCreated = nullptr;
}

QString QVZRTypeCollectionInspector::nextIdentifier() const
{
    qint64 largest = 0;
    for (const std::shared_ptr<QVZRTypeCollection> &collection : m_configuration->typeCollections()) {
        bool number = false;
        const qint64 value = collection->identifier().toLongLong(&number);
        if (number)
            largest = std::max(largest, value);
    }
    return QString::number(std::max<qint64>(largest + 1, 1));
}

void QVZRTypeCollectionInspector::newCollection()
{
    const auto collection = QVZRModelObject::create<QVZRTypeCollection>(
        m_configuration,
        {{QStringLiteral("name"), typesText(QStringLiteral("New Collection"))},
         {QStringLiteral("definition"), QString()},
         {QStringLiteral("identifier"), nextIdentifier()}});
    m_newlyCreated = collection;
    m_configuration->addTypeCollections({collection});
}

void QVZRTypeCollectionInspector::deleteSelected()
{
    QList<std::shared_ptr<QVZRTypeCollection>> selected;
    for (const std::shared_ptr<QVZRObject> &object : m_tableController->selectedObjects())
        if (const auto collection = std::dynamic_pointer_cast<QVZRTypeCollection>(object))
            selected.append(collection);
    if (selected.isEmpty()) {
        QApplication::beep();
        return;
    }
    if (std::any_of(selected.cbegin(), selected.cend(),
                    [](const auto &collection) { return !collection->isDeletable(); })) {
        auto *alert = new QMessageBox(this);
        alert->setObjectName(QStringLiteral("deleteCollectionAlert"));
        alert->setAttribute(Qt::WA_DeleteOnClose);
        alert->setWindowModality(Qt::WindowModal);
        alert->setText(typesText(QStringLiteral("_deleteCollectionAlertMessage")));
        alert->setInformativeText(typesText(QStringLiteral("_deleteCollectionAlertInfo")));
        alert->addButton(typesText(QStringLiteral("OK")), QMessageBox::AcceptRole);
        alert->open();
        return;
    }
    m_configuration->deleteTypeCollections(selected);
}

void QVZRTypeCollectionInspector::ok()
{
    // An edit in progress is committed before the sheet goes.
    if (QWidget *focus = QApplication::focusWidget())
        focus->clearFocus();
    accept();
}

void QVZRTypeCollectionInspector::setDefinition(const QString &definition)
{
    const auto collection = selectedTypeCollection();
    if (!collection)
        return;
    m_configuration->updateObject(collection, {{QStringLiteral("definition"), definition}});
    m_definition->setText(collection->definition());
}

void QVZRTypeCollectionInspector::appendDefinition(const QString &definition)
{
    if (definition.isEmpty())
        return;
    const QString current = m_definition->text();
    setDefinition(current.isEmpty() ? definition : current + QStringLiteral(", ") + definition);
}

void QVZRTypeCollectionInspector::addFiletypes(int tag)
{
    if (tag >= 0 && tag < PseudoTypes.size())
        appendDefinition(PseudoTypes.at(tag));
}

void QVZRTypeCollectionInspector::dropFiles(const QStringList &paths)
{
    QSet<QString> types;
    for (const QString &path : paths) {
        const std::shared_ptr<QVFile> file = QVFile::fileWithPath(path);
        if (!file)
            continue;
        QString primary;
        QString secondary;
        file->getTypesOfResolvedFile(&primary, &secondary);
        if (!primary.isEmpty())
            types.insert(primary);
        if (!secondary.isEmpty())
            types.insert(secondary);
    }
    QStringList list(types.cbegin(), types.cend());
    list.sort();
    appendDefinition(list.join(QStringLiteral(", ")));
}

} // namespace zinnor

#include "moc_QVZRTypeCollectionInspector.cpp"

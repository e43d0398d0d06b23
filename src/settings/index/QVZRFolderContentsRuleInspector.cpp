/*
 * Builds the controls for rules with a path and ties them to the inspected rule through bindings
 * on properties(). The path inspector makes the form with the file well and answers the well's
 * questions about which paths the rule takes; the folder inspector adds its rows to that same
 * form. The type pop-up is refilled whenever the configuration announces a change to collections.
 * The skip and exclude lists are edited in a sheet, whose answer is written back only if the same
 * rule is still inspected.
 */
#include "QVZRFolderContentsRuleInspector.h"

#include "QVBinding.h"
#include "QVLocalization.h"
#include "QVZRConfiguration.h"
#include "QVZRFolderContentsRule.h"
#include "QVZRIndexWindowController.h"
#include "QVZRMutablePathRule.h"
#include "QVZRPathQualifierInspector.h"
#include "QVZRRepresentedObjectPopUp.h"
#include "QVZRRuleProperties.h"
#include "QVZRTypeCollection.h"

#include <QCheckBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>

namespace zinnor {

namespace {

const QString FolderContentsRuleInspectorTable = QStringLiteral("FolderContentsRuleInspector");

QString folderText(const QString &key)
{
    return QVLocalizedStringFromTable(key, FolderContentsRuleInspectorTable);
}

// The deepest level the pop-up offers before "Unlimited".
constexpr int DeepestOfferedLevel = 10;

} // namespace

// ---------------------------------------------------------------------------
// Mutable path rules.

void QVZRMutablePathRuleInspector::loadView(QWidget *view)
{
    // Makes the form that form() hands to subclasses, so a subclass calls this before it adds rows
    // of its own.
    auto *outer = new QVBoxLayout(view);
    m_form = new QFormLayout;
    outer->addLayout(m_form);
    outer->addStretch();

    m_fileWell = new QVFileWell(view);
    m_fileWell->setObjectName(QStringLiteral("fileWell"));
    m_fileWell->setFixedSize(48, 48);
    auto *name = new QLabel(view);
    auto *folder = new QLabel(view);
    folder->setForegroundRole(QPalette::PlaceholderText);
    m_fileWell->setNameLabel(name);
    m_fileWell->setPathLabel(folder);
    m_fileWell->setDelegate(this);
    m_fileWell->setUpMenu();
    auto *labels = new QVBoxLayout;
    labels->addWidget(name);
    labels->addWidget(folder);
    auto *row = new QHBoxLayout;
    row->addWidget(m_fileWell);
    row->addLayout(labels, 1);
    m_form->addRow(folderText(QStringLiteral("Path:")), row);
    QVBinding::bind(m_fileWell, "path", properties(), "path");
}

// Directory mode goes only to a rule that takes folders and no files; any other case, also an
// inspected rule of another kind, gets a panel for an existing file.
bool QVZRMutablePathRuleInspector::fileWellWillRunOpenPanel(QVFileWell *, QFileDialog *dialog)
{
    const auto rule = std::dynamic_pointer_cast<QVZRMutablePathRule>(inspectedRule());
    const bool folders = rule && rule->acceptsFolders();
    const bool files = rule && rule->acceptsFiles();
    dialog->setFileMode(folders && !files ? QFileDialog::Directory : QFileDialog::ExistingFile);
    dialog->setOption(QFileDialog::ShowDirsOnly, folders && !files);
    dialog->setLabelText(QFileDialog::Accept,
                         QVLocalizedStringFromTable(QStringLiteral("Choose"), FolderContentsRuleInspectorTable));
    return true;
}

bool QVZRMutablePathRuleInspector::fileWellShouldAcceptDraggedFile(QVFileWell *, const QString &path)
{
    const auto rule = std::dynamic_pointer_cast<QVZRMutablePathRule>(inspectedRule());
    if (!rule)
        return false;
    // Decided before the file system is asked, so a rule that takes both also gets a path that
    // does not exist.
    if (rule->acceptsFolders() && rule->acceptsFiles())
        return true;
    const QFileInfo info(path);
    if (!info.exists())
        return false;
    // QFileInfo follows links, so a link to a folder counts as a folder.
    return info.isDir() ? rule->acceptsFolders() : rule->acceptsFiles();
}

// ---------------------------------------------------------------------------
// Folder rules.

QVZRFolderContentsRuleInspector::QVZRFolderContentsRuleInspector(QVZRIndexWindowController *controller)
    : QVZRMutablePathRuleInspector(controller)
{ }

void QVZRFolderContentsRuleInspector::loadView(QWidget *view)
{
    QVZRMutablePathRuleInspector::loadView(view);
    QFormLayout *layout = form();

    m_depth = new QVZRRepresentedObjectPopUp(view);
    m_depth->setObjectName(QStringLiteral("depthPopUpButton"));
    // Each item carries the number of levels as its value: 0 for the folder alone, 1 to 10 for
    // that depth and -1 for no limit.
    m_depth->addObjectItem(folderText(QStringLiteral("Folder only")), 0);
    for (int level = 1; level <= DeepestOfferedLevel; ++level)
        m_depth->addObjectItem(QString::number(level), level);
    m_depth->addObjectItem(folderText(QStringLiteral("Unlimited")), -1);
    layout->addRow(folderText(QStringLiteral("Depth:")), m_depth);
    QVBinding::bind(m_depth, "selectedObject", properties(), "subfolderLevels");

    m_types = new QVZRRepresentedObjectPopUp(view);
    m_types->setObjectName(QStringLiteral("typeCollectionPopUpButton"));
    layout->addRow(folderText(QStringLiteral("Types:")), m_types);
    // Filled before the binding is made, so that the rule's collection has an item to match when
    // the binding first looks for it.
    updateTypeCollectionPopUpButton();
    QVBinding::bind(m_types, "selectedObject", properties(), "typeCollectionBindingIdentifier");
    connect(m_types, &QVZRRepresentedObjectPopUp::actionItemChosen, this,
            &QVZRFolderContentsRuleInspector::runTypeCollectionInspector);
    // A collection added, renamed or deleted anywhere shows in the pop-up.
    connect(&QVZRConfiguration::announcements(), &QVZRModelObjectsAnnouncements::modelObjectsDidChange, this,
            [this](QVZRConfiguration *, const QVZRModelObjectsChange &change) {
                // The same announcement reports items and rules too, which leave this list as it
                // is.
                if (change.className == QVZRTypeCollection::staticClassName())
                    updateTypeCollectionPopUpButton();
            });

    m_packages = new QCheckBox(folderText(QStringLiteral("Search package contents")), view);
    m_packages->setObjectName(QStringLiteral("packagesCheckBox"));
    QVBinding::bind(m_packages, "checked", properties(), "searchFilePackageContents");
    m_excludeAliases = new QCheckBox(folderText(QStringLiteral("Exclude links")), view);
    m_excludeAliases->setObjectName(QStringLiteral("excludeAliasesCheckBox"));
    QVBinding::bind(m_excludeAliases, "checked", properties(), "excludeAliases");
    layout->addRow(QString(), m_packages);
    layout->addRow(QString(), m_excludeAliases);

    // The button comes back through the reference to the member, which the connections below need.
    // The property name serves both for the binding and as the label's object name.
    const auto qualifierRow = [&](const QString &title, const char *infoProperty, QPushButton *&button) {
        auto *row = new QHBoxLayout;
        button = new QPushButton(folderText(QStringLiteral("Edit…")), view);
        auto *info = new QLabel(view);
        info->setObjectName(QString::fromLatin1(infoProperty));
        QVBinding::bind(info, "text", properties(), infoProperty);
        row->addWidget(button);
        row->addWidget(info, 1);
        layout->addRow(title, row);
    };
    qualifierRow(folderText(QStringLiteral("Skip:")), "skipInfo", m_skipButton);
    qualifierRow(folderText(QStringLiteral("Exclude:")), "excludeInfo", m_excludeButton);
    m_skipButton->setObjectName(QStringLiteral("skipButton"));
    m_excludeButton->setObjectName(QStringLiteral("excludeButton"));
    connect(m_skipButton, &QPushButton::clicked, this, &QVZRFolderContentsRuleInspector::runSkipQualifierInspector);
    connect(m_excludeButton, &QPushButton::clicked, this,
            &QVZRFolderContentsRuleInspector::runExcludeQualifierInspector);
}

// Rebuilds the list as "Any Item", the collections by name and the edit command. The selection is
// taken from the rule's properties and not from the pop-up, whose items are about to go.
void QVZRFolderContentsRuleInspector::updateTypeCollectionPopUpButton()
{
    if (!m_types)
        return;
    const QVariant selected = properties()->typeCollectionBindingIdentifier();
    // Without the blocker, emptying and refilling would signal selections the user never made, and
    // the binding could write one of them into the rule.
    const QSignalBlocker blocker(m_types);
    m_types->clear();
    m_types->addObjectItem(folderText(QStringLiteral("Any Item")),
                           QVZRFolderContentsRule::anyItemTypeCollectionIdentifier());
    m_types->insertSeparator(m_types->count());
    QList<std::shared_ptr<QVZRTypeCollection>> collections;
    if (QVZRIndexWindowController *controller = windowController())
        collections = controller->configuration()->typeCollections();
    // Only a strictly smaller name goes first, as std::stable_sort requires of its comparison;
    // equal names keep the configuration's order.
    std::stable_sort(collections.begin(), collections.end(),
                     [](const auto &a, const auto &b) { return a->compareName(*b) == QVComparisonResult::Ascending; });
    for (const std::shared_ptr<QVZRTypeCollection> &collection : collections)
        m_types->addObjectItem(collection->displayName(), collection->identifier());
    m_types->insertSeparator(m_types->count());
    m_types->addActionItem(folderText(QStringLiteral("Edit this List…")), QStringLiteral("runTypeCollectionInspector"));
    // Still under the blocker: the selection shown again is the one the rule already has.
    m_types->setSelectedObject(selected);
}

// The chosen entry is a command and not a type, so the pop-up first goes back to the rule's own
// collection. With a rule of another kind the controller is asked with no collection.
void QVZRFolderContentsRuleInspector::runTypeCollectionInspector()
{
    const auto rule = std::dynamic_pointer_cast<QVZRFolderContentsRule>(inspectedRule());
    if (m_types)
        m_types->setSelectedObject(properties()->typeCollectionBindingIdentifier());
    if (QVZRIndexWindowController *controller = windowController())
        controller->runInspectorForTypeCollection(rule ? rule->typeCollection() : nullptr);
}

void QVZRFolderContentsRuleInspector::runSkipQualifierInspector()
{
    runQualifierInspector(true);
}

void QVZRFolderContentsRuleInspector::runExcludeQualifierInspector()
{
    runQualifierInspector(false);
}

// Edits one of the rule's two lists in a sheet: true stands for the skip list, false for the
// exclude list.
void QVZRFolderContentsRuleInspector::runQualifierInspector(bool skip)
{
    const auto rule = std::dynamic_pointer_cast<QVZRFolderContentsRule>(inspectedRule());
    if (!rule || !view())
        return;
    auto *sheet = new QVZRPathQualifierInspector(view()->window());
    sheet->inspectQualifiers(skip ? rule->skipQualifiers() : rule->excludeQualifiers(), rule->path(), skip,
                             folderText(skip ? QStringLiteral("Skip Subfolders") : QStringLiteral("Exclude Items")));
    // The sheet answers later, when the rule may be deleted or another one inspected. Weak
    // references keep neither the rule nor its properties alive. If the sheet was opened for rule
    // A and rule B is inspected by then, the answer is dropped instead of landing in B.
    const std::weak_ptr<QVZRFolderContentsRule> weakRule = rule;
    QPointer<QVZRRuleProperties> target = properties();
    sheet->runModalForWindow([weakRule, target, skip](const QStringList &qualifiers) {
        if (!target || target->rule() != weakRule.lock())
            return;
        target->setValues(
            {{skip ? QStringLiteral("skipQualifiers") : QStringLiteral("excludeQualifiers"), qualifiers}});
    });
}

} // namespace zinnor

#include "moc_QVZRFolderContentsRuleInspector.cpp"

/*
 * Builds the settings views of two indexing rules: a list of folders with add and delete buttons
 * and, for the applications rule, a scope pop-up and check boxes above it. Each control is bound
 * to a QVZRRuleKeyValue standing for one key of the rule behind properties(), so no slot here
 * copies values between the two. Both loadView() methods end in addPathList() and keep its
 * controller in m_paths, which is null until the view is loaded.
 */
#include "QVZRPathListRuleInspectors.h"

#include "QVBinding.h"
#include "QVLocalization.h"
#include "QVZRGenericRuleInspector.h"
#include "QVZRPathArrayController.h"
#include "QVZRRepresentedObjectPopUp.h"
#include "QVZRRuleProperties.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

namespace zinnor {

namespace {

const QString PathListRuleInspectorTable = QStringLiteral("PathListRuleInspector");

QString pathListText(const QString &key)
{
    return QVLocalizedStringFromTable(key, PathListRuleInspectorTable);
}

// The list with its "+" and "−" buttons below.
QVZRPathArrayController *addPathList(QWidget *view, QVBoxLayout *layout, QObject *owner, QVZRRuleProperties *properties,
                                     const QString &key)
{
    // The view is the parent of the controller and the buttons, while owner goes only to the key
    // value bound at the end.
    auto *controller = new QVZRPathArrayController(view);
    // The stretch of 1 gives the list the spare height; the button row below keeps its own.
    layout->addWidget(controller->tableView(), 1);
    auto *buttons = new QHBoxLayout;
    auto *add = new QPushButton(QStringLiteral("+"), view);
    add->setObjectName(QStringLiteral("addPathButton"));
    auto *remove = new QPushButton(QStringLiteral("−"), view);
    remove->setObjectName(QStringLiteral("deletePathButton"));
    buttons->addWidget(add);
    buttons->addWidget(remove);
    buttons->addStretch();
    layout->addLayout(buttons);
    QObject::connect(add, &QPushButton::clicked, controller, &QVZRPathArrayController::add);
    QObject::connect(remove, &QPushButton::clicked, controller, &QVZRPathArrayController::deleteSelected);
    auto *value = new QVZRRuleKeyValue(properties, key, owner);
    QVBinding::bind(controller, "paths", value, "value");
    return controller;
}

} // namespace

void QVZRApplicationsRuleInspector::loadView(QWidget *view)
{
    auto *layout = new QVBoxLayout(view);
    auto *scope = new QVZRRepresentedObjectPopUp(view);
    scope->setObjectName(QStringLiteral("scopePopUpButton"));
    // Both items go in before the binding, because adding an item does not look for the selected
    // value again: with a value of 1 set earlier, the pop-up would still show "Everywhere".
    scope->addObjectItem(pathListText(QStringLiteral("Everywhere")), 0);
    scope->addObjectItem(pathListText(QStringLiteral("Only in these places")), 1);
    layout->addWidget(scope);
    QVBinding::bind(scope, "selectedObject", new QVZRRuleKeyValue(properties(), QStringLiteral("scope"), scope),
                    "value");
    // One key is both the box's object name and the rule's property, so changing it changes both.
    // Boxes stand in the order of the calls.
    const auto check = [&](const QString &title, const QString &key) {
        auto *box = new QCheckBox(pathListText(title), view);
        box->setObjectName(key);
        layout->addWidget(box);
        QVBinding::bind(box, "checked", new QVZRRuleKeyValue(properties(), key, box), "value");
        return box;
    };
    check(QStringLiteral("Search the file index for applications"), QStringLiteral("useSpotlightIndex"));
    QCheckBox *registry = check(QStringLiteral("Include the desktop's application registry"),
                                QStringLiteral("launchServicesOptionChecked"));
    // A second key decides whether this box can be used, apart from the key that holds its tick.
    QVBinding::bind(registry, "enabled",
                    new QVZRRuleKeyValue(properties(), QStringLiteral("launchServicesOptionEnabled"), registry),
                    "value");
    check(QStringLiteral("Include applications inside other applications"), QStringLiteral("includeLibraryApps"));
    layout->addWidget(new QLabel(pathListText(QStringLiteral("Places:")), view));
    m_paths = addPathList(view, layout, this, properties(), QStringLiteral("abbreviatedSpecificPlaces"));
}

void QVZRSnippetsRuleInspector::loadView(QWidget *view)
{
    auto *layout = new QVBoxLayout(view);
    layout->addWidget(new QLabel(pathListText(QStringLiteral("Further folders of snippets:")), view));
    m_paths = addPathList(view, layout, this, properties(), QStringLiteral("abbreviatedCustomSnippetsFolders"));
}

} // namespace zinnor

#include "moc_QVZRPathListRuleInspectors.cpp"

/*
 * Walks a tree of Qt objects and replaces their texts by what a look-up function returns for them.
 * The public functions wrap a string table into such a function if needed and end in a Localizer,
 * which picks a routine by the object's class and recurses into what lies below. Reading, looking
 * up and writing back pass through localizeText(), except for combo box items and edit texts,
 * which need their own order of steps. The set of visited objects is shared by the whole walk: it
 * ends the mutual recursion of menus and actions and keeps a translated text from being looked up
 * again as a key.
 */
#include "QVObjectLocalization.h"

#include "QVLocalization.h"

#include <QAbstractButton>
#include <QAbstractSpinBox>
#include <QAction>
#include <QActionGroup>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QDoubleSpinBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSet>
#include <QSpinBox>
#include <QStandardItemModel>
#include <QTabBar>
#include <QTabWidget>
#include <QTableWidget>
#include <QTextEdit>
#include <QToolBox>
#include <QToolButton>
#include <QTreeWidget>
#include <QWizardPage>

namespace zinnor {

namespace {

bool isMenu(const QObject *object)
{
    return qobject_cast<const QMenu *>(object) || qobject_cast<const QMenuBar *>(object);
}

// One walk: the look-up and the objects already localized.
class Localizer
{
public:
    // The plain root is the one object whose QVSelfLocalizing interface is ignored. The look-up
    // must hold a callable: an empty std::function throws at the first text that is not empty.
    explicit Localizer(const QVTextLookup &lookup, const QObject *plainRoot = nullptr)
        : m_lookup(lookup)
        , m_plainRoot(plainRoot)
    { }

    // Whether the object is left to a self-localizing widget above it (the
    // root excepted), which walks its own tree.
    bool isInsideSelfLocalizing(const QObject *object, const QObject *root) const
    {
        // Only the ancestors strictly between the object and the root count. In a window holding a
        // self-localizing box with a menu inside, the menu gives true; a menu directly below the
        // window gives false.
        for (const QObject *above = object->parent(); above && above != root; above = above->parent()) {
            if (isSelfLocalizing(above))
                return true;
        }
        return false;
    }

    bool isSelfLocalizing(const QObject *object) const
    {
        // QVSelfLocalizing is not a QObject, so the cast goes sideways through the object's
        // dynamic type, which qobject_cast does not do for a class without Qt's interface
        // declaration.
        return object != m_plainRoot && dynamic_cast<const QVSelfLocalizing *>(object);
    }

    void localize(QObject *object)
    {
        if (!object)
            return;
        // Actions and widgets are marked by their own routines. Marking them here as well would
        // make those routines return at once; only the remaining objects, such as action groups,
        // are marked in this chain.
        if (auto *action = qobject_cast<QAction *>(object))
            localizeAction(action);
        else if (auto *widget = qobject_cast<QWidget *>(object))
            localizeWidget(widget);
        else if (markDone(object))
            localizeChildren(object);
    }

private:
    // True the first time an object is seen.
    bool markDone(const QObject *object)
    {
        // A second visit would take the translation for a key: once "Open" has become "Öffnen",
        // the table would be asked for "Öffnen". Objects are told apart by address, so the set is
        // of use only during one walk.
        if (m_done.contains(object))
            return false;
        m_done.insert(object);
        return true;
    }

    // The rule for every text: empty ones are not looked up, and only a
    // differing translation is written back.
    void localizeText(const QString &text, const std::function<void(const QString &)> &set)
    {
        if (text.isEmpty())
            return;
        // The look-up is expected to return the text itself when it has no entry; the comparison
        // then leaves the object untouched and spares it a change notification.
        const QString translation = m_lookup(text);
        if (translation != text)
            set(translation);
    }

    void localizeChildren(QObject *object)
    {
        // This iterates over the live child list, so nothing that runs during the visit may add or
        // remove children of this object.
        for (QObject *child : object->children())
            localize(child);
    }

    void localizeAction(QAction *action)
    {
        if (!markDone(action))
            return;
        // An unset tool tip or icon text is made from the text and follows
        // it; only one set apart is a text of its own.
        const bool ownToolTip = isSetApartFromText(action, &QAction::toolTip);
        const bool ownIconText = isSetApartFromText(action, &QAction::iconText);
        localizeText(action->text(), [action](const QString &text) { action->setText(text); });
        // Writing a tool tip that merely follows the text would fix it for good: for the text
        // "&Open..." Qt derives "Open", and once set explicitly that tool tip would no longer
        // change with the text.
        if (ownToolTip)
            localizeText(action->toolTip(), [action](const QString &text) { action->setToolTip(text); });
        if (ownIconText)
            localizeText(action->iconText(), [action](const QString &text) { action->setIconText(text); });
        localizeText(action->statusTip(), [action](const QString &text) { action->setStatusTip(text); });
        localizeText(action->whatsThis(), [action](const QString &text) { action->setWhatsThis(text); });
        if (QMenu *submenu = action->menu())
            localizeMenu(submenu);
    }

    // Whether the property keeps its value when the text changes.
    static bool isSetApartFromText(QAction *action, QString (QAction::*property)() const)
    {
        const QString value = (action->*property)();
        if (value.isEmpty())
            return false;
        // Comparing the strings is not enough, since a tool tip may have been set to the very
        // words of the text. So the text is changed for a moment: with text "Save" and no tool tip
        // set, the value moves from "Save" to the probe and the result is false; a tool tip
        // explicitly set to "Save" stays, and the result is true. The probe must not equal a real
        // text, and the original text is put back before returning.
        const QString text = action->text();
        action->setText(QStringLiteral("\u2060probe\u2060"));
        const bool setApart = (action->*property)() == value;
        action->setText(text);
        return setApart;
    }

    void localizeMenu(QMenu *menu)
    {
        // A menu and its action lead to each other. Whichever is reached first is marked before it
        // calls the other, so the call back returns at once and the cycle ends.
        if (!markDone(menu))
            return;
        // The title is the text of the action that opens the menu.
        localizeAction(menu->menuAction());
        localizeWidgetTexts(menu);
        for (QAction *action : menu->actions())
            localizeAction(action);
    }

    // The texts that every widget has.
    void localizeWidgetTexts(QWidget *widget)
    {
        localizeText(widget->toolTip(), [widget](const QString &text) { widget->setToolTip(text); });
        localizeText(widget->statusTip(), [widget](const QString &text) { widget->setStatusTip(text); });
        localizeText(widget->whatsThis(), [widget](const QString &text) { widget->setWhatsThis(text); });
        localizeText(widget->accessibleName(), [widget](const QString &text) { widget->setAccessibleName(text); });
        localizeText(widget->accessibleDescription(),
                     [widget](const QString &text) { widget->setAccessibleDescription(text); });
        localizeText(widget->windowTitle(), [widget](const QString &text) { widget->setWindowTitle(text); });
    }

    void localizeWidget(QWidget *widget)
    {
        // Tested before the marking below, because localizeMenu() marks the menu itself and would
        // skip one already marked.
        if (auto *menu = qobject_cast<QMenu *>(widget))
            return localizeMenu(menu);
        if (!markDone(widget))
            return;
        // Comes before the tests for composite widgets, so that a self-localizing combo box, for
        // instance, is handed the look-up instead of being taken apart here.
        if (isSelfLocalizing(widget))
            return dynamic_cast<QVSelfLocalizing *>(widget)->localize(m_lookup);
        // Widgets made of inner widgets that show their own texts again are
        // localized through their own interface, not through their children.
        if (auto *tabs = qobject_cast<QTabWidget *>(widget))
            return localizeTabWidget(tabs);
        if (auto *toolBox = qobject_cast<QToolBox *>(widget))
            return localizeToolBox(toolBox);
        if (auto *combo = qobject_cast<QComboBox *>(widget))
            return localizeComboBox(combo);
        if (auto *spinBox = qobject_cast<QAbstractSpinBox *>(widget))
            return localizeSpinBox(spinBox);

        localizeChildren(widget);
        for (QAction *action : widget->actions())
            localizeAction(action);
        localizeWidgetTexts(widget);

        // None of the classes tested here derives from another, so the order of the branches is
        // free. A widget that matches none has just the common texts handled above.
        if (auto *button = qobject_cast<QAbstractButton *>(widget)) {
            localizeButton(button);
        } else if (auto *label = qobject_cast<QLabel *>(widget)) {
            localizeText(label->text(), [label](const QString &text) { label->setText(text); });
        } else if (auto *lineEdit = qobject_cast<QLineEdit *>(widget)) {
            localizeText(lineEdit->text(), [lineEdit](const QString &text) { lineEdit->setText(text); });
            localizeText(lineEdit->placeholderText(),
                         [lineEdit](const QString &text) { lineEdit->setPlaceholderText(text); });
        } else if (auto *textEdit = qobject_cast<QTextEdit *>(widget)) {
            localizeText(textEdit->placeholderText(),
                         [textEdit](const QString &text) { textEdit->setPlaceholderText(text); });
        } else if (auto *plainTextEdit = qobject_cast<QPlainTextEdit *>(widget)) {
            localizeText(plainTextEdit->placeholderText(),
                         [plainTextEdit](const QString &text) { plainTextEdit->setPlaceholderText(text); });
        } else if (auto *groupBox = qobject_cast<QGroupBox *>(widget)) {
            localizeText(groupBox->title(), [groupBox](const QString &text) { groupBox->setTitle(text); });
        } else if (auto *tabBar = qobject_cast<QTabBar *>(widget)) {
            localizeTabBar(tabBar);
        } else if (auto *table = qobject_cast<QTableWidget *>(widget)) {
            localizeTableHeaders(table);
        } else if (auto *tree = qobject_cast<QTreeWidget *>(widget)) {
            localizeTreeHeaders(tree);
        } else if (auto *page = qobject_cast<QWizardPage *>(widget)) {
            localizeText(page->title(), [page](const QString &text) { page->setTitle(text); });
            localizeText(page->subTitle(), [page](const QString &text) { page->setSubTitle(text); });
        }
    }

    void localizeButton(QAbstractButton *button)
    {
        auto *toolButton = qobject_cast<QToolButton *>(button);
        QMenu *menu = nullptr;
        if (toolButton)
            menu = toolButton->menu();
        else if (auto *pushButton = qobject_cast<QPushButton *>(button))
            menu = pushButton->menu();
        // A button that shows only its icon keeps its hidden text; one that
        // mirrors an action takes its text from the action.
        const bool iconOnly = toolButton && toolButton->toolButtonStyle() == Qt::ToolButtonIconOnly;
        // The icon test reads the style alone, and icon only is Qt's default style: the text of a
        // tool button is looked up only if another style was set before the walk. With a default
        // action, the button takes over the action's new text when the action reports its change.
        const bool mirrorsAction = toolButton && toolButton->defaultAction();
        if (!iconOnly && !mirrorsAction)
            localizeText(button->text(), [button](const QString &text) { button->setText(text); });
        if (mirrorsAction)
            localizeAction(toolButton->defaultAction());
        if (menu)
            localizeMenu(menu);
    }

    void localizeTabWidget(QTabWidget *tabs)
    {
        // The inner tab bar shows the same texts that the loop translates. Marking it keeps any
        // later visit in this walk from looking them up a second time.
        m_done.insert(tabs->tabBar());
        for (int i = 0; i < tabs->count(); ++i) {
            localizeText(tabs->tabText(i), [tabs, i](const QString &text) { tabs->setTabText(i, text); });
            localizeText(tabs->tabToolTip(i), [tabs, i](const QString &text) { tabs->setTabToolTip(i, text); });
            localize(tabs->widget(i));
        }
        // A corner without a widget gives null, which localize() ignores.
        for (const Qt::Corner corner : {Qt::TopLeftCorner, Qt::TopRightCorner})
            localize(tabs->cornerWidget(corner));
        localizeWidgetTexts(tabs);
    }

    void localizeTabBar(QTabBar *tabBar)
    {
        for (int i = 0; i < tabBar->count(); ++i) {
            localizeText(tabBar->tabText(i), [tabBar, i](const QString &text) { tabBar->setTabText(i, text); });
            localizeText(tabBar->tabToolTip(i), [tabBar, i](const QString &text) { tabBar->setTabToolTip(i, text); });
        }
    }

    void localizeToolBox(QToolBox *toolBox)
    {
        // The buttons that a tool box makes for its items are not visited; they get their texts
        // through setItemText(). The pages have to be visited explicitly, as the children are not
        // walked.
        for (int i = 0; i < toolBox->count(); ++i) {
            localizeText(toolBox->itemText(i), [toolBox, i](const QString &text) { toolBox->setItemText(i, text); });
            localizeText(toolBox->itemToolTip(i),
                         [toolBox, i](const QString &text) { toolBox->setItemToolTip(i, text); });
            localize(toolBox->widget(i));
        }
        localizeWidgetTexts(toolBox);
    }

    void localizeComboBox(QComboBox *combo)
    {
        localizeWidgetTexts(combo);
        localizeText(combo->placeholderText(), [combo](const QString &text) { combo->setPlaceholderText(text); });
        // The combo box's own item model holds designed texts; a model given
        // to it holds data, which is not translated.
        const auto *ownModel = qobject_cast<const QStandardItemModel *>(combo->model());
        // The model that QComboBox creates for itself is a QStandardItemModel with the combo box
        // as parent. One made elsewhere counts as data unless it meets both conditions.
        const bool showsOwnItems = ownModel && ownModel->parent() == combo;
        // An editable combo box shows the current item's text or one of its own.
        const QString editText = combo->isEditable() ? combo->currentText() : QString();
        // The edit text is read and compared before any item changes, because translating the
        // current item also overwrites the line edit. Without a current item (index -1) the text
        // counts as the box's own.
        const bool editTextIsItem = combo->currentIndex() >= 0 && editText == combo->itemText(combo->currentIndex());
        if (showsOwnItems) {
            QStringList items;
            for (int i = 0; i < combo->count(); ++i) {
                // All items are checked before the first is written, so a list is never left half
                // translated: with "Auto", 10, 20 the number at index 1 ends the method while
                // "Auto" is still unchanged. An item without display data is no obstacle; it is
                // collected as an empty text and skipped below.
                const QVariant item = combo->itemData(i, Qt::DisplayRole);
                if (item.isValid() && item.typeId() != QMetaType::QString)
                    return; // a list of values, not of texts: all of it stays
                items.append(item.toString());
            }
            for (int i = 0; i < items.size(); ++i) {
                if (!items.at(i).isEmpty())
                    combo->setItemText(i, m_lookup(items.at(i)));
            }
        }
        // Changing the current item replaced an edit text of its own: it is
        // set again, translated.
        if (combo->isEditable() && !editTextIsItem) {
            // With "Small" as current item and "Custom" typed in, translating the items leaves the
            // translation of "Small" in the line edit; the saved "Custom" is looked up and put
            // back. An empty edit text is restored as empty, without a look-up.
            const QString translation = editText.isEmpty() ? editText : m_lookup(editText);
            if (combo->currentText() != translation)
                combo->setEditText(translation);
        }
    }

    void localizeSpinBox(QAbstractSpinBox *spinBox)
    {
        localizeWidgetTexts(spinBox);
        localizeText(spinBox->specialValueText(),
                     [spinBox](const QString &text) { spinBox->setSpecialValueText(text); });
        // Prefix and suffix are looked up exactly as set, spaces included: a suffix " kg" needs
        // the key " kg", not "kg". The number itself is never touched, since the inner line edit
        // is not visited.
        if (auto *integer = qobject_cast<QSpinBox *>(spinBox)) {
            localizeText(integer->prefix(), [integer](const QString &text) { integer->setPrefix(text); });
            localizeText(integer->suffix(), [integer](const QString &text) { integer->setSuffix(text); });
        } else if (auto *decimal = qobject_cast<QDoubleSpinBox *>(spinBox)) {
            localizeText(decimal->prefix(), [decimal](const QString &text) { decimal->setPrefix(text); });
            localizeText(decimal->suffix(), [decimal](const QString &text) { decimal->setSuffix(text); });
        } else if (auto *dateTime = qobject_cast<QDateTimeEdit *>(spinBox)) {
            // The format string itself is the key, so its entry in the table must again be a valid
            // date and time format, such as "dd.MM.yyyy" for "MM/dd/yyyy".
            localizeText(dateTime->displayFormat(),
                         [dateTime](const QString &text) { dateTime->setDisplayFormat(text); });
        }
    }

    void localizeTableHeaders(QTableWidget *table)
    {
        for (int column = 0; column < table->columnCount(); ++column) {
            QTableWidgetItem *header = table->horizontalHeaderItem(column);
            // A column without a header item of its own shows Qt's default number and has nothing
            // to translate. Row headers and cells are not touched.
            if (!header || !header->icon().isNull())
                continue;
            localizeText(header->toolTip(), [header](const QString &text) { header->setToolTip(text); });
            localizeText(header->text(), [header](const QString &text) { header->setText(text); });
        }
    }

    void localizeTreeHeaders(QTreeWidget *tree)
    {
        // One header item carries the texts of all columns, so the setters below capture the
        // column along with it.
        QTreeWidgetItem *header = tree->headerItem();
        if (!header)
            return;
        for (int column = 0; column < tree->columnCount(); ++column) {
            if (!header->icon(column).isNull())
                continue;
            localizeText(header->toolTip(column),
                         [header, column](const QString &text) { header->setToolTip(column, text); });
            localizeText(header->text(column),
                         [header, column](const QString &text) { header->setText(column, text); });
        }
    }

    QVTextLookup m_lookup;
    const QObject *m_plainRoot = nullptr;
    QSet<const QObject *> m_done;
};

} // namespace

QVTextLookup QVTableTextLookup(const QString &table, const std::shared_ptr<QVBundle> &bundle)
{
    // Table and bundle are captured by value: the function can outlive the caller's arguments, and
    // it keeps a bundle passed to it alive.
    return [table, bundle](const QString &text) { return QVLocalizedStringFromTableInBundle(text, table, bundle); };
}

void QVLocalizeObjectTree(QObject *root, const QString &table, const std::shared_ptr<QVBundle> &bundle)
{
    QVLocalizeObjectTree(root, QVTableTextLookup(table, bundle));
}

namespace {

void localizeTree(QObject *root, const QVTextLookup &lookup, const QObject *plainRoot)
{
    if (!root)
        return;
    // A self-localizing root takes over the whole job. The exception for the plain root lets its
    // localize() call QVLocalizeObjectPlainly() on itself; without it the two would call each
    // other endlessly.
    if (root != plainRoot) {
        if (auto *own = dynamic_cast<QVSelfLocalizing *>(root))
            return own->localize(lookup);
    }
    Localizer localizer(lookup, plainRoot);
    if (isMenu(root))
        localizer.localize(root);
    // Finds menus at any depth, ahead of the general walk. Those below a self-localizing widget
    // are left out, since that widget is handed the look-up when the last call reaches it and is
    // responsible for them.
    for (QObject *object : root->findChildren<QObject *>()) {
        if (isMenu(object) && !localizer.isInsideSelfLocalizing(object, root))
            localizer.localize(object);
    }
    // Menus treated above are already marked and skipped here, the root included if it is one.
    localizer.localize(root);
}

} // namespace

void QVLocalizeObjectTree(QObject *root, const QVTextLookup &lookup)
{
    localizeTree(root, lookup, nullptr);
}

void QVLocalizeObjectPlainly(QObject *root, const QVTextLookup &lookup)
{
    // The exemption covers the root alone; self-localizing widgets below it still localize
    // themselves.
    localizeTree(root, lookup, root);
}

void QVLocalizeTopLevelObjects(const QList<QObject *> &objects, const QString &table,
                               const std::shared_ptr<QVBundle> &bundle)
{
    QVLocalizeTopLevelObjects(objects, QVTableTextLookup(table, bundle));
}

void QVLocalizeTopLevelObjects(const QList<QObject *> &objects, const QVTextLookup &lookup)
{
    // One Localizer serves both passes, so an action shared by several of the objects is
    // translated once. Only menus that are themselves in the list go first; those nested in other
    // objects are met in the course of the walk. Null entries are not menus and are ignored in the
    // second pass.
    Localizer localizer(lookup);
    for (QObject *object : objects) {
        if (isMenu(object))
            localizer.localize(object);
    }
    for (QObject *object : objects) {
        if (!isMenu(object))
            localizer.localize(object);
    }
}

} // namespace zinnor

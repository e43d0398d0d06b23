// The Scripts tab of the editor window: the three standard script sections
// (name, type, options; collapsed to their header or expanded, one animated
// change at a time), the additional scripts of the action's "Scripts" folder
// in 72-pixel rows, and the row that names a new script. A script retyped
// after the user changed it is kept as an additional script or moved to the
// Trash, as the user answers (and may have us remember).
#include "QVZROrvelleScriptsTab.h"

#include "QVFileBrowserServices.h"
#include "QVModalAlert.h"
#include "QVUserDefaults.h"
#include "QVZRAdditionalScriptsTableRowView.h"
#include "QVZRComponentEditorError.h"
#include "QVZRComponentEditorFileItem.h"
#include "QVZRCustomMenuAndDrawingTableView.h"
#include "QVZRDefaultScriptsBackgroundView.h"
#include "QVZREditableAction.h"
#include "QVZRMenuWithAssociatedView.h"
#include "QVZRNewScriptTextField.h"
#include "QVZROrvelleBundleCommands.h"
#include "QVZROrvelleEditing.h"
#include "QVZROrvelleLocations.h"
#include "QVZROrvelleMenus.h"
#include "QVZROrvelleShorthands.h"
#include "QVZROrvelleTabs.h"
#include "QVZROrvelleWindowController.h"
#include "widgets/QVZRConditionalIconButtonCell.h"

#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QFileDialog>
#include <QFileInfo>
#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QScrollArea>
#include <QStandardItemModel>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>
#include <QVariantAnimation>

namespace zinnor {

namespace {

using QVZROrvelleShorthands::defaults;
using QVZROrvelleShorthands::L;

// Two stored preferences work as a pair: the first says whether to skip the question about a
// replaced script, the second holds the answer. The second is read only when the first is true,
// and there -1 means the Trash while any other value, such as the 0 written for Keep, leaves the
// old file alone.
const QString kRememberPreservation = QStringLiteral("rememberScriptPreservationSetting");
const QString kPreservation = QStringLiteral("scriptPreservationSetting");
constexpr int kHeaderHeight = QVZRDefaultScriptsBackgroundView::headerHeight;
constexpr int kAdditionalScriptRowHeight = 72;
constexpr int kNewScriptRowHeight = 36;
constexpr int kAnimationDuration = 250; // milliseconds

// Sections are numbered 0 to 2 from top to bottom, and this maps each number to the action's
// script slot. Any other number falls back to the default script, so callers that take a section
// from outside check its range first.
QVZRScriptType slotOfSection(int section)
{
    switch (section) {
    case 1:
        return QVZRScriptTypeSuggestions;
    case 2:
        return QVZRScriptTypeActionURL;
    default:
        return QVZRScriptTypeDefault;
    }
}

// The inverse of slotOfSection for its three slots: section 1 gives the suggestions slot, and that
// slot gives 1 again. Keep the two in step when a slot is added, since a slot not named here lands
// in section 0 and its edits would go to the default script's key path.
int sectionOfSlot(QVZRScriptType slot)
{
    return slot == QVZRScriptTypeSuggestions ? 1 : slot == QVZRScriptTypeActionURL ? 2 : 0;
}

// The key-path head of a section's script settings.
QString slotKey(int section)
{
    static const QString keys[] = {QStringLiteral("defaultScriptInfo"), QStringLiteral("suggestionsScriptInfo"),
                                   QStringLiteral("actionURLScriptInfo")};
    // The index is clamped rather than refused, so -1 reads the first key and 5 reads the last
    // one. The array order must match slotOfSection, because a section's key and its slot are
    // looked up separately.
    return keys[std::clamp(section, 0, 2)];
}

// The options a section's details show, with their setters.
struct ScriptOption
{
    // The key serves three uses: it ends the check box's key path, it is asked of the script info
    // when the tab refreshes, and it selects the setter in applyScriptsTabValue. It must therefore
    // be a name that valueForKeyPath of the script info answers to.
    const char *key;
    const char *title;
    void (QVZREditableActionScriptInfo::*set)(bool);
};

// One row here is enough to get a check box in each section, its refresh and its setter, since all
// three loop over this table or over the boxes made from it. The order is the order of the boxes
// on screen.
const ScriptOption kScriptOptions[] = {
    {"runInBackground", "Run in background", &QVZREditableActionScriptInfo::setRunInBackground},
    {"acceptsStringArguments", "Accepts text", &QVZREditableActionScriptInfo::setAcceptsStringArguments},
    {"acceptsPathArguments", "Accepts files", &QVZREditableActionScriptInfo::setAcceptsPathArguments},
    {"requiresArgument", "Requires input", &QVZREditableActionScriptInfo::setRequiresArgument},
    {"returnsResult", "Returns a result", &QVZREditableActionScriptInfo::setReturnsResult},
};

// Fits the image inside a square of the given size and keeps its proportions, so 200 by 100 at
// size 40 becomes 40 by 20. An image that cannot be found gives an empty pixmap, which a label
// shows as blank.
QPixmap scaledImage(const QString &name, int size)
{
    const QImage image = QVZROrvelleImage(name);
    if (image.isNull())
        return QPixmap();
    return QPixmap::fromImage(image.scaled(size, size, Qt::KeepAspectRatio, Qt::SmoothTransformation));
}

QVError couldNotTrash(const QString &path)
{
    // The file name goes in after the text is translated, so a translation may put the placeholder
    // wherever its grammar needs it.
    return QVError(
        QStringLiteral("QVFileErrorDomain"), 513,
        L("“%@” could not be moved to the Trash.").replace(QStringLiteral("%@"), QFileInfo(path).fileName()));
}

// The cell of an additional script: its icon, its name (a field that edits
// only when renaming) and its details. The file item is its object value.
class AdditionalScriptCellView : public QWidget
{
public:
    // The callback runs once for each finished rename and receives the cell itself, which still
    // holds the typed text. Checking that text and putting the old name back is left to the
    // callback; the cell changes nothing in the file item.
    AdditionalScriptCellView(QVZRComponentEditorFileItem *item, std::function<void(AdditionalScriptCellView *)> renamed)
        : m_item(item)
        , m_renamed(std::move(renamed))
    {
        auto *layout = new QHBoxLayout(this);
        layout->setContentsMargins(12, 8, 12, 8);
        auto *icon = new QLabel;
        icon->setPixmap(scaledImage(item->scriptTypeIconName(), 40));
        icon->setFixedSize(44, 44);
        icon->setAttribute(Qt::WA_TransparentForMouseEvents);
        layout->addWidget(icon);
        auto *texts = new QVBoxLayout;
        m_name = new QLineEdit(item->fileName());
        m_name->setObjectName(QStringLiteral("additionalScriptName"));
        m_name->setFrame(false);
        m_name->setStyleSheet(QStringLiteral("background: transparent"));
        QFont bold = m_name->font();
        bold.setBold(true);
        m_name->setFont(bold);
        // The signal comes on Return and also when the field loses focus, so one rename can raise
        // it twice. endRename sorts that out with its flag.
        QObject::connect(m_name, &QLineEdit::editingFinished, this, [this] { endRename(); });
        auto *details = new QLabel(item->fileDetails());
        details->setStyleSheet(QStringLiteral("color: gray"));
        details->setAttribute(Qt::WA_TransparentForMouseEvents);
        texts->addWidget(m_name);
        texts->addWidget(details);
        layout->addLayout(texts, 1);
        // Has to come after the name field exists, since it sets the field's read-only state,
        // mouse handling and focus policy.
        setRenaming(false);
    }

    QVZRComponentEditorFileItem *item() const { return m_item; }
    // The item is held weakly, so a cell may outlive it. The path is then empty, and the commands
    // that take a path from a cell do nothing with an empty one.
    QString path() const { return m_item ? m_item->path() : QString(); }
    QLineEdit *nameField() const { return m_name; }
    bool isRenaming() const { return m_renaming; }

    void startRename()
    {
        setRenaming(true);
        m_name->setFocus(Qt::OtherFocusReason);
        m_name->selectAll();
    }

private:
    void setRenaming(bool on)
    {
        m_renaming = on;
        m_name->setReadOnly(!on);
        // Outside a rename the row's clicks belong to the table.
        m_name->setAttribute(Qt::WA_TransparentForMouseEvents, !on);
        m_name->setFocusPolicy(on ? Qt::StrongFocus : Qt::NoFocus);
    }

    void endRename()
    {
        // Lets only the first end of a rename through. The flag is cleared before the callback
        // runs, because the callback may show an error, which takes the focus from the field and
        // raises editingFinished again.
        if (!m_renaming)
            return;
        setRenaming(false);
        if (m_renamed)
            m_renamed(this);
    }

    // Weak, because the action's file items can be deleted while their row is still on screen.
    QPointer<QVZRComponentEditorFileItem> m_item;
    std::function<void(AdditionalScriptCellView *)> m_renamed;
    QLineEdit *m_name = nullptr;
    bool m_renaming = false;
};

AdditionalScriptCellView *cellViewOf(QWidget *rowView)
{
    return rowView ? rowView->findChild<AdditionalScriptCellView *>() : nullptr;
}

} // namespace

// ---------------------------------------------------------------------------
// The tab's views, and their delegate answers

class QVZROrvelleScriptsTab::ScriptsTabViews : public QObject,
                                                     public QVZRDefaultScriptsBackgroundViewDelegate,
                                                     public QVZRCustomMenuAndDrawingTableViewDelegate
{
public:
    // The widgets and fold state of one standard section. The header and the details are both
    // children of the view; the view's height alone decides how much of the details shows, since a
    // widget clips its children.
    struct Section
    {
        QVZRDefaultScriptsBackgroundView *view = nullptr;
        QWidget *header = nullptr;
        QWidget *details = nullptr;
        QGraphicsOpacityEffect *opacity = nullptr;
        QCheckBox *enable = nullptr; // the suggestions and action-URL sections
        QLineEdit *name = nullptr;
        QComboBox *type = nullptr;
        QToolButton *toggle = nullptr;
        QPushButton *edit = nullptr;
        QList<QCheckBox *> options;
        // The view's present height in pixels, from the bare header to the header plus the whole
        // details. updateScriptViewsFrames stacks the sections by this number, and
        // isScriptSectionCollapsed judges by it.
        int height = kHeaderHeight;
        // The state asked for last (the height follows while animating).
        bool collapsed = true;
    };

    explicit ScriptsTabViews(QVZROrvelleScriptsTab *tab)
        : QObject(tab)
        , c(&tab->m_controller)
        , t(tab)
    { }

    // Null when nothing is selected and also when the selected component is not an action. The
    // result is looked up again at each call, so it follows the selection and should not be kept
    // across anything that can change it.
    QVZREditableAction *action() const { return qobject_cast<QVZREditableAction *>(c->selectedComponent().get()); }
    // True implies that action() is not null. Callers rely on this and use the action without a
    // second check.
    bool editable() const { return action() && action()->isEditable(); }

    int sectionOfView(const QWidget *view) const
    {
        for (int i = 0; i < 3; ++i) {
            if (sections[i].view == view)
                return i;
        }
        return -1;
    }

    int detailsHeight(int section) const
    {
        // The cached frame holds the fully open size that initializeScriptsView measured, so the
        // result does not change while a section folds. With an open frame of header plus 150 it
        // is 150; before any measurement the lower bound keeps it from going negative.
        return std::max(0, sections[section].view->cachedViewFrame().height() - kHeaderHeight);
    }

    // The script file of a section's view (empty for any other view).
    QString pathOfSectionView(const QWidget *view) const
    {
        const int section = sectionOfView(view);
        const QVZREditableAction *selected = action();
        return section < 0 || !selected ? QString() : selected->scriptPath(slotOfSection(section));
    }

    void doubleActionForView(QVZRDefaultScriptsBackgroundView *view) override
    {
        const int section = sectionOfView(view);
        QVZREditableAction *selected = action();
        // The order of the tests matters: editable() is false without an action, so the pointer is
        // used only after it is known to be set. Unix executables are left out because there is no
        // source text to open in an editor.
        if (section < 0 || !editable() || selected->scriptIsUnixExecutable(slotOfSection(section)))
            return;
        c->bundleCommands().openFileAtPath(selected->scriptPath(slotOfSection(section)));
    }

    QMenu *menuForView(QVZRDefaultScriptsBackgroundView *view) override
    {
        const int section = sectionOfView(view);
        return section < 0 ? nullptr : t->menuForScriptSection(section);
    }

    std::optional<QMenu *> tableViewCustomTableMenu(QTableView *, const QPoint &point) override
    {
        // The menu deletes itself when it closes, as a new one is built for each click. When the
        // action cannot be edited the optional still holds a value, a null pointer, which is
        // different from an empty optional.
        QMenu *menu = t->menuForAdditionalScriptsAt(point);
        if (menu)
            menu->setAttribute(Qt::WA_DeleteOnClose);
        return menu;
    }

    QWidget *tableViewRowViewForRow(QTableView *, int row) override
    {
        // The row is an index into shownItems, not into the action's present list, which may
        // already have changed while a reload is waiting. A row whose file item has been deleted
        // gets no view.
        if (row < 0 || row >= shownItems.size() || !shownItems[row])
            return nullptr;
        auto *rowView = new QVZRAdditionalScriptsTableRowView;
        auto *layout = new QHBoxLayout(rowView);
        layout->setContentsMargins(0, 0, 0, 0);
        // The callback goes through a weak pointer to the tab, because the row view belongs to the
        // table and its last focus loss may come when the tab is already gone.
        QPointer<QVZROrvelleScriptsTab> tab(t);
        layout->addWidget(new AdditionalScriptCellView(shownItems[row], [tab](AdditionalScriptCellView *cell) {
            if (tab)
                tab->m_scripts->renameFinished(cell);
        }));
        return rowView;
    }

    void renameFinished(AdditionalScriptCellView *cell)
    {
        QVZRComponentEditorFileItem *item = cell->item();
        if (!item)
            return;
        const QString typed = cell->nameField()->text();
        // An unchanged name ends here, so opening the field and leaving it again neither validates
        // nor touches the file.
        if (typed == item->fileName())
            return;
        QVError error;
        // The name is checked first, and the file is renamed only if the check passes; both fill
        // the same error. On either failure the field goes back to the item's current name before
        // the error appears.
        if (!item->validateFileName(typed, &error) || !item->setFileName(typed, &error)) {
            cell->nameField()->setText(item->fileName());
            c->presentError(error);
            return;
        }
        // Reads the name back from the item rather than trusting the typed text, so the row shows
        // what the item holds.
        cell->nameField()->setText(item->fileName());
    }

    // The additional scripts of the selected action, one row each; rebuilt
    // only when the list changed, so a row being renamed stays.
    void reloadAdditionalScripts()
    {
        QList<QPointer<QVZRComponentEditorFileItem>> items;
        if (QVZREditableAction *selected = action()) {
            for (QVZRComponentEditorFileItem *item : selected->additionalScripts())
                items << item;
        }
        // Equal lists are not enough: a weak pointer to a deleted item is null, and two lists
        // could match in such entries. Any null entry forces a rebuild. Two empty lists count as
        // unchanged and end here.
        if (items == shownItems && std::all_of(items.cbegin(), items.cend(), [](const auto &item) { return item; }))
            return;
        // Stored before the model changes, because tableViewRowViewForRow reads this list for
        // whatever row the table asks about.
        shownItems = items;
        // Going through zero replaces every row even when the count stays the same. With two
        // scripts replaced by two others, setting 2 over 2 would change nothing in the model, and
        // the old cells would stay.
        model->setRowCount(0);
        model->setRowCount(int(items.size()));
        t->updateScriptViewsFrames();
    }

    void observe(QVZREditableAction *selected)
    {
        // Called at each refresh, so the same action must not be connected again; otherwise each
        // change would queue several reloads. When the action changes, the old one is disconnected
        // first, and a null action just ends the observing.
        if (observed == selected)
            return;
        if (observed)
            disconnect(observed, nullptr, this, nullptr);
        observed = selected;
        if (!selected)
            return;
        connect(selected, &QVZREditableComponent::valueChanged, this, [this](const QString &key) {
            // The reload is queued, so it runs after the code that announced the change has
            // returned. Rebuilding at once could delete the very cell whose rename or removal
            // caused the signal, while its own code is still running.
            if (key == QLatin1String("additionalScripts"))
                QMetaObject::invokeMethod(
                    this, [this] { reloadAdditionalScripts(); }, Qt::QueuedConnection);
        });
    }

    // Shrinks or grows a section by height: its header stays, what follows
    // moves with its far edge, and its details fade. False when an animated
    // change is running and this one is animated too.
    bool collapse(bool collapsing, int section, int height, bool animate)
    {
        // Only one animation pointer exists, so a second animated change is refused and the caller
        // must leave its icon as it is. A change without animation is let through, and expects
        // that finishAnimation has run: finish clears the pointer and would otherwise lose track
        // of a running animation.
        if (animate && animation)
            return false;
        Section &s = sections[section];
        s.collapsed = collapsing;
        // The details must be visible before the section grows, or the opening space would be
        // empty. When folding they are hidden only in finish, so that they can fade on the way.
        if (!collapsing)
            s.details->show();
        const int from = s.height;
        // With details of 150, opening goes from the header height to the header height plus 150,
        // and folding takes the 150 off again. The lower bound keeps the header whole even if the
        // height passed in is larger than what is open.
        const int to = std::max(kHeaderHeight, collapsing ? from - height : from + height);
        const qreal fromOpacity = s.opacity->opacity();
        const qreal toOpacity = collapsing ? 0.0 : 1.0;
        // Shared by both ways, so an animated and an immediate change end in the same state. The
        // pointer is cleared before the last layout, which makes isScriptSectionAnimating false
        // from then on.
        const auto finish = [this, collapsing, section] {
            Section &done = sections[section];
            if (collapsing)
                done.details->hide();
            animation = nullptr;
            t->updateScriptViewsFrames();
            c->invalidateSessionState();
        };
        if (!animate) {
            s.height = to;
            s.opacity->setOpacity(toOpacity);
            finish();
            return true;
        }
        animation = new QVariantAnimation(this);
        animation->setStartValue(0.0);
        animation->setEndValue(1.0);
        animation->setDuration(kAnimationDuration);
        connect(animation, &QVariantAnimation::valueChanged, this,
                [this, section, from, to, fromOpacity, toOpacity](const QVariant &value) {
                    const double progress = value.toDouble();
                    // Interpolates from the start values instead of adding steps, so rounding
                    // errors do not pile up and progress 1 gives exactly the target. From 60 to
                    // 210, for instance, half way is 135.
                    sections[section].height = int(std::lround(from + (to - from) * progress));
                    sections[section].opacity->setOpacity(fromOpacity + (toOpacity - fromOpacity) * progress);
                    t->updateScriptViewsFrames();
                });
        connect(animation, &QVariantAnimation::finished, this, finish);
        // The animation deletes itself once stopped, which is why the member is a weak pointer.
        animation->start(QAbstractAnimation::DeleteWhenStopped);
        return true;
    }

    // Ends a running animation at its end state.
    void finishAnimation()
    {
        // Moving to the end of the duration first sends the final value and then stops the
        // animation, which emits finished. The finish step has thus run by the time this returns,
        // and the pointer is null.
        if (animation)
            animation->setCurrentTime(animation->duration());
    }

    bool eventFilter(QObject *watched, QEvent *event) override
    {
        // The viewport as it was when the filter went on: a scroll area being
        // destroyed is no scroll area any more, and its viewport's last
        // events still pass through here.
        if (watched == viewport && event->type() == QEvent::Resize)
            t->updateScriptViewsFrames();
        return QObject::eventFilter(watched, event);
    }

    // Plain pointers are enough for both: this object is a child of the tab, and the tab refers to
    // the controller for its whole life.
    QVZROrvelleWindowController *c;
    QVZROrvelleScriptsTab *t;
    Section sections[3];
    QScrollArea *scroll = nullptr;
    QWidget *viewport = nullptr;
    QWidget *content = nullptr;
    QVZRCustomMenuAndDrawingTableView *table = nullptr;
    QStandardItemModel *model = nullptr;
    QWidget *newScriptRow = nullptr;
    // Kept apart from the widget's own visibility, because isVisible() is false while another tab
    // is in front, and the layout would then leave no room for the row.
    bool newScriptRowShown = false;
    QVZRNewScriptTextField *newScript = nullptr;
    QToolButton *addButton = nullptr;
    // The items the rows were built from, with the list index equal to the table row. Only
    // reloadAdditionalScripts changes it, together with the model's row count.
    QList<QPointer<QVZRComponentEditorFileItem>> shownItems;
    QPointer<QVariantAnimation> animation;
    QPointer<QVZREditableAction> observed;
};

QVZROrvelleScriptsTab::QVZROrvelleScriptsTab(QVZROrvelleWindowController &controller)
    : m_controller(controller)
{
}

// ---------------------------------------------------------------------------
// Building the tab

QWidget *QVZROrvelleScriptsTab::buildScriptsTab()
{
    m_scripts = new ScriptsTabViews(this);
    ScriptsTabViews &s = *m_scripts;
    s.scroll = new QScrollArea;
    s.scroll->setFrameShape(QFrame::NoFrame);
    // The scroll area must not size the content itself: updateScriptViewsFrames works out the
    // height from the sections and rows and resizes it. The width follows the viewport, so no
    // horizontal bar is needed.
    s.scroll->setWidgetResizable(false);
    s.scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    s.content = new QWidget;
    s.content->setObjectName(QStringLiteral("scriptsView"));
    s.scroll->setWidget(s.content);
    s.viewport = s.scroll->viewport();
    // The filter turns each resize of the viewport into a new layout. This also covers the
    // vertical scroll bar appearing or going away, as that changes the viewport's width.
    s.viewport->installEventFilter(m_scripts);

    const char *titles[] = {"Default Script", "Suggestions Script", "Action URL Script"};
    const char *detailNames[] = {"defaultScriptDetails", "suggestionsScriptDetails", "actionURLScriptDetails"};
    for (int i = 0; i < 3; ++i) {
        ScriptsTabViews::Section &section = s.sections[i];
        section.view = new QVZRDefaultScriptsBackgroundView(s.content);
        section.view->setDelegate(m_scripts);
        // Derives the view's name from that of its details, so "defaultScriptDetails" gives
        // "defaultScriptSection".
        section.view->setObjectName(
            QString::fromLatin1(detailNames[i]).replace(QLatin1String("Details"), QLatin1String("Section")));
        section.header = new QWidget(section.view);
        auto *rows = new QVBoxLayout(section.header);
        rows->setContentsMargins(12, 6, 12, 6);
        auto *top = new QHBoxLayout;
        // The default script has no check box, so the enable pointer of section 0 stays null. Code
        // that loops over the sections has to test it.
        if (i == 0) {
            auto *title = new QLabel(L(titles[i]));
            QFont bold = title->font();
            bold.setBold(true);
            title->setFont(bold);
            top->addWidget(title);
        } else {
            section.enable = new QCheckBox(L(titles[i]));
            QFont bold = section.enable->font();
            bold.setBold(true);
            section.enable->setFont(bold);
            // Uses clicked, which only a user's action raises. A refresh that sets the box does
            // not come back here as an edit.
            connect(section.enable, &QCheckBox::clicked, this,
                    [this, i](bool on) { i == 1 ? toggleSuggestionsScript(on) : toggleActionURLScript(on); });
            top->addWidget(section.enable);
        }
        top->addStretch();
        auto *toggle = new QVZRConditionalIconButton;
        toggle->setToolButtonStyle(Qt::ToolButtonIconOnly);
        section.toggle = toggle;
        connect(section.toggle, &QToolButton::clicked, this, [this, i] { toggleScriptSection(i); });
        top->addWidget(section.toggle);
        rows->addLayout(top);
        auto *bottom = new QHBoxLayout;
        section.name = new QLineEdit;
        section.name->setObjectName(slotKey(i) + QStringLiteral(".scriptName"));
        connect(section.name, &QLineEdit::editingFinished, this, [this, i] {
            QLineEdit *field = m_scripts->sections[i].name;
            // Stops two cases: leaving a field that nobody typed in, and the second signal when
            // the focus goes after Return.
            if (!field->isModified())
                return;
            // Cleared before the name is applied for two reasons. A sheet or error shown during
            // the change takes the focus and would start the same rename again, and
            // refreshScriptsTab overwrites a focused field only when it is not marked as modified,
            // so a refused name could not be put back.
            field->setModified(false);
            setValueForKeyPath(field->text(),
                               QStringLiteral("selectedAction.") + slotKey(i) + QStringLiteral(".scriptName"));
        });
        bottom->addWidget(section.name, 1);
        section.type = new QComboBox;
        connect(section.type, &QComboBox::activated, this, [this, i](int index) {
            const QVariant type = m_scripts->sections[i].type->itemData(index);
            // The separator carries -1 as its data, so it can never be taken for a file type.
            if (type.isValid() && type.toInt() >= 0)
                setValueForKeyPath(type, QStringLiteral("selectedAction.") + slotKey(i) + QStringLiteral(".fileType"));
        });
        bottom->addWidget(section.type);
        section.edit = new QPushButton(L("Edit"));
        // Tags run from 1 to 3 while sections run from 0 to 2; editStandardScript takes the one
        // off again.
        section.edit->setProperty("tag", i + 1);
        connect(section.edit, &QPushButton::clicked, this, [this, i] { editStandardScript(i + 1); });
        bottom->addWidget(section.edit);
        rows->addLayout(bottom);

        section.details = new QWidget(section.view);
        section.details->setObjectName(QString::fromLatin1(detailNames[i]));
        auto *options = new QVBoxLayout(section.details);
        options->setContentsMargins(24, 4, 12, 10);
        for (const ScriptOption &option : kScriptOptions) {
            auto *box = new QCheckBox(L(option.title));
            // Gives paths such as "suggestionsScriptInfo.returnsResult". The refresh cuts off the
            // part before the dot to ask the script info, and applyScriptsTabValue splits the same
            // form to find the section and the setter.
            box->setProperty("keyPath", slotKey(i) + u'.' + QString::fromLatin1(option.key));
            connect(box, &QCheckBox::clicked, this, [this, box](bool on) {
                m_controller.editing().editSelectedComponent(box->property("keyPath").toString(), on);
            });
            section.options << box;
            options->addWidget(box);
        }
        section.opacity = new QGraphicsOpacityEffect(section.details);
        // The details take ownership of the effect. Its opacity is what fades them while the
        // section's height changes.
        section.details->setGraphicsEffect(section.opacity);
    }

    s.model = new QStandardItemModel(0, 1, m_scripts);
    s.table = new QVZRCustomMenuAndDrawingTableView(s.content);
    s.table->setObjectName(QStringLiteral("additionalScriptsView"));
    s.table->setTableDelegate(m_scripts);
    s.table->setModel(s.model);
    s.table->horizontalHeader()->hide();
    s.table->horizontalHeader()->setStretchLastSection(true);
    s.table->verticalHeader()->hide();
    // Without a zero minimum the style could force a larger row height. The rows must be exactly
    // as high as kAdditionalScriptRowHeight, because the table's height is computed as that number
    // times the row count.
    s.table->verticalHeader()->setMinimumSectionSize(0);
    s.table->verticalHeader()->setDefaultSectionSize(kAdditionalScriptRowHeight);
    s.table->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    s.table->setShowGrid(false);
    s.table->setFrameShape(QFrame::NoFrame);
    s.table->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The table is always as high as all its rows together, so the outer scroll area does the
    // scrolling for sections and rows alike.
    s.table->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    s.table->setSelectionMode(QAbstractItemView::SingleSelection);
    s.table->setSelectionBehavior(QAbstractItemView::SelectRows);
    s.table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    connect(s.table, &QAbstractItemView::doubleClicked, this, [this](const QModelIndex &index) {
        // The object value of the row's cell goes to the editor.
        if (AdditionalScriptCellView *cell = cellViewOf(m_scripts->table->rowView(index.row())))
            editScriptAtPath(cell->path());
    });

    s.newScriptRow = new QWidget(s.content);
    s.newScriptRow->setObjectName(QStringLiteral("newScriptRow"));
    auto *rowLayout = new QHBoxLayout(s.newScriptRow);
    rowLayout->setContentsMargins(12, 4, 12, 4);
    s.newScript = new QVZRNewScriptTextField(L("New script…"));
    s.newScript->setTextColor(QColor(128, 128, 128));
    connect(s.newScript, &QVZRNewScriptTextField::editingFinished, this, [this](const QString &typed) {
        QVZREditableAction *action = m_scripts->action();
        // The prompt text itself counts as no input, as does an empty field, so leaving the field
        // untouched creates nothing. A real name is checked before a file is made from it.
        if (action && action->isEditable() && typed != L("New script…") && !typed.isEmpty()) {
            if (QVZRIsValidFileName(typed))
                action->createCustomScriptFile(typed);
            else
                m_controller.presentError(
                    QVZRComponentEditorError::errorWithCode(QVZRComponentEditorErrorInvalidFileName));
        }
        // The prompt comes back after success, refusal and an empty entry alike, so the field is
        // ready for the next script. The reload follows at once and does not wait for the action's
        // own signal.
        m_scripts->newScript->setText(L("New script…"));
        m_scripts->reloadAdditionalScripts();
        updateScriptViewsFrames();
    });
    // The row's menu: the two ways to add a script (a right click on the
    // field's text reaches it too).
    s.newScriptRow->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(s.newScriptRow, &QWidget::customContextMenuRequested, this, [this](const QPoint &point) {
        if (!m_scripts->editable())
            return;
        auto *menu = new QMenu(m_scripts->newScriptRow);
        menu->setObjectName(QStringLiteral("newScriptRowMenu"));
        menu->setAttribute(Qt::WA_DeleteOnClose);
        QAction *create = menu->addAction(L("New script…"));
        QVZROrvelleMenus::setMenuCommand(create, QStringLiteral("createNewCustomScript:"));
        connect(create, &QAction::triggered, this, &QVZROrvelleScriptsTab::createNewCustomScript);
        QAction *add = menu->addAction(L("Add…"));
        QVZROrvelleMenus::setMenuCommand(add, QStringLiteral("addAdditionalScript:"));
        connect(add, &QAction::triggered, this, &QVZROrvelleScriptsTab::addAdditionalScript);
        menu->popup(m_scripts->newScriptRow->mapToGlobal(point));
    });
    rowLayout->addWidget(s.newScript, 1);
    s.addButton = new QToolButton;
    s.addButton->setText(L("Add…"));
    s.addButton->setAutoRaise(true);
    connect(s.addButton, &QToolButton::clicked, this, &QVZROrvelleScriptsTab::addAdditionalScript);
    rowLayout->addWidget(s.addButton);

    // Comes last because it fills the type menus and measures the details, for which the option
    // boxes must already be in their layouts.
    initializeScriptsView();
    return s.scroll;
}

void QVZROrvelleScriptsTab::initializeScriptsView()
{
    if (!m_scripts)
        return;
    // One type menu, sorted by name, with a separator before "Unknown".
    const QStringList names = QVZREditableActionScriptInfo::availableScriptTypeNames();
    int y = 0;
    for (ScriptsTabViews::Section &section : m_scripts->sections) {
        section.type->clear();
        for (const QString &name : names) {
            const int type = int(QVZREditableActionScriptInfo::scriptTypeForName(name));
            if (type == QVZRScriptFileTypeUnknown) {
                // The separator is appended as an item of its own, and the unknown type follows
                // it. It is given -1 as data so that the handler of the type menu can tell it from
                // a type.
                section.type->insertSeparator(section.type->count());
                section.type->setItemData(section.type->count() - 1, -1);
            }
            section.type->addItem(name, type);
        }
        // The expanded frame: the header and the details' natural height.
        const int expanded = kHeaderHeight + section.details->sizeHint().height();
        // Only the height of this frame is used for layout, by way of detailsHeight; the positions
        // on screen are computed afresh each time. It has to be stored before the first refresh,
        // which already lays the sections out.
        section.view->setCachedViewFrame(QRect(0, y, 0, expanded));
        y += expanded;
        // Sections start folded; the first run and the saved state open them.
        section.height = kHeaderHeight;
        section.opacity->setOpacity(0.0);
        section.details->hide();
        section.toggle->setIcon(QPixmap::fromImage(QVZROrvelleImage(QStringLiteral("disclosure-down"))));
    }
    refreshScriptsTab();
}

// ---------------------------------------------------------------------------
// Showing the selected action

void QVZROrvelleScriptsTab::refreshScriptsTab()
{
    if (!m_scripts)
        return;
    QVZREditableAction *action = m_scripts->action();
    const bool editable = action && action->isEditable();
    m_scripts->observe(action);
    // Fills every control from the model with its signals blocked, so a refresh cannot be taken
    // for an edit and written back.
    for (int i = 0; i < 3; ++i) {
        ScriptsTabViews::Section &section = m_scripts->sections[i];
        const QVZRScriptType slot = slotOfSection(i);
        const QVZREditableActionScriptInfo *info = action ? action->scriptInfo(slot) : nullptr;
        // A slot counts as in use when it has a script name. This flag also stands for "info and
        // action are not null", and the lines below use both pointers only when it is true.
        const bool enabled = info && !info->scriptName().isEmpty();
        if (section.enable) {
            const QSignalBlocker blocker(section.enable);
            section.enable->setChecked(enabled);
            section.enable->setEnabled(editable);
        }
        // Text being typed is left alone, since a refresh may come at any moment, for instance
        // after a change elsewhere in the window. In every other case the field takes the name
        // from the action, or is emptied for an unused slot.
        if (!(section.name->hasFocus() && section.name->isModified())) {
            const QSignalBlocker blocker(section.name);
            section.name->setText(enabled ? info->scriptName() : QString());
        }
        section.name->setEnabled(enabled);
        section.name->setReadOnly(!editable);
        {
            const QSignalBlocker blocker(section.type);
            // An index of -1 leaves the menu without a choice. It is used for a slot without a
            // script, and findData returns it too when the type is not in the menu.
            const int index = enabled ? section.type->findData(int(info->fileType())) : -1;
            section.type->setCurrentIndex(index);
        }
        section.type->setEnabled(editable && enabled);
        section.edit->setEnabled(enabled && !action->scriptIsUnixExecutable(slot));
        for (QCheckBox *box : std::as_const(section.options)) {
            const QSignalBlocker blocker(box);
            // Takes what follows the first dot, so "defaultScriptInfo.runInBackground" becomes
            // "runInBackground", the name the script info knows.
            const QString option = box->property("keyPath").toString().section(u'.', 1);
            box->setChecked(enabled && info->valueForKeyPath(option).toBool());
            box->setEnabled(editable && enabled);
        }
    }
    // The toggles of an action that cannot be changed look faded.
    for (ScriptsTabViews::Section &section : m_scripts->sections) {
        if (auto *toggle = qobject_cast<QVZRConditionalIconButton *>(section.toggle))
            toggle->setDrawsDisabledForegroundColor(!editable);
    }
    // Set before the layout below, which reads this flag to decide whether the row gets its 36
    // pixels.
    m_scripts->newScriptRowShown = editable;
    m_scripts->newScriptRow->setVisible(editable);
    m_scripts->reloadAdditionalScripts();
    updateScriptsViewToolTips();
    updateScriptViewsFrames();
}

void QVZROrvelleScriptsTab::reloadAdditionalScriptsView()
{
    if (!m_scripts)
        return;
    m_scripts->reloadAdditionalScripts();
    updateScriptViewsFrames();
}

std::optional<QVariant> QVZROrvelleScriptsTab::scriptsTabValue(const QVZREditableComponent *component,
                                                                     const QString &keyPath)
{
    const auto *action = qobject_cast<const QVZREditableAction *>(component);
    // An empty optional means that the question is not for this tab, either because the component
    // is no action or because the key is another's. It differs from an answer of false.
    if (!action)
        return std::nullopt;
    if (keyPath == QLatin1String("suggestionsScriptEnabled"))
        return action->isSuggestionsScriptEnabled();
    if (keyPath == QLatin1String("actionURLScriptEnabled"))
        return action->isActionURLScriptEnabled();
    return std::nullopt;
}

bool QVZROrvelleScriptsTab::applyScriptsTabValue(QVZREditableAction *action, const QString &keyPath,
                                                       const QVariant &value)
{
    if (keyPath == QLatin1String("suggestionsScriptEnabled")) {
        action->setSuggestionsScriptEnabled(value.toBool());
        return true;
    }
    if (keyPath == QLatin1String("actionURLScriptEnabled")) {
        action->setActionURLScriptEnabled(value.toBool());
        return true;
    }
    // Only paths of the form head.key go on, with exactly one dot. For
    // "suggestionsScriptInfo.returnsResult" the head picks section 1 and the key picks
    // setReturnsResult. A path ending in "scriptName" or "fileType" matches no option and returns
    // false, which tells the caller that nothing was applied.
    if (keyPath.count(u'.') != 1)
        return false;
    const QString head = keyPath.section(u'.', 0, 0);
    const QString key = keyPath.section(u'.', 1);
    for (int section = 0; section < 3; ++section) {
        if (head != slotKey(section))
            continue;
        QVZREditableActionScriptInfo *info = action->scriptInfo(slotOfSection(section));
        for (const ScriptOption &option : kScriptOptions) {
            if (info && key == QLatin1String(option.key)) {
                (info->*option.set)(value.toBool());
                return true;
            }
        }
    }
    return false;
}

// ---------------------------------------------------------------------------
// Renaming and retyping the standard scripts

void QVZROrvelleScriptsTab::setValueForKeyPath(const QVariant &value, const QString &keyPath)
{
    const QString prefix = QStringLiteral("selectedAction.");
    // The prefix is optional: "selectedAction.defaultScriptInfo.scriptName" and the same path
    // without its first part are treated alike.
    const QString path = keyPath.startsWith(prefix) ? keyPath.mid(prefix.size()) : keyPath;
    QVZREditableAction *action = m_scripts ? m_scripts->action() : nullptr;
    for (int section = 0; action && section < 3; ++section) {
        // Names and types are taken out of the general editing path because they may have to ask
        // about the old file first. Once that is settled, setScriptNameForStandardScript calls the
        // editing code directly; going through this method again would lead back to itself.
        if (path == slotKey(section) + QStringLiteral(".scriptName")) {
            setScriptNameForStandardScript(value.toString(), action->scriptInfo(slotOfSection(section)));
            return;
        }
        if (path == slotKey(section) + QStringLiteral(".fileType")) {
            setScriptNameWithTypeForStandardScript(value.toInt(), action->scriptInfo(slotOfSection(section)));
            return;
        }
    }
    m_controller.editing().editSelectedComponent(path, value);
}

void QVZROrvelleScriptsTab::setScriptNameWithTypeForStandardScript(int type, QVZREditableActionScriptInfo *info)
{
    if (!info || info->scriptName().isEmpty())
        return;
    // A change of type is a rename with a new extension. Only the last extension is replaced, so
    // with "py" for the new type "my.tool.sh" becomes "my.tool.py". The result takes the same
    // checks and the same question as a typed name.
    const QString name = QFileInfo(info->scriptName()).completeBaseName() + u'.'
        + QVZREditableActionScriptInfo::fileExtensionForScriptFileType(QVZRScriptFileType(type));
    setScriptNameForStandardScript(name, info);
}

void QVZROrvelleScriptsTab::setScriptNameForStandardScript(const QString &name,
                                                                 QVZREditableActionScriptInfo *info)
{
    QVZREditableAction *action = m_scripts ? m_scripts->action() : nullptr;
    // Each early return refreshes the tab, because the control already shows the new name or type
    // and must go back to what the action really holds.
    if (!action || !action->isEditable() || !info) {
        refreshScriptsTab();
        return;
    }
    if (name == info->scriptName()) {
        refreshScriptsTab();
        return;
    }
    QVError error;
    if (!info->validateScriptName(name, &error)) {
        m_controller.presentError(error);
        refreshScriptsTab();
        return;
    }
    // The slot is taken from the info itself and turned into a section and its key, so the edit
    // goes to the slot the info belongs to, whichever control started it.
    const QString keyPath = slotKey(sectionOfSlot(info->actionScriptType())) + QStringLiteral(".scriptName");
    const QString current = info->scriptName();
    const QString file = action->scriptsRootPath() + u'/' + current;
    // Only a script with the user's own content that changes its language
    // leaves something behind worth asking about. Extensions compare as the
    // types are recognised, in any case.
    const bool extensionChanges
        = QFileInfo(name).suffix().compare(QFileInfo(current).suffix(), Qt::CaseInsensitive) != 0;
    // Examples: "default.sh" to "main.sh" does not ask, and neither does "default.SH" to
    // "default.sh". "default.sh" to "default.py" asks, provided the file exists and holds more
    // than nothing or the template.
    const bool asks = !current.isEmpty() && QFileInfo(file).isFile() && !info->scriptIsEmptyOrSameAsTemplate(file)
        && extensionChanges;
    if (!asks) {
        m_controller.editing().editSelectedComponent(keyPath, name);
        return;
    }
    // Kept as one step for the remembered and the fresh answer. It captures the old path now,
    // since after the rename the action no longer leads to that file.
    const auto trashReplaced = [this, file](QVZREditableAction *target) {
        target->additionalScriptsListRemoveScript(file);
        if (QVFileBrowserServices::sharedInstance().moveToTrash({file}).isEmpty())
            m_controller.presentError(couldNotTrash(file));
    };
    // A remembered answer skips the sheet. Keeping needs no step of its own here: the name is
    // simply changed and the old file is not touched.
    if (defaults().boolForKey(kRememberPreservation)) {
        if (defaults().integerForKey(kPreservation) == -1)
            trashReplaced(action);
        m_controller.editing().editSelectedComponent(keyPath, name);
        return;
    }

    auto *sheet = new QMessageBox(m_controller.window());
    sheet->setObjectName(QStringLiteral("scriptPreservationSheet"));
    sheet->setAttribute(Qt::WA_DeleteOnClose);
    sheet->setWindowModality(Qt::WindowModal);
    sheet->setIcon(QMessageBox::Warning);
    sheet->setText(L("“%@” has been modified. Do you want to keep your modifications by making it an additional "
                     "script?")
                       .replace(QStringLiteral("%@"), QFileInfo(file).fileName()));
    QPushButton *keep = sheet->addButton(L("Keep"), QMessageBox::AcceptRole);
    QPushButton *trash = sheet->addButton(L("Move to trash"), QMessageBox::DestructiveRole);
    sheet->setDefaultButton(keep);
    sheet->setCheckBox(new QCheckBox(L("Remember my decision.")));
    const QString bundlePath = action->bundlePath();
    // The sheet does not block, so the action may be deleted or another one selected before the
    // answer comes. The weak pointer catches the first case, and the bundle path taken here
    // catches an action object that has come to stand for another bundle.
    QPointer<QVZREditableAction> target(action);
    connect(sheet, &QMessageBox::finished, this,
            [this, sheet, keep, trash, target, bundlePath, keyPath, name, trashReplaced] {
                QAbstractButton *clicked = sheet->clickedButton();
                if (clicked != keep && clicked != trash) {
                    refreshScriptsTab(); // closed without an answer: nothing changes
                    return;
                }
                const bool toTrash = clicked == trash;
                // Stored before the check of the action below, so the user's wish to be asked no
                // more counts even if this particular change is dropped.
                if (sheet->checkBox()->isChecked()) {
                    defaults().setBool(true, kRememberPreservation);
                    defaults().setInteger(toTrash ? -1 : 0, kPreservation);
                }
                // The answer is for the action it was asked about.
                if (!target || target.data() != m_scripts->action() || target->bundlePath() != bundlePath) {
                    refreshScriptsTab();
                    return;
                }
                if (toTrash)
                    trashReplaced(target);
                m_controller.editing().editSelectedComponent(keyPath, name);
            });
    // Returns at once; the change of name happens in the finished handler. Until then the action
    // keeps its old script name.
    sheet->open();
}

// ---------------------------------------------------------------------------
// Opening and revealing scripts

void QVZROrvelleScriptsTab::editStandardScript(int tag)
{
    QVZREditableAction *action = m_scripts ? m_scripts->action() : nullptr;
    if (!action || tag < 1 || tag > 3)
        return;
    editScriptAtPath(action->scriptPath(slotOfSection(tag - 1)));
}

void QVZROrvelleScriptsTab::editScriptAtPath(const QString &path)
{
    if (!path.isEmpty())
        m_controller.bundleCommands().openFileAtPath(path);
}

void QVZROrvelleScriptsTab::revealScriptAtPath(const QString &path)
{
    // An empty path is what the menu commands hand over when their view or cell has gone, and it
    // is ignored here as in editScriptAtPath.
    if (!path.isEmpty())
        QVFileBrowserServices::sharedInstance().revealPaths({path}, false, false);
}

QMenu *QVZROrvelleScriptsTab::menuForScriptSection(int section)
{
    // Because editable() is part of this test, the action is known to exist in the lines below.
    if (!m_scripts || section < 0 || section > 2 || !m_scripts->editable())
        return nullptr;
    QVZRDefaultScriptsBackgroundView *view = m_scripts->sections[section].view;
    auto *menu = new QVZRMenuWithAssociatedView(view);
    menu->setAssociatedView(view);
    QPointer<QVZRMenuWithAssociatedView> guard(menu);
    // The path is looked up when a command is chosen, not when the menu is built, so it is that of
    // the action selected at that moment. If the menu or the tab's views are gone, the result is
    // an empty path.
    const auto pathOfMenu = [this, guard] {
        return guard && m_scripts ? m_scripts->pathOfSectionView(guard->associatedView()) : QString();
    };
    if (!m_scripts->action()->scriptIsUnixExecutable(slotOfSection(section))) {
        QAction *edit = menu->addAction(L("Edit"));
        edit->setObjectName(QStringLiteral("editClickedStandardScript"));
        QVZROrvelleMenus::setMenuCommand(edit, QStringLiteral("editClickedStandardScript:"));
        connect(edit, &QAction::triggered, this, [this, pathOfMenu] { editScriptAtPath(pathOfMenu()); });
    }
    QAction *reveal = menu->addAction(L("Show in File Manager"));
    reveal->setObjectName(QStringLiteral("revealClickedStandardScriptInFinder"));
    QVZROrvelleMenus::setMenuCommand(reveal, QStringLiteral("revealClickedStandardScriptInFinder:"));
    connect(reveal, &QAction::triggered, this, [this, pathOfMenu] { revealScriptAtPath(pathOfMenu()); });
    // The section shows that the open menu is its own.
    QPointer<QVZRDefaultScriptsBackgroundView> shown(view);
    connect(menu, &QMenu::aboutToShow, view, [shown] {
        if (shown)
            shown->setDrawsContextualHighlight(true);
    });
    connect(menu, &QMenu::aboutToHide, view, [shown] {
        if (shown)
            shown->setDrawsContextualHighlight(false);
    });
    return menu;
}

// ---------------------------------------------------------------------------
// Collapsing and expanding the sections

bool QVZROrvelleScriptsTab::isScriptSectionCollapsed(int section) const
{
    // Judged by the real height, not by the state last asked for. While a section opens, this
    // turns false as soon as it is one pixel higher than its header; while it folds, it stays
    // false until the end. An unknown section counts as collapsed.
    return !m_scripts || section < 0 || section > 2 || m_scripts->sections[section].height <= kHeaderHeight;
}

bool QVZROrvelleScriptsTab::isScriptSectionExpanded(int section) const
{
    return m_scripts && section >= 0 && section <= 2 && !isScriptSectionCollapsed(section);
}

void QVZROrvelleScriptsTab::setScriptSectionExpanded(int section, bool expanded)
{
    setScriptSectionCollapsed(section, !expanded, false);
}

bool QVZROrvelleScriptsTab::isScriptSectionAnimating() const
{
    return m_scripts && m_scripts->animation;
}

void QVZROrvelleScriptsTab::setScriptSectionCollapsed(int section, bool collapsed, bool animate)
{
    if (!m_scripts || section < 0 || section > 2)
        return;
    // A change without animation (a new selection, the saved state) takes
    // the running one to its end first.
    if (!animate)
        m_scripts->finishAnimation();
    // Tested only after a running animation has been brought to its end, since half-way heights
    // would give the wrong answer. Asking for the state a section is already in changes nothing.
    if (collapsed == isScriptSectionCollapsed(section))
        return;
    // A refusal means that another animation is running. The icon and the tool tip then stay as
    // they are, so they keep matching the section; a click during an animation thus has no effect.
    if (!m_scripts->collapse(collapsed, section, m_scripts->detailsHeight(section), animate))
        return;
    m_scripts->sections[section].toggle->setIcon(
        QPixmap::fromImage(QVZROrvelleImage(collapsed ? QStringLiteral("disclosure-down") : QStringLiteral("disclosure-up"))));
    // "Show more options" or "Show fewer options", for a script in use.
    updateScriptsViewToolTips();
    m_controller.invalidateSessionState();
}

void QVZROrvelleScriptsTab::toggleScriptSection(int section)
{
    // Always animated, as it answers a click.
    setScriptSectionCollapsed(section, !isScriptSectionCollapsed(section), true);
}

void QVZROrvelleScriptsTab::toggleSuggestionsScript(bool on)
{
    // The action is changed first, so that the layout and the folding that follow already see the
    // script as switched off.
    m_controller.editing().editSelectedComponent(QStringLiteral("suggestionsScriptEnabled"), on);
    updateScriptViewsFrames();
    if (!on) {
        setScriptSectionCollapsed(QVZROrvelleWindowController::SuggestionsScriptSection, true, true);
        m_scripts->sections[QVZROrvelleWindowController::SuggestionsScriptSection].toggle->setToolTip(QString());
    } else {
        m_scripts->sections[QVZROrvelleWindowController::SuggestionsScriptSection].toggle->setToolTip(
            L("Show more options"));
    }
}

void QVZROrvelleScriptsTab::toggleActionURLScript(bool on)
{
    m_controller.editing().editSelectedComponent(QStringLiteral("actionURLScriptEnabled"), on);
    updateScriptViewsFrames();
    if (!on) {
        setScriptSectionCollapsed(QVZROrvelleWindowController::ActionURLScriptSection, true, true);
        m_scripts->sections[QVZROrvelleWindowController::ActionURLScriptSection].toggle->setToolTip(QString());
    } else {
        m_scripts->sections[QVZROrvelleWindowController::ActionURLScriptSection].toggle->setToolTip(
            L("Show more options"));
    }
}

void QVZROrvelleScriptsTab::updateScriptsViewToolTips()
{
    if (!m_scripts)
        return;
    const QVZREditableAction *action = m_scripts->action();
    for (int section = 0; section < 3; ++section) {
        // The default script can always be unfolded. The other two only while they are switched
        // on, and without an action both of their toggles are disabled.
        const bool enabled = section == 0
            || (action && (section == 1 ? action->isSuggestionsScriptEnabled() : action->isActionURLScriptEnabled()));
        QToolButton *toggle = m_scripts->sections[section].toggle;
        toggle->setEnabled(enabled);
        if (!enabled)
            toggle->setToolTip(QString());
        else
            toggle->setToolTip(m_scripts->sections[section].collapsed ? L("Show more options")
                                                                      : L("Show fewer options"));
    }
}

void QVZROrvelleScriptsTab::updateScriptViewsFrames()
{
    if (!m_scripts)
        return;
    ScriptsTabViews &s = *m_scripts;
    const int width = s.scroll->viewport()->width();
    int y = 0;
    for (int i = 0; i < 3; ++i) {
        ScriptsTabViews::Section &section = s.sections[i];
        // The view takes the animated height, while the details below keep their full height
        // throughout. The view cuts them off at its edge, so the option boxes do not squeeze
        // together as the section folds.
        section.view->setGeometry(0, y, width, section.height);
        section.header->setGeometry(0, 0, width, kHeaderHeight);
        section.details->setGeometry(0, kHeaderHeight, width, s.detailsHeight(i));
        y += section.height;
    }
    const int rows = s.model->rowCount();
    const int listHeight = kAdditionalScriptRowHeight * rows;
    // The one pixel keeps the table clear of the last section. With three folded sections of
    // height H and two scripts, the table starts at 3H + 1 and is 144 high, the new-script row
    // starts at 3H + 145, and the content ends at 3H + 181.
    s.table->setGeometry(0, y + 1, width, listHeight);
    s.table->setVisible(rows > 0);
    y += 1 + listHeight;
    if (s.newScriptRowShown) {
        s.newScriptRow->setGeometry(0, y, width, kNewScriptRowHeight);
        y += kNewScriptRowHeight;
    }
    // The content's size is what the scroll area scrolls over, so it is set last, when the height
    // of everything above is known.
    s.content->resize(width, y);
}

// ---------------------------------------------------------------------------
// Additional scripts

void QVZROrvelleScriptsTab::addAdditionalScript()
{
    if (!m_scripts || !m_scripts->editable())
        return;
    auto *panel = new QFileDialog(m_controller.window());
    panel->setObjectName(QStringLiteral("addAdditionalScriptPanel"));
    panel->setAttribute(Qt::WA_DeleteOnClose);
    panel->setWindowModality(Qt::WindowModal);
    panel->setFileMode(QFileDialog::ExistingFiles);
    panel->setLabelText(QFileDialog::Accept, L("Add"));
    // The files go through the same method as any other list of paths, which checks the action
    // again. That matters because the panel does not block, and the selection may have changed by
    // the time the user accepts.
    connect(panel, &QFileDialog::filesSelected, this,
            [this](const QStringList &paths) { addAdditionalScriptsFromPaths(paths); });
    panel->open();
}

bool QVZROrvelleScriptsTab::addAdditionalScriptsFromPaths(const QStringList &paths)
{
    QVZREditableAction *action = m_scripts ? m_scripts->action() : nullptr;
    if (!action || !action->isEditable() || paths.isEmpty())
        return false;
    QVError error;
    // On failure the error is shown and false is returned; the rows are then not reloaded here and
    // the current tab stays in front.
    if (!action->addCustomScripts(paths, &error)) {
        m_controller.presentError(error);
        return false;
    }
    m_scripts->reloadAdditionalScripts();
    updateScriptViewsFrames();
    m_controller.tabs().selectTabAtIndex(QVZROrvelleWindowController::ScriptsTab);
    return true;
}

void QVZROrvelleScriptsTab::createNewCustomScript()
{
    if (m_scripts && m_scripts->editable())
        m_scripts->newScript->selectText();
}

bool QVZROrvelleScriptsTab::removeAdditionalScript(const QString &path)
{
    QVZREditableAction *action = m_scripts ? m_scripts->action() : nullptr;
    if (!action || !action->isEditable() || path.isEmpty())
        return false;
    QVAlertRequest request;
    request.messageText
        = L("Do you want to move “%@” to the Trash?").replace(QStringLiteral("%@"), QFileInfo(path).fileName());
    request.buttonTitles = {L("Move to Trash"), L("Cancel")};
    // The alert answers with the index into the button titles, so 0 is "Move to Trash" and every
    // other answer leaves the file where it is. Changing the order of the titles changes the
    // meaning of this test.
    if (QVRunModalAlert(request) != 0)
        return false;
    // The file is moved first and taken off the action's list only when that worked. After a
    // failure the script is still listed and its row stays.
    if (QVFileBrowserServices::sharedInstance().moveToTrash({path}).isEmpty()) {
        m_controller.presentError(couldNotTrash(path));
        return false;
    }
    action->additionalScriptsListRemoveScript(path);
    m_scripts->reloadAdditionalScripts();
    updateScriptViewsFrames();
    return true;
}

void QVZROrvelleScriptsTab::renameAdditionalScriptInRow(int row)
{
    if (!m_scripts || !m_scripts->editable())
        return;
    // A row without a view gives no cell, and the request is dropped. Nothing is renamed yet; that
    // happens in renameFinished when the field is left.
    if (AdditionalScriptCellView *cell = cellViewOf(m_scripts->table->rowView(row)))
        cell->startRename();
}

QMenu *QVZROrvelleScriptsTab::menuForAdditionalScriptsAt(const QPoint &point)
{
    if (!m_scripts || !m_scripts->editable())
        return nullptr;
    auto *menu = new QMenu(m_scripts->table);
    menu->setTitle(L("Additional Scripts Menu"));
    const int row = m_scripts->table->rowAt(point.y());
    // rowAt returns -1 below the last row, and the upper bound guards against a row the model does
    // not have.
    QWidget *rowView = row >= 0 && row < m_scripts->model->rowCount() ? m_scripts->table->rowView(row) : nullptr;
    AdditionalScriptCellView *cell = cellViewOf(rowView);
    if (!cell)
        return menu; // beside the rows: a menu without items
    QPointer<QVZRAdditionalScriptsTableRowView> highlighted
        = qobject_cast<QVZRAdditionalScriptsTableRowView *>(rowView);
    if (highlighted) {
        // Switched on while the menu is being built, so it has to be switched off on two
        // occasions: when the menu hides, and when it is destroyed without ever having been shown.
        highlighted->setDrawsContextualHighlight(true);
        const auto stop = [highlighted] {
            if (highlighted)
                highlighted->setDrawsContextualHighlight(false);
        };
        connect(menu, &QMenu::aboutToHide, highlighted, stop);
        connect(menu, &QObject::destroyed, highlighted, stop);
    }
    // The commands run later than this method, and the list may have been rebuilt in between. With
    // the weak pointer, a command whose cell has gone gets an empty path, or does not start the
    // rename.
    QPointer<AdditionalScriptCellView> represented(cell);
    const auto pathOf = [represented] { return represented ? represented->path() : QString(); };
    QList<QAction *> items;
    if (cell->item() && !cell->item()->isUnixExecutable()) {
        QAction *edit = menu->addAction(L("Edit in External Editor"));
        QVZROrvelleMenus::setMenuCommand(edit, QStringLiteral("editScript:"));
        connect(edit, &QAction::triggered, this, [this, pathOf] { editScriptAtPath(pathOf()); });
        items << edit;
    }
    QAction *reveal = menu->addAction(L("Show in File Manager"));
    QVZROrvelleMenus::setMenuCommand(reveal, QStringLiteral("revealClickedAdditionalScriptInFinder:"));
    connect(reveal, &QAction::triggered, this, [this, pathOf] { revealScriptAtPath(pathOf()); });
    QAction *rename = menu->addAction(L("Rename"));
    QVZROrvelleMenus::setMenuCommand(rename, QStringLiteral("renameClickedAdditionalScript:"));
    connect(rename, &QAction::triggered, this, [represented] {
        if (represented)
            represented->startRename();
    });
    menu->addSeparator();
    QAction *trash = menu->addAction(L("Move to Trash"));
    QVZROrvelleMenus::setMenuCommand(trash, QStringLiteral("removeAdditionalScript:"));
    connect(trash, &QAction::triggered, this, [this, pathOf] { removeAdditionalScript(pathOf()); });
    items << reveal << rename << trash;
    // Every command carries the cell it was opened for, stored as a plain QObject pointer, so code
    // that holds only the menu item can find the row.
    for (QAction *item : std::as_const(items))
        item->setData(QVariant::fromValue(static_cast<QObject *>(cell)));
    return menu;
}

// ---------------------------------------------------------------------------
// Views for tests and the rest of the window

QWidget *QVZROrvelleScriptsTab::scriptsView() const
{
    // Null until buildScriptsTab has run, as with the other accessors below; those that take a
    // section also return null outside 0 to 2.
    return m_scripts ? m_scripts->content : nullptr;
}

QWidget *QVZROrvelleScriptsTab::scriptSectionView(int section) const
{
    return m_scripts && section >= 0 && section <= 2 ? m_scripts->sections[section].view : nullptr;
}

QComboBox *QVZROrvelleScriptsTab::scriptTypePopUp(int section) const
{
    return m_scripts && section >= 0 && section <= 2 ? m_scripts->sections[section].type : nullptr;
}

QLineEdit *QVZROrvelleScriptsTab::scriptNameField(int section) const
{
    return m_scripts && section >= 0 && section <= 2 ? m_scripts->sections[section].name : nullptr;
}

QToolButton *QVZROrvelleScriptsTab::scriptSectionToggleButton(int section) const
{
    return m_scripts && section >= 0 && section <= 2 ? m_scripts->sections[section].toggle : nullptr;
}

QAbstractButton *QVZROrvelleScriptsTab::scriptEnableCheckBox(int section) const
{
    // Also null for section 0, since the default script has no check box and cannot be switched
    // off.
    return m_scripts && section >= 0 && section <= 2 ? m_scripts->sections[section].enable : nullptr;
}

QTableView *QVZROrvelleScriptsTab::additionalScriptsView() const
{
    return m_scripts ? m_scripts->table : nullptr;
}

QLabel *QVZROrvelleScriptsTab::newScriptField() const
{
    return m_scripts ? m_scripts->newScript : nullptr;
}

} // namespace zinnor

#include "moc_QVZROrvelleScriptsTab.cpp"

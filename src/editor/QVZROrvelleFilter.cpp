// The editor window's filter control: the button over the sidebar, the
// popover of categories it opens, and the details shown beside the "My
// Actions" and "Recently Modified" choices while the pointer rests on them.
#include "QVZROrvelleFilter.h"

#include "QVUserDefaults.h"
#include "QVZREditableComponent.h"
#include "QVZREditableComponentLocalization.h"
#include "QVZROrvelleLocations.h"
#include "QVZROrvelleSettingsWindowController.h"
#include "QVZROrvelleShorthands.h"
#include "QVZROrvelleWindowController.h"
#include "QVZRSearchFolding.h"
#include "widgets/QVZRPopoverButton.h"
#include "widgets/QVZRPopoverMatrix.h"
#include "widgets/QVZRPopupPopover.h"

#include <QAbstractItemView>
#include <QAction>
#include <QComboBox>
#include <QCursor>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QSignalBlocker>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>
#include <functional>

namespace zinnor {

namespace {

using QVZROrvelleShorthands::defaults;
using QVZROrvelleShorthands::kMyBundleIdentifier;
using QVZROrvelleShorthands::kRMCMaximumCount;
using QVZROrvelleShorthands::L;

// How long the pointer rests on a choice before its details show, and how
// long the details stay after it left.
constexpr int kShowDetailsDelay = 800;
// In milliseconds, like the delay above. When it runs out, hideFilterDetailsPopover looks at where
// the pointer is, so this is the time the user has to cross from the choice to its details.
constexpr int kHideDetailsDelay = 300;

// Tells which choices open details. The hover handlers use 0 in m_pendingDetailsTag for "nothing
// pending", so a tag accepted here must not be 0.
bool hasDetails(int tag)
{
    return tag == QVZROrvelleFilter::FilterMine || tag == QVZROrvelleFilter::FilterRecentlyModified;
}

// The count pop-up of the recently-modified details: it tells when its menu
// closes, whether a count was chosen or not.
class QVZRCountMenu : public QComboBox
{
public:
    // Called after the list has closed. May be left empty; hidePopup checks it first.
    std::function<void()> menuDidClose;

    void hidePopup() override
    {
        // Also called when the pop-up itself is hidden with the popover.
        const bool wasOpen = view() && view()->isVisible();
        // The open state has to be read before this call, since the view is no longer visible
        // afterwards and the callback would never run.
        QComboBox::hidePopup();
        if (wasOpen && menuDidClose)
            menuDidClose();
    }
};

// The values of a searchable key path: one, or one per localization for the
// "localizations." paths.
QStringList searchValues(const QVZREditableComponent &component, const QString &keyPath)
{
    // A plain key path gives one value, or an empty list when the component has none, so a missing
    // value can't match a search.
    if (!keyPath.startsWith(QLatin1String("localizations."))) {
        const QVariant value = component.valueForKeyPath(keyPath);
        return value.isNull() ? QStringList() : QStringList{value.toString()};
    }
    // 14 is the length of "localizations.", so "localizations.summary" leaves "summary".
    const QString key = keyPath.mid(14);
    QStringList values;
    // Each localization adds its own text, so a search finds a component by its wording in any of
    // its languages, not just the one being shown. A key not named below adds nothing and the list
    // stays empty.
    for (const QVZREditableComponentLocalization *localization : component.localizations()) {
        if (key == QLatin1String("languageName"))
            values << localization->languageName();
        else if (key == QLatin1String("languageDesignation"))
            values << localization->languageDesignation();
        else if (key == QLatin1String("bundleName"))
            values << localization->bundleName();
        else if (key == QLatin1String("summary"))
            values << localization->summary();
        else if (key == QLatin1String("argumentDescription"))
            values << localization->argumentDescription();
        else if (key == QLatin1String("resultDescription"))
            values << localization->resultDescription();
        else if (key == QLatin1String("requirementsDescription"))
            values << localization->requirementsDescription();
    }
    return values;
}

} // namespace

QVZROrvelleFilter::QVZROrvelleFilter(QVZROrvelleWindowController &controller)
    : m_controller(controller)
{
}

// Builds the button, its popover and both details panes, and connects them. The timers and panes
// made here are used without a null check by the hover handlers, while isFilterDetailsShown and
// closeFilterPopover also work before this has run.
QWidget *QVZROrvelleFilter::buildFilterControl()
{
    m_filterButton = new QVZRPopoverButton;
    QVZRPopoverButtonCell *cell = m_filterButton->cell();
    cell->setTextToImageSpacing(8.0);
    cell->setHorizontalPadding(10.0);
    cell->setVerticalPadding(3.0);
    m_filterButton->setImage(QVZROrvelleImage(QStringLiteral("down-arrow")));

    m_filterPopover = new QVZRPopupPopover;
    auto *content = new QWidget;
    auto *row = new QHBoxLayout(content);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(4);
    m_filterMatrix = new QVZRPopoverMatrix;
    const QList<std::pair<int, QString>> categories = {{FilterAll, L("All Actions")},
                                                       {FilterNotBuiltIn, L("User Installed")},
                                                       {FilterMine, L("My Actions")},
                                                       {FilterRecentlyModified, L("Recently Modified")}};
    for (const auto &[tag, title] : categories) {
        QVZRMatrixButtonCell *choice = m_filterMatrix->addCell(title, tag);
        // The choices report the pointer entering and leaving through this delegate, which drives
        // the two timers made below.
        choice->setDelegate(this);
        if (tag == FilterNotBuiltIn)
            choice->setToolTip(L("Show user installed actions (i.e. not bundled with Zinnor)"));
    }
    // Selected before the action signal is connected, so setting the initial choice can't run
    // updateFilter and re-filter the list during the build.
    m_filterMatrix->selectCellWithTag(m_filterCategory);
    connect(m_filterMatrix, &QVZRPopoverMatrix::action, this, &QVZROrvelleFilter::updateFilter);
    row->addWidget(m_filterMatrix, 0, Qt::AlignTop);

    // The details, beside the choice they belong to.
    m_filterDetails = new QWidget;
    auto *detailsLayout = new QVBoxLayout(m_filterDetails);
    detailsLayout->setContentsMargins(0, 0, 0, 0);
    m_myActionsDetails = new QWidget;
    {
        auto *layout = new QVBoxLayout(m_myActionsDetails);
        layout->setContentsMargins(8, 4, 8, 4);
        layout->addWidget(new QLabel(L("Your bundle identifier prefix")));
        m_filterPrefixField = new QLineEdit;
        m_filterPrefixField->setMinimumWidth(180);
        m_filterPrefixField->setPlaceholderText(QVZREditableComponent::defaultBundleIdentifierPrefix());
        m_filterPrefixField->setText(QVZROrvelleUserDefaults().stringForKey(QStringLiteral("myBundleIdentifier")));
        layout->addWidget(m_filterPrefixField);
        // textEdited comes only from the user's typing, not from setText, so filling the field
        // above or in commitFilterPrefix leaves the category alone.
        connect(m_filterPrefixField, &QLineEdit::textEdited, this, [this] {
            // Typing a prefix shows the actions it picks.
            if (m_filterCategory != FilterMine)
                setFilterCategory(FilterMine);
        });
        // The prefix is checked and stored once editing ends, by Return or by leaving the field,
        // rather than at each keystroke, when it may be half typed.
        connect(m_filterPrefixField, &QLineEdit::editingFinished, this, [this] { commitFilterPrefix(); });
    }
    m_recentlyModifiedDetails = new QWidget;
    {
        auto *layout = new QVBoxLayout(m_recentlyModifiedDetails);
        layout->setContentsMargins(8, 4, 8, 4);
        layout->addWidget(new QLabel(L("Recently Modified Count")));
        auto *countMenu = new QVZRCountMenu;
        m_countMenu = countMenu;
        layout->addWidget(m_countMenu);
        // The category whose details were being edited stays chosen.
        const auto keepCategory = [this] {
            // With no details shown the tag is 0, which falls through to the recently modified
            // category. The comparison below avoids filtering again when the category is already
            // chosen.
            const int tag = shownFilterDetailsTag() == FilterMine ? FilterMine : FilterRecentlyModified;
            if (m_filterCategory != tag)
                setFilterCategory(tag);
        };
        countMenu->menuDidClose = keepCategory;
        // activated is sent for the user's choice only, so filling the menu in
        // showDetailsForFilterTag never writes the setting. The count is stored before the
        // category is applied.
        connect(m_countMenu, &QComboBox::activated, this, [this, keepCategory](int index) {
            setSelectedRecentlyModifiedCountValue(m_countMenu->itemText(index));
            keepCategory();
        });
    }
    detailsLayout->addWidget(m_myActionsDetails);
    detailsLayout->addWidget(m_recentlyModifiedDetails);
    m_myActionsDetails->hide();
    m_recentlyModifiedDetails->hide();
    m_filterDetails->hide();
    row->addWidget(m_filterDetails, 0, Qt::AlignTop);
    m_filterPopover->setContentView(content);
    m_filterButton->setPopover(m_filterPopover);

    // This timer has no fixed interval: matrixButtonCellDidMouseEnter passes one at each start, 0
    // when details are already open. The tag is read when it fires, not when it starts.
    m_showDetailsTimer = new QTimer(this);
    m_showDetailsTimer->setSingleShot(true);
    connect(m_showDetailsTimer, &QTimer::timeout, this, [this] { showDetailsForFilterTag(m_pendingDetailsTag); });
    m_hideDetailsTimer = new QTimer(this);
    m_hideDetailsTimer->setSingleShot(true);
    m_hideDetailsTimer->setInterval(kHideDetailsDelay);
    connect(m_hideDetailsTimer, &QTimer::timeout, this, &QVZROrvelleFilter::hideFilterDetailsPopover);
    // Whatever way the popover closes, hover state is reset here. A timer left running could
    // otherwise act on a closed popover, and the next opening would begin with old details or
    // arrows showing.
    connect(m_filterPopover, &QVZRPopupPopover::didClose, this, [this] {
        m_showDetailsTimer->stop();
        m_hideDetailsTimer->stop();
        m_pendingDetailsTag = 0;
        m_filterDetails->hide();
        for (QVZRMatrixButtonCell *choice : m_filterMatrix->cells()) {
            choice->setBackgroundColor(QColor());
            choice->setShowsRightArrowImage(false);
        }
    });
    return m_filterButton;
}

QLineEdit *QVZROrvelleFilter::buildSearchField()
{
    m_searchField = new QLineEdit;
    m_searchField->setClearButtonEnabled(true);
    m_searchField->setPlaceholderText(L("Search"));
    m_searchMenu = new QMenu(m_searchField);
    m_searchMenu->setTitle(L("Search Menu"));
    const QList<std::pair<int, QString>> searches = {{SearchAll, L("All")},
                                                     {SearchAuthor, L("Author")},
                                                     {SearchBundleName, L("Bundle Name")},
                                                     {SearchBundleIdentifier, L("Bundle Identifier")}};
    // The order of this list matters: setSearchCategory checks the entry whose position equals the
    // tag, and picks its placeholder by the same number.
    for (const auto &[tag, title] : searches) {
        QAction *action = m_searchMenu->addAction(title);
        action->setCheckable(true);
        action->setChecked(tag == SearchAll);
        connect(action, &QAction::triggered, this, [this, tag] { setSearchCategory(tag); });
    }
    QAction *menuAction
        = m_searchField->addAction(QIcon::fromTheme(QStringLiteral("edit-find")), QLineEdit::LeadingPosition);
    connect(menuAction, &QAction::triggered, this,
            [this] { m_searchMenu->popup(m_searchField->mapToGlobal(QPoint(0, m_searchField->height()))); });
    // textChanged also covers the clear button. Changes made by setSearchString itself are blocked
    // there, so the two don't call each other in a loop.
    connect(m_searchField, &QLineEdit::textChanged, this, &QVZROrvelleFilter::setSearchString);
    return m_searchField;
}

QToolButton *QVZROrvelleFilter::buildToggleButton()
{
    m_toggleButton = new QToolButton;
    m_toggleButton->setCheckable(true);
    // The button has already flipped its own check mark when clicked arrives. updateToggleButton
    // then sets it from m_showsNonEditable, which stays the one source of the state.
    connect(m_toggleButton, &QToolButton::clicked, this, [this] { toggleHideNonEditableComponents(); });
    return m_toggleButton;
}

// Runs when a choice is clicked: the category is applied first, then closing the popover clears
// the hover state through didClose.
void QVZROrvelleFilter::updateFilter(int tag)
{
    setFilterCategory(tag);
    closeFilterPopover();
}

void QVZROrvelleFilter::closeFilterPopover()
{
    if (m_filterPopover && m_filterPopover->isShown())
        m_filterPopover->close();
}

bool QVZROrvelleFilter::isFilterDetailsShown() const
{
    // isHidden tells whether the pane itself was hidden, regardless of its parents, so the
    // popover's own state is asked separately. The null check on the details covers the popover
    // too, as it is built earlier.
    return m_filterDetails && m_filterPopover->isShown() && !m_filterDetails->isHidden();
}

int QVZROrvelleFilter::shownFilterDetailsTag() const
{
    if (!isFilterDetailsShown())
        return 0;
    // Enough to test one pane, because showDetailsForFilterTag makes exactly one of the two
    // visible whenever it shows the details.
    return m_myActionsDetails->isHidden() ? FilterRecentlyModified : FilterMine;
}

void QVZROrvelleFilter::showDetailsForFilterTag(int tag)
{
    QVZRMatrixButtonCell *choice = m_filterMatrix->cellWithTag(tag);
    // The popover may have closed, or the tag may have no details, by the time the delay is over;
    // nothing is shown then.
    if (!hasDetails(tag) || !choice || !m_filterPopover->isShown()) {
        m_filterDetails->hide();
        return;
    }
    if (tag == FilterRecentlyModified) {
        // Clearing and refilling changes the current index; the blocker keeps these steps from
        // being reported as changes. The menu is refilled at each showing because the stored count
        // may have changed since.
        const QSignalBlocker blocker(m_countMenu);
        m_countMenu->clear();
        m_countMenu->addItems(recentlyModifiedCountValues());
        m_countMenu->setCurrentText(selectedRecentlyModifiedCountValue());
    }
    m_myActionsDetails->setVisible(tag == FilterMine);
    m_recentlyModifiedDetails->setVisible(tag == FilterRecentlyModified);
    // Level with the choice it belongs to.
    m_filterDetails->setContentsMargins(0, choice->y(), 0, 0);
    m_filterDetails->show();
}

void QVZROrvelleFilter::hideFilterDetailsPopover()
{
    if (!m_filterDetails->isVisible())
        return;
    // The pointer on the details keeps them (the user is about to use them).
    const QRect area(m_filterDetails->mapToGlobal(QPoint(0, 0)), m_filterDetails->size());
    if (area.contains(QCursor::pos()))
        return;
    m_filterDetails->hide();
}

void QVZROrvelleFilter::matrixButtonCellDidMouseEnter(QVZRMatrixButtonCell *cell, QEvent *)
{
    // A newly entered choice replaces the one waiting, so sweeping over several choices opens the
    // details of the last one only.
    if (m_pendingDetailsTag) {
        m_showDetailsTimer->stop();
        m_pendingDetailsTag = 0;
    }
    if (hasDetails(cell->tag())) {
        cell->setShowsRightArrowImage(true);
        // Coming from the other choice with details, the exit has just started the hide timer. It
        // must be stopped, or the details would vanish shortly after switching.
        m_hideDetailsTimer->stop();
        m_pendingDetailsTag = cell->tag();
        // The first details wait 800 ms; once some are open, moving to the other choice swaps them
        // without a delay.
        m_showDetailsTimer->start(isFilterDetailsShown() ? 0 : kShowDetailsDelay);
    } else if (isFilterDetailsShown()) {
        hideFilterDetailsPopover();
    }
}

void QVZROrvelleFilter::matrixButtonCellDidMouseExit(QVZRMatrixButtonCell *cell, QEvent *)
{
    cell->setShowsRightArrowImage(false);
    // The pending tag is not cleared when the show timer fires, so this branch serves both cases:
    // leaving early cancels the showing, and leaving later starts the 300 ms until hiding.
    if (m_pendingDetailsTag && hasDetails(cell->tag())) {
        m_hideDetailsTimer->stop();
        m_showDetailsTimer->stop();
        m_pendingDetailsTag = 0;
        m_hideDetailsTimer->start();
    }
}

// All three conditions must hold. The search comes last because it folds and compares many texts,
// and is skipped for an empty search string.
bool QVZROrvelleFilter::matches(const QVZREditableComponent &component) const
{
    return matchesCategory(component) && (m_showsNonEditable || component.isEditable())
        && (m_searchString.isEmpty() || matchesSearch(component));
}

bool QVZROrvelleFilter::matchesCategory(const QVZREditableComponent &component) const
{
    switch (m_filterCategory) {
    case FilterAll:
        return true;
    case FilterNotBuiltIn:
        return !component.isBundledComponent();
    case FilterMine: {
        // Read from the defaults at each call, so a newly stored prefix counts at the next
        // filtering. With "com.me" stored, "com.me.tool" matches; with nothing stored, the default
        // prefix is used.
        QString prefix = defaults().stringForKey(kMyBundleIdentifier);
        if (prefix.isEmpty())
            prefix = QVZREditableComponent::defaultBundleIdentifierPrefix();
        return QVZRFoldedSearchText(component.bundleIdentifier()).startsWith(QVZRFoldedSearchText(prefix));
    }
    case FilterRecentlyModified: {
        // Folded once before the loop, while each recorded path is folded in turn, so both sides
        // are compared in the same form. An empty list matches nothing.
        const QString path = QVZRFoldedSearchText(component.bundlePath());
        const QStringList &recent = m_controller.recentlyModifiedList().allComponents();
        return std::any_of(recent.cbegin(), recent.cend(),
                           [&path](const QString &entry) { return QVZRFoldedSearchText(entry) == path; });
    }
    default:
        return true;
    }
}

bool QVZROrvelleFilter::matchesSearch(const QVZREditableComponent &component) const
{
    QStringList keys;
    switch (m_searchCategory) {
    case SearchAuthor:
        keys = {QStringLiteral("author")};
        break;
    case SearchBundleName:
        keys = {QStringLiteral("bundleName")};
        break;
    case SearchBundleIdentifier:
        keys = {QStringLiteral("bundleIdentifier")};
        break;
    default:
        // For "All" the component itself names the key paths to search, including "localizations."
        // ones, which searchValues expands.
        keys = component.searchableProperties();
        break;
    }
    const QString folded = QVZRFoldedSearchText(m_searchString);
    // One value containing the search text is enough, under whichever key it is found.
    for (const QString &key : keys) {
        for (const QString &value : searchValues(component, key)) {
            if (QVZRFoldedSearchText(value).contains(folded))
                return true;
        }
    }
    return false;
}

void QVZROrvelleFilter::setFilterCategory(int tag)
{
    // Set before the calls below, because the button title and the filtering both read it.
    m_filterCategory = tag;
    // A tag of no category filters nothing: no choice is checked then.
    if (!filterMatrix()->selectCellWithTag(tag)) {
        for (QVZRMatrixButtonCell *cell : filterMatrix()->cells())
            cell->setChecked(false);
    }
    updateFilterButtonTitle();
    m_controller.updateFilteredComponentsList();
    m_controller.invalidateSessionState();
}

void QVZROrvelleFilter::commitFilterPrefix()
{
    QString prefix = filterPrefixField()->text();
    // The settings window's rules: blanks and dots trimmed, the template refused.
    QVError error;
    // The check works on the local copy and may trim it, which is why the field is written again
    // further down. On refusal the field returns to the stored prefix and the defaults stay as
    // they were.
    if (!QVZROrvelleSettingsWindowController::validateMyBundleIdentifier(prefix, &error)) {
        m_controller.presentError(error);
        filterPrefixField()->setText(defaults().stringForKey(kMyBundleIdentifier));
        return;
    }
    filterPrefixField()->setText(prefix);
    // Written only when it differs, so leaving the field without a change doesn't touch the
    // defaults.
    if (prefix != defaults().stringForKey(kMyBundleIdentifier))
        defaults().setString(prefix, kMyBundleIdentifier);
}

void QVZROrvelleFilter::updateFilterButtonTitle()
{
    const QVZRMatrixButtonCell *selected = filterMatrix()->cellWithTag(m_filterCategory);
    QString title = selected ? selected->text() : QString();
    // A tag without a choice shows the first title, "All Actions", which agrees with
    // matchesCategory letting everything through for such a tag.
    if (title.isEmpty() && !filterMatrix()->cells().isEmpty())
        title = filterMatrix()->cells().first()->text();
    filterButton()->setText(title);
    // Sized to its title and a little wider; the layout keeps it centred.
    filterButton()->setFixedSize(filterButton()->sizeHint() + QSize(6, 0));
}

void QVZROrvelleFilter::setSearchCategory(int tag)
{
    // A tag outside the range becomes SearchAll, which also keeps the index into the placeholders
    // below within bounds.
    m_searchCategory = (tag >= SearchAuthor && tag <= SearchBundleIdentifier) ? tag : SearchAll;
    const QList<QAction *> actions = m_searchMenu->actions();
    // Checkable menu entries toggle themselves when clicked, so all are set again here to leave
    // exactly one checked, even when the user picks the current one.
    for (int i = 0; i < actions.size(); ++i)
        actions[i]->setChecked(i == m_searchCategory);
    static const char *const placeholders[]
        = {"Search", "Search Author", "Search Bundle Name", "Search Bundle Identifier"};
    m_searchField->setPlaceholderText(L(placeholders[m_searchCategory]));
    m_controller.updateFilteredComponentsList();
}

void QVZROrvelleFilter::setSearchString(const QString &string)
{
    if (string != m_searchString)
        m_searchString = string;
    // When called from the field's own signal the texts already agree and this is skipped. For a
    // call from elsewhere the field is brought in line, blocked so that it doesn't call back and
    // filter twice.
    if (m_searchField->text() != string) {
        const QSignalBlocker blocker(m_searchField);
        m_searchField->setText(string);
    }
    m_controller.updateFilteredComponentsList();
}

void QVZROrvelleFilter::setShowsNonEditableComponents(bool shows)
{
    // Nothing changed, so the session state isn't marked and the list isn't filtered again.
    if (shows == m_showsNonEditable)
        return;
    m_showsNonEditable = shows;
    updateToggleButton();
    m_controller.invalidateSessionState();
    m_controller.updateFilteredComponentsList(true);
}

QString QVZROrvelleFilter::toggleNonEditableComponentsToolTip() const
{
    return m_showsNonEditable ? L("Hide non-editable actions") : L("Show non-editable actions");
}

void QVZROrvelleFilter::updateToggleButton()
{
    const QSignalBlocker blocker(m_toggleButton);
    m_toggleButton->setChecked(m_showsNonEditable);
    m_toggleButton->setText(QStringLiteral("🔒"));
    m_toggleButton->setToolTip(toggleNonEditableComponentsToolTip());
}

QStringList QVZROrvelleFilter::recentlyModifiedCountValues() const
{
    QStringList values = {QStringLiteral("5"), QStringLiteral("10"), QStringLiteral("15")};
    const QVariant stored = defaults().objectForKey(kRMCMaximumCount);
    if (!stored.isNull()) {
        const QString value = QString::number(defaults().integerForKey(kRMCMaximumCount));
        // A stored count outside the three presets is added at the end, unsorted: 20 gives 5, 10,
        // 15, 20, while a stored 10 adds nothing. Without this the menu couldn't show the current
        // setting as selected.
        if (!values.contains(value))
            values << value;
    }
    return values;
}

QString QVZROrvelleFilter::selectedRecentlyModifiedCountValue() const
{
    // A stored setting wins; with none, the length the list itself reports is shown.
    if (!defaults().objectForKey(kRMCMaximumCount).isNull())
        return QString::number(defaults().integerForKey(kRMCMaximumCount));
    return QString::number(m_controller.recentlyModifiedList().listLength());
}

void QVZROrvelleFilter::setSelectedRecentlyModifiedCountValue(const QString &value)
{
    bool ok = false;
    const qint64 count = value.toLongLong(&ok);
    // Text that isn't a whole number leaves the setting unchanged: "15" stores 15, an empty text
    // stores nothing.
    if (ok)
        defaults().setInteger(count, kRMCMaximumCount);
}

} // namespace zinnor

#include "moc_QVZROrvelleFilter.cpp"

// What the editor window's sidebar lists: the category chosen in the filter
// control (the button, the popover of categories it opens, and the details
// shown beside the "My Actions" and "Recently Modified" choices while the
// pointer rests on them), the search typed in the field above the list, and
// whether the actions that cannot be edited show. The list it filters is
// the controller's. Owned by the editor window controller; main thread only.
#pragma once

#include "widgets/QVZRPopoverMatrix.h"

#include <QObject>
#include <QString>
#include <QStringList>

class QComboBox;
class QLineEdit;
class QMenu;
class QTimer;
class QToolButton;

namespace zinnor {

class QVZREditableComponent;
class QVZROrvelleWindowController;
class QVZRPopoverButton;
class QVZRPopupPopover;

class QVZROrvelleFilter : public QObject, public QVZRMatrixButtonCellDelegate
{
    Q_OBJECT
public:
    // The filter categories (tags of the choices and of the View menu's items).
    enum FilterCategory : int { FilterAll = 0, FilterNotBuiltIn = 1, FilterMine = 2, FilterRecentlyModified = 3 };
    // The search categories (tags of the search field's menu).
    enum SearchCategory : int { SearchAll = 0, SearchAuthor = 1, SearchBundleName = 2, SearchBundleIdentifier = 3 };

    explicit QVZROrvelleFilter(QVZROrvelleWindowController &controller);

    // Build the filter control (its button), the search field with its menu
    // of categories and the non-editable toggle; the sidebar lays them out.
    QWidget *buildFilterControl();
    QLineEdit *buildSearchField();
    QToolButton *buildToggleButton();

    // The category (a tag of the choices), the search and its category, and
    // the non-editable toggle; each change filters the sidebar again.
    int filterCategory() const { return m_filterCategory; }
    void setFilterCategory(int tag);
    int searchCategory() const { return m_searchCategory; }
    void setSearchCategory(int tag);
    QString searchString() const { return m_searchString; }
    void setSearchString(const QString &string);
    bool showsNonEditableComponents() const { return m_showsNonEditable; }
    void setShowsNonEditableComponents(bool shows);
    void toggleHideNonEditableComponents() { setShowsNonEditableComponents(!m_showsNonEditable); }
    QString toggleNonEditableComponentsToolTip() const;
    // Stores the prefix typed in the "My Actions" details.
    void commitFilterPrefix();
    // Whether the sidebar lists the component.
    bool matches(const QVZREditableComponent &component) const;
    // The recently modified count ("RMCMaximumCount").
    QStringList recentlyModifiedCountValues() const;
    QString selectedRecentlyModifiedCountValue() const;
    void setSelectedRecentlyModifiedCountValue(const QString &value);
    // The button's title and the toggle follow the state.
    void updateFilterButtonTitle();
    void updateToggleButton();
    // A choice was clicked: the category changes and the popover closes.
    void updateFilter(int tag);
    void closeFilterPopover();

    // The button, the popover it opens, the choices in it, and the details
    // shown beside a choice (the tag shown or requested, 0 for none).
    QVZRPopoverButton *filterButton() const { return m_filterButton; }
    QVZRPopupPopover *filterPopover() const { return m_filterPopover; }
    QVZRPopoverMatrix *filterMatrix() const { return m_filterMatrix; }
    QComboBox *recentlyModifiedCountMenu() const { return m_countMenu; }
    bool isFilterDetailsShown() const;
    int shownFilterDetailsTag() const;
    int pendingFilterDetailsTag() const { return m_pendingDetailsTag; }
    // The identifier prefix in the "My Actions" details.
    QLineEdit *filterPrefixField() const { return m_filterPrefixField; }
    QLineEdit *searchField() const { return m_searchField; }
    QToolButton *toggleNonEditableButton() const { return m_toggleButton; }

    // QVZRMatrixButtonCellDelegate: hovering the choices.
    void matrixButtonCellDidMouseEnter(QVZRMatrixButtonCell *cell, QEvent *event) override;
    void matrixButtonCellDidMouseExit(QVZRMatrixButtonCell *cell, QEvent *event) override;

private:
    void showDetailsForFilterTag(int tag);
    void hideFilterDetailsPopover();
    bool matchesCategory(const QVZREditableComponent &component) const;
    bool matchesSearch(const QVZREditableComponent &component) const;

    QVZROrvelleWindowController &m_controller;
    QVZRPopoverButton *m_filterButton = nullptr;
    QVZRPopupPopover *m_filterPopover = nullptr;
    QVZRPopoverMatrix *m_filterMatrix = nullptr;
    QWidget *m_filterDetails = nullptr;
    QWidget *m_myActionsDetails = nullptr;
    QWidget *m_recentlyModifiedDetails = nullptr;
    QComboBox *m_countMenu = nullptr;
    QTimer *m_showDetailsTimer = nullptr;
    QTimer *m_hideDetailsTimer = nullptr;
    int m_pendingDetailsTag = 0;
    QLineEdit *m_filterPrefixField = nullptr;
    QLineEdit *m_searchField = nullptr;
    QMenu *m_searchMenu = nullptr;
    QToolButton *m_toggleButton = nullptr;
    QString m_searchString;
    int m_filterCategory = FilterAll;
    int m_searchCategory = SearchAll;
    bool m_showsNonEditable = false;
};

} // namespace zinnor

// Orvelle's one editor window and what it shows: the sidebar list of the
// actions that ship with Zinnor (shown, never changed) and the user's own,
// loaded on a pool thread; its filter category, search and non-editable
// toggle; the switch between the loading, no-content and content views; the
// General tab's fields, each saved to the bundle as soon as it is committed
// and recorded in the window's undo stack; the commands on whole bundles
// (new, duplicate, move to the Trash, reveal, share as a zip, open a file);
// and the window state saved in the defaults and restored at the next start.
// Created once by the application delegate. Main thread only, except the
// loading walk.
#pragma once

#include "QVError.h"
#include "QVZRComponentEditorWindow.h"
#include "QVZRLRUComponentList.h"
#include "widgets/QVZRPopoverMatrix.h"

#include <QDialog>
#include <QLineEdit>
#include <QObject>
#include <QPointer>
#include <QSize>
#include <QVariantMap>
#include <functional>
#include <memory>
#include <optional>

class QAbstractItemView;
class QAction;
class QDialog;
class QAbstractButton;
class QLabel;
class QLineEdit;
class QListWidget;
class QMenu;
class QProgressBar;
class QPushButton;
class QStackedWidget;
class QTableView;
class QTabWidget;
class QTimer;
class QToolButton;
class QTimer;
class QVZRPopoverButton;
class QVZRPopupPopover;
class QTreeView;
class QUndoStack;
class QVZREditableAction;
class QVZREditableActionScriptInfo;
class QVFileSystemEventStream;
class QVFileSystemEvent;
class QVZRComponentListModel;
class QVZRFieldPopover;
class QVZRComponentEditorFileItem;
class QVZRCustomMenuAndDrawingTableView;
class QMimeData;
class QComboBox;
class QVZREditableComponent;
class QVZREditableComponentLocalization;

using QVZRComponentPointer = std::shared_ptr<QVZREditableComponent>;

class QVZROrvelleWindowController : public QObject,
                                    public QVZRComponentEditorWindowDelegate,
                                    public QVZRMatrixButtonCellDelegate
{
    Q_OBJECT
public:
    // The filter categories (tags of the filter menu).
    enum FilterCategory : int { FilterAll = 0, FilterNotBuiltIn = 1, FilterMine = 2, FilterRecentlyModified = 3 };
    // The search categories (tags of the search menu).
    enum SearchCategory : int { SearchAll = 0, SearchAuthor = 1, SearchBundleName = 2, SearchBundleIdentifier = 3 };
    enum TabIndex : int { GeneralTab = 0, ScriptsTab = 1, ResourcesTab = 2 };
    enum ScriptSection : int { DefaultScriptSection = 0, SuggestionsScriptSection = 1, ActionURLScriptSection = 2 };

    // Builds the window and starts loading.
    explicit QVZROrvelleWindowController(QObject *parent = nullptr);
    ~QVZROrvelleWindowController() override;

    QVZRComponentEditorWindow *window() const { return m_window; }
    // The languages a component may be localized into: the built-in twelve
    // and the stored additional ones, without duplicates. Built by the first
    // controller of the process.
    static QStringList supportedLanguages() { return s_supportedLanguages; }
    static QStringList supportedLanguagesWithAdditional(const QStringList &additional);
    void showWindow();

    // The list walk: built-in actions of Zinnor's bundle, then every
    // "*.zraction" folder below the user's Actions folder (hidden entries
    // skipped, links not followed, bundles not entered). progress gets 0.0,
    // each (i + 1) / n and 1.0. Any thread; components belong to the thread
    // given.
    static QList<QVZRComponentPointer> loadComponentsFromDisk(const std::function<void(double)> &progress,
                                                              QThread *owner,
                                                              const std::function<void(const QVError &)> &onError);

    // State.
    bool isLoaded() const { return m_loaded; }
    bool isContentAvailable() const { return m_contentAvailable; }
    const QList<QVZRComponentPointer> &componentsList() const { return m_componentsList; }
    // The sidebar's rows, in display order.
    QList<QVZRComponentPointer> displayedComponents() const;
    QVZRComponentPointer selectedComponent() const { return m_selectedComponent; }
    QUndoStack *undoStack() const { return m_undoStack; }
    QVZRLRUComponentList &recentlyModifiedList() { return m_lruList; }
    // Every progress value reported while loading (for tests and the bar).
    const QList<double> &reportedProgress() const { return m_reportedProgress; }

    // The list (and the filter of the sidebar).
    void updateFilteredComponentsList(bool avoidEmptySelection = false);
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
    void updateComponentsListByAddingComponents(const QList<QVZRComponentPointer> &components);
    void updateComponentsListByRemovingComponents(const QList<QVZRComponentPointer> &components);
    QVZRComponentPointer queryComponentsListWithBundlePath(const QString &path) const;
    // A bundle changed on disk: reloaded, added, or removed when it is gone.
    void updateComponentWithBundlePath(const QString &bundlePath);
    bool selectComponentInSidebar(const QString &bundlePath, bool selectFirstAsFallback = false);
    void selectSucceedingRowIfAvailableOtherwisePreceding();
    // Shows one component: non-editable ones shown, filter reset, search
    // cleared, General tab. False when it is not listed.
    bool selectComponentWithBundlePath(const QString &path);
    void setPathOfComponentToSelectAfterLoadingIsFinished(const QString &path) { m_pathToSelectAfterLoading = path; }

    // The recently modified count ("RMCMaximumCount").
    QStringList recentlyModifiedCountValues() const;
    QString selectedRecentlyModifiedCountValue() const;
    void setSelectedRecentlyModifiedCountValue(const QString &value);
    void saveLRUComponentsList();

    // Editing the selected component: sets the key path's value as the field
    // does; a change saves the bundle, is recorded for undo and marks the
    // component as recently modified. False when the value was refused (the
    // error was presented).
    // A localizable key edits the selected language, or the one given.
    bool editSelectedComponent(const QString &keyPath, const QVariant &value,
                               const std::optional<QString> &language = std::nullopt);
    // The undo and redo operation: applies values to the listed component
    // with the bundle path, selects it and its field. Exposed for tests.
    void updateComponent(const QString &bundlePath, const QString &languageDesignation, const QVariantMap &values);
    void saveChangesOfSelectedComponent();
    // The language whose texts the localizable fields edit: the base
    // localization's designation, or a language of the selected component.
    QString selectedLocalizationDesignation() const;
    void setSelectedLocalization(const QString &designation);
    QString requiredApplicationPlaceholder() const;

    // Commands on whole bundles.
    QVZRComponentPointer createComponentAsCopyOfComponent(const QVZRComponentPointer &component);
    void createNewAction();
    void duplicateSelectedComponent();
    // Asks first; true when the bundle went to the Trash.
    bool moveComponentToTrash(const QVZRComponentPointer &component);
    void revealComponent(const QVZRComponentPointer &component);
    // Writes the bundle as a zip archive (the bundle its one top entry) into
    // the temporary cache folder; its path, or null with error 16.
    static QString writeArchiveOfComponent(const QVZRComponentPointer &component, QVError *error = nullptr);
    // The sharing services of a zip archive of the bundle.
    enum class ShareService { Email, Copy, SaveArchive };
    // Whether a mail program takes attachments here ("Email…" is offered).
    static bool canShareByEmail();
    // Writes the archive and hands it to the service; false (error 16
    // presented) when the archive could not be written.
    bool shareComponent(const QVZRComponentPointer &component, ShareService service);
    // The sidebar's context menu for the component of a row (null: none).
    QMenu *contextMenuForComponent(const QVZRComponentPointer &component, QWidget *parent);
    // Opens a file of a bundle with its type's default application; an
    // executable is never opened. False when nothing was opened.
    bool openFileAtPath(const QString &path);
    // Lists the installed applications and opens the file with the chosen one.
    void chooseApplicationForPath(const QString &path);

    // Tabs and script sections (the session keeps them).
    int selectedTabIndex() const;
    void selectTabAtIndex(int index);
    bool isScriptSectionExpanded(int section) const;
    void setScriptSectionExpanded(int section, bool expanded);

    // The Scripts tab (QVZROrvelleWindowControllerScripts.cpp): the three
    // standard script sections, the additional scripts and the new-script row.
    void initializeScriptsView();
    // The key paths the name fields and type pop-ups set
    // ("selectedAction.<slot>ScriptInfo.scriptName" and "….fileType") go
    // through the keep-or-trash question; every other one is an ordinary edit.
    void setValueForKeyPath(const QVariant &value, const QString &keyPath);
    void setScriptNameForStandardScript(const QString &name, QVZREditableActionScriptInfo *info);
    void setScriptNameWithTypeForStandardScript(int type, QVZREditableActionScriptInfo *info);
    // Opens a standard script (tags 1 default, 2 suggestions, 3 action URL)
    // or a script file; executables are never opened.
    void editStandardScript(int tag);
    void editScriptAtPath(const QString &path);
    bool isScriptSectionCollapsed(int section) const;
    void setScriptSectionCollapsed(int section, bool collapsed, bool animate);
    void toggleScriptSection(int section);
    // Whether an animated collapse or expansion is running (requests for
    // another are ignored meanwhile).
    bool isScriptSectionAnimating() const;
    // The check box of the suggestions or action-URL script was switched.
    void toggleSuggestionsScript(bool on);
    void toggleActionURLScript(bool on);
    void updateScriptsViewToolTips();
    void updateScriptViewsFrames();
    // Additional scripts: the open panel, the files it chose, a new empty
    // script named in the new-script field, and the commands of a row.
    void addAdditionalScript();
    bool addAdditionalScriptsFromPaths(const QStringList &paths);
    void createNewCustomScript();
    bool removeAdditionalScript(const QString &path);
    void renameAdditionalScriptInRow(int row);
    void revealScriptAtPath(const QString &path);
    // The section's context menu (null for a built-in action); the caller owns it.
    QMenu *menuForScriptSection(int section);
    // The additional-scripts table's context menu at a point of its
    // viewport (null for a built-in action); the caller owns it.
    QMenu *menuForAdditionalScriptsAt(const QPoint &point);
    QWidget *scriptsView() const;
    QWidget *scriptSectionView(int section) const;
    QComboBox *scriptTypePopUp(int section) const;
    QLineEdit *scriptNameField(int section) const;
    QToolButton *scriptSectionToggleButton(int section) const;
    QAbstractButton *scriptEnableCheckBox(int section) const;
    QTableView *additionalScriptsView() const;
    QLabel *newScriptField() const;

    // The window session ("sessionsRestoration").
    void invalidateSessionState();
    void storeCurrentSession();
    // Restores what the stored session holds; false when it holds nothing usable.
    bool restoreSession();
    static QByteArray encodeSession(const QVariantMap &session);
    // The session's values of the right types; a key of the wrong type is
    // left out, and data that is no dictionary gives nothing.
    static std::optional<QVariantMap> decodeSession(const QByteArray &data);

    // Errors go to an alert on the window.
    void presentError(const QVError &error);

    // The window's fields (tests drive them).
    QTreeView *sidebar() const { return m_sidebar; }
    QLineEdit *fieldForKeyPath(const QString &keyPath) const;
    QLineEdit *searchField() const { return m_searchField; }
    // The identifier prefix in the filter's "My Actions" details.
    QLineEdit *filterPrefixField() const { return m_filterPrefixField; }
    // The filter: its button, the popover it opens, the choices in it, and
    // the details shown beside a choice (the tag shown or requested, 0 for none).
    QVZRPopoverButton *filterButton() const { return m_filterButton; }
    QVZRPopupPopover *filterPopover() const { return m_filterPopover; }
    QVZRPopoverMatrix *filterMatrix() const { return m_filterMatrix; }
    QComboBox *recentlyModifiedCountMenu() const { return m_countMenu; }
    bool isFilterDetailsShown() const;
    int shownFilterDetailsTag() const;
    int pendingFilterDetailsTag() const { return m_pendingDetailsTag; }
    void closeFilterPopover();
    // Ends a rename in the sidebar, keeping the typed name (the application
    // was left while it was open).
    void commitSidebarEditing();
    // Ends the edit of a cell in any of the window's lists and tables (the
    // sidebar's rename included), keeping what was typed: the application
    // is being left while the window's focus is in that cell.
    void commitCellEditing();
    QToolButton *toggleNonEditableButton() const { return m_toggleButton; }
    QStackedWidget *contentStack() const { return m_contentStack; }
    QWidget *loadingView() const { return m_loadingView; }
    QWidget *noContentView() const { return m_noContentView; }
    QWidget *contentView() const { return m_contentView; }
    QProgressBar *loadingProgressIndicator() const { return m_progress; }

    // Tabs, the field popovers and the menu commands' validation.
    // The command a menu item sends ("switchTab:", "delete:", …) and, for
    // "switchTab:" and "updateFilter:", its tag; validateMenuItem decides by them.
    static void setMenuCommand(QAction *item, const QString &command, int tag = 0);
    static QString menuCommand(const QAction *item);
    static int menuCommandTag(const QAction *item);
    // Ends editing, then shows the tab unless a field's error is shown (the
    // tab bar then stays on the shown tab).
    void switchTab(int index);
    QTabWidget *tabView() const { return m_tabView; }
    QWidget *bottomBar() const { return m_bottomBar; }
    QWidget *generalBottomView() const { return m_generalBottomView; }
    // The Resources tab's controls under its table (the tab fills it).
    QWidget *resourcesBottomView() const { return m_resourcesBottomView; }
    void updateBottomBarAndResizeTabViewToFitSpace();
    // "Find": the focus goes to the sidebar's search field.
    void findAction();
    // "Delete": removes the selected resources while their table has the focus.
    void deleteCommand();
    // Whether the item is enabled now; also sets the check marks of the tab
    // and filter items.
    bool validateMenuItem(QAction *item);
    // Validates every item of the window's menu bar.
    void validateMenuBarItems();
    QMenu *viewMenu() const { return m_viewMenu; }
    QMenu *actionMenu() const { return m_actionMenu; }
    bool isErrorPopoverShown() const;
    QVZRFieldPopover *errorPopover() const { return m_errorPopover; }
    QVZRFieldPopover *infoPopover() const { return m_infoPopover; }
    // The field whose refused value the error popover shows, or null.
    QLineEdit *errorCacheTextField() const { return m_errorCacheField; }
    // Puts the value the field had back into it and forgets it.
    void recoverCachedError();
    // The warning next to the identifier field (shown while the identifier is not valid).
    QAction *bundleIdentifierWarningAction() const { return m_identifierWarning; }
    void showInfoPopover();
    void closeInfoPopover();
    // What the identifier and icon fields offer while typing, from the field's whole text.
    QStringList completionsForField(const QLineEdit *field, const QString &text) const;

    // The localizations sheet: every supported language with a check box
    // for whether the selected component has it.
    struct LocalizationEntry
    {
        QString designation;
        QString language;
        bool enabled = false;
    };
    void manageLocalizations();
    void manageLocalizationsSheetOKButton();
    void manageLocalizationsSheetCancelButton();
    QDialog *manageLocalizationsSheet() const { return m_localizationsSheet; }
    QListWidget *manageLocalizationsListView() const { return m_localizationsListView; }
    QLabel *manageLocalizationsWarning() const { return m_localizationsWarning; }
    const QList<LocalizationEntry> &manageLocalizationsList() const { return m_manageLocalizationsList; }
    const QStringList &localizationsToAdd() const { return m_localizationsToAdd; }
    const QStringList &localizationsToRemove() const { return m_localizationsToRemove; }

    // The Resources tab: the selected component's files, what the user
    // does with them, and their preview.
    QVZRCustomMenuAndDrawingTableView *resourcesTableView() const;
    // The files in the table's order, and those selected (in that order).
    QList<QVZRComponentEditorFileItem *> arrangedResources() const;
    QList<QVZRComponentEditorFileItem *> selectedResources() const;
    void setSelectedResources(const QStringList &paths);
    // The file the action's icon names, empty when none.
    QString actionIconPath() const;
    // Asks for files with a dialog on the window and adds them.
    void addResource();
    bool addResourcesFromPaths(const QStringList &paths);
    void removeSelectedResources();
    // Asks, then moves the files to the Trash; the icon's file takes the
    // icon with it, for good.
    void removeResourcePathsWithAlert(const QStringList &paths);
    // The context menu's commands, on the files it was opened for.
    void openClickedResources(const QStringList &paths);
    void setClickedResourcesAsActionIcon(const QStringList &paths);
    void revealClickedResources(const QStringList &paths);
    void removeClickedResources(const QStringList &paths);
    void renameClickedResources(const QStringList &paths);
    void previewClickedResources(const QStringList &paths);
    // The shared preview panel, showing the selected files.
    bool isPreviewPanelForSelectedResourcesVisible() const;
    void setPreviewPanelForSelectedResourcesVisible(bool visible);
    void togglePreviewPanelForSelectedResources();
    void updatePreviewPanelData();

    // Drops of local files onto the resources, the scripts and the action's
    // icon. Any widget can be a scripts drop area.
    QWidget *resourcesDraggingView() const;
    QWidget *actionIconDraggingView() const;
    QWidget *scriptsDraggingView() const;
    void setScriptsDraggingView(QWidget *view);
    // Whether the view takes the drag (copy) or not (ignore).
    Qt::DropAction viewDraggingEnteredOrUpdated(QWidget *view, const QMimeData *data);
    void viewDraggingExited(QWidget *view);
    // Always true: a failure has been shown.
    bool viewPerformDragOperation(QWidget *view, const QMimeData *data);

    // A change in the user's Actions folder: an update of the bundle it lies
    // in, 2 s after the bundle's last event, else a reload of the whole list.
    void fileSystemEventOccurred(const QVFileSystemEvent &event);
    // The "*.zraction" bundle below the Actions folder that holds the path
    // (or is it), empty when none.
    static QString actionPathForPath(const QString &path);
    // The list read again from disk, at once.
    void reloadComponentsListFromDisk();

    // QVZRComponentEditorWindowDelegate
    void windowSendEvent(QWidget *window, QEvent *event) override;
    bool windowShouldClose(QWidget *window) override;
    void windowWillClose(QWidget *window) override;

    // QVZRMatrixButtonCellDelegate: hovering the filter's choices.
    void matrixButtonCellDidMouseEnter(QVZRMatrixButtonCell *cell, QEvent *event) override;
    void matrixButtonCellDidMouseExit(QVZRMatrixButtonCell *cell, QEvent *event) override;

signals:
    void componentsListInstalled();
    // A bundle's pending update after file-system events has run.
    void componentUpdatedFromDisk(const QString &bundlePath);
    void selectionChanged();
    // The Resources tab's part of "Delete" and of leaving the tab.
    void removeSelectedResourcesRequested();
    void resourcesPreviewShouldHide();

private:
    void buildWindow();
    QWidget *buildSidebar();
    QWidget *buildDetailArea();
    void configureMenus();
    void installLoadedList(QList<QVZRComponentPointer> list);
    void changeToNoContentAvailableMode();
    void changeToContentAvailableMode();
    // A new size around the same centre.
    void resizeWindowKeepingCentre(const QSize &size);
    void setupViewsForFirstRun();
    void sidebarSelectionDidChange();
    void refreshFields();
    void rearrangeSidebar();
    void scheduleFilterUpdate();
    void startWatchingActionsFolder();
    void initializeResourcesView(QWidget *resourcesTab);
    QWidget *buildActionIconView();
    // After a change of a component: re-sort and re-filter, the recently
    // modified list, the save, and (for the user's own edits) the undo record.
    void componentDidChange(const QVZRComponentPointer &component, const QString &keyPath, const QString &designation,
                            const QVariant &oldValue, const QVariant &newValue, const QString &pathBefore, bool record);
    QVZREditableComponentLocalization *localizationOf(const QVZRComponentPointer &component,
                                                      const QString &designation) const;
    void updateLocalizationMenu();
    void updateLocalizableFields();
    bool applyValue(const QVZRComponentPointer &component, const QString &keyPath, const QVariant &value,
                    const QString &designation, QVError *error);
    QVariant currentValue(const QVZRComponentPointer &component, const QString &keyPath,
                          const QString &designation = QString()) const;
    void focusFieldForKeyPath(const QString &keyPath);
    bool componentMatchesCategory(const QVZREditableComponent &component) const;
    bool componentMatchesSearch(const QVZREditableComponent &component) const;
    void updateFilterButtonTitle();
    QWidget *buildFilterControl();
    void updateFilter(int tag);
    void showDetailsForFilterTag(int tag);
    void hideFilterDetailsPopover();
    // The General tab's field for a key path, and the completions of its text.
    QLineEdit *createFieldForKeyPath(const QString &keyPath);
    void commitFilterPrefix();
    void updateToggleButton();
    void commitField(QLineEdit *field);
    QWidget *buildScriptsTab();
    // Shows the selected action in the Scripts tab.
    void refreshScriptsTab();
    // The additional scripts list shows the action's list again, and the
    // script views are laid out for it.
    void reloadAdditionalScriptsView();
    // The values of the Scripts tab's own key paths (the switches of the
    // suggestions and action-URL scripts, a script's options).
    static std::optional<QVariant> scriptsTabValue(const QVZREditableComponent *component, const QString &keyPath);
    static bool applyScriptsTabValue(QVZREditableAction *action, const QString &keyPath, const QVariant &value);

    // The script settings a "…ScriptInfo.scriptName" key path names.
    static QVZREditableActionScriptInfo *scriptInfoOfKeyPath(const QVZREditableAction *action, const QString &keyPath);
    // After a script's file name changed: the additional scripts keep a
    // replaced script with content of its own and leave out the new name.
    static void keepAdditionalScriptsRight(QVZREditableAction *action, const QString &keyPath, const QVariant &oldValue,
                                           const QVariant &newValue);
    // Tabs, popovers, validation and the localizations sheet.
    friend class QVZRWindowControllerEventFilter;
    void setupTabsPopoversAndMenus();
    QWidget *buildDetailAreaWithBars(QWidget *tabView);
    void configureValidatedMenus();
    bool handleWindowEvent(QObject *watched, QEvent *event);
    bool presentErrorAtEditedField(const QVError &error);
    void closeErrorPopover();
    void fieldDidEndEditing(QLineEdit *field);
    void endEditing();
    void updateIdentifierWarning();
    bool validateBundleIdentifierIsUnique(const QVZRComponentPointer &component, const QString &identifier,
                                          QVError *error) const;
    QVZRComponentPointer clickedComponentForMenuItem(const QAction *item) const;
    bool menuBelongsToWindow(const QMenu *menu) const;
    void validateMenu(QMenu *menu, bool everyItem);
    void recomputeLocalizationChanges();
    void endManageLocalizationsSheet(int returnCode);

    static QStringList s_supportedLanguages;
    static bool s_supportedLanguagesBuilt;
    QPointer<QVZRComponentEditorWindow> m_window;
    QStackedWidget *m_contentStack = nullptr;
    QWidget *m_loadingView = nullptr;
    QWidget *m_noContentView = nullptr;
    QWidget *m_contentView = nullptr;
    QProgressBar *m_progress = nullptr;
    QLabel *m_loadingDetails = nullptr;
    QTreeView *m_sidebar = nullptr;
    QVZRComponentListModel *m_model = nullptr;
    QLineEdit *m_searchField = nullptr;
    QMenu *m_searchMenu = nullptr;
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
    QToolButton *m_toggleButton = nullptr;
    QToolButton *m_addButton = nullptr;
    QTabWidget *m_tabView = nullptr;
    QComboBox *m_localizationMenu = nullptr;
    QString m_localization;
    // The Scripts tab's views and state.
    class ScriptsTabViews;
    ScriptsTabViews *m_scripts = nullptr;
    QHash<QString, QLineEdit *> m_fields;
    QUndoStack *m_undoStack = nullptr;

    QList<QVZRComponentPointer> m_componentsList;
    QList<QVZRComponentPointer> m_filteredList;
    QVZRComponentPointer m_selectedComponent;
    QVZRLRUComponentList m_lruList;
    QList<double> m_reportedProgress;
    QString m_pathToSelectAfterLoading;
    QString m_searchString;
    int m_filterCategory = FilterAll;
    int m_searchCategory = SearchAll;
    bool m_showsNonEditable = false;
    bool m_loaded = false;
    bool m_contentAvailable = false;
    bool m_settingUpSelection = false;
    bool m_filterUpdateScheduled = false;
    std::optional<QSize> m_rememberedSize;
    // Changes in the user's Actions folder, from the end of the first loading.
    std::shared_ptr<QVFileSystemEventStream> m_eventStream;
    QSet<QString> m_changedBundles;

    // Tabs, popovers, validation and the localizations sheet.
    QWidget *m_bottomBar = nullptr;
    QWidget *m_generalBottomView = nullptr;
    QWidget *m_resourcesBottomView = nullptr;
    QMenu *m_viewMenu = nullptr;
    QMenu *m_actionMenu = nullptr;
    QVZRFieldPopover *m_errorPopover = nullptr;
    QVZRFieldPopover *m_infoPopover = nullptr;
    QAction *m_identifierWarning = nullptr;
    // The error cache: the value the refused field had and the field.
    QString m_errorCacheValue;
    QPointer<QLineEdit> m_errorCacheField;
    // The field whose typed value is being stored.
    QPointer<QLineEdit> m_fieldBeingCommitted;
    bool m_errorPresentedDuringCommit = false;
    int m_shownTabIndex = 0;
    QString m_clickedComponentPath;
    QPointer<QDialog> m_localizationsSheet;
    QListWidget *m_localizationsListView = nullptr;
    QLabel *m_localizationsWarning = nullptr;
    QVZRComponentPointer m_localizationsSheetComponent;
    QList<LocalizationEntry> m_manageLocalizationsList;
    QStringList m_localizationsToAdd;
    QStringList m_localizationsToRemove;
    // The Resources tab, drops and pending bundle updates (defined beside
    // their code); a child of the controller.
    class ResourcesSupport;
    ResourcesSupport *m_resources = nullptr;
    // One single-shot timer per bundle path with an update pending.
    QHash<QString, QTimer *> m_pendingBundleUpdates;
};

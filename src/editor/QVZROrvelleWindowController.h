// Orvelle's one editor window and what it shows: the sidebar list of the
// actions that ship with Zinnor (shown, never changed) and the user's own,
// loaded on a pool thread; its filter category, search and non-editable
// toggle; the switch between the loading, no-content and content views; the
// General tab's fields, each saved to the bundle as soon as it is committed
// and recorded in the window's undo stack; and the window state saved in the
// defaults and restored at the next start. The Scripts and Resources tabs,
// the checks of typed values, the filter control, the localizations sheet
// and the commands on whole bundles are parts it owns and wires to the
// window. Created once by the application delegate. Main thread only, except
// the loading walk.
#pragma once

#include "QVError.h"
#include "QVZRComponentEditorWindow.h"
#include "QVZRLRUComponentList.h"

#include <QDialog>
#include <QLineEdit>
#include <QObject>
#include <QPointer>
#include <QSize>
#include <QVariantMap>
#include <functional>
#include <memory>
#include <optional>

class QAction;
class QComboBox;
class QLabel;
class QMenu;
class QProgressBar;
class QStackedWidget;
class QTabWidget;
class QTimer;
class QToolButton;
class QTreeView;
class QUndoStack;
class QVFileSystemEvent;
class QVFileSystemEventStream;
class QVZRComponentListModel;
class QVZREditableAction;
class QVZREditableActionScriptInfo;
class QVZREditableComponent;
class QVZREditableComponentLocalization;
class QVZROrvelleBundleCommands;
class QVZROrvelleComponentValidator;
class QVZROrvelleFilter;
class QVZROrvelleLocalizationsSheet;
class QVZROrvelleResourcesTab;
class QVZROrvelleScriptsTab;

using QVZRComponentPointer = std::shared_ptr<QVZREditableComponent>;

class QVZROrvelleWindowController : public QObject, public QVZRComponentEditorWindowDelegate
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
    // Stores the prefix typed in the filter's "My Actions" details.
    void commitFilterPrefix();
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

    // The tab shown (the session keeps it).
    int selectedTabIndex() const;
    void selectTabAtIndex(int index);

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

    // The owned parts of the window.
    QVZROrvelleBundleCommands &bundleCommands() const { return *m_bundleCommands; }
    QVZROrvelleComponentValidator &validator() const { return *m_validator; }
    QVZROrvelleFilter &filter() const { return *m_filter; }
    QVZROrvelleLocalizationsSheet &localizationsSheet() const { return *m_localizations; }
    QVZROrvelleResourcesTab &resourcesTab() const { return *m_resourcesTab; }
    QVZROrvelleScriptsTab &scriptsTab() const { return *m_scriptsTab; }

    // The window's fields (tests drive them).
    QTreeView *sidebar() const { return m_sidebar; }
    QLineEdit *fieldForKeyPath(const QString &keyPath) const;
    QLineEdit *searchField() const { return m_searchField; }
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

    // Tabs and the menu commands' validation. The command a menu item sends ("switchTab:", "delete:", …) and, for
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
    // The General tab's field for a key path, and the completions of its text.
    QLineEdit *createFieldForKeyPath(const QString &keyPath);
    void updateToggleButton();
    void commitField(QLineEdit *field);

    // The script settings a "…ScriptInfo.scriptName" key path names.
    static QVZREditableActionScriptInfo *scriptInfoOfKeyPath(const QVZREditableAction *action, const QString &keyPath);
    // After a script's file name changed: the additional scripts keep a
    // replaced script with content of its own and leave out the new name.
    static void keepAdditionalScriptsRight(QVZREditableAction *action, const QString &keyPath, const QVariant &oldValue,
                                           const QVariant &newValue);
    // The owned parts work on the controller's state.
    friend class QVZROrvelleBundleCommands;
    friend class QVZROrvelleComponentValidator;
    friend class QVZROrvelleFilter;
    friend class QVZROrvelleLocalizationsSheet;
    friend class QVZROrvelleResourcesTab;
    friend class QVZROrvelleScriptsTab;
    friend class QVZRWindowControllerEventFilter;
    void setupTabsPopoversAndMenus();
    QWidget *buildDetailAreaWithBars(QWidget *tabView);
    void configureValidatedMenus();
    bool handleWindowEvent(QObject *watched, QEvent *event);
    void endEditing();
    QVZRComponentPointer clickedComponentForMenuItem(const QAction *item) const;
    bool menuBelongsToWindow(const QMenu *menu) const;
    void validateMenu(QMenu *menu, bool everyItem);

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
    std::unique_ptr<QVZROrvelleBundleCommands> m_bundleCommands;
    std::unique_ptr<QVZROrvelleFilter> m_filter;
    std::unique_ptr<QVZROrvelleComponentValidator> m_validator;
    std::unique_ptr<QVZROrvelleLocalizationsSheet> m_localizations;
    std::unique_ptr<QVZROrvelleResourcesTab> m_resourcesTab;
    std::unique_ptr<QVZROrvelleScriptsTab> m_scriptsTab;
    QMenu *m_searchMenu = nullptr;
    QToolButton *m_toggleButton = nullptr;
    QToolButton *m_addButton = nullptr;
    QTabWidget *m_tabView = nullptr;
    QComboBox *m_localizationMenu = nullptr;
    QString m_localization;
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
    std::optional<QSize> m_rememberedSize;
    // Changes in the user's Actions folder, from the end of the first loading.
    std::shared_ptr<QVFileSystemEventStream> m_eventStream;

    // Tabs, the bottom bar and the menus.
    QWidget *m_bottomBar = nullptr;
    QWidget *m_generalBottomView = nullptr;
    QWidget *m_resourcesBottomView = nullptr;
    QMenu *m_viewMenu = nullptr;
    QMenu *m_actionMenu = nullptr;
    // The field whose typed value is being stored.
    QPointer<QLineEdit> m_fieldBeingCommitted;
    int m_shownTabIndex = 0;
    QString m_clickedComponentPath;
    // One single-shot timer per bundle path with an update pending.
    QHash<QString, QTimer *> m_pendingBundleUpdates;
};

// Orvelle's one editor window: the sidebar list of the actions that ship
// with Zinnor (shown, never changed) and the user's own, loaded on a pool
// thread; the selection; and the window session, saved in the defaults and
// restored at the next start. Everything else is a part it owns and wires
// to the window: the central views, the filter, the tabs, the edits and
// their undo, the menus and their checks, the checks of typed values, the
// localizations sheet, the commands on whole bundles and the actions on
// disk. Created once by the application delegate. Main thread only, except
// the loading walk.
#pragma once

#include "QVError.h"
#include "QVZRComponentEditorWindow.h"
#include "QVZRLRUComponentList.h"

#include <QObject>
#include <QPointer>
#include <QVariantMap>
#include <memory>
#include <optional>

class QToolButton;
class QTreeView;

namespace zinnor {

class QVZRComponentListModel;
class QVZREditableComponent;
class QVZROrvelleActionsFolder;
class QVZROrvelleBundleCommands;
class QVZROrvelleComponentValidator;
class QVZROrvelleContentViews;
class QVZROrvelleEditing;
class QVZROrvelleFilter;
class QVZROrvelleGeneralTab;
class QVZROrvelleLocalizationsSheet;
class QVZROrvelleMenus;
class QVZROrvelleResourcesTab;
class QVZROrvelleScriptsTab;
class QVZROrvelleTabs;

using QVZRComponentPointer = std::shared_ptr<QVZREditableComponent>;

class QVZROrvelleWindowController : public QObject, public QVZRComponentEditorWindowDelegate
{
    Q_OBJECT
public:
    enum TabIndex : int { GeneralTab = 0, ScriptsTab = 1, ResourcesTab = 2 };
    enum ScriptSection : int { DefaultScriptSection = 0, SuggestionsScriptSection = 1, ActionURLScriptSection = 2 };

    // Builds the window and starts loading.
    explicit QVZROrvelleWindowController(QObject *parent = nullptr);
    ~QVZROrvelleWindowController() override;

    QVZRComponentEditorWindow *window() const { return m_window; }
    void showWindow();

    // State.
    bool isLoaded() const { return m_loaded; }
    bool isContentAvailable() const { return m_contentAvailable; }
    const QList<QVZRComponentPointer> &componentsList() const { return m_componentsList; }
    // The sidebar's rows, in display order.
    QList<QVZRComponentPointer> displayedComponents() const;
    QVZRComponentPointer selectedComponent() const { return m_selectedComponent; }
    QVZRLRUComponentList &recentlyModifiedList() { return m_lruList; }

    // The list; the sidebar shows what the filter lets through.
    void updateFilteredComponentsList(bool avoidEmptySelection = false);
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

    void saveLRUComponentsList();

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
    QVZROrvelleActionsFolder &actionsFolder() const { return *m_actionsFolder; }
    QVZROrvelleBundleCommands &bundleCommands() const { return *m_bundleCommands; }
    QVZROrvelleComponentValidator &validator() const { return *m_validator; }
    QVZROrvelleContentViews &views() const { return *m_views; }
    QVZROrvelleEditing &editing() const { return *m_editing; }
    QVZROrvelleFilter &filter() const { return *m_filter; }
    QVZROrvelleGeneralTab &generalTab() const { return *m_generalTab; }
    QVZROrvelleLocalizationsSheet &localizationsSheet() const { return *m_localizations; }
    QVZROrvelleMenus &menus() const { return *m_menus; }
    QVZROrvelleResourcesTab &resourcesTab() const { return *m_resourcesTab; }
    QVZROrvelleScriptsTab &scriptsTab() const { return *m_scriptsTab; }
    QVZROrvelleTabs &tabs() const { return *m_tabs; }

    // The window's fields (tests drive them).
    QTreeView *sidebar() const { return m_sidebar; }
    // Ends a rename in the sidebar, keeping the typed name (the application
    // was left while it was open).
    void commitSidebarEditing();
    // Ends the edit of a cell in any of the window's lists and tables (the
    // sidebar's rename included), keeping what was typed: the application
    // is being left while the window's focus is in that cell.
    void commitCellEditing();

    // "Find": the focus goes to the sidebar's search field.
    void findAction();
    // "Delete": removes the selected resources while their table has the focus.
    void deleteCommand();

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
    void installLoadedList(QList<QVZRComponentPointer> list);
    void changeToNoContentAvailableMode();
    void changeToContentAvailableMode();
    void setupViewsForFirstRun();
    void sidebarSelectionDidChange();
    void rearrangeSidebar();
    void scheduleFilterUpdate();
    // The owned parts work on the controller's state.
    friend class QVZROrvelleActionsFolder;
    friend class QVZROrvelleBundleCommands;
    friend class QVZROrvelleComponentValidator;
    friend class QVZROrvelleContentViews;
    friend class QVZROrvelleEditing;
    friend class QVZROrvelleFilter;
    friend class QVZROrvelleGeneralTab;
    friend class QVZROrvelleLocalizationsSheet;
    friend class QVZROrvelleMenus;
    friend class QVZROrvelleResourcesTab;
    friend class QVZROrvelleScriptsTab;
    friend class QVZROrvelleTabs;
    friend class QVZRWindowControllerEventFilter;
    void setupTabsPopoversAndMenus();
    bool handleWindowEvent(QObject *watched, QEvent *event);
    void endEditing();

    QPointer<QVZRComponentEditorWindow> m_window;
    QTreeView *m_sidebar = nullptr;
    QVZRComponentListModel *m_model = nullptr;
    // The editing part first: the others' undo and edits go through it.
    std::unique_ptr<QVZROrvelleEditing> m_editing;
    std::unique_ptr<QVZROrvelleActionsFolder> m_actionsFolder;
    std::unique_ptr<QVZROrvelleBundleCommands> m_bundleCommands;
    std::unique_ptr<QVZROrvelleFilter> m_filter;
    std::unique_ptr<QVZROrvelleComponentValidator> m_validator;
    std::unique_ptr<QVZROrvelleGeneralTab> m_generalTab;
    std::unique_ptr<QVZROrvelleMenus> m_menus;
    std::unique_ptr<QVZROrvelleLocalizationsSheet> m_localizations;
    std::unique_ptr<QVZROrvelleResourcesTab> m_resourcesTab;
    std::unique_ptr<QVZROrvelleScriptsTab> m_scriptsTab;
    std::unique_ptr<QVZROrvelleTabs> m_tabs;
    std::unique_ptr<QVZROrvelleContentViews> m_views;
    QToolButton *m_addButton = nullptr;

    QList<QVZRComponentPointer> m_componentsList;
    QList<QVZRComponentPointer> m_filteredList;
    QVZRComponentPointer m_selectedComponent;
    QVZRLRUComponentList m_lruList;
    QString m_pathToSelectAfterLoading;
    bool m_loaded = false;
    bool m_contentAvailable = false;
    bool m_settingUpSelection = false;
};

} // namespace zinnor

// The index window: the running index configuration shown and edited. A
// sidebar lists every indexing rule under its group; for the selected rule
// tab "index" shows its items (QVZRIndexInspector) and tab "options" its
// inspector (QVZRIndexingRuleInspector). A bottom bar adds rules (the rule
// factory's menu), updates or stops the index of the selected rules and
// tells when a rule was last indexed; a box in place of the item table says
// why an enabled rule is invalid.
//
// Every edit goes through the configuration: its undo manager is the
// window's (Undo and Redo), and it saves itself after each change while
// "AutosaveConfigurationChanges" is on, else the window's Save and Revert
// do. The index window manager (QVZRIndexWindowManager) makes the
// controllers, keeps the open ones and forgets one when its window closes
// (windowWillClose()). The rule factory reaches the window through the
// QVZRConfigurationWindowController interface. Main thread only.
#pragma once

#include "QVSplitView.h"
#include "QVZRConfigurationWindowController.h"
#include "QVZRModelObject.h"
#include "QVZRSegmentedControl.h"

#include <QHash>
#include <QList>
#include <QMainWindow>
#include <QObject>
#include <QPointer>
#include <QVariantMap>
#include <memory>

class QLabel;
class QLineEdit;
class QProgressBar;

class QMenu;
class QStackedWidget;
class QToolButton;
class QTreeWidget;
class QTreeWidgetItem;

namespace zinnor {

class QVDynamicAutoresizingButton;
class QVMenuButton;
class QVZRIndexInspector;
class QVZRIndexingRule;
class QVZRIndexingRuleInspector;
class QVZRItem;
class QVZRRuleFactory;
class QVZRTypeCollection;
class QVZRTypeCollectionInspector;
struct QVZRModelObjectsChange;

class QVZRIndexWindowController : public QObject,
                                  public QVZRConfigurationWindowController,
                                  public std::enable_shared_from_this<QVZRIndexWindowController>,
                                  public QVZRSegmentedControlDelegate,
                                  public QVSplitViewDelegate,
                                  public QVZRModelObjectObserver
{
    Q_OBJECT
public:
    // The sidebar's narrowest and the inspector area's narrowest widths, and
    // how close to the snap position a divider snaps to it (points).
    static constexpr int MinimumSidebarWidth = 200;
    static constexpr int MinimumInspectorWidth = 550;
    static constexpr int SnapDistance = 26;

    static std::shared_ptr<QVZRIndexWindowController> create(const std::shared_ptr<QVZRConfiguration> &configuration);
    ~QVZRIndexWindowController() override;

    // QVZRConfigurationWindowController.
    std::shared_ptr<QVZRConfiguration> configuration() const override { return m_configuration; }
    // Brings the window (made on first use) to the front.
    void showWindow() override;
    // A window-modal file dialog on the window.
    void choosePath(const ChoosePathOptions &options, std::function<void(const QString &path)> completion) override;

    // The window, made and set up on first use.
    QMainWindow *window();
    bool isWindowLoaded() const { return m_window; }
    QVZRRuleFactory &ruleFactory() const { return *m_ruleFactory; }
    QVZRIndexInspector *indexInspector() const { return m_indexInspector; }
    QVZRTypeCollectionInspector *typeCollectionInspector() const { return m_typeCollectionInspector; }
    QAction *saveAction() const { return m_saveAction; }
    QAction *revertAction() const { return m_revertAction; }

    // The selected rules in sidebar order (empty: none).
    QList<std::shared_ptr<QVZRIndexingRule>> selectedRules() const;
    // The rules in sidebar order.
    const QList<std::shared_ptr<QVZRIndexingRule>> &displayedRules() const { return m_displayedRules; }
    std::shared_ptr<QVZRIndexingRule> selectedRule() const { return m_selectedRule; }
    QVZRIndexingRuleInspector *selectedRuleInspector() const { return m_selectedRuleInspector; }
    // The inspector of the rule's kind for this window (made on first use).
    QVZRIndexingRuleInspector *ruleInspectorForRule(const std::shared_ptr<QVZRIndexingRule> &rule);

    // Selects the rules (a remembered row as (group, child) when none is
    // among the displayed rules).
    void setSelectedRules(const QList<std::shared_ptr<QVZRIndexingRule>> &rules);

    QString searchString() const;
    // Also shows tab "index".
    void setSearchString(const QString &string);
    // "index" or "options".
    void showTabWithIdentifier(const QString &identifier);
    bool isIndexTabSelected() const;
    QString selectedTabIdentifier() const;

    void runInspectorForTypeCollection(const std::shared_ptr<QVZRTypeCollection> &collection);
    void revertToSaved();
    void restoreFactoryConfiguration();
    // One folder rule per acceptable path; whether one was made.
    bool addToConfiguration(const QStringList &paths);
    void revealIndexOfRule(const std::shared_ptr<QVZRIndexingRule> &rule);
    void revealItem(const std::shared_ptr<QVZRItem> &item);

    void updateRuleInvalidView();
    void updateRightBottomBar();
    void updateSummaryText();
    bool isRuleInvalidViewVisible() const;

    // What the window shows, for the manager and the tests.
    QTreeWidget *sidebar() const { return m_sidebar; }
    QVZRSegmentedControl *tabs() const { return m_tabs; }
    QVSplitView *splitView() const { return m_splitView; }
    QVMenuButton *addRuleButton() const { return m_addRuleButton; }
    QMenu *addRuleMenu() const { return m_addRuleMenu; }
    QToolButton *bottomBarButton() const { return m_bottomBarButton; }
    QLabel *summaryTextField() const { return m_summary; }
    QToolButton *ruleHelpButton() const { return m_ruleHelpButton; }
    QProgressBar *indexingProgressIndicator() const { return m_progressIndicator; }
    bool indexingIsInProgress() const { return m_indexingIsInProgress; }
    QLineEdit *searchField() const { return m_searchField; }
    QWidget *ruleInvalidView() const { return m_ruleInvalidView; }
    qreal splitViewSnapPosition() const { return m_splitViewSnapPosition; }
    QString windowTitleLine() const;
    void updateSplitViewSnapPosition();

    // QVSplitViewDelegate.
    qreal constrainMinCoordinate(QVSplitView *view, qreal proposed, int index) override;
    qreal constrainMaxCoordinate(QVSplitView *view, qreal proposed, int index) override;
    qreal constrainSplitPosition(QVSplitView *view, qreal proposed, int index) override;
    // QVZRSegmentedControlDelegate: Super or Control with a digit picks a tab.
    bool segmentedControlPerformKeyEquivalent(QVZRSegmentedControl *control, QKeyEvent *event) override;

    // The rules a command acts on: the right-clicked row's rule when that
    // row is outside the selection (none for a group row), else the
    // selected rules.
    QList<std::shared_ptr<QVZRIndexingRule>> selectedOrClickedRules() const;
    // The sidebar's menu for the rules to act on (empty without any); the
    // caller owns it.
    QMenu *actionMenuForSelectedRules();
    // The row of a context-menu click (null: none).
    void setClickedSidebarItem(QTreeWidgetItem *item) { m_clickedItem = item; }
    // Whether a command of the window may run now.
    Q_INVOKABLE bool validateUserInterfaceItem(QObject *item) const;
    bool validateAction(const QByteArray &action) const;

    // QVZRModelObjectObserver: "valid" of the displayed rules.
    void observeValueForKey(QVZRModelObject &object, const QString &key, const QVariant &oldValue,
                            const QVariant &newValue) override;

    // Whether the window may close now: asks first about unsaved changes
    // (a sheet; the answer closes the window or not later).
    bool windowShouldClose();

public slots:
    // Commands of the window (menus, buttons, keys).
    void switchTab(int segment);
    void updateIndexForSelectedRules();
    void updateIndexForAllRules();
    void saveDocument();
    void revertDocumentToSaved();
    void undo();
    void redo();
    void attemptInvalidRuleRecovery();
    void searchIndex();
    void focusOnRuleTable();
    void deleteRules();
    void toggleSelectedCheckboxes();
    void rightArrowNavigation();
    void restoreFactoryConfigurationAfterAsking();
    void renameRule();
    void revertToOriginalName();
    void enableSelectedRules();
    void disableSelectedRules();
    void updateSelectedRules();
    // The online help of the window, and of the one selected rule (the
    // system beep with no or several rules selected).
    void help();
    void showRuleHelp();
    // Asks the manager for a second window (newWindowRequested()).
    void newWindow();

signals:
    // The window closed; the manager forgets the controller.
    void windowWillClose();
    // The user asked for a new index window.
    void newWindowRequested();

protected:
    explicit QVZRIndexWindowController(const std::shared_ptr<QVZRConfiguration> &configuration);
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void windowDidLoad();
    void buildAddRuleMenu(QMenu *menu, const QList<struct QVZRRuleFactoryMenuItem> &items);
    void updateDisplayedRulesAndSelect(const QList<std::shared_ptr<QVZRIndexingRule>> &rules);
    void setSelectedRules(const QList<std::shared_ptr<QVZRIndexingRule>> &rules, QList<int> rememberedPath);
    QList<int> currentSelectionPath() const;
    void outlineViewSelectionDidChange();
    void updateRuleSelectionSummary();
    void updateIndexingProgressIndication();
    void updateWindowTitle();
    void updateDeferredRule();
    void indexingRulesDidChange(const QVZRModelObjectsChange &change);
    void updateEntireUserInterface();
    void setIndexTabView(QWidget *view);
    void addItems();
    void stopIndexing();
    void windowClosing();
    void setRulesEnabled(const QList<std::shared_ptr<QVZRIndexingRule>> &rules, bool enabled);
    void updateDocumentEdited();
    void setDisplayedRules(const QList<std::shared_ptr<QVZRIndexingRule>> &rules);
    void askThen(const QString &message, const QString &information, const QString &confirm, bool critical,
                 std::function<void()> confirmed);

    std::shared_ptr<QVZRConfiguration> m_configuration;
    std::unique_ptr<QVZRRuleFactory> m_ruleFactory;
    QHash<QString, QVZRIndexingRuleInspector *> m_ruleInspectors;
    QList<std::shared_ptr<QVZRIndexingRule>> m_displayedRules;
    std::shared_ptr<QVZRIndexingRule> m_selectedRule;
    QVZRIndexingRuleInspector *m_selectedRuleInspector = nullptr;
    QList<std::shared_ptr<QVZRIndexingRule>> m_lastSelection;
    bool m_indexingIsInProgress = false;
    bool m_ignoreSelectionNotification = false;
    bool m_showLastIndexingDate = false;
    bool m_closeConfirmed = false;
    qreal m_splitViewSnapPosition = 0;

    QPointer<QMainWindow> m_window;
    // The same window as a plain object: while it is being destroyed it is no
    // main window any more, and its children's last events still pass the filter.
    QPointer<QObject> m_windowObject;
    QVZRIndexInspector *m_indexInspector = nullptr;
    QVZRTypeCollectionInspector *m_typeCollectionInspector = nullptr;
    QTreeWidget *m_sidebar = nullptr;
    QVSplitView *m_splitView = nullptr;
    QVZRSegmentedControl *m_tabs = nullptr;
    QLineEdit *m_searchField = nullptr;
    QStackedWidget *m_tabView = nullptr;
    QStackedWidget *m_indexTab = nullptr;
    QStackedWidget *m_optionsTab = nullptr;
    QWidget *m_multipleSelectionView = nullptr;
    QWidget *m_ruleOptionsView = nullptr;
    QWidget *m_ruleOptionsBox = nullptr;
    QWidget *m_ruleInvalidView = nullptr;
    QLabel *m_invalidRuleInfo = nullptr;
    QVDynamicAutoresizingButton *m_invalidRuleRecoveryButton = nullptr;
    QLabel *m_ruleTitle = nullptr;
    QToolButton *m_ruleHelpButton = nullptr;
    QProgressBar *m_progressIndicator = nullptr;
    QLabel *m_ruleIcon = nullptr;
    QVMenuButton *m_addRuleButton = nullptr;
    QMenu *m_addRuleMenu = nullptr;
    QToolButton *m_bottomBarButton = nullptr;
    QToolButton *m_infoButton = nullptr;
    QToolButton *m_exportButton = nullptr;
    QTreeWidgetItem *m_clickedItem = nullptr;
    QAction *m_saveAction = nullptr;
    QAction *m_revertAction = nullptr;
    QLabel *m_summary = nullptr;
};

} // namespace zinnor

// The editor window's Scripts tab: the three standard script sections
// (name, type, options; collapsed to their header or expanded, one animated
// change at a time), the additional scripts of the action's "Scripts" folder
// in 72-pixel rows, and the row that names a new script. A script retyped
// after the user changed it is kept as an additional script or moved to the
// Trash, as the user answers (and may have us remember). Owned by the editor
// window controller; main thread only.
#pragma once

#include <QObject>
#include <QPoint>
#include <QStringList>
#include <QVariant>
#include <optional>

class QAbstractButton;
class QComboBox;
class QLabel;
class QLineEdit;
class QMenu;
class QTableView;
class QToolButton;

namespace zinnor {

class QVZREditableAction;
class QVZREditableActionScriptInfo;
class QVZREditableComponent;
class QVZROrvelleWindowController;

class QVZROrvelleScriptsTab : public QObject
{
    Q_OBJECT
public:
    explicit QVZROrvelleScriptsTab(QVZROrvelleWindowController &controller);

    // Builds the tab; shows the selected action in it.
    QWidget *buildScriptsTab();
    void refreshScriptsTab();
    // The additional scripts list shows the action's list again, and the
    // script views are laid out for it.
    void reloadAdditionalScriptsView();
    // The values of the tab's own key paths (the switches of the suggestions
    // and action-URL scripts, a script's options).
    static std::optional<QVariant> scriptsTabValue(const QVZREditableComponent *component, const QString &keyPath);
    static bool applyScriptsTabValue(QVZREditableAction *action, const QString &keyPath, const QVariant &value);

    // The sections' state (the session keeps it).
    bool isScriptSectionExpanded(int section) const;
    void setScriptSectionExpanded(int section, bool expanded);

    // Fills the tab's views once the window is built.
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

private:
    // The tab's views and state, and their delegate answers; a child of
    // this object.
    class ScriptsTabViews;
    QVZROrvelleWindowController &m_controller;
    ScriptsTabViews *m_scripts = nullptr;
};

} // namespace zinnor

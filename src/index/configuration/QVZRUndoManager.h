// The configuration's undo manager: a stack of undo groups and a stack of redo
// groups. Registrations made during one turn of the event loop form one group,
// which opens with the first registration and closes when control returns to
// the event loop, so everything one user action changed is undone at once.
// Actions registered while undoing form the redo group, those registered while
// redoing the undo group, so undo and redo mirror each other through the same
// code.
//
// The configuration listens to its signals to count changes (a group closed:
// one change done; an undo: one undone; a redo: one redone); the index window
// uses it as its window's undo manager. Main thread only.
#pragma once

#include <QList>
#include <QObject>
#include <QString>
#include <functional>
#include <optional>

namespace zinnor {

class QVZRUndoManager : public QObject
{
    Q_OBJECT
public:
    explicit QVZRUndoManager(QObject *parent = nullptr);
    ~QVZRUndoManager() override;

    // Records an action that undoes a change just made. Outside undo and redo
    // it opens a group when none is open (closing at the end of this turn of
    // the event loop) and clears the redo stack.
    void registerUndo(std::function<void()> action);
    // Names the group being built, else the last undo group.
    void setActionName(const QString &actionName);

    // Groups by hand, nested; the outermost end closes the group.
    void beginUndoGrouping();
    void endUndoGrouping();
    int groupingLevel() const { return m_groupingLevel; }

    bool canUndo() const;
    bool canRedo() const { return !m_redoStack.isEmpty(); }
    QString undoActionName() const;
    QString redoActionName() const;
    bool isUndoing() const { return m_isUndoing; }
    bool isRedoing() const { return m_isRedoing; }

    // Undoes the last group (closing the group of this turn first).
    void undo();
    void redo();
    void removeAllActions();

signals:
    void didOpenUndoGroup();
    void willCloseUndoGroup();
    void didUndoChange();
    void didRedoChange();

private:
    struct Group
    {
        QList<std::function<void()>> actions;
        QString actionName;
    };

    void closeGroupOfThisTurn();
    // Runs a group's actions, last first, while building the mirror group.
    Group perform(Group group);

    QList<Group> m_undoStack;
    QList<Group> m_redoStack;
    std::optional<Group> m_openGroup;
    // The mirror group that undo or redo is building.
    std::optional<Group> m_mirrorGroup;
    int m_groupingLevel = 0;
    bool m_groupOpenedByEvent = false;
    bool m_closeScheduled = false;
    bool m_isUndoing = false;
    bool m_isRedoing = false;
};

} // namespace zinnor

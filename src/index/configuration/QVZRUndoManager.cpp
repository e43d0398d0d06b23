#include "QVZRUndoManager.h"

#include <QTimer>

namespace zinnor {

QVZRUndoManager::QVZRUndoManager(QObject *parent)
    : QObject(parent)
{ }

QVZRUndoManager::~QVZRUndoManager() = default;

void QVZRUndoManager::registerUndo(std::function<void()> action)
{
    if (m_isUndoing || m_isRedoing) {
        if (m_mirrorGroup)
            m_mirrorGroup->actions.append(std::move(action));
        return;
    }
    if (!m_openGroup) {
        beginUndoGrouping();
        m_groupOpenedByEvent = true;
        if (!m_closeScheduled) {
            m_closeScheduled = true;
            QTimer::singleShot(0, this, [this] {
                m_closeScheduled = false;
                closeGroupOfThisTurn();
            });
        }
    }
    m_openGroup->actions.append(std::move(action));
    m_redoStack.clear();
}

void QVZRUndoManager::setActionName(const QString &actionName)
{
    if (m_mirrorGroup)
        m_mirrorGroup->actionName = actionName;
    else if (m_openGroup)
        m_openGroup->actionName = actionName;
    else if (!m_undoStack.isEmpty())
        m_undoStack.last().actionName = actionName;
}

void QVZRUndoManager::beginUndoGrouping()
{
    if (m_groupingLevel++ == 0) {
        m_openGroup = Group();
        emit didOpenUndoGroup();
    }
}

void QVZRUndoManager::endUndoGrouping()
{
    if (m_groupingLevel == 0)
        return;
    if (--m_groupingLevel > 0)
        return;
    emit willCloseUndoGroup();
    Group group = std::move(*m_openGroup);
    m_openGroup.reset();
    m_groupOpenedByEvent = false;
    if (!group.actions.isEmpty())
        m_undoStack.append(std::move(group));
}

void QVZRUndoManager::closeGroupOfThisTurn()
{
    if (m_groupOpenedByEvent && m_groupingLevel == 1)
        endUndoGrouping();
}

bool QVZRUndoManager::canUndo() const
{
    return !m_undoStack.isEmpty() || (m_openGroup && !m_openGroup->actions.isEmpty());
}

QString QVZRUndoManager::undoActionName() const
{
    if (m_openGroup && !m_openGroup->actions.isEmpty())
        return m_openGroup->actionName;
    return m_undoStack.isEmpty() ? QString() : m_undoStack.last().actionName;
}

QString QVZRUndoManager::redoActionName() const
{
    return m_redoStack.isEmpty() ? QString() : m_redoStack.last().actionName;
}

QVZRUndoManager::Group QVZRUndoManager::perform(Group group)
{
    m_mirrorGroup = Group{{}, group.actionName};
    for (auto action = group.actions.crbegin(); action != group.actions.crend(); ++action)
        (*action)();
    Group mirror = std::move(*m_mirrorGroup);
    m_mirrorGroup.reset();
    return mirror;
}

void QVZRUndoManager::undo()
{
    closeGroupOfThisTurn();
    if (m_undoStack.isEmpty() || m_openGroup)
        return;
    Group group = m_undoStack.takeLast();
    m_isUndoing = true;
    Group redoGroup = perform(std::move(group));
    m_isUndoing = false;
    if (!redoGroup.actions.isEmpty())
        m_redoStack.append(std::move(redoGroup));
    emit didUndoChange();
}

void QVZRUndoManager::redo()
{
    closeGroupOfThisTurn();
    if (m_redoStack.isEmpty() || m_openGroup)
        return;
    Group group = m_redoStack.takeLast();
    m_isRedoing = true;
    Group undoGroup = perform(std::move(group));
    m_isRedoing = false;
    if (!undoGroup.actions.isEmpty())
        m_undoStack.append(std::move(undoGroup));
    emit didRedoChange();
}

void QVZRUndoManager::removeAllActions()
{
    m_undoStack.clear();
    m_redoStack.clear();
    m_openGroup.reset();
    m_groupingLevel = 0;
    m_groupOpenedByEvent = false;
}

} // namespace zinnor

#include "moc_QVZRUndoManager.cpp"

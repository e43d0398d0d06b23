/*
 * Rebuilds a menu item's shortcut from its present key and one user default.
 */
#include "QVQuitKeyEquivalent.h"

#include "QVUserDefaults.h"

#include <QAction>
#include <QKeySequence>

namespace zinnor {

void QVZRUpdateQuitKeyEquivalent(QAction *menuItem)
{
    if (!menuItem)
        return;
    const QKeySequence current = menuItem->shortcut();
    // Old modifiers are dropped, so repeated calls can go from Ctrl+Alt+Q back to Ctrl+Q.
    const Qt::Key key = current.isEmpty() ? Qt::Key_Q : current[0].key();
    Qt::KeyboardModifiers modifiers = Qt::ControlModifier;
    if (QVUserDefaults::standardUserDefaults().boolForKey(QStringLiteral("AlternativeQuitKeyEquivalent")))
        modifiers |= Qt::AltModifier;
    menuItem->setShortcut(QKeySequence(QKeyCombination(modifiers, key)));
}

} // namespace zinnor

/*
 * Finds items, actions and pages of Qt widgets by searching from first to last and stopping at the
 * first match. A failed search gives -1 or a null pointer, and the functions that select something
 * leave the current choice alone when nothing matches.
 */
#include "QVControlLookups.h"

#include <QAction>
#include <QComboBox>
#include <QFileDialog>
#include <QTabWidget>
#include <QToolBar>
#include <QUrl>

namespace zinnor {

QStringList QVSelectedPaths(const QFileDialog &dialog)
{
    QStringList paths;
    for (const QUrl &url : dialog.selectedUrls())
        if (url.isLocalFile() && !url.toLocalFile().isEmpty())
            paths.append(url.toLocalFile());
    return paths;
}

int QVIndexOfItemWithRepresentedObject(const QComboBox &popUp, const QVariant &object)
{
    for (int index = 0; index < popUp.count(); ++index) {
        const QVariant represented = popUp.itemData(index, Qt::UserRole);
        // An item without data gives an invalid QVariant, which counts as null, so a null object
        // finds the first such item.
        const bool bothNull = represented.isNull() && object.isNull();
        if (bothNull || (!represented.isNull() && represented == object))
            return index;
    }
    return -1;
}

void QVSelectItemWithRepresentedObject(QComboBox &popUp, const QVariant &object)
{
    const int index = QVIndexOfItemWithRepresentedObject(popUp, object);
    if (index >= 0)
        popUp.setCurrentIndex(index);
}

QAction *QVVisibleToolbarItemWithIdentifier(const QToolBar &toolbar, const QString &identifier)
{
    for (QAction *action : toolbar.actions())
        if (action->isVisible() && action->objectName() == identifier)
            return action;
    return nullptr;
}

QAction *QVToolbarItemWithIdentifier(const QToolBar &toolbar, const QString &identifier)
{
    for (QAction *action : toolbar.actions())
        if (action->objectName() == identifier)
            return action;
    return nullptr;
}

void QVTakeToolbarItemIdentifierFromSender(QTabWidget &tabs, const QObject *sender)
{
    // Pages that were never named have an empty object name, so an empty sender name would
    // otherwise select the first of them.
    if (!sender || sender->objectName().isEmpty())
        return;
    for (int index = 0; index < tabs.count(); ++index)
        if (tabs.widget(index)->objectName() == sender->objectName()) {
            tabs.setCurrentIndex(index);
            return;
        }
}

bool QVIsFirstTabSelected(const QTabWidget &tabs)
{
    return tabs.currentIndex() == 0;
}

bool QVIsLastTabSelected(const QTabWidget &tabs)
{
    // Without pages both sides are -1, so an empty tab widget counts as being on its last page.
    return tabs.currentIndex() == tabs.count() - 1;
}

} // namespace zinnor

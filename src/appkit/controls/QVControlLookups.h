// Small look-ups of the settings and index windows' controls: pop-up items
// by the object they stand for, toolbar items by identifier (the action's
// object name), tab pages chosen by a toolbar item, and the paths a file
// dialog chose. Main thread only.
#pragma once

#include <QStringList>
#include <QVariant>

class QAction;
class QComboBox;
class QFileDialog;
class QObject;
class QTabWidget;
class QToolBar;

namespace zinnor {

// The paths of the dialog's chosen files, in order; URLs that are no local
// files are left out.
QStringList QVSelectedPaths(const QFileDialog &dialog);

// An item matches when its data (Qt::UserRole) is the object given, both
// being null, or when it is not null and equal to it; searched from the top.
int QVIndexOfItemWithRepresentedObject(const QComboBox &popUp, const QVariant &object);
// Selects the first match; without one the selection stays.
void QVSelectItemWithRepresentedObject(QComboBox &popUp, const QVariant &object);

// The first action of the tool bar with that identifier, among the visible
// ones or among all.
QAction *QVVisibleToolbarItemWithIdentifier(const QToolBar &toolbar, const QString &identifier);
QAction *QVToolbarItemWithIdentifier(const QToolBar &toolbar, const QString &identifier);

// Selects the page whose widget is named like the sender (a toolbar item's
// identifier); a sender without a name changes nothing.
void QVTakeToolbarItemIdentifierFromSender(QTabWidget &tabs, const QObject *sender);
bool QVIsFirstTabSelected(const QTabWidget &tabs);
bool QVIsLastTabSelected(const QTabWidget &tabs);

} // namespace zinnor

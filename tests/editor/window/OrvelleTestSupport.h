// What the tests of Orvelle's windows share: a Zinnor resource tree of their
// own (its Info.plist, the editor's bundle, built-in actions and a fake
// zinnor program beside it), fresh editor defaults, a recorder of the alerts
// that answers them, and the editor window controller made and loaded.
#pragma once

#include "EditorTestSupport.h"
#include "QVModalAlert.h"

#include <QColor>
#include <QList>
#include <QString>
#include <QStringList>
#include <memory>

namespace zinnor {

class QVZROrvelleWindowController;

namespace OrvelleTest {

// Records every alert and answers with the next of the queued answers (or the
// first button when none is queued).
class AlertRecorder
{
public:
    AlertRecorder();
    ~AlertRecorder();
    QList<QVAlertRequest> requests;
    QList<int> answers;

private:
    QVAlertPresenter m_previous;
};

// "<home>/tree/share/zinnor" with Zinnor's Info.plist (withZinnor) or without
// one, the editor's resources linked in, an empty "Actions" folder, and
// "<home>/tree/bin/zinnor", a script that writes its arguments, one a line,
// to "<home>/tree/zinnor-arguments". Made the resource bundle.
QString makeResourceTree(bool withZinnor);
// The usual start of a test: the resource tree with Zinnor, an empty Actions
// folder (its path) and no stored defaults.
QString freshEditorHome();
// A minimal action bundle "<name>.zraction" in the folder, with the identifier.
QString writeAction(const QString &folder, const QString &name, const QString &identifier);
// An 8 by 8 PNG image of one colour at the path.
void writeImage(const QString &path, QColor colour = Qt::red);
QString builtInActionsFolder();
QString fakeZinnorArgumentsPath();
// Forgets Orvelle's stored defaults and the remembered locations.
void resetDefaults();
// A controller whose loading has finished.
std::unique_ptr<QVZROrvelleWindowController> loadedController();
// The names in the sidebar's order.
QStringList sidebarNames(const QVZROrvelleWindowController &controller);
QString selectedName(const QVZROrvelleWindowController &controller);

} // namespace OrvelleTest

} // namespace zinnor

// The editor window's detail area: the tab view over the General, Scripts
// and Resources tabs, and the bar under it with the controls of the tab
// shown. Owned by the editor window controller; main thread only.
#pragma once

#include <QObject>

class QTabWidget;

namespace zinnor {

class QVZROrvelleWindowController;

class QVZROrvelleTabs : public QObject
{
    Q_OBJECT
public:
    explicit QVZROrvelleTabs(QVZROrvelleWindowController &controller);

    // Builds the area: the tabs over the bar.
    QWidget *buildDetailArea();
    // Keeps the tab bar on the shown tab while a refused value is shown,
    // and the bar in step with the tab and the selection.
    void setUp();

    // The tab shown (the session keeps it).
    int selectedTabIndex() const;
    void selectTabAtIndex(int index);
    // Ends editing, then shows the tab unless a field's error is shown (the
    // tab bar then stays on the shown tab).
    void switchTab(int index);
    QTabWidget *tabView() const { return m_tabView; }
    QWidget *bottomBar() const { return m_bottomBar; }
    // The Resources tab's controls under its table (the tab fills it).
    QWidget *resourcesBottomView() const { return m_resourcesBottomView; }
    void updateBottomBarAndResizeTabViewToFitSpace();

private:
    QWidget *buildTabView();

    QVZROrvelleWindowController &m_controller;
    QTabWidget *m_tabView = nullptr;
    QWidget *m_bottomBar = nullptr;
    QWidget *m_resourcesBottomView = nullptr;
    int m_shownTabIndex = 0;
};

} // namespace zinnor

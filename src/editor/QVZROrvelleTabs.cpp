// The editor window's detail area: its tabs and the bar under them.
#include "QVZROrvelleTabs.h"

#include "QVZRComponentEditorWindow.h"
#include "QVZREditableComponent.h"
#include "QVZREditorViews.h"
#include "QVZROrvelleComponentValidator.h"
#include "QVZROrvelleGeneralTab.h"
#include "QVZROrvelleResourcesTab.h"
#include "QVZROrvelleScriptsTab.h"
#include "QVZROrvelleShorthands.h"
#include "QVZROrvelleWindowController.h"
#include "widgets/QVZRComponentEditorSegmentedCell.h"

#include <QAbstractItemView>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QTabWidget>
#include <QVBoxLayout>

namespace zinnor {

namespace {

using QVZROrvelleShorthands::L;

// The detail area's tabs, chosen in the flat segmented control.
class QVZRComponentEditorTabView : public QTabWidget
{
public:
    QVZRComponentEditorTabView()
    {
        // Qt wants a tab bar replaced before the first tab is added, so this belongs in the
        // constructor, ahead of the addTab calls in buildTabView.
        setTabBar(new QVZRComponentEditorSegmentedCell);
        setDocumentMode(true);
    }
};

} // namespace

QVZROrvelleTabs::QVZROrvelleTabs(QVZROrvelleWindowController &controller)
    : m_controller(controller)
{ }

void QVZROrvelleTabs::setUp()
{
    // Needs the tab view to exist, so buildDetailArea must have run. The index kept here is what
    // the handler below goes back to.
    m_shownTabIndex = m_tabView->currentIndex();
    connect(m_tabView, &QTabWidget::currentChanged, this, [this](int index) {
        // No way around a refused value: not even the tab widget's own keys.
        if (m_controller.validator().isErrorPopoverShown() && index != m_shownTabIndex) {
            // This emits currentChanged again, now with the shown index, so the nested call passes
            // the test and refreshes the bar. With tab 0 shown and a key moving to tab 2, the
            // handler sees 2, sets 0, and the nested call stores 0.
            m_tabView->setCurrentIndex(m_shownTabIndex);
            return;
        }
        m_shownTabIndex = index;
        updateBottomBarAndResizeTabViewToFitSpace();
    });
    connect(&m_controller, &QVZROrvelleWindowController::selectionChanged, this,
            &QVZROrvelleTabs::updateBottomBarAndResizeTabViewToFitSpace);
}

QWidget *QVZROrvelleTabs::buildDetailArea()
{
    QWidget *tabView = buildTabView();
    auto *detail = new QWidget;
    detail->setObjectName(QStringLiteral("detailView"));
    auto *layout = new QVBoxLayout(detail);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(tabView, 1);

    auto *bar = new QVGradientBackgroundView;
    bar->setObjectName(QStringLiteral("detailViewBottomBarBackgroundView"));
    bar->setGradient({{0.0, QColor(246, 246, 246)}, {1.0, QColor(236, 236, 236)}});
    bar->setGradientAngle(90);
    bar->setBorderColor(QColor(200, 200, 200));
    bar->setTopBorderWidth(1);
    auto *barLayout = new QHBoxLayout(bar);
    barLayout->setContentsMargins(6, 4, 6, 4);

    // buildTabView has already built the General page at this point. Both bottom views share one
    // bar layout, and updateBottomBarAndResizeTabViewToFitSpace shows at most one of them.
    QWidget *generalBottomView = m_controller.generalTab().buildBottomView();
    m_resourcesBottomView = new QWidget;
    m_resourcesBottomView->setObjectName(QStringLiteral("resourcesBottomView"));
    auto *resourcesLayout = new QHBoxLayout(m_resourcesBottomView);
    resourcesLayout->setContentsMargins(0, 0, 0, 0);

    barLayout->addWidget(generalBottomView, 1);
    barLayout->addWidget(m_resourcesBottomView, 1);
    // While this pointer is null the update of the bar returns at once, because the views it would
    // switch are not there yet.
    m_bottomBar = bar;
    layout->addWidget(bar);
    return detail;
}

QWidget *QVZROrvelleTabs::buildTabView()
{
    m_tabView = new QVZRComponentEditorTabView;
    m_tabView->addTab(m_controller.generalTab().buildGeneralTab(), L("General"));

    QWidget *scripts = m_controller.scriptsTab().buildScriptsTab();
    m_tabView->addTab(scripts, L("Scripts"));
    m_controller.resourcesTab().setScriptsDraggingView(scripts);
    auto *resources = new QWidget;
    m_controller.resourcesTab().initializeResourcesView(resources);
    m_tabView->addTab(resources, L("Resources"));
    // Connected after the tabs are added, so the change from no tab to the first one does not
    // reach the session.
    connect(m_tabView, &QTabWidget::currentChanged, this, [this] { m_controller.invalidateSessionState(); });
    return m_tabView;
}

int QVZROrvelleTabs::selectedTabIndex() const
{
    return m_tabView->currentIndex();
}

void QVZROrvelleTabs::selectTabAtIndex(int index)
{
    // An index out of range, such as 7 from a stored session, leaves the current tab as it is.
    if (index >= 0 && index < m_tabView->count())
        m_tabView->setCurrentIndex(index);
}

void QVZROrvelleTabs::switchTab(int index)
{
    // Comes before the check of the popover: leaving the field can hand over its value, and a
    // refusal must be known before the tab changes.
    m_controller.endEditing();
    if (m_controller.validator().isErrorPopoverShown()) {
        // The tab bar stays on the shown tab, the field keeps being edited.
        if (m_controller.validator().errorCacheTextField())
            m_controller.validator().errorCacheTextField()->setFocus(Qt::OtherFocusReason);
        return;
    }
    if (index >= 0 && index < m_tabView->count())
        m_tabView->setCurrentIndex(index);
    // Reads the index back from the widget, since an index out of range has changed nothing.
    if (m_tabView->currentIndex() != QVZROrvelleWindowController::ResourcesTab)
        emit m_controller.resourcesPreviewShouldHide();
    QAbstractItemView *resources = m_controller.resourcesTab().resourcesTableView();
    if (m_tabView->currentIndex() == QVZROrvelleWindowController::ResourcesTab && resources)
        resources->setFocus(Qt::OtherFocusReason);
    else if (QWidget *focus = m_controller.window()->focusWidget())
        focus->clearFocus();
    m_controller.invalidateSessionState();
    // Called directly as well, because choosing the tab already shown emits no currentChanged.
    updateBottomBarAndResizeTabViewToFitSpace();
}

void QVZROrvelleTabs::updateBottomBarAndResizeTabViewToFitSpace()
{
    if (!m_bottomBar)
        return;
    const int tab = m_tabView->currentIndex();
    const auto component = m_controller.selectedComponent();
    const bool editable = component && component->isEditable();
    const bool general = tab == QVZROrvelleWindowController::GeneralTab;
    // For a component that is not editable the Resources tab keeps its bar, but the bar is empty.
    const bool resources = tab == QVZROrvelleWindowController::ResourcesTab && editable;
    m_controller.generalTab().bottomView()->setVisible(general);
    m_resourcesBottomView->setVisible(resources);
    // Without the bar the tab view reaches the bottom of the detail area.
    m_bottomBar->setVisible(tab == QVZROrvelleWindowController::GeneralTab
                            || tab == QVZROrvelleWindowController::ResourcesTab);
}

} // namespace zinnor

#include "moc_QVZROrvelleTabs.cpp"

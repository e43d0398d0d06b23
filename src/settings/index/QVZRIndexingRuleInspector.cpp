/*
 * Picks the options inspector that fits a rule's kind and builds its view when first asked for.
 * makeInspectorForRule() chooses the class, view() has the virtual loadView() fill a new widget,
 * and the inspected rule is held by the properties object, not by the inspector itself.
 */
#include "QVZRIndexingRuleInspector.h"

#include "QVZRFolderContentsRule.h"
#include "QVZRFolderContentsRuleInspector.h"
#include "QVZRGenericRuleInspector.h"
#include "QVZRMutablePathRule.h"
#include "QVZRPathListRuleInspectors.h"
#include "QVZRRuleProperties.h"

#include <QVBoxLayout>

namespace zinnor {

QVZRIndexingRuleInspector::QVZRIndexingRuleInspector(QVZRIndexWindowController *controller)
    : m_controller(controller)
    , m_properties(new QVZRRuleProperties(this))
{ }

QVZRIndexingRuleInspector::~QVZRIndexingRuleInspector()
{
    // The view may already have gone with a parent widget; the QPointer is then null and the
    // delete does nothing.
    delete m_view;
}

std::unique_ptr<QVZRIndexingRuleInspector>
QVZRIndexingRuleInspector::makeInspectorForRule(const QVZRIndexingRule &rule, QVZRIndexWindowController *controller)
{
    // The first match wins: a rule with a UI configuration gets the generic inspector even if its
    // class is named below, and exact names come before the casts, which also match subclasses.
    if (!rule.inspectorUIConfiguration().isEmpty())
        return std::make_unique<QVZRGenericRuleInspector>(controller);
    if (rule.className() == QStringLiteral("QVZRApplicationsRule"))
        return std::make_unique<QVZRApplicationsRuleInspector>(controller);
    if (rule.className() == QStringLiteral("QVZRSnippetsRule"))
        return std::make_unique<QVZRSnippetsRuleInspector>(controller);
    if (dynamic_cast<const QVZRFolderContentsRule *>(&rule))
        return std::make_unique<QVZRFolderContentsRuleInspector>(controller);
    if (dynamic_cast<const QVZRMutablePathRule *>(&rule))
        return std::make_unique<QVZRMutablePathRuleInspector>(controller);
    return std::make_unique<QVZRIndexingRuleInspector>(controller);
}

QWidget *QVZRIndexingRuleInspector::view()
{
    if (!m_view) {
        m_view = new QWidget;
        m_view->setObjectName(QStringLiteral("ruleInspectorView"));
        // m_view is set by now, so an override may call view() without starting a second build.
        loadView(m_view);
    }
    return m_view;
}

std::shared_ptr<QVZRIndexingRule> QVZRIndexingRuleInspector::inspectedRule() const
{
    return m_properties->rule();
}

void QVZRIndexingRuleInspector::setInspectedRule(const std::shared_ptr<QVZRIndexingRule> &rule)
{
    m_properties->setRule(rule);
}

void QVZRIndexingRuleInspector::loadView(QWidget *view)
{
    auto *layout = new QVBoxLayout(view);
    layout->addStretch();
}

} // namespace zinnor

#include "moc_QVZRIndexingRuleInspector.cpp"

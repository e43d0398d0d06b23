// The inspectors of tab "options" of the index window: an object that owns a
// view and edits the one selected rule through it. Each window makes its own
// inspectors, one per rule kind (inspectorForRule), and hands the selected
// rule to the one that shows it. The base inspector shows an empty box: rule
// kinds without options of their own get it. Controls are bound to the rule
// through QVZRRuleProperties, so every edit goes through the configuration.
// Main thread only.
#pragma once

#include <QObject>
#include <QPointer>
#include <QWidget>
#include <memory>

namespace zinnor {

class QVZRIndexWindowController;
class QVZRIndexingRule;
class QVZRRuleProperties;

class QVZRIndexingRuleInspector : public QObject
{
    Q_OBJECT
public:
    explicit QVZRIndexingRuleInspector(QVZRIndexWindowController *controller);
    ~QVZRIndexingRuleInspector() override;

    // The inspector of the rule's kind for the window.
    static std::unique_ptr<QVZRIndexingRuleInspector> makeInspectorForRule(const QVZRIndexingRule &rule,
                                                                           QVZRIndexWindowController *controller);

    // Made on first use.
    QWidget *view();
    std::shared_ptr<QVZRIndexingRule> inspectedRule() const;
    virtual void setInspectedRule(const std::shared_ptr<QVZRIndexingRule> &rule);
    QVZRRuleProperties *properties() const { return m_properties; }
    QVZRIndexWindowController *windowController() const { return m_controller; }

protected:
    // Builds the controls into the view (nothing here).
    virtual void loadView(QWidget *view);

private:
    QVZRIndexWindowController *m_controller;
    QVZRRuleProperties *m_properties;
    QPointer<QWidget> m_view;
};

} // namespace zinnor

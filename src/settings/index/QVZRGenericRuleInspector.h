// The inspector of rule kinds that describe their options as data
// (QVZRIndexingRule::inspectorUIConfiguration()): for each section, top to
// bottom, a bold header ("Options" without one), a pop-up of tagged titles
// bound to a key of the rule, a one-line annotation bound to another key, and
// check boxes (in one or two columns) bound to keys of the rule. The view is
// built anew for every rule it inspects; each index window has one.
// Main thread only.
#pragma once

#include "QVZRIndexingRuleInspector.h"

#include <QList>

namespace zinnor {

class QVZRRuleKeyValue;

class QVZRGenericRuleInspector : public QVZRIndexingRuleInspector
{
    Q_OBJECT
public:
    using QVZRIndexingRuleInspector::QVZRIndexingRuleInspector;

    // Spacing of the layout, in points.
    static constexpr int FirstSectionSpacing = 12;
    static constexpr int SectionSpacing = 18;
    static constexpr int CheckboxRowHeight = 18;
    static constexpr int LeftMargin = 20;
    static constexpr int ColumnGap = 32;
    // The annotation's width is the view's less this.
    static constexpr int AnnotationInset = 44;

    void setInspectedRule(const std::shared_ptr<QVZRIndexingRule> &rule) override;
    // Where the last control ended, from the view's top.
    int layoutBottom() const { return m_layoutBottom; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void rebuild(const std::shared_ptr<QVZRIndexingRule> &rule);

    int m_layoutBottom = 0;
};

// One key of a rule as a bindable value; writing goes through the
// configuration. Notifies on every announced rule change.
class QVZRRuleKeyValue : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QVariant value READ value WRITE setValue NOTIFY changed)
public:
    QVZRRuleKeyValue(QVZRRuleProperties *properties, QString key, QObject *parent);
    QVariant value() const;
    void setValue(const QVariant &value);

signals:
    void changed();

private:
    QVZRRuleProperties *m_properties;
    QString m_key;
};

} // namespace zinnor

// Inspectors of the rules that keep a list of folders: the applications rule
// (everywhere or only in the listed places, and its switches) and the
// snippets rule (further folders of snippet files). Main thread only.
#pragma once

#include "QVZRIndexingRuleInspector.h"

namespace zinnor {

class QVZRPathArrayController;

class QVZRApplicationsRuleInspector : public QVZRIndexingRuleInspector
{
    Q_OBJECT
public:
    using QVZRIndexingRuleInspector::QVZRIndexingRuleInspector;
    QVZRPathArrayController *pathArrayController() const { return m_paths; }

protected:
    void loadView(QWidget *view) override;

private:
    QVZRPathArrayController *m_paths = nullptr;
};

class QVZRSnippetsRuleInspector : public QVZRIndexingRuleInspector
{
    Q_OBJECT
public:
    using QVZRIndexingRuleInspector::QVZRIndexingRuleInspector;
    QVZRPathArrayController *pathArrayController() const { return m_paths; }

protected:
    void loadView(QWidget *view) override;

private:
    QVZRPathArrayController *m_paths = nullptr;
};

} // namespace zinnor

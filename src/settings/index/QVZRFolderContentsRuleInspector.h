// The inspectors of rules whose path the user chooses: a path well for the
// path (QVZRMutablePathRuleInspector) and, for folder rules, the depth, the
// package and link switches, the type collection pop-up and the skip and
// exclude lists with their summaries (QVZRFolderContentsRuleInspector).
// Main thread only.
#pragma once

#include "QVFileWell.h"
#include "QVZRIndexingRuleInspector.h"

class QCheckBox;
class QFormLayout;
class QLabel;
class QPushButton;

namespace zinnor {

class QVZRRepresentedObjectPopUp;

class QVZRMutablePathRuleInspector : public QVZRIndexingRuleInspector, public QVFileWellDelegate
{
    Q_OBJECT
public:
    using QVZRIndexingRuleInspector::QVZRIndexingRuleInspector;

    QVFileWell *fileWell() const { return m_fileWell; }

    // Folders when the rule accepts folders, files when it accepts files;
    // the prompt "Choose".
    bool fileWellWillRunOpenPanel(QVFileWell *well, QFileDialog *dialog) override;
    // A rule that takes both takes every path; otherwise the path must exist
    // and be of the kind the rule takes.
    bool fileWellShouldAcceptDraggedFile(QVFileWell *well, const QString &path) override;

protected:
    void loadView(QWidget *view) override;
    QFormLayout *form() const { return m_form; }

private:
    QVFileWell *m_fileWell = nullptr;
    QFormLayout *m_form = nullptr;
};

class QVZRFolderContentsRuleInspector : public QVZRMutablePathRuleInspector
{
    Q_OBJECT
public:
    explicit QVZRFolderContentsRuleInspector(QVZRIndexWindowController *controller);

    QVZRRepresentedObjectPopUp *depthPopUpButton() const { return m_depth; }
    QVZRRepresentedObjectPopUp *typeCollectionPopUpButton() const { return m_types; }
    QCheckBox *packagesCheckBox() const { return m_packages; }
    QCheckBox *excludeAliasesCheckBox() const { return m_excludeAliases; }
    QPushButton *skipButton() const { return m_skipButton; }
    QPushButton *excludeButton() const { return m_excludeButton; }

public slots:
    void runTypeCollectionInspector();
    void runSkipQualifierInspector();
    void runExcludeQualifierInspector();

protected:
    void loadView(QWidget *view) override;

private:
    void updateTypeCollectionPopUpButton();
    void runQualifierInspector(bool skip);

    QVZRRepresentedObjectPopUp *m_depth = nullptr;
    QVZRRepresentedObjectPopUp *m_types = nullptr;
    QCheckBox *m_packages = nullptr;
    QCheckBox *m_excludeAliases = nullptr;
    QPushButton *m_skipButton = nullptr;
    QPushButton *m_excludeButton = nullptr;
};

} // namespace zinnor

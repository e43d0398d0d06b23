// The rule of the user's snippet files: the support folder's "Snippets"
// folder and any further folders the user adds. The snippets scanner
// (QVZRSnippetsScanner) reads snippetsFolders(). The first rule made on a
// computer without a snippets folder installs the example snippets. The Add
// Snippet action and the main window add new snippet files at once
// (addSnippetsAtPaths), and after every rescan the main window asks which
// new item stands for the snippet that was selected, so that an edited or
// converted snippet stays selected. Its items are shown in the snippets list
// mode, which the snippets hot key recognises.
//
// Persisted property: "abbreviatedCustomSnippetsFolders" (strings, each
// abbreviated with "~").
#pragma once

#include "QVZRIndexStoredClassNames.h"
#include "QVZRIndexingRule.h"

namespace zinnor {

class QVZRSnippetItemBase;

class QVZRSnippetsRule : public QVZRIndexingRule
{
public:
    // Installs the example snippets once per process (see
    // installExampleSnippets()).
    QVZRSnippetsRule();

    static QString staticClassName() { return QStringLiteral("QVZRSnippetsRule"); }
    QString className() const override { return staticClassName(); }
    quint64 grouping() const override { return 1; }
    qint64 comparingPrecedence() const override { return 1; }
    QString nonLocalizedRuleName() const override { return QStringLiteral("Snippets"); }
    QString ruleIconName(const QVariant &variant) const override;
    QString indexScannerClass() const override { return QVZRStoredClassNames::SnippetsScanner; }
    // The snippets list.
    qint64 itemListMode() const override { return 5; }
    std::shared_ptr<QVZRItem> createRuleItem() override;
    QString ruleHelpAnchor() const override { return QStringLiteral("page-snippets"); }
    // The snippets folders, existing or not.
    QStringList observedPaths() const override { return snippetsFolders(); }
    // The item that stands for a selected snippet after a rescan: the item of
    // its path when it left the rule, or of its path with another extension
    // when its file is gone; null when none is needed or none exists.
    std::shared_ptr<QVZRItem>
    replacementItemForSelectedItemAfterIndexUpdate(const std::shared_ptr<QVZRItem> &selectedItem) const override;

    QVariant valueForKey(const QString &key) const override;
    void setValueForKey(const QVariant &value, const QString &key) override;

    QStringList abbreviatedCustomSnippetsFolders() const { return m_abbreviatedCustomSnippetsFolders; }
    // Only stores: the next scan reads the folders, the observers follow when
    // they are next rebuilt.
    void setAbbreviatedCustomSnippetsFolders(const QStringList &folders);
    // The support folder's snippets folder, then each custom folder expanded.
    QStringList snippetsFolders() const;
    // The first of every rule's snippets folders: the support folder's
    // "Snippets", where the example snippets are installed and the Add
    // Snippet action saves, so that the rule's scan lists both. Null without
    // a support folder.
    static QString mainSnippetsFolder();

    // Adds a snippet item per path to the rule; the items in the given order.
    QList<std::shared_ptr<QVZRSnippetItemBase>> addSnippetsAtPaths(const QStringList &paths);

    // Copies the bundle's "Example Snippets" folder to the main snippets
    // folder when nothing exists there (an emptied folder is left alone). Failures
    // are ignored. The first snippets rule of the process calls it.
    static void installExampleSnippets();

private:
    QStringList m_abbreviatedCustomSnippetsFolders;
};

} // namespace zinnor

// The rule behind every "Files & Folders" entry of the index: the entries
// inside one folder the user chose, down to a number of subfolder levels,
// optionally inside packages, optionally without alias files, filtered by a
// type collection, with name or path qualifiers that keep parts of the folder
// out. The rule holds and describes these options; the file scanner of the
// indexing engine (QVZRFileScanner) walks the folder and reads them from it.
// The rule factory makes one for every folder the user adds or drops on the
// index window; a configuration may hold any number of them.
//
// Qualifier strings, as the file scanner applies them (a stored format):
// "//pattern" skips a folder when an entry directly inside it matches the
// shell pattern (skip qualifiers only); "/…" and "~/…" name an absolute path,
// "./…" a path relative to the rule's folder; anything else is a shell
// pattern matched against an entry's name.
//
// A stored path may name one of the user's folders by name ("_xdgDocumentsDir",
// …), found through the XDG user folders (QVUserFolders: "user-dirs.dirs")
// each time the rule is read, so a factory rule finds the folder under its
// localized name.
//
// Persisted properties: "subfolderLevels", "searchFilePackageContents",
// "excludeAliases", "typeCollectionIdentifier", "skipQualifiers" and
// "excludeQualifiers" (formerly "skipQualifierProperties" and
// "excludeQualifierProperties").
#pragma once

#include "QVZRIndexStoredClassNames.h"
#include "QVZRMutablePathRule.h"

namespace zinnor {

class QVZRTypeCollection;

class QVZRFolderContentsRule : public QVZRMutablePathRule
{
public:
    // The identifier of the collection that accepts every item.
    static QString anyItemTypeCollectionIdentifier() { return QStringLiteral("@any"); }

    static QString staticClassName() { return QStringLiteral("QVZRFolderContentsRule"); }
    QString className() const override { return staticClassName(); }
    quint64 grouping() const override { return 3; }
    // 18 for a folder inside the home folder, else 17.
    qint64 comparingPrecedence() const override;
    // The folder's own icon.
    QVImage ruleIcon(const QVariant &variant) const override;
    QString indexScannerClass() const override { return QVZRStoredClassNames::FileScanner; }
    bool acceptsFolders() const override { return true; }
    bool acceptsFiles() const override { return false; }
    bool canEditUpdateOptions() const override { return true; }
    // A folder path rule item for the path.
    std::shared_ptr<QVZRItem> createRuleItem() override;
    QString ruleDescription() const override;
    QString localizedInvalidityInfo() const override;
    QString ruleHelpAnchor() const override { return QStringLiteral("page-files-and-folders"); }
    QVariantMap legacyKeyMigrationDictionary() const override;
    // With a type collection the rule's indexed items; without one the
    // folder's current contents, indexed items reused where they exist.
    QVZRItemList children(quint64 browseOptions, std::shared_ptr<QVZRItem> *preferred = nullptr) const override;
    // The XDG user folders by name.
    const QHash<QString, PathOperation> &pathOperations() const override;

    QVariant valueForKey(const QString &key) const override;
    void setValueForKey(const QVariant &value, const QString &key) override;

    qint64 subfolderLevels() const { return m_subfolderLevels; }
    void setSubfolderLevels(qint64 levels);
    bool searchFilePackageContents() const { return m_searchFilePackageContents; }
    void setSearchFilePackageContents(bool search);
    bool excludeAliases() const { return m_excludeAliases; }
    void setExcludeAliases(bool exclude);
    QString typeCollectionIdentifier() const { return m_typeCollectionIdentifier; }
    void setTypeCollectionIdentifier(const QString &identifier);
    QStringList skipQualifiers() const { return m_skipQualifiers; }
    void setSkipQualifiers(const QStringList &qualifiers);
    QStringList excludeQualifiers() const { return m_excludeQualifiers; }
    void setExcludeQualifiers(const QStringList &qualifiers);

    // The configuration's collection of the identifier (the first one), null
    // when none has it.
    std::shared_ptr<QVZRTypeCollection> typeCollection() const;
    // What the index window's type pop-up shows: the identifier, "@any"
    // without one. The setter stores what it is given.
    QString typeCollectionBindingIdentifier() const;
    void setTypeCollectionBindingIdentifier(const QString &identifier) { setTypeCollectionIdentifier(identifier); }
    // "No rules defined", "1 rule defined", "3 rules defined".
    QString skipInfo() const;
    QString excludeInfo() const;

private:
    qint64 m_subfolderLevels = 0;
    bool m_searchFilePackageContents = false;
    bool m_excludeAliases = false;
    QString m_typeCollectionIdentifier;
    QStringList m_skipQualifiers;
    QStringList m_excludeQualifiers;
};

} // namespace zinnor

// A named set of file types that folder rules use to choose the files of a
// folder they index (documents, images, applications and the like), written
// by the user as a definition string. The built-in collections come from the
// bundle resource "TypeCollections.plist" and have identifiers that begin
// with "@"; the user's own are saved in "Configuration.plist".
//
// A definition is a list of type fields: file-name extensions (stored in
// lower case without a leading dot), four-character type codes in single
// quotes ('TEXT'), and pseudo types in angle brackets ("<folder>",
// "<document>", "<text-filetypes>", …) that expand into the file-type tokens
// and extensions the folder scanner matches a file against (types()).
//
// Persisted properties: "identifier", "name" and "definition"; the types are
// derived from the definition and never stored.
#pragma once

#include "QVRange.h"
#include "QVZRModelObject.h"

#include <QList>
#include <QSet>
#include <memory>

namespace zinnor {

class QVZRIndexingRule;

class QVZRTypeCollection : public QVZRModelObject
{
public:
    static QString staticClassName() { return QStringLiteral("QVZRTypeCollection"); }
    QString className() const override { return staticClassName(); }
    // "Filetype Collection" for one, "%lu %@" with "Filetype Collections" for more.
    QString undoActionSubject(qsizetype count) const override;

    QVariant valueForKey(const QString &key) const override;
    void setValueForKey(const QVariant &value, const QString &key) override;

    const QString &identifier() const { return m_identifier; }
    void setIdentifier(const QString &identifier);
    // The name, or the empty string when none.
    QString name() const;
    // Trimmed; an empty name is ignored; a name another collection of the
    // configuration has gets " 2", " 3", … appended.
    void setName(const QString &name);
    // The name; for built-in collections localized.
    QString displayName() const;
    void setDisplayName(const QString &name) { setName(name); }
    // The normalised definition: the fields sorted and joined by ", "; the
    // empty string when none.
    QString definition() const;
    // Parses and normalises the definition; fields with stray quotes are
    // dropped.
    void setDefinition(const QString &definition);
    // The expanded types of the definition.
    const QSet<QString> &types() const { return m_types; }
    // Built-in collections ("@" identifiers) cannot be edited.
    bool isEditable() const { return !m_identifier.startsWith(u'@'); }
    // Editable and used by no rule.
    bool isDeletable() const { return isEditable() && referringIndexingRules().isEmpty(); }
    // Case-insensitive comparison of the names.
    QVComparisonResult compareName(const QVZRTypeCollection &other) const;
    // The fields of a definition as normalised (sorted, duplicates gone), and
    // the types they expand into.
    static QStringList normalizedFields(const QString &definition);
    static QSet<QString> typesOfFields(const QStringList &fields);
    // The configuration's rules that index by this collection: those whose
    // "typeCollectionIdentifier" (the folder rules') is this identifier.
    QList<std::shared_ptr<QVZRIndexingRule>> referringIndexingRules() const;

private:
    QString m_name;
    QString m_definition;
    QSet<QString> m_types;
    QString m_identifier;
};

} // namespace zinnor

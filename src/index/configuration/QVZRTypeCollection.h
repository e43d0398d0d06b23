// A named set of file types that folder rules use to choose the files of a
// folder they index (documents, images, applications and the like), written
// by the user as a definition string. The built-in collections come from the
// bundle resource "TypeCollections.plist" and have identifiers that begin
// with "@"; the user's own are saved in "Configuration.plist".
//
// Persisted properties: "identifier", "name" and "definition".
#pragma once

#include "QVZRModelObject.h"

#include <QList>
#include <memory>

class QVZRIndexingRule;

class QVZRTypeCollection : public QVZRModelObject
{
public:
    QString className() const override { return QStringLiteral("QVZRTypeCollection"); }
    // "Filetype Collection" for one, "%lu %@" with "Filetype Collections" for more.
    QString undoActionSubject(qsizetype count) const override;

    QVariant valueForKey(const QString &key) const override;
    void setValueForKey(const QVariant &value, const QString &key) override;

    const QString &identifier() const { return m_identifier; }
    void setIdentifier(const QString &identifier);
    // The name, or the empty string when none.
    QString name() const;
    void setName(const QString &name);
    // The definition, or the empty string when none.
    QString definition() const;
    void setDefinition(const QString &definition);
    // Built-in collections ("@" identifiers) cannot be edited.
    bool isEditable() const { return !m_identifier.startsWith(u'@'); }
    // The configuration's rules that index by this collection: those whose
    // "typeCollectionIdentifier" (the folder rules') is this identifier.
    QList<std::shared_ptr<QVZRIndexingRule>> referringIndexingRules() const;

private:
    QString m_name;
    QString m_definition;
    QString m_identifier;
};

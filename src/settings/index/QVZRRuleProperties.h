// The editable properties of one indexing rule as Qt properties, so that the
// index window's inspectors bind their controls to a rule with QVBinding
// (rules are model objects, not QObjects). Reading asks the rule; writing
// goes through the rule's configuration (updateObject), which makes the
// change undoable, counts it and saves it. Every property notifies through
// changed(), emitted when the configuration announces a change of this rule.
// Main thread only.
#pragma once

#include <QObject>
#include <QString>
#include <QVariant>
#include <memory>

namespace zinnor {

class QVZRIndexingRule;

class QVZRRuleProperties : public QObject
{
    Q_OBJECT
    Q_PROPERTY(bool enabled READ enabled WRITE setEnabled NOTIFY changed)
    Q_PROPERTY(QString path READ path WRITE setPath NOTIFY changed)
    Q_PROPERTY(QVariant subfolderLevels READ subfolderLevels WRITE setSubfolderLevels NOTIFY changed)
    Q_PROPERTY(
        bool searchFilePackageContents READ searchFilePackageContents WRITE setSearchFilePackageContents NOTIFY changed)
    Q_PROPERTY(bool excludeAliases READ excludeAliases WRITE setExcludeAliases NOTIFY changed)
    Q_PROPERTY(QVariant typeCollectionBindingIdentifier READ typeCollectionBindingIdentifier WRITE
                   setTypeCollectionBindingIdentifier NOTIFY changed)
    Q_PROPERTY(QString skipInfo READ skipInfo NOTIFY changed)
    Q_PROPERTY(QString excludeInfo READ excludeInfo NOTIFY changed)

public:
    explicit QVZRRuleProperties(QObject *parent = nullptr);
    ~QVZRRuleProperties() override;

    std::shared_ptr<QVZRIndexingRule> rule() const { return m_rule; }
    // The rule shown (null: none); the properties notify at once.
    void setRule(const std::shared_ptr<QVZRIndexingRule> &rule);

    // The rule's value of a key; null without a rule.
    QVariant value(const QString &key) const;
    // Sets the values through the configuration; nothing without a rule.
    void setValues(const QVariantMap &values);

    bool enabled() const { return value(QStringLiteral("enabled")).toBool(); }
    void setEnabled(bool enabled) { setValues({{QStringLiteral("enabled"), enabled}}); }
    QString path() const { return value(QStringLiteral("path")).toString(); }
    void setPath(const QString &path) { setValues({{QStringLiteral("path"), path}}); }
    QVariant subfolderLevels() const { return value(QStringLiteral("subfolderLevels")); }
    void setSubfolderLevels(const QVariant &levels);
    bool searchFilePackageContents() const { return value(QStringLiteral("searchFilePackageContents")).toBool(); }
    void setSearchFilePackageContents(bool search)
    {
        setValues({{QStringLiteral("searchFilePackageContents"), search}});
    }
    bool excludeAliases() const { return value(QStringLiteral("excludeAliases")).toBool(); }
    void setExcludeAliases(bool exclude) { setValues({{QStringLiteral("excludeAliases"), exclude}}); }
    QVariant typeCollectionBindingIdentifier() const;
    void setTypeCollectionBindingIdentifier(const QVariant &identifier);
    QString skipInfo() const;
    QString excludeInfo() const;

signals:
    void changed();

private:
    std::shared_ptr<QVZRIndexingRule> m_rule;
};

} // namespace zinnor

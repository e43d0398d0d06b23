// The common part of the rules that read one browser's data, the bookmarks,
// history and top-sites rules: each stores the browser's data as the token of
// its browser's row (QVZRBrowserSources()) and takes its files, scanner and
// application from that row, watches
// an SQLite database when their scanner reads one, are part of the factory
// configuration for the default browser, and keep the user's options for
// their items as persisted properties of their own.
//
// Those options are switches (true or false) and a number, the "scope".
// Each rule kind lists its switches with their stored keys (switches()), and
// this class reads and writes them for the key-value access that the
// configuration file, the inspector and change observation use, so that a
// kind only says which switches it has. The stored keys are the property
// names of ConfigurationProperties.plist and never change.
//
// Persisted properties: "considerHostName" (every browser rule), "scope"
// and the kind's switches. Not a model class of its own: the kinds register
// with the mutable path rule as their superclass, as before.
#pragma once

#include "QVZRBrowserDataLocations.h"
#include "QVZRMutablePathRule.h"

#include <QHash>

namespace zinnor {

class QVZRBrowserDataRule : public QVZRMutablePathRule
{
public:
    static inline const QString ConsiderHostNameKey = QStringLiteral("considerHostName");
    static inline const QString ScopeKey = QStringLiteral("scope");

    // An SQLite observer of each database when the scanner reads them (every
    // profile's of a data folder).
    QList<std::shared_ptr<QVZRIndexObserver>> indexObservers() override;
    // Enabled for the default browser, valid and enabled.
    bool shouldBeIncludedInFactoryConfiguration() const override;

    // From the row of the browser that owns the path (QVZRBrowserSources()),
    // for the rule's kind of data: its files (else the path), its
    // application and its scanner (else none).
    QStringList paths() const override;
    QString associatedApplication() const override;
    QString indexScannerClass() const override;
    // A path a browser owns is stored as the browser's token.
    void setAbbreviatedPath(const QString &abbreviatedPath) override;
    // The tokens of every browser that keeps the rule's kind of data.
    const QHash<QString, PathOperation> &pathOperations() const override;

    // Also the switches and "scope".
    QVariant valueForKey(const QString &key) const override;
    void setValueForKey(const QVariant &value, const QString &key) override;

    bool considerHostName() const { return switchValue(ConsiderHostNameKey); }
    // A change makes the listed items build their search characters again.
    void setConsiderHostName(bool consider) { setSwitchValue(ConsiderHostNameKey, consider); }
    quint64 scope() const { return m_scope; }
    void setScope(quint64 scope);

protected:
    // The kind of browser data the rule reads.
    virtual QVZRBrowserDataKind dataKind() const = 0;
    // The browser that owns the rule's path, or null.
    const QVZRBrowserSource *browserSource() const;

    // A persisted switch: its stored key, and whether it is part of the items'
    // search characters (a change then makes them build those again and is
    // told only when the value changes; any other set is always told).
    struct Switch
    {
        QString key;
        bool affectsSearchCharacters = false;
    };
    // The switches of the kind, "considerHostName" among them.
    virtual const QList<Switch> &switches() const = 0;

    bool switchValue(const QString &key) const { return m_switches.value(key, false); }
    void setSwitchValue(const QString &key, bool on);

private:
    const Switch *switchForKey(const QString &key) const;

    QHash<QString, bool> m_switches;
    quint64 m_scope = 0;
};

// Makes every visible item of the rule build its search characters again.
void QVZRInvalidateSearchCharactersOfItems(const QVZRIndexingRule &rule);

} // namespace zinnor

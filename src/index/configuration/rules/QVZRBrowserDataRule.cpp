#include "QVZRBrowserDataRule.h"

#include "QVZRBrowserDataLocations.h"
#include "QVZRIndexObserver.h"
#include "QVZRIndexScanner.h"

namespace zinnor {

void QVZRInvalidateSearchCharactersOfItems(const QVZRIndexingRule &rule)
{
    for (const std::shared_ptr<QVZRItem> &item : rule.items())
        item->invalidateSearchCharacters();
}

QList<std::shared_ptr<QVZRIndexObserver>> QVZRBrowserDataRule::indexObservers()
{
    const QString scanner = indexScannerClass();
    if (scanner.isNull() || !QVZRIndexScanner::scannerClassNamed(scanner)->scansSQLiteDatabase())
        return QVZRMutablePathRule::indexObservers();
    // Each database the scanner reads: a data folder's path is no database,
    // its profiles' files are.
    const auto rule = std::dynamic_pointer_cast<QVZRIndexingRule>(shared_from_this());
    const QString application = associatedApplication();
    QStringList databases = paths();
    if (databases.isEmpty())
        databases.append(path());
    QList<std::shared_ptr<QVZRIndexObserver>> observers;
    for (const QString &database : std::as_const(databases))
        observers.append(QVZRIndexObserverFactory::sharedFactory().sqliteObserver(rule, database, application));
    return observers;
}

bool QVZRBrowserDataRule::shouldBeIncludedInFactoryConfiguration() const
{
    // Chromium and Opera are common here, so every browser's rules stay in
    // user configurations and step 1 excludes none.
    if (!shouldBeIncludedInUserConfiguration())
        return false;
    auto &rule = const_cast<QVZRBrowserDataRule &>(*this);
    QVZREnableRuleIfDefaultBrowser(rule);
    return isValid() && isEnabled();
}

const QVZRBrowserDataRule::Switch *QVZRBrowserDataRule::switchForKey(const QString &key) const
{
    for (const Switch &candidate : switches()) {
        if (candidate.key == key)
            return &candidate;
    }
    return nullptr;
}

QVariant QVZRBrowserDataRule::valueForKey(const QString &key) const
{
    if (switchForKey(key))
        return switchValue(key);
    if (key == ScopeKey)
        return m_scope;
    return QVZRMutablePathRule::valueForKey(key);
}

void QVZRBrowserDataRule::setValueForKey(const QVariant &value, const QString &key)
{
    if (switchForKey(key))
        setSwitchValue(key, value.toBool());
    else if (key == ScopeKey)
        setScope(value.toULongLong());
    else
        QVZRMutablePathRule::setValueForKey(value, key);
}

void QVZRBrowserDataRule::setSwitchValue(const QString &key, bool on)
{
    const Switch *described = switchForKey(key);
    Q_ASSERT(described);
    const bool affectsSearchCharacters = described && described->affectsSearchCharacters;
    if (affectsSearchCharacters && on == switchValue(key))
        return;
    const bool old = switchValue(key);
    m_switches.insert(key, on);
    didChangeValueForKey(key, old, on);
    if (affectsSearchCharacters)
        QVZRInvalidateSearchCharactersOfItems(*this);
}

void QVZRBrowserDataRule::setScope(quint64 scope)
{
    changeValue(m_scope, scope, ScopeKey);
}

const QVZRBrowserSource *QVZRBrowserDataRule::browserSource() const
{
    return QVZRBrowserSourceOwningPath(dataKind(), path());
}

QStringList QVZRBrowserDataRule::paths() const
{
    const QVZRBrowserSource *source = browserSource();
    if (!source || !source->data(dataKind()).files)
        return QVZRMutablePathRule::paths();
    return source->data(dataKind()).files(path());
}

QString QVZRBrowserDataRule::associatedApplication() const
{
    const QVZRBrowserSource *source = browserSource();
    return source ? source->application(path()) : QString();
}

QString QVZRBrowserDataRule::indexScannerClass() const
{
    const QVZRBrowserSource *source = browserSource();
    return source ? source->data(dataKind()).scanner(path()) : QString();
}

void QVZRBrowserDataRule::setAbbreviatedPath(const QString &abbreviatedPath)
{
    QString stored = abbreviatedPath;
    // A token is stored as it is.
    if (!abbreviatedPath.startsWith(u'_')) {
        const QVZRBrowserSource *source
            = QVZRBrowserSourceOwningPath(dataKind(), QVZRStringByExpandingTildeInPath(abbreviatedPath));
        if (source)
            stored = QString(source->data(dataKind()).token);
    }
    QVZRMutablePathRule::setAbbreviatedPath(stored);
}

const QHash<QString, QVZRMutablePathRule::PathOperation> &QVZRBrowserDataRule::pathOperations() const
{
    static const auto tokensOf = [](QVZRBrowserDataKind kind) {
        QHash<QString, PathOperation> operations;
        for (const QVZRBrowserSource &source : QVZRBrowserSources()) {
            const QVZRBrowserSource::Data &data = source.data(kind);
            if (!data.token.isEmpty())
                operations.insert(QString(data.token), data.location);
        }
        return operations;
    };
    static const QHash<QString, PathOperation> bookmarks = tokensOf(QVZRBrowserDataKind::Bookmarks);
    static const QHash<QString, PathOperation> history = tokensOf(QVZRBrowserDataKind::History);
    static const QHash<QString, PathOperation> topSites = tokensOf(QVZRBrowserDataKind::TopSites);
    switch (dataKind()) {
    case QVZRBrowserDataKind::Bookmarks:
        return bookmarks;
    case QVZRBrowserDataKind::History:
        return history;
    case QVZRBrowserDataKind::TopSites:
        break;
    }
    return topSites;
}

} // namespace zinnor

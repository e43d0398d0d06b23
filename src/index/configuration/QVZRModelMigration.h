// The versions of what the configuration file and the habits store keep, and
// the migrations that bring older files up to date: rule class names that
// changed, rule kinds that joined the factory set after a file was written
// (so that users of older files get them too), and item identifiers whose
// format changed.
//
// The configuration file uses all three; the habits store rewrites the item
// identifiers of its own files with updateItemIdentifierKeysInCollection().
// Only class operations; the two look-up tables are built on first use and
// kept for the life of the process. Main thread only.
#pragma once

#include <QHash>
#include <QSet>
#include <QString>
#include <QVariant>
#include <memory>
#include <optional>

namespace zinnor {

class QVZRConfiguration;
class QVZRModelObjectSet;

// A stored item identifier version: the low 32 bits are the number; a stored
// 6 counts as 6 with the flag bit, so that its identifiers never get the
// applications folder rewrite. A missing or unreadable value is 0.
qint64 QVZRReadItemIdentifierVersion(const QVariant &storedVersion);

class QVZRModelMigration
{
public:
    // The bit above the version number that says the applications folder
    // rewrite of identifiers is not needed.
    static constexpr qint64 ItemIdentifierVersionFlag = qint64(1) << 32;

    QVZRModelMigration() = delete;

    // The version of the configuration format written now: 20.
    static qint64 configurationVersion();
    // The version of the item identifiers written now: 7, always with the
    // flag bit (4294967303).
    static qint64 itemIdentifierVersion();
    // The low 32 bits of a version: its number.
    static qint64 versionNumber(qint64 version) { return version & 0xFFFFFFFF; }

    // Old stored rule class name to the class that replaces it.
    static QHash<QString, QString> classNameMigrationDictionary();

    // Adds the rule kinds due for the stored configuration version to the set
    // (those of an unregistered kind are skipped); below version 19 also merges
    // the custom search templates into one rule. True exactly when the version
    // is below 19: the result must then be saved.
    static bool updateIndexingRules(QVZRModelObjectSet &rules, qint64 fromConfigurationVersion,
                                    const std::shared_ptr<QVZRConfiguration> &configuration);

    // Rewrites the item identifiers that are the keys of a dictionary (or the
    // members of a set) written with the stored item identifier version, in
    // place; true when anything changed. A removed identifier takes its value
    // with it. A QVariant that holds neither a dictionary nor a list of
    // identifiers is left alone.
    static bool updateItemIdentifierKeysInCollection(QVariantMap &collection, qint64 fromVersion);
    static bool updateItemIdentifierKeysInCollection(QVariantHash &collection, qint64 fromVersion);
    static bool updateItemIdentifierKeysInCollection(QHash<QString, QString> &collection, qint64 fromVersion);
    static bool updateItemIdentifierKeysInCollection(QSet<QString> &collection, qint64 fromVersion);
    static bool updateItemIdentifierKeysInCollection(QVariant &collection, qint64 fromVersion);

    // The rewrite of one identifier: nullopt when it stays, a null string when
    // it is to be removed, else the new identifier.
    static std::optional<QString> updateItemIdentifier(const QString &identifier, qint64 fromVersion);

    // The legacy search-template table: identifiers of shipped templates of
    // old versions (and of custom templates merged at load) to the identifier
    // that replaces them, or the empty string for none.
    static QHash<QString, QString> legacySearchTemplateIdentifiers();
    static void addLegacySearchTemplateIdentifier(const QString &oldIdentifier, const QString &newIdentifier);
    // Forgets the table so that the next use reads the bundle's file again
    // (tests that replace the resource bundle).
    static void resetLegacySearchTemplateIdentifiers();
};

} // namespace zinnor

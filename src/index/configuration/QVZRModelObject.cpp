/*
 * Keeps the registry of model classes by name and, on top of it, reads, writes and observes the
 * properties of their objects. Registration files a class with its superclass, factory and
 * migration; the property table, built from the bundle's file, then supplies property names and
 * defaults, with inherited ones merged in. Objects are created by name through the factory, and
 * take and give back their properties key by key, guided by that table. Registry and table are
 * shared by the process behind one mutex, and the built-in classes have to be registered before
 * the table is built.
 */
#include "QVZRModelObject.h"

#include "QVBundle.h"
#include "QVCollectionExtensions.h"
#include "QVPropertyList.h"
#include "QVZRConfiguration.h"
#include "QVZRIndexConfigurationLogging.h"

#include <QMutex>
#include <stdexcept>

namespace zinnor {

namespace {

const QString ModelObjectClassName = QVZRModelObject::staticClassName();

struct ModelClass
{
    QString superclassName;
    QVZRModelObject::Factory factory;
    QVZRModelObject::Migration migration;
};

// Registered classes and the property table. The table is built once, on the
// first question about properties, from the bundle's file; loadPropertyTable
// replaces it.
struct ModelClassTables
{
    // Recursive because ensurePropertyTable() holds it while calling QVZRRegisterModelClasses(),
    // whose registrations lock it again on the same thread; a plain mutex would deadlock there.
    QRecursiveMutex mutex;
    QHash<QString, ModelClass> classes;
    QHash<QString, QVariantMap> properties;
    bool propertiesLoaded = false;
};

ModelClassTables &tables()
{
    // Never destroyed: a configuration held by a shared instance is released
    // among the exit handlers and still asks its objects' properties then.
    static ModelClassTables *const instance = new ModelClassTables;
    return *instance;
}

[[noreturn]] void throwNotModelClass(const QString &className)
{
    throw std::invalid_argument(
        QStringLiteral("Class %1 is not subclass of QVZRModelObject").arg(className).toStdString());
}

QHash<QString, QVariantMap> buildPropertyTable(const QHash<QString, ModelClass> &classes, const QVariantMap &file)
{
    QHash<QString, QVariantMap> table;
    for (auto entry = file.cbegin(); entry != file.cend(); ++entry) {
        const QString &className = entry.key();
        // A name in the file that is not registered throws, before the caller has replaced its
        // table.
        if (!classes.contains(className))
            throwNotModelClass(className);
        QVariantMap merged = dictionaryForKey(file, className);
        QString superclass = classes.value(className).superclassName;
        // Climbs from the nearest superclass to the root, whose own entry is not consulted. The
        // first value found wins: own {x: 1} with inherited {x: 2, y: 3} gives {x: 1, y: 3}.
        while (superclass != ModelObjectClassName) {
            if (!classes.contains(superclass))
                throwNotModelClass(className);
            const QVariantMap inherited = dictionaryForKey(file, superclass);
            for (auto property = inherited.cbegin(); property != inherited.cend(); ++property) {
                if (!merged.contains(property.key()))
                    merged.insert(property.key(), property.value());
            }
            superclass = classes.value(superclass).superclassName;
        }
        // Only classes with an entry in the file get a row; propertiesOfClass() gives an empty map
        // for the others, even where a superclass has properties.
        table.insert(className, merged);
    }
    return table;
}

void ensurePropertyTable()
{
    ModelClassTables &shared = tables();
    QMutexLocker locker(&shared.mutex);
    if (shared.propertiesLoaded)
        return;
    QVZRRegisterModelClasses();
    QVariantMap file;
    const QString path = QVBundle::resourceBundle()->pathForResource(QStringLiteral("ConfigurationProperties"),
                                                                     QStringLiteral("plist"));
    // A missing file, or one that is not a dictionary, leads to an empty table that counts as
    // loaded, so later questions do not read it again.
    if (!path.isEmpty()) {
        QVError error;
        const QVariant contents = QVPropertyList::readFile(path, &error);
        if (contents.typeId() == QMetaType::QVariantMap)
            file = contents.toMap();
        else
            qCWarning(lcIndexConfiguration).noquote() << "Cannot read" << path << error.toString();
    }
    // If this throws, propertiesLoaded is still false and the next question starts the build
    // again.
    shared.properties = buildPropertyTable(shared.classes, file);
    shared.propertiesLoaded = true;
}

} // namespace

void QVZRModelObject::registerModelClass(const QString &className, const QString &superclassName, Factory factory,
                                         Migration migration)
{
    ModelClassTables &shared = tables();
    QMutexLocker locker(&shared.mutex);
    // A second registration under the same name replaces the first. It does not refresh a property
    // table that is already built.
    shared.classes.insert(className, ModelClass{superclassName, std::move(factory), std::move(migration)});
}

std::function<void()> QVZRModelObject::saveModelClasses()
{
    // Done before the copy is taken: the registration runs once per process, so restoring a
    // snapshot without the built-in classes would lose them for good.
    QVZRRegisterModelClasses();
    ModelClassTables &shared = tables();
    QMutexLocker locker(&shared.mutex);
    return [classes = shared.classes, properties = shared.properties, loaded = shared.propertiesLoaded] {
        ModelClassTables &restored = tables();
        QMutexLocker restoring(&restored.mutex);
        restored.classes = classes;
        restored.properties = properties;
        restored.propertiesLoaded = loaded;
    };
}

bool QVZRModelObject::isModelClass(const QString &className)
{
    QVZRRegisterModelClasses();
    ModelClassTables &shared = tables();
    QMutexLocker locker(&shared.mutex);
    return shared.classes.contains(className);
}

bool QVZRModelObject::isModelClassKindOf(const QString &className, const QString &ancestorName)
{
    QVZRRegisterModelClasses();
    ModelClassTables &shared = tables();
    QMutexLocker locker(&shared.mutex);
    QString name = className;
    // A registered class counts as a kind of itself. QVZRCategoriesRule against QVZRIndexingRule
    // matches in the second round; an ancestor name that is not registered gives false, as the
    // loop ends before comparing it.
    while (shared.classes.contains(name)) {
        if (name == ancestorName)
            return true;
        name = shared.classes.value(name).superclassName;
    }
    return false;
}

QVariantMap QVZRModelObject::propertiesOfClass(const QString &className)
{
    ensurePropertyTable();
    ModelClassTables &shared = tables();
    QMutexLocker locker(&shared.mutex);
    return shared.properties.value(className);
}

QVariantMap QVZRModelObject::migrateProperties(const QString &className, const QVariantMap &properties,
                                               qint64 configurationVersion)
{
    QVZRRegisterModelClasses();
    Migration migration;
    {
        ModelClassTables &shared = tables();
        QMutexLocker locker(&shared.mutex);
        // Copied out so that the lock is free while the migration runs. An unknown class or one
        // without a migration gives an empty function, and the properties come back as they were.
        migration = shared.classes.value(className).migration;
    }
    return migration ? migration(properties, configurationVersion) : properties;
}

std::shared_ptr<QVZRModelObject> QVZRModelObject::modelObjectWithConfiguration(
    const QString &className, const std::shared_ptr<QVZRConfiguration> &configuration, const QVariantMap &properties)
{
    QVZRRegisterModelClasses();
    Factory factory;
    {
        ModelClassTables &shared = tables();
        QMutexLocker locker(&shared.mutex);
        // An unknown name gives an empty factory and so a null object, by which callers skip kinds
        // that are not built in. The factory runs outside the lock, since it may do any amount of
        // work.
        factory = shared.classes.value(className).factory;
    }
    return factory ? factory(configuration, properties) : nullptr;
}

void QVZRModelObject::loadPropertyTable(const QVariantMap &fileContents)
{
    QVZRRegisterModelClasses();
    ModelClassTables &shared = tables();
    QMutexLocker locker(&shared.mutex);
    shared.properties = buildPropertyTable(shared.classes, fileContents);
    shared.propertiesLoaded = true;
}

QVZRModelObject::~QVZRModelObject() = default;

void QVZRModelObject::initWithConfiguration(const std::shared_ptr<QVZRConfiguration> &configuration,
                                            const QVariantMap &properties)
{
    // Set first, so that code run by the property setters can already reach the configuration.
    m_configuration = configuration;
    setPropertyListRepresentation(properties);
}

QVariantMap QVZRModelObject::properties() const
{
    return propertiesOfClass(className());
}

std::shared_ptr<QVZRItemStore> QVZRModelObject::configuration() const
{
    // The reference is weak: an object does not keep its configuration alive, and this is null
    // once the configuration is gone.
    return m_configuration.lock();
}

QVariantMap QVZRModelObject::legacyKeyMigrationDictionary() const
{
    return {};
}

QVariantMap QVZRModelObject::migrateLegacyProperties(const QVariantMap &properties) const
{
    const QVariantMap migration = legacyKeyMigrationDictionary();
    if (migration.isEmpty())
        return properties;
    QVariantMap migrated;
    for (auto entry = properties.cbegin(); entry != properties.cend(); ++entry) {
        // A key without a string in the dictionary keeps its name. If a renamed key and its new
        // name are both present, the one later in key order wins.
        const QVariant newKey = migration.value(entry.key());
        migrated.insert(newKey.typeId() == QMetaType::QString ? newKey.toString() : entry.key(), entry.value());
    }
    return migrated;
}

void QVZRModelObject::setPropertyListRepresentation(const QVariantMap &properties)
{
    const QVariantMap values = migrateLegacyProperties(properties);
    const QVariantMap defaults = this->properties();
    // The table decides which keys are set, so unknown keys are ignored and missing ones go back
    // to their default: with defaults {x: 1, y: 2}, passing {y: 5} sets x to 1 and y to 5,
    // whatever x was before.
    for (auto property = defaults.cbegin(); property != defaults.cend(); ++property)
        setValueForKey(values.contains(property.key()) ? values.value(property.key()) : property.value(),
                       property.key());
}

QVariantMap QVZRModelObject::propertyListRepresentation() const
{
    QVariantMap representation;
    const QVariantMap defaults = properties();
    for (auto property = defaults.cbegin(); property != defaults.cend(); ++property) {
        const QVariant value = valueForKey(property.key());
        // Values equal to the default are left out, so x = 1 and y = 5 from defaults {x: 1, y: 2}
        // give {y: 5}. Null values are left out as well and read back as the default.
        if (value.isValid() && !value.isNull() && !isEquivalent(value, property.value()))
            representation.insert(property.key(), value);
    }
    return representation;
}

void QVZRModelObject::addObserver(QVZRModelObjectObserver *observer, const QString &key)
{
    // The pointer is stored without ownership, so an observer has to be removed before it is
    // destroyed. One added twice for a key is told twice, and removeObserver() takes out one of
    // the two.
    m_observations.emplace_back(observer, key);
}

void QVZRModelObject::removeObserver(QVZRModelObjectObserver *observer, const QString &key)
{
    const auto found = std::find(m_observations.begin(), m_observations.end(), std::make_pair(observer, key));
    if (found != m_observations.end())
        m_observations.erase(found);
}

void QVZRModelObject::didChangeValueForKey(const QString &key, const QVariant &oldValue, const QVariant &newValue)
{
    // Observers may end their observation while they are told; tell a copy.
    const auto observations = m_observations;
    // An observation that ends during this round is still in the copy and may yet be told, so the
    // observer has to outlive the round.
    for (const auto &[observer, observedKey] : observations) {
        if (observedKey == key)
            observer->observeValueForKey(*this, key, oldValue, newValue);
    }
}

} // namespace zinnor

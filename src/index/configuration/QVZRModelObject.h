// The objects that the configuration file stores, indexing rules and type
// collections: plain objects whose persisted state is a fixed set of named
// properties with per-class defaults, read from and written to a
// property-list dictionary. Only values that differ from the defaults are
// written; whatever is not written reads back as the default.
//
// The property names and defaults of every model class come from one bundle
// resource, "ConfigurationProperties.plist" (class name to property name to
// default value). A class inherits the properties of its model superclasses;
// the nearest class wins. The same names drive change observation: the
// configuration observes exactly these keys of every member of its sets, and
// every setter of such a property tells its observers (old and new value), so
// that the configuration can make the change undoable and announce it.
//
// Classes are known by name: each model class registers its name, its
// superclass's name and a factory (QVZRRegisterModelClasses() registers the
// built-in ones), which is how the configuration file names the class of each
// stored rule. Both names come from the classes' staticClassName()
// (registerModelClass<T, Superclass>()).
#pragma once

#include "QVZRObject.h"

#include <QHash>
#include <QVariantMap>
#include <functional>
#include <memory>
#include <vector>

namespace zinnor {

class QVZRConfiguration;
class QVZRModelObject;

// Told of every change of an observed property of a model object.
class QVZRModelObjectObserver
{
public:
    virtual ~QVZRModelObjectObserver() = default;
    virtual void observeValueForKey(QVZRModelObject &object, const QString &key, const QVariant &oldValue,
                                    const QVariant &newValue)
        = 0;
};

class QVZRModelObject : public virtual QVZRObject
{
public:
    // A new object of a model class, its properties applied.
    using Factory = std::function<std::shared_ptr<QVZRModelObject>(const std::shared_ptr<QVZRConfiguration> &,
                                                                   const QVariantMap &)>;
    // A class's rewriting of a stored dictionary written by an older
    // configuration version (class operation migrateProperties).
    using Migration = std::function<QVariantMap(const QVariantMap &properties, qint64 configurationVersion)>;

    static QString staticClassName() { return QStringLiteral("QVZRModelObject"); }

    // Registers (or replaces) a model class. The superclass is the name of
    // another model class, or "QVZRModelObject" for a direct subclass.
    static void registerModelClass(const QString &className, const QString &superclassName, Factory factory,
                                   Migration migration = {});
    // Registers the class T, a subclass of Superclass, under their names;
    // its factory makes a T unless another one is given (an empty one for a
    // class that is never made on its own).
    template<class T, class Superclass>
    static void registerModelClass(Factory factory = factoryOf<T>(), Migration migration = {})
    {
        registerModelClass(T::staticClassName(), Superclass::staticClassName(), std::move(factory),
                           std::move(migration));
    }
    // The factory that makes a T from a stored dictionary.
    template<class T> static Factory factoryOf()
    {
        return [](const std::shared_ptr<QVZRConfiguration> &configuration, const QVariantMap &properties) {
            return std::static_pointer_cast<QVZRModelObject>(create<T>(configuration, properties));
        };
    }
    static bool isModelClass(const QString &className);
    // Saves the registered classes and the property table; the answer puts
    // them back as they were (tests that stand in for rule kinds).
    static std::function<void()> saveModelClasses();
    // Whether the class is the ancestor or one of its subclasses.
    static bool isModelClassKindOf(const QString &className, const QString &ancestorName);

    // The merged property table entry of a class: property name to default;
    // empty when the class has none.
    static QVariantMap propertiesOfClass(const QString &className);
    // The stored dictionary as the class migrates it from an older version
    // (unchanged unless the class registered a migration).
    static QVariantMap migrateProperties(const QString &className, const QVariantMap &properties,
                                         qint64 configurationVersion);
    // A new object of the named class made from a stored dictionary; null when
    // the name is no registered class.
    static std::shared_ptr<QVZRModelObject>
    modelObjectWithConfiguration(const QString &className, const std::shared_ptr<QVZRConfiguration> &configuration,
                                 const QVariantMap &properties);

    // Makes an object of the class T for the configuration and applies the
    // stored dictionary (setPropertyListRepresentation).
    template<class T>
    static std::shared_ptr<T> create(const std::shared_ptr<QVZRConfiguration> &configuration,
                                     const QVariantMap &properties = {})
    {
        auto object = std::make_shared<T>();
        object->initWithConfiguration(configuration, properties);
        return object;
    }

    // Builds the property table from the contents of a
    // "ConfigurationProperties.plist" instead of the bundle's (the first use of
    // any model class otherwise reads the bundle's file once). A class name that
    // is no registered model class, or a class outside the model hierarchy, is
    // an error of the resource: std::invalid_argument "Class <name> is not
    // subclass of QVZRModelObject".
    static void loadPropertyTable(const QVariantMap &fileContents);

    ~QVZRModelObject() override;

    // Stores the configuration, then applies the dictionary.
    virtual void initWithConfiguration(const std::shared_ptr<QVZRConfiguration> &configuration,
                                       const QVariantMap &properties);

    // The persisted property names of the object's class with their defaults.
    virtual QVariantMap properties() const;
    QVariantMap propertyListRepresentationDefaultValues() const { return properties(); }

    std::shared_ptr<QVZRConfiguration> modelConfiguration() const { return m_configuration.lock(); }
    std::shared_ptr<QVZRItemStore> configuration() const override;

    // Old stored key to new key; empty here.
    virtual QVariantMap legacyKeyMigrationDictionary() const;
    // The dictionary with every old key replaced by its new key.
    QVariantMap migrateLegacyProperties(const QVariantMap &properties) const;
    // Sets every persisted property from the dictionary, or to its default
    // when the dictionary has none; other keys are ignored.
    void setPropertyListRepresentation(const QVariantMap &properties);
    // The persisted properties whose values are neither null nor equivalent to
    // their defaults; empty when there are none.
    QVariantMap propertyListRepresentation() const;

    // Observation of one property.
    void addObserver(QVZRModelObjectObserver *observer, const QString &key);
    void removeObserver(QVZRModelObjectObserver *observer, const QString &key);
    qsizetype observationCount() const { return qsizetype(m_observations.size()); }

protected:
    QVZRModelObject() = default;

    // Tells the observers of the key.
    void didChangeValueForKey(const QString &key, const QVariant &oldValue, const QVariant &newValue);

    // Sets a field and tells the observers of its key.
    template<typename T> void changeValue(T &field, const T &value, const QString &key)
    {
        const QVariant oldValue = QVariant::fromValue(field);
        field = value;
        didChangeValueForKey(key, oldValue, QVariant::fromValue(field));
    }

private:
    std::weak_ptr<QVZRConfiguration> m_configuration;
    std::vector<std::pair<QVZRModelObjectObserver *, QString>> m_observations;
};

// Registers the model classes of the index configuration (the rule base, the
// type collections and the rule kinds). Called once before the property table
// is built; safe to call again.
void QVZRRegisterModelClasses();

} // namespace zinnor

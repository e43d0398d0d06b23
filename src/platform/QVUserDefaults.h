// User defaults: the settings of one domain (by default the application's
// bundle identifier), stored as one XML property list
// "$XDG_CONFIG_HOME/<domain>.plist", in front of a table of registered
// defaults that is never written to that file.
//
// Reads may come from any thread. Every change is written at once (atomically),
// so a crash loses nothing, and a write that fails (a full disk) leaves the
// file as it was. The file is the user's alone (0600; a wider mode is
// narrowed by the next write). Several processes (or instances) may
// share a domain: a write holds the lock file "<file>.lock", reads what is
// stored, and applies only the keys this instance set or removed since then,
// so no writer loses another's keys; it also takes in what the others stored.
// A value that a property list cannot hold is refused with a logged error.
// Settings read or written whole are copied to "<file>.last-good" (0600). A
// stored file that cannot be parsed is moved aside as
// "<file>.unreadable-<timestamp>" and the copy takes its place (the domain
// starts empty when there is none); the problem is logged and told through
// damagedFile() and damagedFileSetAside(). A file that cannot be opened at
// all is kept as it is and not written until it can be read again. An empty
// file is neither: it is logged and left in place, the values known so far
// stay, and the next change writes them all into it.
// Observers hear of every change of a key's stored or registered value through
// valueChanged(key), emitted on the thread that made the change.
#pragma once

#include <QMutex>
#include <QObject>
#include <QReadWriteLock>
#include <QSet>
#include <QStringList>
#include <QVariant>
#include <QVariantMap>
#include <functional>
#include <optional>

namespace zinnor {

class QVError;

class QVUserDefaults : public QObject
{
    Q_OBJECT
public:
    // The domain of the running application (see applicationDomain()).
    static QVUserDefaults &standardUserDefaults();
    // The bundle identifier that names the application's domain.
    static QString applicationDomain();

    // A domain stored in the given folder ($XDG_CONFIG_HOME when empty).
    explicit QVUserDefaults(const QString &domain, const QString &folder = QString(), QObject *parent = nullptr);

    const QString &domain() const { return m_domain; }
    const QString &filePath() const { return m_path; }

    // The stored value, else the registered one, else a null QVariant.
    QVariant objectForKey(const QString &key) const;
    QVariant operator[](const QString &key) const { return objectForKey(key); }

    // Typed getters, converting as the platform's defaults do:
    // strings from strings or numbers; bools from numbers or "YES"/"true"/"1"
    // strings; numbers from numbers or numeric strings; containers only from
    // containers. A missing or unconvertible value gives null, false or 0.
    QString stringForKey(const QString &key) const;
    bool boolForKey(const QString &key) const;
    qint64 integerForKey(const QString &key) const;
    double doubleForKey(const QString &key) const;
    float floatForKey(const QString &key) const { return float(doubleForKey(key)); }
    QVariantList arrayForKey(const QString &key) const;
    QStringList stringArrayForKey(const QString &key) const; // null when any element is not a string
    QVariantMap dictionaryForKey(const QString &key) const;
    QByteArray dataForKey(const QString &key) const;

    // Stores a value (a null QVariant removes it) and writes the domain file.
    // A value that a property list cannot hold (a string with a NUL character,
    // a date outside the stored range, a type without a stored form, also
    // inside lists and dictionaries) is refused: logged, and nothing changes.
    void setObject(const QVariant &value, const QString &key);
    void setBool(bool value, const QString &key) { setObject(value, key); }
    void setInteger(qint64 value, const QString &key) { setObject(value, key); }
    void setDouble(double value, const QString &key) { setObject(value, key); }
    void setString(const QString &value, const QString &key) { setObject(value, key); }
    void removeObjectForKey(const QString &key) { setObject(QVariant(), key); }
    // Stores NO when boolForKey gives YES, and YES otherwise (absent becomes YES).
    void invertBoolForKey(const QString &key);

    // Adds to the registered defaults (later registrations replace earlier values).
    void registerDefaults(const QVariantMap &defaults);
    QVariantMap registeredDefaults() const;
    // The stored values only.
    QVariantMap persistentDomain() const;
    // Registered values overlaid with the stored ones.
    QVariantMap dictionaryRepresentation() const;

    // Reads the stored file again (another process may have changed it) and
    // announces the keys whose values changed.
    void reload();

    // Calls the handler whenever the key's value changes, while context lives.
    QMetaObject::Connection observe(const QString &key, QObject *context, std::function<void()> handler);

    // The stored settings of another domain in the same folder, or an empty
    // map when it has none.
    static QVariantMap persistentDomainForName(const QString &domain, const QString &folder = QString());

    // The settings of another application: its sandbox container's preferences
    // file "~/Library/Containers/<id>/Data/Library/Preferences/<id>.plist" when it
    // exists and reads, otherwise its persistent domain (empty when none).
    static QVariantMap defaultsOfApplicationWithBundleIdentifier(const QString &bundleIdentifier);

    // A stored file that could not be parsed and was set aside: where it went,
    // and whether the copy of the last good settings took its place (else the
    // domain started empty).
    struct DamagedFile
    {
        QString setAsidePath;
        bool restored = false;
    };
    // The last damaged file this instance set aside, if any (one found when
    // the instance was made is told only here).
    std::optional<DamagedFile> damagedFile() const;
    void forgetDamagedFileForTesting();

signals:
    void valueChanged(const QString &key);
    // A damaged file was set aside after the instance was made.
    void damagedFileSetAside(const QString &setAsidePath, bool restored);

private:
    void load();
    // The stored values: empty when there is no file, nullopt (logged) when
    // the file could not be read and is kept, or is empty (isEmpty then says
    // so); wasRead says whether they are the file's own. A damaged file is
    // replaced (replaceDamagedFile()).
    std::optional<QVariantMap> readStoredValues(bool holdingFileLock, bool *isEmpty = nullptr,
                                                bool *wasRead = nullptr) const;
    // Moves the damaged file aside and puts the last good copy in its place;
    // its values (empty without a copy), nullopt when the file could not be
    // moved. The caller holds the file lock.
    std::optional<QVariantMap> replaceDamagedFile(const QVError &error) const;
    int damagedFileCount() const;
    // Emits damagedFileSetAside() when a damaged file was set aside since the
    // count was taken.
    void announceDamagedFileSince(int count);
    // Writes the unsaved keys into the file; the caller holds m_lock for
    // writing. Returns the keys that other writers changed meanwhile.
    QStringList save();
    // Puts the unsaved keys' values (or their removal) over stored values; the
    // caller holds m_lock.
    void applyUnsavedChanges(QVariantMap &stored) const;

    QString m_domain;
    QString m_path;
    mutable QReadWriteLock m_lock;
    QVariantMap m_values;
    // Keys set or removed here that the file does not have yet.
    QSet<QString> m_unsavedKeys;
    QVariantMap m_registered;
    mutable QMutex m_damageLock;
    mutable std::optional<DamagedFile> m_damagedFile;
    mutable int m_damagedFileCount = 0;
};

} // namespace zinnor

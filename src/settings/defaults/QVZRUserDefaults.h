// The table of the application's registered user defaults and the one-way
// migration of stored values from older layouts. The application calls
// registerDefaults() once per launch, right after it made the application
// object and before anything reads a setting, so that every later reader
// finds a value for each of the table's keys.
//
// The table holds 113 keys; further keys are registered by the classes that
// own them (the theme, the configuration, the clipboard history, the icon
// provider, the updater). Nothing of the table is stored: a value the user
// stored always wins over the registered one.
//
// The stored integer "UserDefaultsVersion" counts the layout of the stored
// values. The migration runs the steps of every layout newer than the stored
// one (each step removes stored values whose meaning changed, so that the
// registered value applies again), then at every launch turns a stored
// "SongPlaybackMode" 0 into 2 and updates a stored theme of a former dark
// variant, and stores the current version. A version above the current one
// runs no step and is set back.
//
// Main thread only; the class has no instances and keeps no state.
#pragma once

#include <QString>
#include <QVariantMap>

namespace zinnor {

class QVUserDefaults;
class QVZRThemeLookup;

class QVZRUserDefaults
{
public:
    QVZRUserDefaults() = delete;

    // The layout of the stored values that this build writes.
    static constexpr qint64 currentVersion = 6;
    // The number of entries of the table.
    static constexpr int tableSize = 113;

    // A new dictionary with the table's entries, built afresh on each call:
    // the sound paths follow the support folder and "MailingLabelPersonalPrefix"
    // the user's language.
    static QVariantMap initialUserDefaults();
    // The same with the given sounds folder; an empty one gives empty sound paths.
    static QVariantMap initialUserDefaults(const QString &soundsFolder);

    // Registers the table in the standard user defaults and migrates their
    // stored values, asking the shared theme look-up about a stored theme.
    static void registerDefaults();
    // The same for any domain and theme look-up.
    static void registerDefaults(QVUserDefaults &defaults, const QVZRThemeLookup &themes);

    // The migration of the stored values alone (see above).
    static void migrateStoredValues(QVUserDefaults &defaults, const QVZRThemeLookup &themes);
};

} // namespace zinnor

// The rule of the user's music library (QVMusicLibrary: the music folder's
// files, tags and playlists): songs, albums, artists, composers, genres,
// playlists and best-of lists, made by QVZRMusicScanner. Its options decide
// which groups are directly searchable; the others are still built,
// invisible, for browsing. It is the one source of the music application's
// identity (QVMusicPlayer), of the "Now Playing" item and of the best-of
// test.
//
// Persisted properties: "includeSongs", "includeArtists", "includeAlbums",
// "includeComposers", "includeGenres", "includePlaylists",
// "includeBestOfLists", "includePrimaryArtists" and "bestOfListThreshold"
// (0 ignores ratings, 1-5 stars). The options "splitArtists",
// "removeFormationFromArtistName", "removeParenthesizedTextFromArtistName",
// "includeLovedSongsInBestOfLists" and "includeLovedAlbumsInBestOfLists"
// answer false and are neither set nor stored.
#pragma once

#include "QVMusicLibrary.h"
#include "QVZRIndexingRule.h"
#include "QVZRTrackGroup.h"

#include <QSet>
#include <mutex>

namespace zinnor {

class QVZRMusicRule : public QVZRIndexingRule, public QVZRMusicRuleInterface
{
public:
    // The usage-statistics feature of the rule's items.
    QString featureKey() const override { return QStringLiteral("iTunes"); }
    static QString staticClassName() { return QStringLiteral("QVZRMusicRule"); }
    QString className() const override { return staticClassName(); }
    static QString localizationTable() { return QStringLiteral("MusicRule"); }
    QString nonLocalizedRuleName() const override { return staticNonLocalizedRuleName(); }
    static QString staticNonLocalizedRuleName() { return QStringLiteral("Music Library"); }
    // The display name of the music application, the name of the rule's
    // feature in the usage statistics; the rule's name when the desktop has
    // no music application. Main thread.
    static QString musicAppName();
    QString ruleIconName(const QVariant &variant) const override;
    quint64 grouping() const override { return 1; }
    qint64 comparingPrecedence() const override { return 1; }
    QString associatedApplication() const override;
    QString indexScannerClass() const override { return QStringLiteral("QVZRMusicScanner"); }
    QString ruleHelpAnchor() const override { return QStringLiteral("ir-itunes"); }
    bool hasDescendants() const override { return true; }
    // Part of a new configuration when the music folder exists.
    bool shouldBeIncludedInFactoryConfiguration() const override;
    // The music folder (watched for new, changed and removed files) and the
    // files the installed players keep their libraries in.
    QStringList observedPaths() const override;
    // A changed tag changes a file, not its folder.
    bool shouldObserveFileModifications() const override { return true; }
    // The folder's observers, and one of the music application: when it
    // quits the library is read again at once.
    QList<std::shared_ptr<QVZRIndexObserver>> indexObservers() override;
    QVariantList inspectorUIConfiguration() const override;
    // Current track (unless 0x400), the non-empty music categories, the
    // loved songs; with 0x20 the base children.
    QVZRItemList children(quint64 browseOptions, std::shared_ptr<QVZRItem> *preferred = nullptr) const override;

    QVariant valueForKey(const QString &key) const override;
    void setValueForKey(const QVariant &value, const QString &key) override;

    // Files of version 15 and older counted the stars from 0.
    static QVariantMap migrateProperties(const QVariantMap &properties, qint64 configurationVersion);

    // The library, made on first use (a failure is logged once and not
    // tried again: "Unable to access Music Library: …"). Any thread.
    std::shared_ptr<QVMusicLibrary> musicLibrary() const;
    // For tests: the folder the library is made of (null: the user's).
    void setMusicFolderForTesting(const QString &folder);

    static QString showInMusicAppActionName();

    bool includeSongs() const { return m_includeSongs; }
    void setIncludeSongs(bool include);
    bool includeArtists() const { return m_includeArtists; }
    void setIncludeArtists(bool include);
    bool includeAlbums() const { return m_includeAlbums; }
    void setIncludeAlbums(bool include);
    bool includeComposers() const { return m_includeComposers; }
    void setIncludeComposers(bool include);
    bool includeGenres() const { return m_includeGenres; }
    void setIncludeGenres(bool include);
    bool includePlaylists() const { return m_includePlaylists; }
    void setIncludePlaylists(bool include);
    bool includeBestOfLists() const { return m_includeBestOfLists; }
    void setIncludeBestOfLists(bool include);
    bool includePrimaryArtists() const { return m_includePrimaryArtists; }
    void setIncludePrimaryArtists(bool include);
    quint64 bestOfListThreshold() const { return m_bestOfListThreshold; }
    void setBestOfListThreshold(quint64 threshold);
    bool splitArtists() const { return false; }
    bool removeFormationFromArtistName() const { return false; }
    bool removeParenthesizedTextFromArtistName() const { return false; }
    bool includeLovedSongsInBestOfLists() const { return false; }
    bool includeLovedAlbumsInBestOfLists() const { return false; }

    quint64 bestOfListRating() const override { return 2 * m_bestOfListThreshold; }
    // The album titles that more than one album carries (the names of the
    // scan's identically-named-albums groups).
    QSet<QString> ambiguousAlbumNames() const;

    // The song the music application plays, as a "Now Playing" item; null
    // when none plays or it is no indexed song.
    std::shared_ptr<QVZRTrackItem> currentTrackItem() const;
    std::shared_ptr<QVZRLovedTracks> lovedTracks() const;

private:
    mutable std::mutex m_libraryMutex;
    mutable std::shared_ptr<QVMusicLibrary> m_musicLibrary;
    mutable bool m_didLoadMusicLibrary = false;
    QString m_musicFolder;
    bool m_includeSongs = true;
    bool m_includeArtists = true;
    bool m_includeAlbums = true;
    bool m_includeComposers = false;
    bool m_includeGenres = true;
    bool m_includePlaylists = true;
    bool m_includeBestOfLists = true;
    bool m_includePrimaryArtists = false;
    quint64 m_bestOfListThreshold = 4;
};

} // namespace zinnor

// The scanner of the music rule: reads the music library (QVMusicLibrary)
// and makes a flat list of items whose parent is the rule (or, for best-of
// lists, the group they rate): one track per entry, lazy groups for albums,
// genres, artists and composers with their member counts, best-of lists,
// groups of identically named songs and albums, and one item per playlist.
// Tracks with the same artists share one artist list, so that artists can
// show their collaborations. It keeps no index cache (the library keeps the
// tags of its files). An installed player's library that is there and
// cannot be read shows as an alert item among the items.
#pragma once

#include "QVMusicLibrary.h"
#include "QVZRIndexScannerBase.h"

namespace zinnor {

class QVZRMusicScanner : public QVZRIndexScannerBase
{
public:
    // Takes the rule's library and options (main thread).
    explicit QVZRMusicScanner(std::shared_ptr<QVZRIndexingRule> rule);

    static QString staticClassName() { return QStringLiteral("QVZRMusicScanner"); }
    QString className() const override { return staticClassName(); }
    // Fails without library; a stop keeps what was made.
    bool scanItems(QVZREngineIndexingCenter *center, bool usingCache, std::atomic<bool> *showDetails,
                   const std::atomic<bool> *stop) override;

    // The playlist type of the library's playlist kinds.
    static qint64 playlistType(int distinguishedKind, int kind);

private:
    struct Options
    {
        bool includeSongs = true;
        bool includeArtists = true;
        bool includeAlbums = true;
        bool includeComposers = false;
        bool includeGenres = true;
        bool includePlaylists = true;
        bool includeBestOfLists = true;
        bool includePrimaryArtists = false;
        quint64 bestOfListRating = 8;
    };
    std::shared_ptr<QVMusicLibrary> m_library;
    Options m_options;
};

} // namespace zinnor

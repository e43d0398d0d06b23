/*
 * Checks what a path item derives from its path and type: identifier, place flags, names, search
 * characters and sort order. The later tests make the same items twice, once through a walk
 * context that carries work over from path to path and once singly, and require both to answer
 * alike. Most paths need not exist, since the type is passed in; tests that read the disk build
 * temporary folders. HOME, the resource bundle and the type number limit belong to the whole
 * process, so a test that changes one sets it back before it ends.
 */
#include "ItemTestSupport.h"
#include "QVBundle.h"
#include "QVFile.h"
#include "QVFileSystemNames.h"
#include "QVZRItemFactories.h"
#include "QVZRPathItem.h"
#include "QVZRPathItemAppInfo.h"
#include "QVZRRegisteredObjects.h"
#include "TestSupport.h"

#include <QDir>
#include <QFile>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <cstring>
#include <gtest/gtest.h>
#include <optional>

namespace zinnor {

using PathItem = ItemTest;

TEST_F(PathItem, KeepsTheRootSlashAndDropsATrailingOne)
{
    // The root is the one path whose trailing slash is also its whole name; dropping it would
    // leave an empty path.
    EXPECT_EQ(item(QStringLiteral("/"), QVFileTypeFolder)->path(), QStringLiteral("/"));
    EXPECT_EQ(item(QStringLiteral("/srv/x/"), QVFileTypeFolder)->path(), QStringLiteral("/srv/x"));
}

TEST_F(PathItem, IdentifierWritesTheHomeFolderAsTilde)
{
    const QString path = QDir::homePath() + QStringLiteral("/Documents/Report.pdf");
    const auto pathItem = item(path, QStringLiteral("pdf"));
    // An identifier is the class prefix, a colon and the locator. The locator shortens the home
    // folder to "~", and path() has to expand it again to the very path the item was made from.
    EXPECT_EQ(pathItem->itemIdentifier().toString(), QStringLiteral("QVZRPathItem:~/Documents/Report.pdf"));
    EXPECT_EQ(pathItem->path(), path);
}

// A path written with "~" stands in whatever home folder HOME names when it
// is read: the home folder kept for many paths is made again when HOME
// changes (unset and empty stand for the root folder, as everywhere).
TEST_F(PathItem, TildeFollowsTheHomeVariableWhenItChanges)
{
    const QByteArray saved = qgetenv("HOME");
    // The guard restores HOME even if the test ends early; later tests build their paths from it.
    const auto restore = qScopeGuard([&saved] { qputenv("HOME", saved); });
    struct Case {
        // No value means the variable is unset, which is a different state from being set to an
        // empty string, though both should lead to the root.
        std::optional<QByteArray> home;
        QString expected;
    };
    // The order matters: the first home comes back at the end, so a home folder kept from an
    // earlier case would show. "/srv/second/" loses its slash before use, while the root keeps its
    // own, so "/" and "/Documents/A.txt" join to a path with two slashes.
    const QList<Case> cases{
        {QByteArray("/srv/first"), QStringLiteral("/srv/first/Documents/A.txt")},
        {QByteArray("/srv/second/"), QStringLiteral("/srv/second/Documents/A.txt")},
        {QByteArray(""), QStringLiteral("//Documents/A.txt")},
        {std::nullopt, QStringLiteral("//Documents/A.txt")},
        {QByteArray("/srv/first"), QStringLiteral("/srv/first/Documents/A.txt")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.home ? c.home->constData() : "(unset)");
        if (c.home)
            qputenv("HOME", *c.home);
        else
            qunsetenv("HOME");
        EXPECT_EQ(QVZRPathItem::pathForResourceLocator(QStringLiteral("~/Documents/A.txt")),
                  QDir::homePath() + QStringLiteral("/Documents/A.txt"));
        // Asked a second time with HOME unchanged, so the answer from the kept home folder is
        // checked as well as the freshly made one.
        EXPECT_EQ(QVZRPathItem::pathForResourceLocator(QStringLiteral("~/Documents/A.txt")), c.expected);
    }
}

TEST_F(PathItem, FolderFlagsFollowWhereTheFolderLies)
{
    struct Case {
        QString path;
        bool home;
        bool root;
    };
    // Only direct children count: "Documents" in the home folder is a home folder,
    // "Documents/Inner" is not. Lying directly under the root is not enough either, as "/usr"
    // shows beside "/Library".
    const QList<Case> cases{
        {QDir::homePath() + QStringLiteral("/Documents"), true, false},
        {QDir::homePath() + QStringLiteral("/Documents/Inner"), false, false},
        {QStringLiteral("/Library"), false, true},
        {QStringLiteral("/usr"), false, false},
    };
    for (const Case &c : cases) {
        const auto folder = item(c.path, QVFileTypeFolder);
        EXPECT_EQ(folder->isHomeFolder(), c.home) << c.path.toStdString();
        EXPECT_EQ(folder->isRootFolder(), c.root) << c.path.toStdString();
        // Essential is no third fact but simply either of the other two.
        EXPECT_EQ(folder->isEssentialFolder(), c.home || c.root) << c.path.toStdString();
    }
    EXPECT_TRUE(item(QStringLiteral("/Users/Shared/Team"), QVFileTypeFolder)->isSharedFolder());
    // A file directly in the home folder is no home folder.
    EXPECT_FALSE(item(QDir::homePath() + QStringLiteral("/notes.txt"), QStringLiteral("txt"))->isHomeFolder());
}

TEST_F(PathItem, CachedApplicationFactsAreReadFromTheirBits)
{
    // The number is a set of bits: 5 is 0101 in binary, so two of the four facts below are true
    // and two are false.
    const QVZRPathItemAppInfo info(QStringLiteral("/opt/x.desktop"), QVariant(qint64(5)));
    EXPECT_TRUE(info.isAppStoreApplication());
    EXPECT_TRUE(info.isIOSApplication());
    EXPECT_FALSE(info.isScriptableApplication());
    EXPECT_FALSE(info.isSafariWebApplication());
    EXPECT_EQ(info.cache(), 5);
    // Without a cached number nothing on this system is from a store.
    const auto application = item(QStringLiteral("/opt/x.desktop"), QVFileTypeApplication);
    EXPECT_FALSE(application->isAppStoreApplication());
    EXPECT_TRUE(application->isNonAppStoreApplication());
}

TEST_F(PathItem, ExtensionLengthAtTheEndOfTheSearchCharacters)
{
    struct Case {
        QString name;
        qsizetype length;
    };
    // Only the part after the last dot counts, so "Archive.tar.gz" gives 2 for "gz". A dot alone
    // does not make an extension: neither the "0" of a version number nor the name behind a
    // leading dot is one.
    const QList<Case> cases{{QStringLiteral("Report.pdf"), 3},
                            {QStringLiteral("Archive.tar.gz"), 2},
                            {QStringLiteral("Build 2.0"), 0},
                            {QStringLiteral(".profile"), 0},
                            {QStringLiteral("Makefile"), 0}};
    for (const Case &c : cases) {
        const auto file = item(QStringLiteral("/srv/") + c.name, QVFileTypePlainFile);
        // The length is found together with the search characters, so these are set up before it
        // is asked for.
        file->initSearchCharacters();
        EXPECT_EQ(file->filenameExtensionLength(), c.length) << c.name.toStdString();
    }
}

TEST_F(PathItem, ShortAbbreviationsNeverReachIntoTheExtension)
{
    const auto file = item(QStringLiteral("/srv/Report.pdf"), QStringLiteral("pdf"));
    const qsizetype all = file->getSearchCharacters().count;
    // The count is passed by reference and changed in place, so each call starts from a fresh copy
    // of the full count.
    qsizetype twoLetters = all;
    file->adjustSearchCharacterCount(twoLetters, 2);
    // "Report.pdf" has 10 characters; for a two-letter abbreviation the last four, ".pdf", are cut
    // off and 6 remain. From three letters on, all 10 are searched.
    EXPECT_EQ(twoLetters, all - 4); // "Report" alone
    qsizetype threeLetters = all;
    file->adjustSearchCharacterCount(threeLetters, 3);
    EXPECT_EQ(threeLetters, all);
}

TEST_F(PathItem, AnIndexPageIsNamedAfterItsFolder)
{
    // Many folders hold a file called index.html, so the name alone would not tell them apart; the
    // folder's name is put in front. Other pages keep their plain name.
    EXPECT_EQ(item(QStringLiteral("/srv/Help/index.html"), QStringLiteral("html"))->originalName(),
              QStringLiteral("Help ▸ index.html"));
    EXPECT_EQ(item(QStringLiteral("/srv/Help/other.html"), QStringLiteral("html"))->originalName(),
              QStringLiteral("other.html"));
}

TEST_F(PathItem, InstallTreePathsResolveAfterTheTreeMoves)
{
    QTemporaryDir first;
    QTemporaryDir second;
    ASSERT_TRUE(QDir().mkpath(first.path() + QStringLiteral("/share/zinnor")));
    ASSERT_TRUE(QDir().mkpath(second.path() + QStringLiteral("/share/zinnor")));
    // The resource bundle lies in share/zinnor of the install tree, so the root of the tree,
    // written "@" in a locator, is two levels above it.
    QVBundle::setResourceBundle(QVBundle::bundleWithPath(first.path() + QStringLiteral("/share/zinnor")));
    const auto inside = item(first.path() + QStringLiteral("/share/zinnor/Example.txt"), QStringLiteral("txt"));
    EXPECT_EQ(inside->itemIdentifier().toString(), QStringLiteral("QVZRPathItem:@/share/zinnor/Example.txt"));
    QVBundle::setResourceBundle(QVBundle::bundleWithPath(second.path() + QStringLiteral("/share/zinnor")));
    // The item was made while the first tree was in place and is not touched since. It follows the
    // move because it keeps the locator and expands "@" anew when its path is asked for.
    EXPECT_EQ(inside->path(), second.path() + QStringLiteral("/share/zinnor/Example.txt"));
    // Takes back the bundle set for the test; its folder is deleted when the test ends.
    QVBundle::setResourceBundle(nullptr);
}

TEST_F(PathItem, SortPrecedencePutsVolumesAndFoldersFirst)
{
    // Volumes rank above folders and folders above files, which stay at 0.
    EXPECT_EQ(item(QStringLiteral("/run/media/u/Stick"), QVFileTypeRemovableVolume)->sortPrecedence(), 5);
    EXPECT_EQ(item(QStringLiteral("/srv/Folder"), QVFileTypeFolder)->sortPrecedence(), 2);
    EXPECT_EQ(item(QStringLiteral("/srv/a.txt"), QStringLiteral("txt"))->sortPrecedence(), 0);
}

TEST_F(PathItem, MergeTakesAChangedTypeAndKeepsTheFlags)
{
    const QString path = QDir::homePath() + QStringLiteral("/Bundle");
    const auto existing = item(path, QVFileTypeFolder);
    ASSERT_TRUE(existing->isHomeFolder());
    const auto rescanned = item(path, QVFileTypeFramework);
    QVZRRegisteredObjects registered;
    // The merge changes the existing item in place, so whoever holds it sees the new type; the
    // rescanned item only supplies the facts.
    existing->mergeWithItem(rescanned, registered);
    EXPECT_EQ(existing->itemType(), QVFileTypeFramework);
    EXPECT_TRUE(existing->isHomeFolder());
}

TEST_F(PathItem, MissingFileStillHasIdentifierNameAndSubtitle)
{
    // No type is given and nothing lies at the path, so the type comes out as unknown. Name,
    // identifier and subtitle are drawn from the path alone and must not need the file.
    const auto missing = item(QStringLiteral("/nonexistent-zinnor/file.txt"));
    EXPECT_EQ(missing->itemType(), QVFileTypeUnknown);
    EXPECT_FALSE(missing->isValid());
    EXPECT_EQ(missing->originalName(), QStringLiteral("file.txt"));
    EXPECT_FALSE(missing->subtitleForDisplayContext(nullptr).isEmpty());
}

TEST_F(PathItem, TheBaseFactoryMakesPathItems)
{
    const std::shared_ptr<QVZRItem> made = QVZRItem::itemWithPath(QStringLiteral("/srv"), QVFileTypeFolder);
    ASSERT_TRUE(made);
    // The factory returns the base class; the cast confirms which class was really made.
    EXPECT_TRUE(dynamic_cast<QVZRPathItem *>(made.get()));
    EXPECT_EQ(made->path(), QStringLiteral("/srv"));
}

TEST_F(PathItem, AFolderIsSpokenWithTheCountOfItsVisibleEntries)
{
    // One item is asked three times while files are added, so the count has to be read from the
    // folder at each call and not kept from the first.
    QTemporaryDir folder;
    const auto container = item(folder.path(), QVFileTypeFolder);
    bool omitsDescription = false;
    EXPECT_EQ(container->accessibilityTitleContentDescriptionComponent(&omitsDescription),
              QStringLiteral("Empty Folder"));
    EXPECT_TRUE(omitsDescription);

    // Hidden entries are not counted.
    ASSERT_TRUE(QVTest::writeFile(folder.filePath(QStringLiteral(".hidden"))));
    ASSERT_TRUE(QVTest::writeFile(folder.filePath(QStringLiteral("one.txt"))));
    // Set back to false first, or the true left by the empty folder could be mistaken for an
    // answer of the next call.
    omitsDescription = false;
    EXPECT_EQ(container->accessibilityTitleContentDescriptionComponent(&omitsDescription),
              QStringLiteral("contains one item"));
    EXPECT_FALSE(omitsDescription);
    ASSERT_TRUE(QVTest::writeFile(folder.filePath(QStringLiteral("two.txt"))));
    // The flag is optional: a caller that does not need it may pass null. One entry is spelled out
    // as a word, two are written as a number.
    EXPECT_EQ(container->accessibilityTitleContentDescriptionComponent(nullptr), QStringLiteral("contains 2 items"));
    // A file says nothing about contents.
    EXPECT_TRUE(item(folder.filePath(QStringLiteral("one.txt")), QStringLiteral("txt"))
                    ->accessibilityTitleContentDescriptionComponent(nullptr)
                    .isNull());
}

TEST_F(PathItem, AWalkContextMakesTheItemsOfPathsAndTypesThatTheSimpleFactoryMakes)
{
    // What the index caches' readers make through a context against what
    // they made path by path: every kind of type, applications with their
    // facts, the home folder and what lies in it, the root's folders, the
    // install tree, trailing slashes, names that are not UTF-8, paths that
    // are no absolute paths, no type at all.
    QTemporaryDir tree;
    ASSERT_TRUE(QDir().mkpath(tree.path() + QStringLiteral("/share/zinnor")));
    QVBundle::setResourceBundle(QVBundle::bundleWithPath(tree.path() + QStringLiteral("/share/zinnor")));
    const QString home = QDir::homePath();
    // The last three are taken as they are written: a relative name, and two strings that already
    // look like shortened locators. The home folder and the bundle's folder also come with a
    // trailing slash.
    const QStringList paths{home,
                            home + QStringLiteral("/"),
                            home + QStringLiteral("/Documents"),
                            home + QStringLiteral("/Documents/Report.pdf"),
                            home + QStringLiteral("/Grüße 😀/line\nbreak"),
                            QVDecodeFileName(QFile::encodeName(home) + "/caf\xE9/\xFF"),
                            QStringLiteral("/"),
                            QStringLiteral("/Library"),
                            QStringLiteral("/usr"),
                            QStringLiteral("/Users/Shared/Team"),
                            QStringLiteral("/usr/share/applications/org.example.App.desktop"),
                            tree.path() + QStringLiteral("/share/zinnor/Actions/x"),
                            tree.path() + QStringLiteral("/share/zinnor/"),
                            QStringLiteral("relative/name"),
                            QStringLiteral("~/Documents"),
                            QStringLiteral("@/share")};
    // The null string at the start and the empty one at the end are different values to Qt, so
    // both are tried as a missing type.
    const QStringList types{QString(),
                            QVFileTypeFolder,
                            QVFileTypeApplication,
                            QVFileTypeExecutable,
                            QVFileTypeFramework,
                            QVFileTypePlainFile,
                            QVFileTypeUnknown,
                            QVFileTypeVolume,
                            QVFileTypeApplicationsFolder,
                            QStringLiteral("txt"),
                            QStringLiteral("")};
    // One context serves every combination, so whatever it keeps from one path is still there when
    // the next item is made; a leftover would show as a difference.
    QVZRPathItem::WalkContext context;
    for (const QString &path : paths) {
        for (const QString &type : types) {
            // -1 stands for no cached facts at all, 0 for facts with no bit set. 5 and 10 are 0101
            // and 1010, so between them each of the four bits is seen both set and clear.
            for (const qint64 facts : {-1, 0, 5, 10}) {
                const std::optional<QVZRPathItemAppInfo> info
                    = facts < 0 ? std::nullopt : std::optional(QVZRPathItemAppInfo(path, facts));
                // Points into the optional above, which lives until the end of this pass and so
                // outlasts both items' making.
                const QVZRPathItemAppInfo *appInfo = info ? &*info : nullptr;
                const auto fast = QVZRPathItem::pathItem(nullptr, path, type, appInfo, context);
                const auto simple = QVZRPathItem::pathItem(nullptr, path, type, appInfo);
                // The loops make 16 × 11 × 4 = 704 pairs, so a failure names its path, type and
                // facts.
                const std::string where = path.toStdString() + " " + type.toStdString() + " " + std::to_string(facts);
                EXPECT_EQ(fast->className(), simple->className()) << where;
                EXPECT_EQ(fast->itemIdentifier(), simple->itemIdentifier()) << where;
                EXPECT_EQ(fast->itemType(), simple->itemType()) << where;
                EXPECT_EQ(fast->path(), simple->path()) << where;
                // The eight flags are gathered in one list, so both items are asked in the same
                // order and a single comparison covers them.
                const auto flags = [](const QVZRPathItem &item) {
                    return QList<bool>{item.isHomeFolder(),          item.isRootFolder(),
                                       item.isSharedFolder(),        item.isEssentialApplication(),
                                       item.isAppStoreApplication(), item.isScriptableApplication(),
                                       item.isIOSApplication(),      item.isSafariWebApplication()};
                };
                EXPECT_EQ(flags(*fast), flags(*simple)) << where;
                EXPECT_EQ(fast->baseRatingAdjustment(), simple->baseRatingAdjustment()) << where;
            }
        }
    }
    QVBundle::setResourceBundle(nullptr);
}

TEST_F(PathItem, AWalksFolderHeadServesExactlyTheFilesOfItsFolder)
{
    // Files of folders one after the other, each folder as long as the one
    // before and differing in one character: ASCII, Latin-1, beyond it, and
    // "%" (U+0025) against "ĥ" (U+0125), whose low byte it shares. Every
    // identifier reads, compares and hashes as the plain identifier of its
    // locator.
    const QString home = QDir::homePath();
    // "/a%/" comes twice with "/aĥ/" in between, so a folder must be recognised again after
    // another has taken its place. The two emoji folders differ only in the second half of a
    // surrogate pair.
    const QStringList folders{home + QStringLiteral("/Docs/"),   home + QStringLiteral("/Café/"),
                              home + QStringLiteral("/a%/"),     home + QStringLiteral("/aĥ/"),
                              home + QStringLiteral("/a%/"),     home + QStringLiteral("/Ωmega/ÿ/"),
                              QStringLiteral("/srv/Ω/"),         QStringLiteral("/srv/\U0001F600/"),
                              QStringLiteral("/srv/\U0001F601/"), QStringLiteral("/srv/ab/")};
    const QStringList names{QStringLiteral("a.txt"), QStringLiteral("Grüße.pdf"), QStringLiteral("Ω.txt"),
                            QStringLiteral("\U0001F600")};
    // Shared by all folders: the first name in a folder meets a new head, and the three after it
    // can use that head again.
    QVZRPathItem::WalkContext context;
    std::vector<QVZRItemIdentifier> made;
    QStringList expected;
    for (const QString &folder : folders) {
        for (const QString &name : names) {
            const QString path = folder + name;
            // Works out the locator by hand: a file "Docs/a.txt" in the home folder becomes
            // "~/Docs/a.txt". The slash is part of the test so that a folder whose name merely
            // begins like the home folder's is not shortened.
            const QString locator = path.startsWith(home + u'/') ? u'~' + path.sliced(home.size()) : path;
            const QVZRItemIdentifier plain(QStringLiteral("QVZRPathItem"), locator);
            const QString characters = plain.toString();
            const QVZRItemIdentifier identifier = context.identifierForPath(path);
            SCOPED_TRACE(characters.toStdString());
            EXPECT_EQ(identifier.toString(), characters);
            EXPECT_EQ(identifier.suffix(), locator);
            // Compares addresses: both identifiers have to share one prefix object, not just equal
            // text.
            EXPECT_EQ(&identifier.prefix(), &plain.prefix());
            EXPECT_TRUE(identifier == plain);
            EXPECT_TRUE(plain == identifier);
            EXPECT_TRUE(identifier == characters);
            EXPECT_TRUE(characters == identifier);
            // An identifier and its text compare equal, so they must hash equal too, or a lookup
            // by one would miss an entry stored under the other. The seeded form below has to
            // agree as well.
            EXPECT_EQ(qHash(identifier), qHash(characters));
            EXPECT_EQ(qHash(identifier, 11), qHash(characters, 11));
            // Fatal, because the reads below run over this many characters and would go past the
            // end of a shorter identifier.
            ASSERT_EQ(identifier.length(), characters.size());
            // The buffer starts with undefined content, so the comparison holds only if
            // getCharacters() fills every place.
            QString read(characters.size(), Qt::Uninitialized);
            identifier.getCharacters(read.data(), {0, characters.size()});
            EXPECT_EQ(read, characters);
            for (qsizetype i = 0; i < characters.size(); ++i)
                EXPECT_EQ(identifier.characterAtIndex(i), characters.at(i)) << i;
            // Kept until the context has moved on to other folders; the comparisons below then
            // show that earlier identifiers still read as they did.
            made.push_back(identifier);
            expected.append(characters);
        }
    }
    // Equal exactly when the characters are: the folder met twice, and no
    // other.
    for (qsizetype i = 0; i < expected.size(); ++i) {
        // Each pair is compared in both orders. Of the 40 × 40 pairs, 48 are equal: every
        // identifier with itself, and the four names of "/a%/" with their twins from its second
        // round.
        for (qsizetype j = 0; j < expected.size(); ++j)
            EXPECT_EQ(made[size_t(i)] == made[size_t(j)], expected[i] == expected[j])
                << expected[i].toStdString() << " vs " << expected[j].toStdString();
    }
}

TEST_F(PathItem, AWalkContextMakesTheItemsTheirPathsMake)
{
    // Home folders below, at and beside the install tree, and the root;
    // paths at, below and beside each of them.
    QTemporaryDir tree;
    ASSERT_TRUE(QDir().mkpath(tree.path() + QStringLiteral("/share/zinnor")));
    QVBundle::setResourceBundle(QVBundle::bundleWithPath(tree.path() + QStringLiteral("/share/zinnor")));
    const QByteArray savedHome = qgetenv("HOME");
    const QString other = QDir::tempPath();
    // The homes nest with the install tree in several ways, so for some paths both "~" and "@"
    // could apply. The context has to pick the same one as the simple way.
    const QStringList homes{savedHome, QStringLiteral("/"), tree.path(), tree.path() + QStringLiteral("/share"),
                            tree.path() + QStringLiteral("/share/zinnor/Home")};
    for (const QString &home : homes) {
        qputenv("HOME", home.toUtf8());
        const QString cleanHome = QDir::homePath();
        // Made only after HOME has been set, and anew for each home, so that nothing from the
        // previous home is carried along.
        const QVZRPathItem::WalkContext context;
        QStringList paths{QStringLiteral("/"), QStringLiteral("/usr/bin/ls"), other + QStringLiteral("/x.txt")};
        for (const QString &base : {cleanHome, tree.path(), tree.path() + QStringLiteral("/share/zinnor"), other}) {
            // The tail "x" has no slash: it gives a neighbour whose path begins with the same
            // characters as the base but lies outside it. The others add names that are not UTF-8
            // and very long names. All are normalized first, since the path that comes back below
            // is compared character by character.
            for (const QString &tail :
                 {QString(), QStringLiteral("/a"), QStringLiteral("x"), QStringLiteral("/a/b.txt"),
                  QStringLiteral("/share/zinnor/c"), QStringLiteral("/Grüße 😀"), QStringLiteral("/dir/"),
                  QStringLiteral("/a/b/c/d e.txt"), QVDecodeFileName("/bad\xff\xfe\x80name/x\xc3"),
                  QStringLiteral("/") + QString(4000, u'n'), QStringLiteral("/long/") + QString(300, u'd') + u'/' + QString(300, u'f')})
                paths.append(QVZRPathItem::normalizedPath(base + tail));
        }
        for (const QString &path : paths) {
            const QVZRItemIdentifier fast = context.identifierForPath(path);
            const QVZRItemIdentifier simple
                = QVZRPathItem::itemIdentifierWithPrefix(QStringLiteral("QVZRPathItem"), path);
            EXPECT_EQ(fast, simple) << "home " << home.toStdString() << ": " << fast.toString().toStdString() << " vs "
                                    << simple.toString().toStdString();
            // Here too the prefix must be the same object and not a copy.
            EXPECT_EQ(&fast.prefix(), &simple.prefix());
            EXPECT_EQ(qHash(fast), qHash(simple));
            EXPECT_EQ(fast.toString(), simple.toString());
            // The path comes back whole from the identifier.
            EXPECT_EQ(QVZRPathItem::pathForResourceLocator(fast.suffix()), path);
        }
    }
    // HOME must be the real one again before the next part, which creates its folder inside the
    // home folder.
    qputenv("HOME", savedHome);

    // Items of real files, the home folder among them.
    QTemporaryDir folder(QDir::homePath() + QStringLiteral("/walk-XXXXXX"));
    for (const char *name : {"a.txt", "B.PDF", "tool", "notes", "sub/c.txt", "App.app/Contents/Info.plist"})
        ASSERT_TRUE(QVTest::writeFile(folder.filePath(QLatin1String(name))));
    // Gives one of the files the execute bit, so that a type which depends on permissions occurs
    // too.
    ASSERT_TRUE(QFile::setPermissions(folder.filePath("tool"), QFile::ReadOwner | QFile::ExeOwner));
    // A new context for the restored home; those in the loop above were made for other ones.
    QVZRPathItem::WalkContext context;
    QStringList paths{QDir::homePath(), folder.path(), folder.filePath("sub"), folder.filePath("App.app")};
    // "missing" was never written, so the case of a file object without a file is compared as
    // well.
    for (const char *name : {"a.txt", "B.PDF", "tool", "notes", "sub/c.txt", "missing"})
        paths.append(folder.filePath(QLatin1String(name)));
    for (const QString &path : paths) {
        const std::shared_ptr<QVFile> file = QVFile::fileWithPath(path);
        // Here the type is not passed in but comes from the file object, which both ways share;
        // the results can differ only through the context.
        const auto fast = QVZRPathItem::pathItemWithFile(nullptr, *file, context);
        const auto simple = QVZRPathItem::pathItemWithFile(nullptr, *file);
        EXPECT_EQ(fast->itemIdentifier(), simple->itemIdentifier()) << path.toStdString();
        EXPECT_EQ(fast->itemType(), simple->itemType()) << path.toStdString();
        EXPECT_EQ(fast->path(), simple->path()) << path.toStdString();
        EXPECT_EQ(fast->isHomeFolder(), simple->isHomeFolder()) << path.toStdString();
        EXPECT_EQ(fast->isRootFolder(), simple->isRootFolder()) << path.toStdString();
        EXPECT_EQ(fast->isEssentialApplication(), simple->isEssentialApplication()) << path.toStdString();
    }
    QVBundle::setResourceBundle(nullptr);
}

TEST_F(PathItem, AWalksItemsSearchTheirNamesAsItemsMadePathByPath)
{
    // Items made through a walk keep their names' search characters in the
    // block of their identifiers' names where the bytes are the same; what
    // the search reads is the same either way.
    const QString folder = QDir::homePath() + QStringLiteral("/Documents/");
    struct Case
    {
        QString name;
        bool sharesIdentifierBytes;
    };
    // Sharing needs the searched characters to be the very bytes the identifier holds, one byte
    // each. Letters up to U+00FF, such as "é" and "ÿ", still fit; Japanese text and the "ﬁ"
    // ligature do not.
    const Case cases[]{
        {QStringLiteral("Report 2024.pdf"), true},
        {QStringLiteral("café ÿ.txt"), true},
        {QStringLiteral("folder"), true},
        // Searched precomposed, kept decomposed in the identifier.
        {QStringLiteral("e\u0301cole.txt"), false},
        {QStringLiteral("日本 notes.txt"), false},
        {QStringLiteral("line\nbreak"), false},
        {QStringLiteral("\uFB01le.txt"), false},
    };
    QVZRPathItem::WalkContext context;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name.toStdString());
        const QString path = folder + c.name;
        // Not const, unlike its counterpart, because the item is let go further down while its
        // identifier lives on.
        auto fast = QVZRPathItem::pathItem(nullptr, path, QVFileTypePlainFile, nullptr, context);
        const auto simple = QVZRPathItem::pathItem(nullptr, path, QVFileTypePlainFile, nullptr);
        const QVSearchCharacterRun fastRun = fast->getSearchCharacters();
        const QVSearchCharacterRun simpleRun = simple->getSearchCharacters();
        // Fatal, as is the next check: the comparison of memory reads this many characters from
        // both sides, at a width both must agree on.
        ASSERT_EQ(fastRun.count, simpleRun.count);
        ASSERT_EQ(fastRun.eightBit, simpleRun.eightBit);
        // Characters take one byte in an eight-bit run and two otherwise, so "Report 2024.pdf" is
        // compared over 15 bytes.
        const size_t bytes = size_t(fastRun.count) * (fastRun.eightBit ? 1 : 2);
        EXPECT_EQ(std::memcmp(fastRun.characters, simpleRun.characters, bytes), 0);
        EXPECT_EQ(fast->aasHash(), simple->aasHash());
        EXPECT_EQ(fast->displayName(), simple->displayName());
        EXPECT_EQ(fast->itemIdentifier(), simple->itemIdentifier());
        // Null when the identifier has no eight-bit part, which counts as not sharing.
        const QVSearchCharacterBuffer *name = fast->itemIdentifier().eightBitRest();
        // Compares pointers, not content: equal bytes in two places would mean that the name is
        // stored twice.
        EXPECT_EQ(name && name->data() == fastRun.characters, c.sharesIdentifierBytes);
        // A copy of the identifier reads whole after the item is gone.
        const QVZRItemIdentifier kept = fast->itemIdentifier();
        const QString characters = kept.toString();
        // Lets the item go while a copy of its identifier remains. The name's characters live in a
        // block that the copy must keep alive, or the reads below would touch freed memory.
        fast.reset();
        EXPECT_EQ(kept.toString(), characters);
        EXPECT_TRUE(kept == simple->itemIdentifier());
    }
}

// Types are numbered for the items to keep; once the numbers run out, an
// item keeps its type beside it and answers the same, through a walk's
// context, a change of type in a rescan's merge (both ways) and its end.
TEST_F(PathItem, KeepsItsTypeWhenTheTypeNumbersRunOut)
{
    const QString odd = QStringLiteral("zinnor-test-odd-type-a");
    const QString odder = QStringLiteral("zinnor-test-odd-type-b");
    const QString numbered = QStringLiteral("zinnor-test-odd-type-c");
    // Sets the limit so low that the types met from here on find no number left. The call returns
    // the previous limit, which is needed to put it back.
    const int saved = QVZRPathItem::setTypeNumberLimitForTesting(1);
    // Covers an early end of the test; the normal way sets the limit back by hand further down.
    auto restore = qScopeGuard([saved] { QVZRPathItem::setTypeNumberLimitForTesting(saved); });

    const auto existing = item(QStringLiteral("/srv/a.odd"), odd);
    EXPECT_EQ(existing->itemType(), odd);
    QVZRPathItem::WalkContext context;
    // A second type without a number, made through a context, so the type kept beside one item
    // cannot be mistaken for that of the other.
    const auto walked = QVZRPathItem::pathItem(nullptr, QStringLiteral("/srv/b.odd"), odder, nullptr, context);
    EXPECT_EQ(walked->itemType(), odder);
    // A well-known type made by the same context right after the odd one, to show that nothing of
    // the odd type sticks and that the place flags are still set.
    const auto folder = QVZRPathItem::pathItem(nullptr, QDir::homePath() + QStringLiteral("/Music"), QVFileTypeFolder,
                                               nullptr, context);
    EXPECT_EQ(folder->itemType(), QVFileTypeFolder);
    EXPECT_TRUE(folder->isHomeFolder());

    QVZRRegisteredObjects registered;
    // Both types are kept beside their items. The type has to be copied over and not moved, since
    // the walked item must still answer with its own afterwards.
    existing->mergeWithItem(walked, registered);
    EXPECT_EQ(existing->itemType(), odder);
    EXPECT_EQ(walked->itemType(), odder);

    // The limit is lifted in the middle of the test, so the guard has done its part and is
    // dismissed first.
    restore.dismiss();
    QVZRPathItem::setTypeNumberLimitForTesting(saved);
    const auto rescanned = item(QStringLiteral("/srv/a.odd"), numbered);
    // The other direction: the item changes from a type kept beside it to one that can have a
    // number, and has to drop the old one.
    existing->mergeWithItem(rescanned, registered);
    EXPECT_EQ(existing->itemType(), numbered);
    // This type was first met while no numbers were left; that must not keep a later item from
    // answering with it.
    EXPECT_EQ(item(QStringLiteral("/srv/c.odd"), odd)->itemType(), odd);
}

} // namespace zinnor

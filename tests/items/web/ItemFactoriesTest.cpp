/*
 * Feeds strings, URLs, property lists and pasteboards to the item factories and checks the kind of
 * item that comes back, using casts because the factories return the base type. Several tests are
 * tables in which a row gives the input and the kind, name or paths expected from it. Files and
 * links are made in temporary directories, since the factories consult the file system to tell a
 * path from text. A browser is installed where text is to be recognised as a URL.
 */
#include "QVImage.h"
#include "QVPasteboard.h"
#include "QVZREmailItem.h"
#include "QVZRGenericItemGroup.h"
#include "QVZRItemFactories.h"
#include "QVZRMultipleSelectionItem.h"
#include "QVZRNamedPathItem.h"
#include "QVZRPathItem.h"
#include "QVZRStringItem.h"
#include "QVZRURLFragmentItem.h"

#include "WebItemTestSupport.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <functional>

namespace zinnor {

using ItemFactories = WebItemTest;

TEST_F(ItemFactories, RecognisesAddressesURLsAndText)
{
    installBrowser();
    QString processed;
    // The part before the angle brackets becomes the name and the part inside them the address,
    // whose domain is what follows the @ sign.
    auto item = QVZRItemFactories::itemFromString(QStringLiteral("Ann <ann@example.org>"), false, &processed);
    auto email = std::dynamic_pointer_cast<QVZREmailItem>(item);
    ASSERT_TRUE(email);
    EXPECT_EQ(email->displayName(), QStringLiteral("Ann"));
    EXPECT_EQ(email->emailAddress(), QStringLiteral("ann@example.org"));
    EXPECT_EQ(email->emailDomain(), QStringLiteral("example.org"));

    // An address with nothing after the @ sign is not accepted, and the whole string then stays
    // text.
    EXPECT_TRUE(std::dynamic_pointer_cast<QVZRStringItem>(
        QVZRItemFactories::itemFromString(QStringLiteral("Ann <ann@>"), false)));

    item = QVZRItemFactories::itemFromString(QStringLiteral("https://host/a/\n  b/c\n"), false, &processed);
    auto url = std::dynamic_pointer_cast<QVZRURLItem>(item);
    ASSERT_TRUE(url);
    EXPECT_EQ(url->URLString(), QStringLiteral("https://host/a/b/c"));
    EXPECT_EQ(processed, QStringLiteral("https://host/a/b/c"));

    // True as the second argument allows a URL to be picked out of longer text. The item gets the
    // completed address, while the output parameter holds the part as it was found, without https.
    // With false, the same sentence stays text as a whole.
    item = QVZRItemFactories::itemFromString(QStringLiteral("see www.x.org now"), true, &processed);
    url = std::dynamic_pointer_cast<QVZRURLItem>(item);
    ASSERT_TRUE(url);
    EXPECT_EQ(url->URLString(), QStringLiteral("https://www.x.org"));
    EXPECT_EQ(processed, QStringLiteral("www.x.org"));
    item = QVZRItemFactories::itemFromString(QStringLiteral("see www.x.org now"), false, &processed);
    EXPECT_TRUE(std::dynamic_pointer_cast<QVZRStringItem>(item));
    EXPECT_EQ(processed, QStringLiteral("see www.x.org now"));
}

TEST_F(ItemFactories, MailtoURLsBecomeEmailItems)
{
    // No browser is installed here. This factory takes its argument for a URL from the start,
    // whereas typed text must first have an application for its scheme.
    const auto item = QVZRItemFactories::itemWithURLString(QStringLiteral("mailto:bob@example.org"));
    const auto email = std::dynamic_pointer_cast<QVZREmailItem>(item);
    ASSERT_TRUE(email);
    EXPECT_EQ(email->emailAddress(), QStringLiteral("bob@example.org"));
    EXPECT_EQ(email->URL(), QUrl(QStringLiteral("mailto:bob@example.org")));
    EXPECT_TRUE(email->isValid());
}

TEST_F(ItemFactories, FragmentsCopyAsTyped)
{
    const auto item = QVZRItemFactories::itemWithURLFragment(QStringLiteral("site/page"));
    // Two forms are kept apart: copying gives back what was typed, while the URL used for opening
    // has https put in front.
    EXPECT_EQ(item->pasteboardString(), QStringLiteral("site/page"));
    EXPECT_EQ(std::dynamic_pointer_cast<QVZRURLItem>(item)->URLString(), QStringLiteral("https://site/page"));
}

TEST_F(ItemFactories, WebURLsWithTitlesBecomeOneBookmarkOrAGroupOfThem)
{
    // Input that lacks the two lists gives null. That differs from two empty lists, which give an
    // empty group in the table below.
    EXPECT_FALSE(QVZRItemFactories::itemWithWebURLsWithTitles(QVariantList{QVariantList{}}));
    EXPECT_FALSE(QVZRItemFactories::itemWithWebURLsWithTitles(QStringLiteral("x")));
    // The program's image of that name, as the bundle would give it.
    QImage bookmarks(4, 4, QImage::Format_ARGB32);
    // A new QImage of a given size has undefined pixels, so it is filled before it is used.
    bookmarks.fill(Qt::blue);
    QVImage::registerImageNamed(QStringLiteral("BookmarkGroup"), QVImage(bookmarks));
    // URLs and titles are paired by position, and the shorter list sets the number: three URLs
    // with two titles make two bookmarks, and one URL without a title makes none. Exactly one pair
    // gives the bookmark itself, without a group around it.
    const struct
    {
        QStringList urls;
        QStringList titles;
        const char *groupName; // null: the one bookmark itself
        QStringList madeTitles;
    } cases[] = {
        {{}, {}, "0 Bookmarks", {}},
        {{"https://a/"}, {}, "0 Bookmarks", {}},
        {{"https://a/"}, {"A"}, nullptr, {"A"}},
        {{"https://a/", "https://b/", "https://c/"}, {"A", "B"}, "2 Bookmarks", {"A", "B"}},
        {{"https://a/", "https://b/", "https://c/"}, {"A", "B", "C"}, "3 Bookmarks", {"A", "B", "C"}},
    };
    for (const auto &c : cases) {
        const auto item = QVZRItemFactories::itemWithWebURLsWithTitles(
            QVariantList{QVariant(c.urls).toList(), QVariant(c.titles).toList()});
        ASSERT_TRUE(item) << c.titles.size();
        if (!c.groupName) {
            EXPECT_EQ(item->displayName(), c.madeTitles.first());
            EXPECT_EQ(std::dynamic_pointer_cast<QVZRURLItem>(item)->URLString(), c.urls.first());
            continue;
        }
        const auto group = std::dynamic_pointer_cast<QVZRGenericItemGroup>(item);
        ASSERT_TRUE(group) << c.groupName;
        EXPECT_EQ(group->displayName(), QLatin1String(c.groupName));
        // The icon is recognised by its name, which is why an image had to be registered under
        // that name first.
        EXPECT_EQ(group->iconWithSize(QSizeF(32, 32), false).name(), QStringLiteral("BookmarkGroup"));
        QStringList titles;
        for (const auto &member : group->items()) {
            titles.append(member->displayName());
            // The title was appended just before, so the size less one is the index of this
            // member. The two lines cannot change places.
            EXPECT_EQ(std::dynamic_pointer_cast<QVZRURLItem>(member)->URLString(), c.urls.at(titles.size() - 1));
        }
        EXPECT_EQ(titles, c.madeTitles) << c.groupName;
    }
    // The registration would outlast the test, so the name is left with a null image.
    QVImage::registerImageNamed(QStringLiteral("BookmarkGroup"), QVImage());
}

// The one string factory serves typed text (URLs) and the text splitting of
// string items (paths): each kind of string gets its kind of item, the given
// parent and, for paths, the string as name.
TEST_F(ItemFactories, StringsPathsAndURLsBecomeTheirItems)
{
    // A string is a URL only when some application takes its scheme.
    installBrowser();
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString file = dir.filePath(QStringLiteral("notes.txt"));
    // Opening for writing creates the file, empty, and the temporary object closes it at once. The
    // factory needs it to exist.
    QFile(file).open(QIODevice::WriteOnly);
    const QString dangling = dir.filePath(QStringLiteral("gone"));
    // The target of the link is never created. A check that follows links would report nothing
    // there, yet the link itself exists, and the string must still count as a path.
    ASSERT_TRUE(QFile::link(dir.filePath(QStringLiteral("missing")), dangling));
    const auto parent = QVZRItemFactories::itemWithString(QStringLiteral("parent"));

    enum Kind { Path, URL, Text };
    // Two rows look like paths and are still text: the root directory, although it exists, and an
    // absolute path with nothing behind it.
    const struct
    {
        QString string;
        Kind kind;
    } cases[] = {
        {file, Path},
        {dangling, Path},
        {QStringLiteral("/"), Text},
        {dir.filePath(QStringLiteral("absent")), Text},
        {QStringLiteral("https://host/page"), URL},
        {QStringLiteral("plain words"), Text},
    };
    for (const auto &entry : cases) {
        SCOPED_TRACE(entry.string.toStdString());
        const auto item = QVZRItemFactories::itemFromStringOrPathOrURLString(entry.string, parent);
        ASSERT_TRUE(item);
        // The given parent must arrive in every kind of item, so it is checked before the kinds
        // part.
        EXPECT_EQ(item->parentObject(), parent);
        switch (entry.kind) {
        case Path: {
            const auto path = std::dynamic_pointer_cast<QVZRNamedPathItem>(item);
            ASSERT_TRUE(path);
            EXPECT_EQ(path->path(), entry.string);
            break;
        }
        case URL:
            EXPECT_TRUE(std::dynamic_pointer_cast<QVZRURLItem>(item));
            break;
        case Text:
            EXPECT_TRUE(std::dynamic_pointer_cast<QVZRStringItem>(item));
            EXPECT_EQ(item->pasteboardString(), entry.string);
            break;
        }
    }
    // Without a parent the shared configuration holds a string item.
    EXPECT_TRUE(QVZRItemFactories::itemWithString(QStringLiteral("x"))->parentObject());
    // The null string is skipped, so three strings give two items and the tilde moves up to index
    // 1, where it stands for the home directory.
    const QVZRItemList items = QVZRItemFactories::itemsWithPaths({file, QString(), QStringLiteral("~")});
    ASSERT_EQ(items.size(), 2);
    EXPECT_EQ(items.at(1)->path(), QDir::homePath());
}

TEST_F(ItemFactories, URLStringsOfFilesMailAndTheWebBecomeTheirItems)
{
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("page.html"));
    QFile(file).open(QIODevice::WriteOnly);
    const QString fileURL = QUrl::fromLocalFile(file).toString();
    // No file is made under this name. Its URL therefore stays a URL item and takes the given
    // name, in contrast to the existing file.
    const QString goneURL = QUrl::fromLocalFile(dir.filePath(QStringLiteral("gone.html"))).toString();
    enum Kind { NamedPath, Email, URL };
    const struct
    {
        QString string;
        Kind kind;
        QString name;
    } cases[] = {
        // An existing file is a path item named by its URL, not by the name.
        {fileURL, NamedPath, fileURL},
        {goneURL, URL, QStringLiteral("Given")},
        {QStringLiteral("mailto:ann@example.org"), Email, QStringLiteral("Given")},
        {QStringLiteral("https://host/"), URL, QStringLiteral("Given")},
    };
    for (const auto &c : cases) {
        const auto item = QVZRItemFactories::itemWithURLString(c.string, QStringLiteral("Given"));
        ASSERT_TRUE(item) << c.string.toStdString();
        EXPECT_EQ(item->displayName(), c.name) << c.string.toStdString();
        switch (c.kind) {
        case NamedPath:
            ASSERT_TRUE(std::dynamic_pointer_cast<QVZRNamedPathItem>(item));
            // The item shows the file URL as its name but holds the plain local path, decoded from
            // that URL.
            EXPECT_EQ(item->path(), file);
            break;
        case Email:
            EXPECT_TRUE(std::dynamic_pointer_cast<QVZREmailItem>(item));
            break;
        case URL:
            EXPECT_EQ(std::dynamic_pointer_cast<QVZRURLItem>(item)->URLString(), c.string);
            break;
        }
    }
}

TEST_F(ItemFactories, TypedMailtoTextIsAnEmailItemWhenSomethingSendsMail)
{
    const QString typed = QStringLiteral("mailto:ann@example.org");
    // Without an application for the scheme it is no URL.
    EXPECT_TRUE(std::dynamic_pointer_cast<QVZRStringItem>(QVZRItemFactories::itemFromString(typed, false)));
    // The installation stands between the two calls on purpose: the same text was a string item a
    // moment ago, and only the application for mailto has been added.
    installBrowser({QStringLiteral("https"), QStringLiteral("mailto")});
    QString processed;
    const auto email
        = std::dynamic_pointer_cast<QVZREmailItem>(QVZRItemFactories::itemFromString(typed, false, &processed));
    ASSERT_TRUE(email);
    EXPECT_EQ(email->emailAddress(), QStringLiteral("ann@example.org"));
    // The whole typed text was used, scheme included, although the item's address leaves the
    // scheme out.
    EXPECT_EQ(processed, typed);
}

TEST_F(ItemFactories, PastedFilesPromisesLinksAndTextBecomeTheirItems)
{
    installBrowser();
    QTemporaryDir dir;
    // The space in this name matters: the rows with path text must not split the path there, once
    // because of the quotes and once because of a backslash.
    const QString first = dir.filePath(QStringLiteral("a b.txt"));
    const QString second = dir.filePath(QStringLiteral("c.txt"));
    for (const QString &path : {first, second})
        QFile(path).open(QIODevice::WriteOnly);
    enum Kind { Selection, Path, URL, Text };
    const struct
    {
        const char *label;
        // The functions run later, inside the loop. They may refer to the directory and the paths
        // because those live until the end of the test.
        std::function<void(QVPasteboard &)> fill;
        Kind kind;
        QStringList paths;
    } cases[] = {
        {"promised files",
         [](QVPasteboard &p) { p.setData(QByteArray(), QVPasteboardType::filePromise()); },
         Selection,
         {}},
        {"one file", [&](QVPasteboard &p) { setPaths(p, {first}); }, Path, {first}},
        {"two files",
         [&](QVPasteboard &p) {
             setPaths(p, {first, second});
         },
         Selection,
         {first, second}},
        {"a list of paths",
         [&](QVPasteboard &p) { setString(p, u'"' + first + QStringLiteral("\"\n\n ") + second + u' '); },
         Selection,
         {first, second}},
        {"one escaped path",
         [&](QVPasteboard &p) { setString(p, dir.filePath(QStringLiteral("a\\ b.txt"))); },
         Path,
         {first}},
        {"a link", [](QVPasteboard &p) { setURLs(p, {QUrl(QStringLiteral("https://host/p"))}); }, URL, {}},
        {"text", [](QVPasteboard &p) { setString(p, QStringLiteral("plain words")); }, Text, {}},
    };
    for (const auto &c : cases) {
        // Each row gets a pasteboard of its own, so data of an earlier row cannot decide the kind
        // of a later one.
        const auto pasteboard = QVPasteboard::temporaryPasteboard();
        c.fill(*pasteboard);
        const auto item = QVZRItemFactories::itemFromPasteboard(*pasteboard);
        ASSERT_TRUE(item) << c.label;
        switch (c.kind) {
        case Selection: {
            const auto selection = std::dynamic_pointer_cast<QVZRMultipleSelectionItem>(item);
            ASSERT_TRUE(selection) << c.label;
            // A file promise alone already makes a selection, even with no data and no files yet,
            // so the paths are empty in that row. The other rows expect the paths in the order
            // they were given.
            EXPECT_EQ(selection->paths(), c.paths) << c.label;
            break;
        }
        case Path:
            EXPECT_TRUE(std::dynamic_pointer_cast<QVZRPathItem>(item)) << c.label;
            EXPECT_EQ(item->path(), c.paths.first()) << c.label;
            break;
        case URL:
            EXPECT_EQ(std::dynamic_pointer_cast<QVZRURLItem>(item)->URLString(), QStringLiteral("https://host/p"));
            break;
        case Text:
            EXPECT_TRUE(std::dynamic_pointer_cast<QVZRStringItem>(item)) << c.label;
            break;
        }
    }
}

} // namespace zinnor

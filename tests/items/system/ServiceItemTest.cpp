/*
 * Checks items that stand for desktop services, such as file manager menu actions and scripts: how
 * they are named, what they accept, how they run and how a rescanned item is merged in. Items are
 * built from property maps, and their data folders point into a temporary directory through
 * XDG_DATA_HOME and XDG_DATA_DIRS. Where a service is really performed, an action file for images
 * is written into that directory first, and a recording program named in its Exec line shows which
 * files arrived.
 */
#include "ItemTestSupport.h"
#include "QVZRItemFactories.h"
#include "QVZRRegisteredObjects.h"
#include "QVZRServiceItem.h"

#include "DesktopFixtures.h"
#include "FakePrograms.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace zinnor {

using DesktopFixtures::Recorder;
using FakePrograms::EnvironmentGuard;

namespace {

// The fake system data folder, and one that holds only the machine's MIME
// database, so that files are typed as anywhere else.
QByteArray dataFoldersWithFileTypes(const QTemporaryDir &root)
{
    // The real /usr/share is not listed itself, because its service menus would then be found too;
    // a separate folder exposes just its mime subfolder through a link.
    const QString types = root.filePath(QStringLiteral("types"));
    QDir().mkpath(types);
    QFile::link(QStringLiteral("/usr/share/mime"), types + QStringLiteral("/mime"));
    // XDG_DATA_DIRS separates folders with colons and ranks earlier ones higher, so the test's own
    // system folder comes before the linked types.
    return (root.filePath(QStringLiteral("system")) + u':' + types).toUtf8();
}

// Builds the map an item is made from. By default the service takes files and no strings, as the
// image menu does.
QVariantMap serviceProperties(const QString &bundlePath, const QString &identifier, const QString &name,
                              const QString &shownName, bool strings = false, bool files = true)
{
    QVariantMap properties{
        {QVZRServiceItem::BundlePathKey, bundlePath},
        {QVZRServiceItem::NonLocalizedServiceNameKey, name},
        {QVZRServiceItem::LocalizedServiceNameKey, shownName},
        {QVZRServiceItem::AcceptsStringsKey, strings},
        {QVZRServiceItem::AcceptsFilesKey, files},
    };
    // A null identifier leaves the key out altogether, which is how the "(null) - Tidy" case
    // describes a bundle without one.
    if (!identifier.isNull())
        properties.insert(QVZRServiceItem::BundleIdentifierKey, identifier);
    return properties;
}

using QVTest::writeFile;

class ServiceItems : public ItemTest
{
protected:
    // Must stay the first member: the two guards below build their values from its path, and
    // members are initialised in the order of declaration. Destruction runs in reverse, so the
    // guards are gone before the folder is.
    QTemporaryDir root;
    EnvironmentGuard dataHome{"XDG_DATA_HOME", root.filePath(QStringLiteral("home")).toUtf8()};
    // The system's data folder is a fake, with the machine's file types in it.
    EnvironmentGuard dataDirs{"XDG_DATA_DIRS", dataFoldersWithFileTypes(root)};
    // Its path goes into the Exec line of the image menu, so a started service shows up as a
    // recorded run.
    Recorder program;

    QString installImageMenu()
    {
        // Lies below the first folder of XDG_DATA_DIRS, in the place where service menus are kept.
        const QString path = root.filePath(QStringLiteral("system/kio/servicemenus/images.desktop"));
        writeFile(path,
                  "[Desktop Entry]\nType=Service\nMimeType=image/*;\nActions=rotate;\n\n"
                  "[Desktop Action rotate]\nName=Rotate Image\nExec="
                      + program.path.toUtf8() + " %F\n");
        return path;
    }
    // The properties repeat what the installed file says: its path, its file name as the
    // identifier, and "rotate" from Actions as the service name. A change to one side needs the
    // same change to the other.
    std::shared_ptr<QVZRServiceItem> rotateItem()
    {
        return QVZRServiceItem::serviceItemWithParent(
            nullptr, serviceProperties(installImageMenu(), QStringLiteral("images.desktop"), QStringLiteral("rotate"),
                                       QStringLiteral("Rotate Image")));
    }
    QString file(const QString &name)
    {
        const QString path = root.filePath(QStringLiteral("files/") + name);
        // A name ending in .png gets the eight-byte PNG signature and any other name gets text, so
        // that extension and content agree on the type.
        writeFile(path, name.endsWith(QStringLiteral(".png")) ? QByteArray("\x89PNG\r\n\x1a\n", 8) : "text\n");
        return path;
    }
};

} // namespace

TEST_F(ServiceItems, NamesThemByBundleAndServiceInEveryLanguage)
{
    // Each row gives the properties and the names expected from them; the locator also labels a
    // failure.
    struct Case {
        QVariantMap properties;
        QString locator;
        QString bundleIdentifier;
        QString nonLocalizedName;
        QString name;
        QString subcategory;
    };
    // The subcategory comes from the bundle's file name without its extension, followed by
    // "Service". So images.desktop gives "images Service", while "Tidy Service.service" gives
    // "Tidy Service" and not the word twice.
    const QList<Case> cases{
        {serviceProperties(QStringLiteral("/usr/share/kio/servicemenus/images.desktop"),
                           QStringLiteral("images.desktop"), QStringLiteral("rotate"), QStringLiteral("Bild drehen")),
         QStringLiteral("images.desktop - rotate"), QStringLiteral("images.desktop"), QStringLiteral("rotate"),
         QStringLiteral("Bild drehen"), QStringLiteral("images Service")},
        // Another bundle offering a service of the same name is another item.
        {serviceProperties(QStringLiteral("/usr/share/kio/servicemenus/photos.desktop"),
                           QStringLiteral("photos.desktop"), QStringLiteral("rotate"), QStringLiteral("Rotate")),
         QStringLiteral("photos.desktop - rotate"), QStringLiteral("photos.desktop"), QStringLiteral("rotate"),
         QStringLiteral("Rotate"), QStringLiteral("photos Service")},
        // A submenu's service is named after its last part.
        {serviceProperties(QStringLiteral("/home/u/.local/share/nautilus/scripts/Mail/Send"),
                           QStringLiteral("org.gnome.Nautilus"), QStringLiteral("Mail/Send"),
                           QStringLiteral("Mail/Send")),
         QStringLiteral("org.gnome.Nautilus - Mail/Send"), QStringLiteral("org.gnome.Nautilus"),
         QStringLiteral("Mail/Send"), QStringLiteral("Send"), QStringLiteral("Send Service")},
        // Without an identifier.
        {serviceProperties(QStringLiteral("/opt/Tidy Service.service"), QString(), QStringLiteral("Tidy"),
                           QStringLiteral("Tidy Up")),
         QStringLiteral("(null) - Tidy"), QString(), QStringLiteral("Tidy"), QStringLiteral("Tidy Up"),
         QStringLiteral("Tidy Service")},
        // A workflow has no subcategory; without its class it is a plain service item.
        {serviceProperties(QStringLiteral("/x/Resize.workflow"), QStringLiteral("com.example.resize"),
                           QStringLiteral("Resize"), QStringLiteral("Resize")),
         QStringLiteral("com.example.resize - Resize"), QStringLiteral("com.example.resize"),
         QStringLiteral("Resize"), QStringLiteral("Resize"), QString()},
        // Nothing but "Service" left of the bundle name: no subcategory.
        {serviceProperties(QStringLiteral("/opt/Service.app"), QStringLiteral("s"), QStringLiteral("S"),
                           QStringLiteral("S")),
         QStringLiteral("s - S"), QStringLiteral("s"), QStringLiteral("S"), QStringLiteral("S"), QString()},
    };
    for (const Case &c : cases) {
        const auto item = QVZRServiceItem::serviceItemWithParent(nullptr, c.properties);
        const std::string what = c.locator.toStdString();
        EXPECT_EQ(item->className(), QVZRServiceItem::staticClassName()) << what;
        EXPECT_EQ(item->resourceLocator(), c.locator) << what;
        // The identifier is the class name, a colon and the locator, so two bundles offering
        // "rotate" stay apart by the bundle part of the locator.
        EXPECT_EQ(item->itemIdentifier().toString(), QStringLiteral("QVZRServiceItem:") + c.locator) << what;
        EXPECT_EQ(item->bundleIdentifier(), c.bundleIdentifier) << what;
        // A null QString equals an empty one, so the comparison above cannot tell a missing
        // identifier from a blank one; this line does.
        EXPECT_EQ(item->bundleIdentifier().isNull(), c.bundleIdentifier.isNull()) << what;
        EXPECT_EQ(item->nonLocalizedServiceName(), c.nonLocalizedName) << what;
        EXPECT_EQ(item->displayName(), c.name) << what;
        EXPECT_EQ(item->textSearchTitle(), c.name) << what;
        EXPECT_EQ(item->subcategoryName(), c.subcategory) << what;
        EXPECT_EQ(item->inspectorDetailsString(), c.properties.value(QVZRServiceItem::BundlePathKey).toString())
            << what;
    }
}

TEST_F(ServiceItems, IsASendToTargetThatAsksForFilesWhenOpenedAlone)
{
    // The two items have opposite flags, one taking files and the other strings, so each check
    // below can be traced to a flag.
    const auto files = QVZRServiceItem::serviceItemWithParent(
        nullptr, serviceProperties(QStringLiteral("/m.desktop"), QStringLiteral("m"), QStringLiteral("a"),
                                   QStringLiteral("A"), false, true));
    const auto text = QVZRServiceItem::serviceItemWithParent(
        nullptr, serviceProperties(QStringLiteral("/t.service"), QStringLiteral("t"), QStringLiteral("b"),
                                   QStringLiteral("B"), true, false));
    EXPECT_TRUE(files->isPotentialSendToTargetItem());
    EXPECT_EQ(files->categoryName(), QStringLiteral("Service"));
    EXPECT_EQ(files->openActionName(), QStringLiteral("Perform Service"));
    EXPECT_TRUE(files->indexTableActionName().isNull());
    // Typed text is of use only to a service that accepts strings, so the one for files names no
    // text input handler.
    EXPECT_TRUE(files->defaultTextInputHandlerClass().isNull());
    EXPECT_EQ(text->defaultTextInputHandlerClass(), QStringLiteral("QVZRItemTextInputHandler"));

    // Without an argument nothing is performed yet. The response tells the caller what to ask for:
    // files through an open panel, or text.
    EXPECT_EQ(files->openInDisplayContext(nullptr, nullptr, 0, nullptr), QVZRActionResponseRunOpenPanel);
    EXPECT_EQ(text->openInDisplayContext(nullptr, nullptr, 0, nullptr), QVZRActionResponseEnterText);
    // No program here offers services for text: typed text fails.
    QVZRItemList results;
    // The commit reports done even though no service ran, so the empty result list is checked as
    // well.
    EXPECT_EQ(text->commitTextInputWithString(QStringLiteral("hello"), 0, &results), QVZRTextInputCommitDone);
    EXPECT_TRUE(results.isEmpty());
}

TEST_F(ServiceItems, PerformsWithTheFilesSentToIt)
{
    const auto item = rotateItem();
    // The space in the name shows whether the path reaches the program as one argument or is split
    // in two.
    const QString picture = file(QStringLiteral("a b.png"));
    // Starts with an old entry, because an empty list could not show that opening clears what the
    // caller passed in.
    QVZRItemList results{QVZRItemFactories::itemWithString(QStringLiteral("stale"))};
    EXPECT_EQ(item->openInDisplayContext(nullptr, QVZRItemFactories::itemWithPaths({picture}), 0, &results),
              QVZRActionResponseDone);
    EXPECT_TRUE(results.isEmpty());
    const QList<FakePrograms::Run> runs = program.waitForRuns(1);
    ASSERT_EQ(runs.size(), 1);
    EXPECT_EQ(runs[0].arguments, QStringList{picture});
}

TEST_F(ServiceItems, FailsForWhatTheServiceDoesNotTake)
{
    const auto item = rotateItem();
    const QList<std::pair<const char *, std::shared_ptr<QVZRItem>>> arguments{
        {"a text file", QVZRItemFactories::itemWithPaths({file(QStringLiteral("notes.txt"))})},
        {"text", QVZRItemFactories::itemWithString(QStringLiteral("some words"))},
    };
    for (const auto &[what, argument] : arguments)
        EXPECT_EQ(item->openInDisplayContext(nullptr, argument, 0, nullptr), QVZRActionResponseFailed) << what;

    // Uninstalled since the scan.
    QFile::remove(root.filePath(QStringLiteral("system/kio/servicemenus/images.desktop")));
    // A PNG file is normally accepted, so the failure comes from the removed menu file. The item
    // has to look at what is installed when it is opened and cannot rely on what it was built
    // from.
    EXPECT_EQ(item->openInDisplayContext(nullptr, QVZRItemFactories::itemWithPaths({file(QStringLiteral("a.png"))}),
                                         0, nullptr),
              QVZRActionResponseFailed);
    // Covers all three attempts above: a failed response must also mean that the program was not
    // started.
    EXPECT_TRUE(program.runs().isEmpty());
}

TEST_F(ServiceItems, MergeTakesTheNewFlagsAndBundle)
{
    // Both items have the identifier images.desktop and the service name rotate, hence the same
    // locator, while path, shown name and flags differ. That is how one service looks after its
    // bundle has moved.
    const auto item = QVZRServiceItem::serviceItemWithParent(
        nullptr, serviceProperties(QStringLiteral("/old/images.desktop"), QStringLiteral("images.desktop"),
                                   QStringLiteral("rotate"), QStringLiteral("Rotate"), false, true));
    // Asked once before the merge, so that a name remembered from the old path would show up in
    // the same check afterwards.
    EXPECT_EQ(item->bundleName(), QStringLiteral("images"));
    const auto newer = QVZRServiceItem::serviceItemWithParent(
        nullptr, serviceProperties(QStringLiteral("/new/pictures.desktop"), QStringLiteral("images.desktop"),
                                   QStringLiteral("rotate"), QStringLiteral("Turn"), true, false));
    QVZRRegisteredObjects registered;
    item->mergeWithItem(newer, registered);
    // The existing object takes over the newer item's values and is not replaced, so whoever holds
    // it sees the new path, flags and title.
    EXPECT_EQ(item->bundlePath(), QStringLiteral("/new/pictures.desktop"));
    EXPECT_EQ(item->bundleName(), QStringLiteral("pictures"));
    EXPECT_TRUE(item->acceptsStrings());
    EXPECT_FALSE(item->acceptsFiles());
    EXPECT_EQ(item->displayName(), QStringLiteral("Turn"));
}

} // namespace zinnor

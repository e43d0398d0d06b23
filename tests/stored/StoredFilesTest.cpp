// The files that earlier runs left in a user's home must load and save
// exactly as before, whatever the classes behind them are called today: the
// stored names are the strings of the classes' staticClassName() and of the
// stores' keys, not the C++ names. Each fixture under tests/fixtures/stored/
// was written by the program's own code (the index configuration's save, the
// settings window's values, the habits store, the clipboard history's cache
// at quit) and is committed as those bytes. Each case copies its files into
// this process's temporary home, loads them through the class that owns
// them, checks a few values it holds (a store that dropped everything and
// wrote its defaults would fail there), makes the store write again through
// its public save path and demands the same bytes.
//
// No field here depends on the time of the save: the stores write only the
// times they were given (the habits' clock, the copies' timestamps), so the
// comparison is of whole files. The theme bundle has no writer in the
// program (it was written with the property-list writer, as a theme's author
// would); its case proves that loading it reads what it holds and leaves it
// as it was.
//
// A failure here is a change of what users have on disk. The fixtures are
// not rewritten to make it pass: a deliberate change of a stored format
// comes with the code that reads the earlier form, and a fixture of the new
// form beside the old one.
#include "QVBundle.h"
#include "QVCacheManager.h"
#include "QVKeyCodes.h"
#include "QVKeyboardShortcut.h"
#include "QVPropertyList.h"
#include "QVUserDefaults.h"
#include "QVZRApplicationSupport.h"
#include "QVZRClipboardClock.h"
#include "QVZRClipboardHistoryItem.h"
#include "QVZRClipboardHistoryStore.h"
#include "QVZRConfiguration.h"
#include "QVZRFolderContentsRule.h"
#include "QVZRHabitsStore.h"
#include "QVZRInstalledThemeLookup.h"
#include "QVZRItemStore.h"
#include "QVZRPathItem.h"
#include "QVZRPlainItemStore.h"
#include "QVZRTheme.h"
#include "QVZRTypeCollection.h"
#include "QVZRUndoManager.h"
#include "QVZRUserDefaults.h"
#include "TestPaths.h"
#include "TestSupport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <functional>
#include <gtest/gtest.h>

namespace zinnor {

namespace {

QString fixturePath(const QString &name)
{
    return QVTest::sourcePath(u"tests/fixtures/stored/") + name;
}

QByteArray readBytes(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

QString homePath(const QString &relative)
{
    return QDir::homePath() + u'/' + relative;
}

QString supportPath(const QString &name)
{
    return QVZRApplicationSupport::sharedInstance().applicationSupportFolder() + u'/' + name;
}

QString userThemePath(const QString &name)
{
    return QVZRApplicationSupport::sharedInstance().themesFolder() + u'/' + name;
}

// The user's item identifier of a path in the home folder ("~/..." once the
// identifier is abbreviated).
QString itemIdentifier(const QString &relative)
{
    return QVZRPathItem::pathItem(nullptr, homePath(relative), QString(), nullptr)->itemIdentifier().toString();
}

// The property list as XML text, one line per element, so that a difference
// names its key; binary lists (the clipboard history) are rendered the same
// way. Empty when the bytes are no property list.
QStringList xmlLines(const QByteArray &bytes)
{
    QVError error;
    const QVariant value = QVPropertyList::fromData(bytes, &error);
    if (!value.isValid())
        return {};
    return QString::fromUtf8(QVPropertyList::toData(value, QVPropertyList::Format::XML)).split(u'\n');
}

// Where the written bytes first leave the fixture's, and the lines of the
// property list around that place, for the maintainer to see which key
// changed.
std::string describeDifference(const QByteArray &expected, const QByteArray &written)
{
    qsizetype offset = 0;
    while (offset < expected.size() && offset < written.size() && expected.at(offset) == written.at(offset))
        ++offset;
    QString text = QStringLiteral("the written file (%1 bytes) differs from the fixture (%2 bytes) at byte %3")
                       .arg(written.size())
                       .arg(expected.size())
                       .arg(offset);
    const QStringList before = xmlLines(expected);
    const QStringList after = xmlLines(written);
    qsizetype line = 0;
    while (line < before.size() && line < after.size() && before.at(line) == after.at(line))
        ++line;
    if (before.isEmpty() || after.isEmpty()) {
        text += QStringLiteral("; no property list to compare by line");
    } else if (line == before.size() && line == after.size()) {
        text += QStringLiteral("; the same values, written differently");
    } else {
        const qsizetype first = std::max<qsizetype>(0, line - 4);
        text += QStringLiteral("; the property list from line %1:\n--- fixture\n").arg(line + 1);
        for (qsizetype i = first; i < std::min(before.size(), line + 4); ++i)
            text += (i < line ? QStringLiteral("  ") : QStringLiteral("- ")) + before.at(i) + u'\n';
        text += QStringLiteral("+++ written\n");
        for (qsizetype i = first; i < std::min(after.size(), line + 4); ++i)
            text += (i < line ? QStringLiteral("  ") : QStringLiteral("+ ")) + after.at(i) + u'\n';
    }
    return text.toStdString();
}

// One fixture file, where the program keeps it and whether its store writes
// it (a theme is only read).
struct StoredFile
{
    QString fixture;
    std::function<QString()> installedPath;
    bool rewritten = true;
};

// A store's files, and what loads, checks and saves them.
struct StoredFilesCase
{
    std::string name;
    QList<StoredFile> files;
    std::function<void()> loadCheckAndSave;
};

std::ostream &operator<<(std::ostream &stream, const StoredFilesCase &storedCase)
{
    return stream << storedCase.name;
}

const StoredFile ThemeInfo{QStringLiteral("Dusk.zrtheme/Contents/Info.plist"),
                           [] { return userThemePath(QStringLiteral("Dusk.zrtheme/Contents/Info.plist")); }, false};
const StoredFile ThemeProperties{
    QStringLiteral("Dusk.zrtheme/Contents/Resources/Properties.plist"),
    [] { return userThemePath(QStringLiteral("Dusk.zrtheme/Contents/Resources/Properties.plist")); }, false};

// ---------------------------------------------------------------------------
// The stores.

void indexConfiguration()
{
    const auto configuration = QVZRConfiguration::create();
    QVZRItemStore::setSharedStore(configuration);
    const auto restore = qScopeGuard([] { QVZRItemStore::setSharedStore(nullptr); });

    const auto rules = configuration->indexingRules();
    QStringList classes;
    for (const auto &rule : rules)
        classes.append(rule->className());
    ASSERT_EQ(classes,
              (QStringList{QStringLiteral("QVZRFolderContentsRule"), QStringLiteral("QVZRFolderContentsRule"),
                           QStringLiteral("QVZRBookmarksRule"), QStringLiteral("QVZRHistoryRule"),
                           QStringLiteral("QVZRSnippetsRule")}));
    const auto documents = std::dynamic_pointer_cast<QVZRFolderContentsRule>(rules.at(0));
    const auto notes = std::dynamic_pointer_cast<QVZRFolderContentsRule>(rules.at(1));
    ASSERT_TRUE(documents && notes);
    EXPECT_EQ(documents->abbreviatedPath(), QStringLiteral("~/Documents"));
    EXPECT_EQ(documents->valueForKey(QStringLiteral("subfolderLevels")).toLongLong(), 3);
    EXPECT_EQ(documents->valueForKey(QStringLiteral("typeCollectionIdentifier")), QStringLiteral("@documents"));
    EXPECT_EQ(notes->aliasName(), QStringLiteral("Notebook"));
    EXPECT_EQ(rules.at(2)->valueForKey(QStringLiteral("abbreviatedPath")), QStringLiteral("_firefoxBookmarksPath"));
    EXPECT_TRUE(rules.at(2)->valueForKey(QStringLiteral("considerFolderName")).toBool());
    EXPECT_FALSE(rules.at(3)->isEnabled());
    EXPECT_EQ(rules.at(3)->valueForKey(QStringLiteral("scope")).toLongLong(), 2);
    EXPECT_TRUE(rules.at(4)->subsearchOnly());
    EXPECT_EQ(rules.at(4)->valueForKey(QStringLiteral("abbreviatedCustomSnippetsFolders")).toStringList(),
              QStringList{QStringLiteral("~/Snippets")});

    const auto collections = configuration->typeCollections();
    const auto custom
        = std::ranges::find_if(collections, [](const auto &collection) { return collection->isEditable(); });
    ASSERT_NE(custom, collections.end());
    EXPECT_EQ((*custom)->identifier(), notes->valueForKey(QStringLiteral("typeCollectionIdentifier")).toString());
    EXPECT_EQ((*custom)->name(), QStringLiteral("Notes & Drafts"));
    EXPECT_EQ((*custom)->definition(), QStringLiteral("md, org, txt"));

    EXPECT_EQ(configuration->disabledItemIdentifiers(),
              QStringList{itemIdentifier(QStringLiteral("Documents/Old Taxes"))});
    EXPECT_FALSE(configuration->isItemEnabled(
        *QVZRPathItem::pathItem(nullptr, homePath(QStringLiteral("Documents/Old Taxes")), QString(), nullptr)));
    EXPECT_EQ(configuration->aliasNameForItem(
                  *QVZRPathItem::pathItem(nullptr, homePath(QStringLiteral("Documents/Invoices")), QString(), nullptr)),
              QStringLiteral("bills"));
    // The kind this build does not know is held back, to be written as it came.
    const QVariantList stored = configuration->propertyListRepresentation().value(QStringLiteral("rules")).toList();
    ASSERT_EQ(stored.size(), 6);
    EXPECT_EQ(stored.last().toMap().value(QStringLiteral("className")), QStringLiteral("QVZRHologramRule"));

    // A change undone (saved at once while autosaving is on), then the save.
    ASSERT_TRUE(configuration->updateObject(notes, {{QStringLiteral("aliasName"), QStringLiteral("Jotter")}}));
    ASSERT_TRUE(configuration->undoManager().canUndo());
    configuration->undoManager().undo();
    EXPECT_EQ(notes->aliasName(), QStringLiteral("Notebook"));
    ASSERT_TRUE(configuration->save());
}

void settings()
{
    QVUserDefaults &defaults = QVUserDefaults::standardUserDefaults();
    defaults.reload();
    // As at every start: the table registered, the stored values migrated
    // (a stored theme is kept while its bundle is installed).
    QVZRUserDefaults::registerDefaults(defaults, QVZRInstalledThemeLookup());

    const QVKeyboardShortcut hotKey
        = QVKeyboardShortcut::shortcutWithStringRepresentation(defaults.stringForKey(QStringLiteral("ZinnorHotKey")));
    EXPECT_EQ(hotKey.keyCode(), 49);
    EXPECT_EQ(hotKey.modifiers(), QVStoredModifier::control | QVStoredModifier::option);
    EXPECT_EQ(defaults.stringForKey(QStringLiteral("Theme")), QStringLiteral("org.example.theme.Dusk"));
    EXPECT_EQ(defaults.integerForKey(QStringLiteral("ThemeAppearance")), 2);
    EXPECT_FALSE(defaults.boolForKey(QStringLiteral("ClipboardHistoryEnabled")));
    EXPECT_EQ(defaults.integerForKey(QStringLiteral("ClipboardHistoryCapacity")), 50);
    EXPECT_TRUE(defaults.boolForKey(QStringLiteral("CalculatorHotKeyEnabled")));
    EXPECT_EQ(defaults.stringArrayForKey(QStringLiteral("ClipboardHistoryIgnoreApplications")),
              QStringList{QStringLiteral("org.keepassxc.KeePassXC")});
    // A registered value that was never chosen stays out of the file.
    EXPECT_FALSE(defaults.persistentDomain().contains(QStringLiteral("SnippetsHotKey")));
    EXPECT_NE(QVZRTheme::themeWithIdentifier(QStringLiteral("org.example.theme.Dusk")), nullptr)
        << "the chosen theme is installed beside the settings";

    // The settings file is written at each change: one made and undone.
    defaults.setInteger(1, QStringLiteral("ThemeAppearance"));
    defaults.setInteger(2, QStringLiteral("ThemeAppearance"));
}

void habits()
{
    // A day after the file was written.
    const QDateTime now(QDate(2026, 11, 21), QTime(9, 0), Qt::UTC);
    const auto store = QVZRHabitsStore::load([now] { return now; });
    const QString editor = itemIdentifier(QStringLiteral("Applications/Text Editor.desktop"));
    const QString invoices = itemIdentifier(QStringLiteral("Documents/Invoices"));

    EXPECT_EQ(store->objectHabits().value(editor), 2);
    EXPECT_EQ(store->objectHabits().value(invoices), 2);
    const QVHabitTable *inv = store->abbreviationHabitsForAbbreviation(QStringLiteral("inv"));
    ASSERT_NE(inv, nullptr);
    EXPECT_EQ(inv->value(invoices), 1);
    EXPECT_EQ(store->abbreviationHabits().size(), 5);
    EXPECT_EQ(store->customShortcuts().value(invoices), QStringLiteral("bills"));
    EXPECT_EQ(store->lastAccessTimestamps().value(invoices), 816862620);
    EXPECT_EQ(store->preferredSendToTargets().value(QStringLiteral("string")), QStringList{editor});
    EXPECT_EQ(store->accessCountForFeature(QStringLiteral("Clipboard")), 1u);
    EXPECT_EQ(store->totalInvocationCount(), 1u);
    EXPECT_EQ(store->invocationTimestamps(), QList<double>{816858930});

    // The store writes only when it has changes: marked changed, then saved.
    store->saveChanges();
    ASSERT_TRUE(store->saveChangesIfNeeded());
}

void clipboardHistory()
{
    QVZRItemStore::setSharedStore(std::make_shared<QVZRPlainItemStore>());
    QVZRSetClipboardClockForTesting([] { return QVTimestamp(785000200.0); });
    const auto restore = qScopeGuard([] {
        QVZRSetClipboardClockForTesting(nullptr);
        QVZRItemStore::setSharedStore(nullptr);
    });
    QVZRClipboardHistoryStore::Environment environment;
    environment.originator = [](const QVProcessPtr &) { return QVZRClipboardOriginator(); };
    environment.frontProcess = [] { return QVProcessPtr(); };
    environment.modifiers = [] { return Qt::NoModifier; };
    environment.triggerPaste = [] {};
    environment.playMergeSound = [] {};
    environment.installsHooks = false;
    QVZRClipboardHistoryStore store(environment);

    const auto &entries = store.entries();
    ASSERT_EQ(entries.size(), 4);
    EXPECT_EQ(entries.at(0)->pasteboardString(), QStringLiteral("Meeting moved to Thursday, 14:00 – room Ørsted"));
    EXPECT_EQ(entries.at(0)->originator(), QStringLiteral("Text Editor"));
    EXPECT_EQ(entries.at(0)->timestamp(), QVTimestamp(785000037.0));
    EXPECT_EQ(entries.at(1)->pasteboardString(),
              QStringLiteral("https://example.org/docs/getting-started?lang=en#install"));
    EXPECT_EQ(entries.at(2)->paths(), (QStringList{QStringLiteral("/etc/hosts"), QStringLiteral("/etc/os-release")}));
    EXPECT_EQ(entries.at(2)->originator(), QStringLiteral("Files"));
    EXPECT_EQ(entries.at(3)->contentDetails(), QStringLiteral("4 × 3"));
    EXPECT_EQ(entries.at(3)->timestamp(), QVTimestamp(785000148.0));

    // Saved at quit. The picture's thumbnail ("image") is encoded again at
    // each save by Qt's PNG writer: a new encoder of the system's could change
    // those bytes alone, which the difference would then name.
    store.applicationWillTerminate();
}

void theme()
{
    const auto dusk = QVZRTheme::themeWithIdentifier(QStringLiteral("org.example.theme.Dusk"));
    ASSERT_NE(dusk, nullptr);
    EXPECT_TRUE(dusk->windowBackgroundIsDark());
    // A reference to the theme's own key, a colour, numbers and a font.
    EXPECT_EQ(dusk->colorForKey(QStringLiteral("itemListSelectionHighlightColor")).color(), QColor(0xE8, 0xA3, 0x3D));
    EXPECT_EQ(dusk->numberForKey(QStringLiteral("itemListRowHeight")), 40);
    EXPECT_EQ(dusk->numberForKey(QStringLiteral("itemListTitleFontSize")), 14.5);
    // Inherited from its parent, the default theme.
    EXPECT_EQ(dusk->numberForKey(QStringLiteral("itemListSelectionCornerRadius")), 6);
}

const QList<StoredFilesCase> &storedFilesCases()
{
    static const QList<StoredFilesCase> cases{
        {"IndexConfiguration",
         {{QStringLiteral("Configuration.plist"), [] { return supportPath(QStringLiteral("Configuration.plist")); }}},
         indexConfiguration},
        {"Settings",
         {{QStringLiteral("org.zinnor.Zinnor.plist"), [] { return QVUserDefaults::standardUserDefaults().filePath(); }},
          ThemeInfo,
          ThemeProperties},
         settings},
        {"Habits",
         {{QStringLiteral("Habits.plist"), [] { return supportPath(QStringLiteral("Habits.plist")); }},
          {QStringLiteral("CustomShortcuts.plist"),
           [] { return supportPath(QStringLiteral("CustomShortcuts.plist")); }}},
         habits},
        {"ClipboardHistory",
         {{QStringLiteral("ClipboardHistory.cache"),
           [] { return QVCacheManager::cacheFilePath(QVZRClipboardHistoryStore::cacheName()); }}},
         clipboardHistory},
        {"Theme", {ThemeInfo, ThemeProperties}, theme},
    };
    return cases;
}

const QDateTime LongAgo(QDate(2001, 1, 1), QTime(0, 0), Qt::UTC);

class StoredFiles : public ::testing::TestWithParam<StoredFilesCase>
{
protected:
    static void SetUpTestSuite()
    {
        // The program's own resources: the rules' property table, the
        // built-in type collections, the default theme.
        qputenv("ZINNOR_RESOURCE_DIR", QVTest::resourceFolder().toLocal8Bit());
        QVBundle::setResourceBundle(nullptr);
    }

    void SetUp() override
    {
        removeInstalledFiles();
        for (const StoredFile &file : GetParam().files) {
            const QString path = file.installedPath();
            ASSERT_FALSE(path.isEmpty()) << qPrintable(file.fixture);
            ASSERT_TRUE(QDir().mkpath(QFileInfo(path).absolutePath()));
            ASSERT_TRUE(QFile::copy(fixturePath(file.fixture), path)) << qPrintable(file.fixture);
            QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner);
            // Dated long ago, so that a save that wrote nothing shows.
            QFile installed(path);
            ASSERT_TRUE(installed.open(QIODevice::ReadWrite));
            ASSERT_TRUE(installed.setFileTime(LongAgo, QFileDevice::FileModificationTime));
        }
    }

    void TearDown() override
    {
        removeInstalledFiles();
        // The settings of one case are not the next one's.
        QVUserDefaults::standardUserDefaults().reload();
    }

    static void removeInstalledFiles()
    {
        for (const StoredFilesCase &storedCase : storedFilesCases()) {
            for (const StoredFile &file : storedCase.files)
                QFile::remove(file.installedPath());
        }
    }
};

} // namespace

TEST_P(StoredFiles, LoadAndSaveUnchanged)
{
    GetParam().loadCheckAndSave();
    if (HasFatalFailure())
        return;
    for (const StoredFile &file : GetParam().files) {
        SCOPED_TRACE(file.fixture.toStdString());
        const QByteArray expected = readBytes(fixturePath(file.fixture));
        ASSERT_FALSE(expected.isEmpty());
        const QByteArray written = readBytes(file.installedPath());
        if (file.rewritten) {
            EXPECT_NE(QFileInfo(file.installedPath()).lastModified().toSecsSinceEpoch(), LongAgo.toSecsSinceEpoch())
                << "the store did not write the file";
        }
        EXPECT_TRUE(written == expected) << describeDifference(expected, written);
    }
}

INSTANTIATE_TEST_SUITE_P(FromBefore, StoredFiles, ::testing::ValuesIn(storedFilesCases()),
                         [](const auto &info) { return info.param.name; });

} // namespace zinnor

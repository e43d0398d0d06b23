// The emoji data source and scanner: the emoji helper of this build asked
// over its socket pair (the small emoji data of the helper's tests, or the
// system's), helpers that fail in its place, the items and categories made,
// the category symbols and the skin-tone test with the emoji font.
#include "EngineTestSupport.h"
#include "QVEmoji.h"
#include "QVFont.h"
#include "QVServiceConnection.h"
#include "QVZREmojiCategory.h"
#include "QVZREmojiDataSource.h"
#include "QVZREmojiItem.h"
#include "QVZREmojiRule.h"
#include "QVZREmojiScanner.h"

#include <QElapsedTimer>
#include <QFileInfo>
#include <QPainter>

namespace zinnor {

namespace {

QString glimsett()
{
    return QVServiceConnection::helperFolder() + QStringLiteral("/glimsett");
}

QString fixtureData()
{
    return QVTest::sourcePath(u"tests/services/emoji/data");
}

// A helper in Glimsett's place: a shell script that says hello and then does
// what the body says (the request can be read from descriptor 3).
QString fakeHelper(const QString &name, const QByteArray &body)
{
    const QString folder = QVTest::homePath() + QStringLiteral("/helpers/");
    QVTest::writeFile(folder + name + QStringLiteral(".hello"),
                      QVServiceFrame::encode({{"connection", 0}, {"kind", QStringLiteral("hello")}}));
    const QString script = folder + name;
    QVTest::writeFile(script, "#!/bin/sh\ncat \"$0.hello\" >&3\n" + body + "\n");
    QFile::setPermissions(script, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    return script;
}

} // namespace

class EmojiScanner : public EngineTest
{
protected:
    void SetUp() override
    {
        EngineTest::SetUp();
        QVZRRegisterIndexScannerClass<QVZREmojiScanner>();
    }
    void TearDown() override
    {
        QVZREmojiFoundationDataSource::setDefaultOptions(std::nullopt);
        EngineTest::TearDown();
    }

    // The rule after one scan by the engine (on its scan thread).
    std::shared_ptr<QVZREmojiRule> scannedRule(const QString &language, const QStringList &arguments)
    {
        QVZREmojiFoundationDataSource::setDefaultOptions(
            QVZREmojiFoundationDataSource::Options{glimsett(), arguments, language, 30});
        auto rule = addRule<QVZREmojiRule>();
        engine->scheduleIndexingForRule(rule, QStringLiteral("test"));
        EXPECT_TRUE(waitUntilIdle());
        return rule;
    }

    static std::shared_ptr<QVZREmojiItem> emojiNamed(const std::shared_ptr<QVZREmojiRule> &rule, const QString &emoji)
    {
        for (const auto &item : rule->items()) {
            if (item->resourceLocator() == emoji)
                return std::dynamic_pointer_cast<QVZREmojiItem>(item);
        }
        return nullptr;
    }

    // Every category is invisible, under the rule, and counts its items.
    static void expectCategoriesCountTheirItems(const std::shared_ptr<QVZREmojiRule> &rule)
    {
        for (const auto &category : rule->itemsOfClass<QVZREmojiCategory>(nullptr, 2, nullptr)) {
            EXPECT_TRUE(category->isInvisible());
            EXPECT_EQ(category->parentObject(), std::static_pointer_cast<QVZRObject>(rule));
            qsizetype members = 0;
            for (const auto &item : rule->items())
                members += item->parentObject() == category ? 1 : 0;
            EXPECT_EQ(category->numberOfItems(), quint64(members)) << category->resourceLocator().toStdString();
        }
    }
};

TEST_F(EmojiScanner, IndexesTheCategoriesAndEmojiInTheUsersLanguage)
{
    const auto rule = scannedRule(QStringLiteral("de"), {fixtureData()});
    QStringList categories;
    for (const auto &category : rule->itemsOfClass<QVZREmojiCategory>(nullptr, 2, nullptr))
        categories.append(category->resourceLocator() + u'=' + category->displayName());
    EXPECT_EQ(categories,
              (QStringList{"EmojiCategory-Smileys=Smileys", "EmojiCategory-People=Personen",
                           "EmojiCategory-Animals=Flora und Fauna"}));
    expectCategoriesCountTheirItems(rule);

    const auto grin = emojiNamed(rule, u"😀"_qs);
    ASSERT_TRUE(grin);
    EXPECT_EQ(grin->displayName(), QStringLiteral("Grinsendes Gesicht"));
    EXPECT_EQ(grin->keywords(), QStringLiteral("Gesicht grinsendes Gesicht lol lustig"));
    EXPECT_EQ(grin->parentItem()->resourceLocator(), QStringLiteral("EmojiCategory-Smileys"));
    ASSERT_TRUE(emojiNamed(rule, u"☺️"_qs));
    EXPECT_EQ(emojiNamed(rule, u"☺️"_qs)->displayName(), QStringLiteral("Lächelndes Gesicht"));
    // The salute is among the emoji: no second one.
    qsizetype salutes = 0;
    for (const auto &item : rule->items())
        salutes += item->resourceLocator() == u"🖖"_qs ? 1 : 0;
    EXPECT_EQ(salutes, 1);
    EXPECT_EQ(rule->items().size(), 7);
}

TEST_F(EmojiScanner, EnglishNamesAreTitleCasedAndNewerEmojiNamedFromTheList)
{
    const auto rule = scannedRule(QStringLiteral("en"), {fixtureData()});
    const struct
    {
        QString emoji;
        const char *name;
    } cases[] = {
        {u"🫨"_qs, "Shaking Face"},
        {u"☝️"_qs, "Index Pointing Up"},
        {u"🐶"_qs, "Dog Face"},
        {u"👋"_qs, "Waving Hand"},
    };
    for (const auto &c : cases) {
        const auto item = emojiNamed(rule, c.emoji);
        ASSERT_TRUE(item) << c.name;
        EXPECT_EQ(item->displayName(), QString::fromUtf8(c.name));
    }
}

TEST_F(EmojiScanner, AFailingHelperLeavesOnlyTheVulcanSalute)
{
    const struct
    {
        const char *what;
        QString program;
        const char *logLine;
    } cases[] = {
        {"sleeps", fakeHelper(QStringLiteral("sleeps"), "exec sleep 60"), "Glimsett timed out after 1 seconds"},
        // Dies once the request came.
        {"killed", fakeHelper(QStringLiteral("killed"), "head -c 4 <&3 >/dev/null\nkill -9 $$"),
         "Glimsett connection was interrupted"},
        {"missing", QVTest::homePath() + QStringLiteral("/none/glimsett"), nullptr},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        QVTest::LogCapture log;
        QElapsedTimer elapsed;
        elapsed.start();
        const QVZREmojiFoundationDataSource source({c.program, {}, QStringLiteral("en"), 1});
        EXPECT_FALSE(source.hasReply());
        EXPECT_TRUE(source.categoryIdentifiers().isEmpty());
        if (c.logLine) {
            EXPECT_EQ(log.count(QString::fromLatin1(c.logLine)), 1) << log.messages().join(u'\n').toStdString();
        } else {
            EXPECT_FALSE(log.messages().join(u' ').contains(QStringLiteral("Glimsett")));
            EXPECT_LT(elapsed.elapsed(), 1000) << "a missing helper ends the wait at once";
        }

        const auto rule = addRule<QVZREmojiRule>();
        QVZREmojiScanner scanner(rule);
        scanner.scanDataSource(source);
        const QVZRItemList items = scanner.items();
        ASSERT_EQ(items.size(), 1);
        EXPECT_EQ(items.first()->resourceLocator(), u"🖖"_qs);
        EXPECT_EQ(items.first()->displayName(), QStringLiteral("Vulcan Salute"));
    }
    EXPECT_EQ(QVZREmojiFoundationDataSource::defaultOptions().timeoutSeconds, 30);
}

TEST_F(EmojiScanner, IndexesTheSystemsEmojiData)
{
    // scripts/install-deps brings the data: its absence is a fault of the set-up.
    ASSERT_TRUE(QFileInfo::exists(QStringLiteral("/usr/share/unicode/emoji/emoji-test.txt")))
        << "unicode-data is not installed";
    const auto rule = scannedRule(QStringLiteral("en"), {});
    const auto categories = rule->itemsOfClass<QVZREmojiCategory>(nullptr, 2, nullptr);
    EXPECT_EQ(categories.size(), 9);
    expectCategoriesCountTheirItems(rule);
    qsizetype salutes = 0;
    for (const auto &item : rule->items()) {
        if (item->resourceLocator() == u"🖖"_qs) {
            ++salutes;
            EXPECT_EQ(item->parentItem()->resourceLocator(), QStringLiteral("EmojiCategory-People"));
        }
    }
    EXPECT_EQ(salutes, 1);
    EXPECT_GT(rule->items().size(), 1000);
    // Browsing the rule lists the categories.
    EXPECT_EQ(rule->children(0).size(), 9);
}

TEST_F(EmojiScanner, CategorySymbolIsFramedAboveSixteenPoints)
{
    const QVZREmojiFoundationDataSource source({QVTest::homePath() + QStringLiteral("/none"), {}, "en", 1});
    const QVImage symbol = source.iconForCategoryIdentifier(QStringLiteral("EmojiCategory-Smileys"));
    auto category = QVZRItem::create<QVZREmojiCategory>(nullptr, QStringLiteral("EmojiCategory-Smileys"),
                                                        QStringLiteral("Smileys & Emotion"));
    category->setIcon(symbol);
    EXPECT_TRUE(category->icon().isTemplate());
    const QVImage small = category->iconWithSize(QSizeF(16, 16), false);
    EXPECT_EQ(small.toImage(), category->icon().toImage());

    const QImage framed = category->iconWithSize(QSizeF(32, 32), false).toImage();
    ASSERT_EQ(framed.size(), QSize(32, 32));
    // The frame: a 2-point line around the rectangle inset by 4, with
    // nothing outside it.
    EXPECT_GT(qAlpha(framed.pixel(4, 16)), 100);
    EXPECT_EQ(qAlpha(framed.pixel(1, 16)), 0);
    EXPECT_EQ(qAlpha(framed.pixel(16, 1)), 0);
    EXPECT_GT(qAlpha(framed.pixel(16, 27)), 100);
}

TEST_F(EmojiScanner, TheEmojiFontDecidesWhichEmojiTakeSkinTones)
{
    ASSERT_FALSE(emojiFontFamily().isEmpty()) << "no emoji font is installed (fonts-noto-color-emoji)";
    EXPECT_EQ(QVZREmojiRule::skinToneSupportingEmoji({u"👋"_qs, u"😀"_qs, u"☝️"_qs, u"🐶"_qs}),
              (QSet<QString>{u"👋"_qs, u"☝️"_qs}));
}

} // namespace zinnor

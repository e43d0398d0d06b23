#include "QVKeyboardInputSourceManager.h"
#include "QVX11Keyboard.h"
#include "TestSupport.h"
#include "X11TestDisplay.h"

#include <QSet>

namespace zinnor {

namespace {

std::shared_ptr<QVKeyboardInputSource> source(const QString &identifier, const QString &name = QString())
{
    auto record = std::make_shared<QVInputSourceRecord>();
    record->identifier = identifier;
    record->localizedName = name;
    return QVKeyboardInputSource::keyboardInputSourceWithInputSourceRef(record);
}

QStringList identifiers(const QVKeyboardInputSourceManager::SourceList &sources)
{
    QStringList result;
    for (const auto &each : sources)
        result << each->identifier();
    return result;
}

class KeyboardInputSourceManagerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        REQUIRE_X11_DISPLAY();
        // The keyboard must be there to hear of changes.
        ASSERT_NE(QVX11Keyboard::shared(), nullptr);
        QObject::connect(&QVX11Keyboard::announcements(), &QVKeyboardAnnouncements::selectedInputSourceDidChange,
                         &context, [this] { ++changes; });
        setLayouts({"-layout", "us,de,ru", "-variant", ",nodeadkeys,"});
    }
    void TearDown() override
    {
        if (X11TestDisplay::isAvailable())
            setLayouts({"-layout", "us", "-variant", ""});
    }
    void setLayouts(const QStringList &arguments)
    {
        const int before = changes;
        ASSERT_EQ(X11TestDisplay::run("setxkbmap", arguments), 0);
        QVX11Keyboard::shared()->synchronize();
        ASSERT_TRUE(QVTest::waitUntil([&] { return changes > before; }));
    }

    QVKeyboardInputSourceManager &manager = QVKeyboardInputSourceManager::sharedInstance();
    QObject context;
    int changes = 0;
};

} // namespace

TEST(KeyboardInputSource, WrappersOfTheSameSourceAreEqual)
{
    const auto us = source("us", "English (US)");
    const auto usAgain = source("us", "English (US)");
    const auto de = source("de", "German");
    EXPECT_TRUE(us->isEqualToKeyboardInputSource(us.get()));
    EXPECT_TRUE(us->isEqualToKeyboardInputSource(usAgain.get()));
    EXPECT_EQ(*us, *usAgain);
    EXPECT_EQ(us->hash(), usAgain->hash());
    EXPECT_EQ(QSet<QVKeyboardInputSource>({*us, *usAgain, *de}).size(), 2);
    EXPECT_FALSE(us->isEqualToKeyboardInputSource(de.get()));
    EXPECT_FALSE(us->isEqualToKeyboardInputSource(nullptr));
    EXPECT_TRUE(us->description().endsWith(" inputSource: us"));
    EXPECT_TRUE(us->icon().isNull());
    EXPECT_EQ(QVKeyboardInputSource::keyboardInputSourceWithInputSourceRef(nullptr), nullptr);
}

TEST_F(KeyboardInputSourceManagerTest, ListsTheLayoutsOfTheKeyboardMap)
{
    const auto all = manager.keyboardInputSourcesHavingProperties({});
    EXPECT_EQ(identifiers(all), QStringList({"us", "de(nodeadkeys)", "ru"}));
    EXPECT_EQ(all.at(1)->localizedName(), QStringLiteral("German (no dead keys)"));
    EXPECT_EQ(identifiers(manager.ASCIICapableKeyboardInputSources()), QStringList({"us", "de(nodeadkeys)"}));
    EXPECT_EQ(identifiers(manager.keyboardInputSourcesHavingProperties({{QVInputSourcePropertyIsASCIICapable, false}})),
              QStringList({"ru"}));
    EXPECT_TRUE(manager.keyboardInputSourcesHavingProperties({{"NoSuchProperty", 1}}).isEmpty());
    EXPECT_EQ(manager.keyboardInputSourceWithIdentifier("fr"), nullptr);
    ASSERT_NE(manager.keyboardInputSourceWithIdentifier("ru"), nullptr);
    EXPECT_TRUE(manager.keyboardInputSourceWithIdentifier("ru")->localizedName().contains("Russian"));
}

TEST_F(KeyboardInputSourceManagerTest, SelectsAnotherLayout)
{
    ASSERT_NE(manager.currentKeyboardInputSource(), nullptr);
    EXPECT_EQ(manager.currentKeyboardInputSource()->identifier(), QStringLiteral("us"));

    const auto german = manager.keyboardInputSourceWithIdentifier("de(nodeadkeys)");
    ASSERT_NE(german, nullptr);
    const int before = changes;
    EXPECT_TRUE(manager.selectKeyboardInputSource(*german));
    QVX11Keyboard::shared()->synchronize();
    ASSERT_TRUE(QVTest::waitUntil([&] { return changes > before; }));
    EXPECT_EQ(*manager.currentKeyboardInputSource(), *german);

    // A source that the keyboard map does not have cannot be selected.
    EXPECT_FALSE(manager.selectKeyboardInputSource(*source("fr")));
    EXPECT_EQ(*manager.currentKeyboardInputSource(), *german);
}

} // namespace zinnor

// The emoji helper: its catalogue read from the small emoji data of data/,
// and the program answering over its socket pair.
#include "QVServiceConnection.h"
#include "QVZREmojiData.h"
#include "QVZRGlimsett.h"
#include "TestPaths.h"
#include "TestSupport.h"

#include <QFileInfo>
#include <gtest/gtest.h>

namespace zinnor {

using namespace QVTest;

namespace {

// The path comes from the source tree, so what the expectations compare against is the data kept
// beside this test. The service test hands the same folder to the helper program, which lets the
// two ways of loading be compared.
QString dataFolder()
{
    return sourcePath(u"tests/services/emoji/data");
}

// Looks a category up by its identifier, first match first. With no match the map is empty, and
// value() on it gives an invalid QVariant, so the comparison in the test fails instead of reading
// past the end of a list.
QVariantMap categoryNamed(const QVariantList &categories, const QString &identifier)
{
    for (const QVariant &category : categories) {
        if (category.toMap().value(QVZRGlimsett::IdentifierKey) == identifier)
            return category.toMap();
    }
    return {};
}

// The name and keywords the catalogue gives an emoji.
std::pair<QString, QString> annotationOf(const QVariantList &categories, const QString &emoji)
{
    for (const QVariant &entry : categories) {
        const QVariantMap category = entry.toMap();
        // Emojis, names and keywords are parallel lists: the position found in the first selects
        // the entry in the other two. value(index) gives an empty string if a list is too short,
        // and an emoji found nowhere ends as a pair of empty strings, so a wrong answer shows up
        // as a plain mismatch.
        const qsizetype index = category.value(QVZRGlimsett::EmojisKey).toList().indexOf(emoji);
        if (index >= 0)
            return {category.value(QVZRGlimsett::NamesKey).toList().value(index).toString(),
                    category.value(QVZRGlimsett::KeywordsKey).toList().value(index).toString()};
    }
    return {};
}

} // namespace

// Identifiers and names are gathered in catalogue order and compared as whole lists. One
// comparison thus covers order, number and absence: a component group that slipped through would
// appear as a fourth entry.
TEST(Glimsett, ListsTheGroupsInOrderWithoutComponentOrSkinTones)
{
    const QVariantList categories = QVZRGlimsett::loadEmojiCategories(dataFolder(), QStringLiteral("en"));
    QStringList identifiers, names;
    for (const QVariant &category : categories) {
        identifiers.append(category.toMap().value(QVZRGlimsett::IdentifierKey).toString());
        names.append(category.toMap().value(QVZRGlimsett::LocalizedNameKey).toString());
    }
    // An identifier is the prefix "EmojiCategory-" and the first word of the group's name, so
    // "Smileys & Emotion" becomes "EmojiCategory-Smileys".
    EXPECT_EQ(identifiers, (QStringList{"EmojiCategory-Smileys", "EmojiCategory-People", "EmojiCategory-Animals"}));
    EXPECT_EQ(names, (QStringList{"Smileys & Emotion", "People & Body", "Animals & Nature"}));
    // Only fully-qualified emoji, without tones, in the file's order; the
    // damaged line is left out.
    EXPECT_EQ(categoryNamed(categories, "EmojiCategory-Smileys").value(QVZRGlimsett::EmojisKey).toStringList(),
              (QStringList{u"😀"_qs, u"☺️"_qs, u"🫨"_qs}));
    EXPECT_EQ(categoryNamed(categories, "EmojiCategory-People").value(QVZRGlimsett::EmojisKey).toStringList(),
              (QStringList{u"👋"_qs, u"🖖"_qs, u"☝️"_qs}));
    // annotationOf() pairs the lists by position, so they must have equal lengths in each
    // category. An emoji without keywords has to keep an empty entry; leaving it out would shift
    // the keywords of those that follow.
    for (const QVariant &category : categories) {
        const QVariantMap map = category.toMap();
        EXPECT_EQ(map.value(QVZRGlimsett::NamesKey).toList().size(),
                  map.value(QVZRGlimsett::EmojisKey).toList().size());
        EXPECT_EQ(map.value(QVZRGlimsett::KeywordsKey).toList().size(),
                  map.value(QVZRGlimsett::EmojisKey).toList().size());
    }
}

// The identifiers looked up here are the ones the English catalogue has, while the display name
// changes with the language. Code that remembers a category must therefore keep its identifier and
// not its localized name.
TEST(Glimsett, NamesCategoriesByTheLanguagesCharacterLabels)
{
    const QVariantList categories = QVZRGlimsett::loadEmojiCategories(dataFolder(), QStringLiteral("de"));
    EXPECT_EQ(categoryNamed(categories, "EmojiCategory-Smileys").value(QVZRGlimsett::LocalizedNameKey), "Smileys");
    EXPECT_EQ(categoryNamed(categories, "EmojiCategory-People").value(QVZRGlimsett::LocalizedNameKey), "Personen");
    EXPECT_EQ(categoryNamed(categories, "EmojiCategory-Animals").value(QVZRGlimsett::LocalizedNameKey),
              "Flora und Fauna");
}

TEST(Glimsett, NamesAndKeywordsComeFromTheLanguageItsBaseEnglishAndTheEmojiList)
{
    // Each row runs a full load for its language and looks up one emoji in the result. The
    // keywords are a single string with blanks between them, so "vulcan salute" at the end of a
    // row is one keyword of two words that reads like two.
    const struct
    {
        const char *language;
        QString emoji;
        const char *name;
        const char *keywords;
    } cases[] = {
        {"de", u"😀"_qs, "grinsendes Gesicht", "Gesicht grinsendes Gesicht lol lustig"},
        {"de-AT", u"😀"_qs, "grinsendes Gesicht", "Gesicht grinsendes Gesicht lol lustig"},
        // Written with U+FE0F, annotated without.
        {"de", u"☺️"_qs, "lächelndes Gesicht", "fröhlich Lächeln lächelnd lächelndes Gesicht"},
        // An inheritance mark falls through to English.
        {"de", u"🖖"_qs, "vulcan salute", "finger hand spock vulcan vulcan salute"},
        // Newer than the locale data: the emoji list's name.
        {"en", u"🫨"_qs, "shaking face", ""},
        {"de", u"🫨"_qs, "shaking face", ""},
        // The derived annotations.
        {"en", u"🐶"_qs, "dog face", "dog face pet"},
        // No locale name: English.
        {"../../etc", u"😀"_qs, "grinning face", "face grin grinning face"},
    };
    // A fresh catalogue is loaded for each row, so no annotation found for one language can fill a
    // gap in the next.
    for (const auto &c : cases) {
        const QVariantList categories
            = QVZRGlimsett::loadEmojiCategories(dataFolder(), QString::fromLatin1(c.language));
        const auto [name, keywords] = annotationOf(categories, c.emoji);
        // The expected texts hold letters such as "ä" and are read as UTF-8, whereas the language
        // names are plain ASCII, for which Latin-1 is enough.
        EXPECT_EQ(name, QString::fromUtf8(c.name)) << c.language << " " << c.emoji.toStdString();
        EXPECT_EQ(keywords, QString::fromUtf8(c.keywords)) << c.language << " " << c.emoji.toStdString();
    }
}

// The chain goes from the most specific name to the least, with a hyphen turned into an
// underscore: "de-CH" gives "de_CH", then "de", then "en".
TEST(Glimsett, LocaleChainEndsInEnglishAndRefusesAnythingButLocaleNames)
{
    EXPECT_EQ(QVZRGlimsett::localeChain("de-CH"), (QStringList{"de_CH", "de", "en"}));
    // English is already the base of "en_GB", so it is not added a second time.
    EXPECT_EQ(QVZRGlimsett::localeChain("en_GB"), (QStringList{"en_GB", "en"}));
    // A name with path characters is refused as a whole. It is not trimmed to the "de" inside it,
    // and English alone remains.
    EXPECT_EQ(QVZRGlimsett::localeChain("../de"), (QStringList{"en"}));
    EXPECT_EQ(QVZRGlimsett::localeChain(""), (QStringList{"en"}));
}

TEST(Glimsett, MissingEmojiListGivesAnEmptyAnswerAndOneLogLine)
{
    // This test creates nothing at that path, so the emoji list cannot be opened.
    const QString folder = homePath() + QStringLiteral("/no-unicode");
    // The capture has to exist before the load, since the message is written during it.
    LogCapture log;
    EXPECT_TRUE(QVZRGlimsett::loadEmojiCategories(folder, QStringLiteral("en")).isEmpty());
    EXPECT_EQ(log.count(QStringLiteral("Unable to read emoji data at %1/emoji/emoji-test.txt").arg(folder)), 1);
    // The total is checked as well as the match above: a further complaint, for instance about
    // absent annotations, would make it two.
    EXPECT_EQ(log.messages().size(), 1);
}

TEST(Glimsett, EveryCategoryHasAnIdentifierOfItsOwn)
{
    // A group named twice, two groups with one first word, and a group whose
    // own name looks like a numbered one.
    const QString folder = homePath() + QStringLiteral("/repeated-groups");
    // Traced in order: the first group takes "Smileys". The second has the same first word and
    // becomes "Smileys-2". The third has the first word "Smileys-2", which is taken by now, and
    // becomes "Smileys-2-2". The fourth finds both "Smileys" and "Smileys-2" in use and becomes
    // "Smileys-3", although its name equals the first one's: groups of one name are not merged.
    ASSERT_TRUE(writeFile(folder + QStringLiteral("/emoji/emoji-test.txt"),
                          "# group: Smileys & Emotion\n1F600 ; fully-qualified # 😀 E1.0 grinning face\n"
                          "# group: Smileys & People\n1F601 ; fully-qualified # 😁 E1.0 beaming face\n"
                          "# group: Smileys-2 x\n1F602 ; fully-qualified # 😂 E0.6 joy\n"
                          "# group: Smileys & Emotion\n1F603 ; fully-qualified # 😃 E0.6 big eyes\n"
                          "# group: Animals & Nature\n1F436 ; fully-qualified # 🐶 E0.6 dog face\n"));
    // The folder holds the emoji list and no locale data, so this also shows that a catalogue can
    // be built without annotations or labels.
    const QVariantList categories = QVZRGlimsett::loadEmojiCategories(folder, QStringLiteral("en"));
    // Both lists are filled in one pass, so equal positions belong to one category and a swapped
    // identifier would show against its emoji.
    QStringList identifiers, emojis;
    for (const QVariant &category : categories) {
        identifiers.append(category.toMap().value(QVZRGlimsett::IdentifierKey).toString());
        emojis.append(category.toMap().value(QVZRGlimsett::EmojisKey).toStringList().join(u' '));
    }
    EXPECT_EQ(identifiers, (QStringList{"EmojiCategory-Smileys", "EmojiCategory-Smileys-2",
                                        "EmojiCategory-Smileys-2-2", "EmojiCategory-Smileys-3",
                                        "EmojiCategory-Animals"}));
    // Each identifier finds its own group's emoji.
    EXPECT_EQ(emojis, (QStringList{u"😀"_qs, u"😁"_qs, u"😂"_qs, u"😃"_qs, u"🐶"_qs}));
}

// Calls the two parsers directly with broken bytes. The rule is the same for both: a bad entry is
// dropped by itself and the good ones around it are kept.
TEST(EmojiData, DamagedInputIsSkippedNotTrusted)
{
    // Surrogates, values past Unicode and lines outside any group.
    const QByteArray test = "1F600 ; fully-qualified # 😀 E1.0 before any group\n"
                            "# group: Smileys & Emotion\n"
                            "D800 ; fully-qualified # x E1.0 surrogate\n"
                            "110000 ; fully-qualified # x E1.0 too large\n"
                            "1F600 ; fully-qualified\n"
                            "1F601 ; fully-qualified # 😁 beaming face\n";
    // Of the five emoji lines one remains. The first stands before any group, D800 is a surrogate,
    // 110000 lies above the last code point 10FFFF, and the fourth has no comment to take a name
    // from. The last lacks the version field such as "E1.0" and is still accepted, with all the
    // text after the emoji as its name.
    const QList<QVZREmojiData::Group> groups = QVZREmojiData::parseEmojiTest(test);
    // These are assertions because first() on an empty list is undefined; the test has to stop
    // here if nothing was parsed.
    ASSERT_EQ(groups.size(), 1);
    ASSERT_EQ(groups.first().emojis.size(), 1);
    EXPECT_EQ(groups.first().emojis.first().string, u"😁"_qs);
    EXPECT_EQ(groups.first().emojis.first().name, QStringLiteral("beaming face"));

    QHash<QString, QVZREmojiData::Annotation> table;
    // The plain annotation gives the keywords: "a | b | a" is cut at the bars, trimmed, and the
    // second "a" dropped. The one of type "tts" gives the name. An element without cp has no key
    // to be stored under, and the input that breaks off inside "y" does not undo what was read for
    // "x".
    QVZREmojiData::addAnnotations("<ldml><annotations><annotation cp=\"x\">a | b | a</annotation>"
                                  "<annotation cp=\"x\" type=\"tts\">ex</annotation><annotation>no cp</annotation>"
                                  "<annotation cp=\"y\">unterminated",
                                  table);
    EXPECT_EQ(table.value("x").keywords, (QStringList{"a", "b"}));
    EXPECT_EQ(table.value("x").name, QStringLiteral("ex"));
}

TEST(EmojiData, LocaleDataThatDeclaresEntitiesIsNotRead)
{
    // "TEXT" stands for the value.
    const QByteArray annotations = "<ldml><annotations><annotation cp=\"x\">TEXT</annotation>"
                                   "<annotation cp=\"x\" type=\"tts\">TEXT</annotation></annotations></ldml>";
    const QByteArray labels
        = "<ldml><characterLabels><characterLabel type=\"animal\">TEXT</characterLabel></characterLabels></ldml>";
    // Both parsers run on a table of their own for each call, so nothing from one reading can be
    // mistaken for the result of the other.
    const auto read = [](const QByteArray &annotations, const QByteArray &labels) {
        QHash<QString, QVZREmojiData::Annotation> table;
        QVZREmojiData::addAnnotations(annotations, table);
        return std::pair{table.value("x"), QVZREmojiData::parseCharacterLabels(labels).value("animal")};
    };
    // The document type is made for "ldml", the root element of both templates, and goes in front
    // of them.
    const QByteArray bomb = entityBombDocumentType("ldml");
    // replace() edits in place, so it works on copies; the templates are needed again below with
    // an ordinary value.
    const auto [refusedAnnotation, refusedLabel]
        = read(bomb + QByteArray(annotations).replace("TEXT", entityBombReferences()),
               bomb + QByteArray(labels).replace("TEXT", entityBombReferences()));
    EXPECT_TRUE(refusedAnnotation.name.isEmpty());
    EXPECT_TRUE(refusedAnnotation.keywords.isEmpty());
    EXPECT_TRUE(refusedLabel.isEmpty());

    // The same data without the declarations is read.
    const auto [annotation, label]
        = read(QByteArray(annotations).replace("TEXT", "laugh"), QByteArray(labels).replace("TEXT", "laugh"));
    // This is the counterpart to the refusal above: with "laugh" in the same templates all three
    // values arrive, so the empty ones were due to the declarations and not to a mistake in the
    // templates.
    EXPECT_EQ(annotation.name, QStringLiteral("laugh"));
    EXPECT_EQ(annotation.keywords, QStringList{"laugh"});
    EXPECT_EQ(label, QStringLiteral("laugh"));
}

TEST(GlimsettService, AnswersEachLoadOverItsSocketPair)
{
    const QString program = QVServiceConnection::helperFolder() + QStringLiteral("/glimsett");
    // Checked first so that a helper that was not built is reported as such and not as a reply
    // that fails to come.
    ASSERT_TRUE(QFileInfo(program).isExecutable());
    QVServiceConnection service(program);
    service.setArguments({dataFolder()});
    QList<QVariantMap> replies;
    int lost = 0;
    const quint64 channel = service.openChannel(
        [&](const QVariantMap &message) {
            // Messages of another kind are not counted, so the size of the list is the number of
            // answered loads.
            if (message.value("kind") == QLatin1String("reply"))
                replies.append(message);
        },
        [&](bool, const QString &) { ++lost; });
    // A message of unknown kind has to be passed over: it gets no reply, as the first one received
    // belongs to request 1, and it does not end the connection, as lost stays 0.
    service.send(channel, {{"kind", QStringLiteral("nonsense")}});
    service.send(channel, {{"kind", QStringLiteral("load")}, {"request", 1}, {"language", QStringLiteral("de")}});
    service.send(channel, {{"kind", QStringLiteral("load")}, {"request", 2}, {"language", QStringLiteral("en")}});
    // A lost connection ends the wait too, so a helper that dies does not use up the whole waiting
    // time.
    ASSERT_TRUE(waitUntil([&] { return replies.size() == 2 || lost > 0; }));
    EXPECT_EQ(lost, 0);
    // The request number comes back in the reply, and the replies come in the order of the
    // requests.
    EXPECT_EQ(replies.at(0).value("request").toLongLong(), 1);
    // The reply equals a load made in this process, so the catalogue crosses the socket with
    // nothing lost or changed in type.
    EXPECT_EQ(replies.at(0).value("value").toList(), QVZRGlimsett::loadEmojiCategories(dataFolder(), "de"));
    EXPECT_EQ(annotationOf(replies.at(0).value("value").toList(), u"😀"_qs).first, QStringLiteral("grinsendes Gesicht"));
    // The second load names another language on the same channel: the language belongs to the
    // request and not to the connection.
    EXPECT_EQ(replies.at(1).value("request").toLongLong(), 2);
    EXPECT_EQ(annotationOf(replies.at(1).value("value").toList(), u"😀"_qs).first, QStringLiteral("grinning face"));
}

TEST(GlimsettService, AnswersEmptyWithoutEmojiData)
{
    QVServiceConnection service(QVServiceConnection::helperFolder() + QStringLiteral("/glimsett"));
    service.setArguments({homePath() + QStringLiteral("/nothing")});
    // An optional tells "no reply yet" from a reply whose value is empty, which is the answer
    // expected here.
    std::optional<QVariantMap> reply;
    const quint64 channel
        = service.openChannel([&](const QVariantMap &message) { reply = message; }, [](bool, const QString &) {});
    service.send(channel, {{"kind", QStringLiteral("load")}, {"request", 7}, {"language", QStringLiteral("en")}});
    ASSERT_TRUE(waitUntil([&] { return reply.has_value(); }));
    EXPECT_EQ(reply->value("request").toLongLong(), 7);
    // toList() gives an empty list for a missing key as well, so the type is what proves that a
    // list was sent.
    EXPECT_EQ(reply->value("value").typeId(), QMetaType::QVariantList);
    EXPECT_TRUE(reply->value("value").toList().isEmpty());
}

} // namespace zinnor

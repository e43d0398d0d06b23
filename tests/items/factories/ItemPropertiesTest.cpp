/*
 * Checks how serialized text becomes property dictionaries and then items: text goes into
 * QVZRItemProperties, and the result is compared with expected lists, items or messages. An absent
 * result means the input was refused, while an empty list is a valid result, so the tests keep the
 * two apart. Well-formed values of a wrong type are refused with an error, but XML that nests too
 * deeply or declares entities falls back to plain lines. Further tests cover the items built from
 * dictionaries and the two hooks by which a subclass tightens validation.
 */
#include "ItemTestSupport.h"
#include "QVBundle.h"
#include "QVLocalization.h"
#include "QVZRAttributedStringItem.h"
#include "QVZRAttributedURLItem.h"
#include "QVZRCustomPathItem.h"
#include "QVZRItemProperties.h"
#include "TestSupport.h"

#include <QDateTime>
#include <QDir>
#include <QTemporaryDir>

namespace zinnor {

namespace {

// The helpers keep no state of their own. parse runs the unmodified rules of plain(); the test
// that overrides rules builds its own object instead.
class ItemProperties : public ItemTest
{
protected:
    // An empty optional is a refusal. The error pointer may be left out, and the refusal must then
    // show in the result alone.
    static std::optional<QVariantList> parse(const QString &text, QVError *error = nullptr)
    {
        return QVZRItemProperties::plain().itemsPropertiesFromSerializationString(text, error);
    }
    // Validation messages share this beginning, so the expected texts below hold just the part
    // that differs from case to case.
    static QString prefixed(const QString &message)
    {
        return QStringLiteral("Item properties in wrong format: ") + message;
    }
};

// The dictionary a plain line turns into: the line "a" becomes one entry, title = "a".
QVariantMap titled(const QString &title)
{
    return {{QStringLiteral("title"), title}};
}

} // namespace

TEST_F(ItemProperties, EachSyntaxInTurn)
{
    // The rows depend on the syntax being recognized from the text itself, since parse is told
    // nothing about the format. A single dictionary at the top level still gives a list, of one
    // entry.
    const struct
    {
        QString text;
        QVariantList expected;
    } cases[] = {
        // Plain lines.
        {QStringLiteral("a\nb"), {titled(QStringLiteral("a")), titled(QStringLiteral("b"))}},
        // An XML property list of one dictionary.
        {QStringLiteral("<?xml version=\"1.0\"?><plist version=\"1.0\"><dict><key>title</key><string>P</string>"
                        "</dict></plist>"),
         {titled(QStringLiteral("P"))}},
        // Old-style text.
        {QStringLiteral("({ title = A; }, { title = \"B c\"; })"),
         {titled(QStringLiteral("A")), titled(QStringLiteral("B c"))}},
        // A bare word reads as a string, which is a plain line.
        {QStringLiteral("word"), {titled(QStringLiteral("word"))}},
        // XML items with children and a boolean.
        {QStringLiteral("<items><item><title>A</title><actionReturnsItems>yes</actionReturnsItems>"
                        "<children><item><title>B</title></item></children></item><other/></items>"),
         {QVariantMap{{QStringLiteral("title"), QStringLiteral("A")},
                      {QStringLiteral("actionReturnsItems"), true},
                      {QStringLiteral("children"), QVariantList{titled(QStringLiteral("B"))}}}}},
        // XML without items: empty, not plain lines.
        {QStringLiteral("<root><thing>x</thing></root>"), {}},
        // JSON, nulls removed at every depth.
        {QStringLiteral("[{\"title\": \"A\", \"subtitle\": null, \"more\": [null, \"x\"]}, null]"),
         {QVariantMap{{QStringLiteral("title"), QStringLiteral("A")},
                      {QStringLiteral("more"), QVariantList{QStringLiteral("x")}}}}},
        {QStringLiteral("{\"title\": \"T\", \"subtitle\": \"S\"}"),
         {QVariantMap{{QStringLiteral("title"), QStringLiteral("T")},
                      {QStringLiteral("subtitle"), QStringLiteral("S")}}}},
    };
    for (const auto &entry : cases) {
        SCOPED_TRACE(entry.text.toStdString());
        // The error starts out filled, so the last check in the loop proves that a successful
        // parse clears it. A fresh error would pass even if the parser left it alone.
        QVError error(QStringLiteral("stale"), 1, QStringLiteral("stale"));
        const std::optional<QVariantList> list = parse(entry.text, &error);
        // Stops the test here on a refusal, because the next line dereferences the optional.
        ASSERT_TRUE(list);
        EXPECT_EQ(*list, entry.expected);
        EXPECT_FALSE(error);
    }
}

// The texts here are well formed; what fails is the type of a value. Positions count from 0: in
// the second row the first dictionary is valid, so the message names index 1.
TEST_F(ItemProperties, ValidationErrorsSayWhatAndWhere)
{
    // A key with a known type, such as title, lists that type alone, while the key "when" gets the
    // wide list of four. A date is in neither, and a property list is the syntax used here to
    // supply one.
    const struct
    {
        QString text;
        QString message;
    } cases[] = {
        {QStringLiteral("[1]"), QStringLiteral("Index 0: Expected dictionary of properties but got Number.")},
        {QStringLiteral("[{\"title\": \"a\"}, [\"x\"]]"),
         QStringLiteral("Index 1: Expected dictionary of properties but got Array.")},
        {QStringLiteral("{\"title\": 1}"),
         QStringLiteral("Object for key “title” is of incompatible type Number (expected String)")},
        {QStringLiteral("<?xml version=\"1.0\"?><plist version=\"1.0\"><dict><key>when</key>"
                        "<date>2020-01-01T00:00:00Z</date></dict></plist>"),
         QStringLiteral("Object for key “when” is of incompatible type Date (expected String, Number, Array or "
                        "Dictionary)")},
    };
    for (const auto &entry : cases) {
        SCOPED_TRACE(entry.text.toStdString());
        // Declared inside the loop so that a message left by an earlier row cannot satisfy a later
        // one.
        QVError error;
        EXPECT_FALSE(parse(entry.text, &error));
        // Domain and code are the same for these failures, so the description is what tells them
        // apart.
        EXPECT_EQ(error.domain(), QVPOSIXErrorDomain);
        EXPECT_EQ(error.code(), 22);
        EXPECT_EQ(error.localizedDescription(), prefixed(entry.message));
    }
    QVError error;
    // The validator is called directly because text cannot easily produce this case: a bare word
    // is read as a plain line and so arrives as a list.
    EXPECT_FALSE(QVZRItemProperties::plain().validateItemsProperties(QStringLiteral("x"), &error));
    EXPECT_EQ(error.localizedDescription(),
              prefixed(QStringLiteral("Items properties should be an array, but is String.")));
    // Without an error pointer the same input must still be refused, and must not write through
    // the null pointer.
    EXPECT_FALSE(parse(QStringLiteral("[1]")));
}

TEST_F(ItemProperties, DictionariesBecomeTheirItems)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // The temporary folder may be reached through a symbolic link, and the item reports the
    // resolved path. Comparing with dir.path() would then fail.
    const QString real = QDir(dir.path()).canonicalPath();
    // Four dictionaries go in and three items come out, because the last has a subtitle but no
    // path, url or title to build an item from. The first has both a path and a url, and the path
    // decides its class.
    const auto items = QVZRItemProperties::plain().itemsFromSerializationString(
        QStringLiteral("[{\"path\": \"%1\", \"url\": \"https://a.org/\", \"title\": \"Named\", \"label\": \"L\"},"
                       " {\"url\": \"https://b.org/\", \"title\": \"B\", \"subtitle\": \"S\", \"badge\": \"2\","
                       "  \"quickLookURL\": \"https://b.org/q\", \"alwaysShowsSubtitle\": \"yes\"},"
                       " {\"title\": \"Text\"}, {\"subtitle\": \"only\"}]")
            .arg(dir.path()),
        nullptr);
    ASSERT_TRUE(items);
    ASSERT_EQ(items->size(), 3);
    // The cast checks the class that was chosen; it gives null for any unrelated class, hence the
    // assertion before the pointer is used.
    const auto path = std::dynamic_pointer_cast<QVZRCustomPathItem>(items->at(0));
    ASSERT_TRUE(path);
    EXPECT_EQ(path->path(), real);
    EXPECT_EQ(path->displayName(), QStringLiteral("Named"));
    EXPECT_EQ(path->label(), QStringLiteral("L"));
    const auto url = std::dynamic_pointer_cast<QVZRAttributedURLItem>(items->at(1));
    ASSERT_TRUE(url);
    EXPECT_EQ(url->URLString(), QStringLiteral("https://b.org/"));
    EXPECT_EQ(url->subtitle(), QStringLiteral("S"));
    EXPECT_EQ(url->badge(), QStringLiteral("2"));
    EXPECT_EQ(url->quickLookURL(), QUrl(QStringLiteral("https://b.org/q")));
    // The input holds the string "yes", which has to be read as true.
    EXPECT_TRUE(url->alwaysShowsSubtitle());
    // The dictionary says nothing about a source; it is set while the item is made.
    EXPECT_EQ(url->source(), QVZRItemSource::Scripts);
    // With neither path nor url the title alone makes a string item, and serves as its resource
    // locator.
    const auto text = std::dynamic_pointer_cast<QVZRAttributedStringItem>(items->at(2));
    ASSERT_TRUE(text);
    EXPECT_EQ(text->resourceLocator(), QStringLiteral("Text"));
}

TEST_F(ItemProperties, ASubclassNarrowsTheValues)
{
    struct Narrow : QVZRItemProperties
    {
        // Other keys go on to the base class, so "title" keeps its usual type while "count"
        // accepts numbers alone.
        QStringList allowedTypesForProperty(const QString &key) const override
        {
            return key == QLatin1String("count") ? QStringList{QStringLiteral("Number")}
                                                 : QVZRItemProperties::allowedTypesForProperty(key);
        }
        bool validateValue(const QVariant &value, const QString &key, QVError *error) const override
        {
            if (key == QLatin1String("count") && value.toDouble() < 0) {
                // Callers may pass no error, so the pointer is tested before it is written.
                if (error)
                    *error = propertiesError(QStringLiteral("negative"));
                return false;
            }
            return true;
        }
    } narrow;
    QVError error;
    // The type check refuses the string, and its message names the narrowed list of types.
    EXPECT_FALSE(narrow.itemsPropertiesFromSerializationString(QStringLiteral("{\"count\": \"3\"}"), &error));
    EXPECT_EQ(error.localizedDescription(),
              prefixed(QStringLiteral("Object for key “count” is of incompatible type String (expected Number)")));
    // -1 has the right type, so this refusal can come from validateValue alone. propertiesError
    // supplies the common prefix.
    EXPECT_FALSE(narrow.itemsPropertiesFromSerializationString(QStringLiteral("{\"count\": -1}"), &error));
    EXPECT_EQ(error.localizedDescription(), prefixed(QStringLiteral("negative")));
    EXPECT_TRUE(narrow.itemsPropertiesFromSerializationString(QStringLiteral("{\"count\": 2}"), &error));
}

TEST_F(ItemProperties, XMLThatDeclaresEntitiesIsNeverExpanded)
{
    // "TEXT" stands for the title.
    const QByteArray items = "<items><item><title>TEXT</title></item></items>";
    // replace changes the array in place, so it works on a copy: items is needed again below with
    // its placeholder intact.
    const QString bomb = QString::fromUtf8(QVTest::entityBombDocumentType("items")
                                           + QByteArray(items).replace("TEXT", QVTest::entityBombReferences()));
    // The text is no item list: it ends as its plain lines, or as nothing
    // where plain lines are not taken.
    const std::optional<QVariantList> lines = parse(bomb);
    ASSERT_TRUE(lines);
    QVariantList expected;
    // The expected titles are cut from the raw text, so a reference that had been expanded
    // anywhere would show up as a difference.
    for (const QString &line : bomb.split(u'\n'))
        expected.append(titled(line));
    EXPECT_EQ(*lines, expected);
    // This entry point does not take plain lines, so the fallback is closed and the result is
    // absent.
    EXPECT_FALSE(QVZRItemProperties::plain().itemsFromStructuredSerializationString(bomb, nullptr));

    // The same list without the declarations is read.
    const std::optional<QVariantList> read = parse(QString::fromUtf8(QByteArray(items).replace("TEXT", "laugh")));
    // The counterpart shows that the item markup is readable, and that the declarations are what
    // caused the fallback above.
    ASSERT_TRUE(read);
    EXPECT_EQ(*read, QVariantList{titled(QStringLiteral("laugh"))});
}

TEST_F(ItemProperties, DeepInputFallsBackInsteadOfRecursingForEver)
{
    // Builds one item inside another, with the innermost children element left empty. nested(1)
    // gives <r><item><children></children></item></r>, so a step of depth adds two levels of
    // elements.
    const auto nested = [](int depth) {
        QString xml = QStringLiteral("<r>");
        for (int i = 0; i < depth; ++i)
            xml += QStringLiteral("<item><children>");
        for (int i = 0; i < depth; ++i)
            xml += QStringLiteral("</children></item>");
        return xml + QStringLiteral("</r>");
    };
    // Within the bound the items nest as given.
    const std::optional<QVariantList> allowed = parse(nested(10));
    ASSERT_TRUE(allowed);
    // One item at the top, because the other nine sit inside it.
    ASSERT_EQ(allowed->size(), 1);
    EXPECT_TRUE(allowed->first().toMap().contains(QStringLiteral("children")));
    // Beyond it the text is no item list: it ends as a plain line.
    const QString deep = nested(QVZRItemProperties::MaximumNestingDepth + 50);
    const std::optional<QVariantList> fallen = parse(deep);
    ASSERT_TRUE(fallen);
    // The built text has no line break, so the whole of it becomes a single title.
    EXPECT_EQ(*fallen, QVariantList{titled(deep)});
}

} // namespace zinnor

/*
 * Checks the decoding of keyed archives, whose objects sit in one flat "$objects" list and refer
 * to each other by index, and the typed accessors of QVCoder. ArchiveBuilder puts archives
 * together by hand: parts are added first, the references it returns go into later objects, and
 * data() serialises everything around a root reference. The decoded result is compared with
 * ordinary Qt lists, maps and scalars. Other tests cover damaged input, shared objects, the
 * nesting limit, plain property lists and the error a coder keeps.
 */
#include "QVKeyedArchive.h"
#include "QVPropertyList.h"
#include "TestSupport.h"

#include <QUrl>
#include <gtest/gtest.h>

namespace zinnor {

namespace {

// A reference by position in "$objects". Position 0 holds "$null", so uid(0) is how these tests
// write a null value.
QVariant uid(quint64 index)
{
    return QVariant::fromValue(QVPropertyListUID{index});
}

// Builds the dictionary of a keyed archive object by object, the way an
// archiver lays it out: "$null" first, classes as objects of their own.
class ArchiveBuilder
{
public:
    // Appends the object and returns its reference; the first object added gets index 1, after
    // "$null". Equal objects are not merged, so each call takes a new slot, and sharing is
    // expressed by using one reference twice.
    QVariant add(const QVariant &object)
    {
        m_objects.append(object);
        return uid(quint64(m_objects.size() - 1));
    }
    // Takes a slot before its content exists, so that an object can hold a reference to itself.
    // Fill the slot with set() before calling data().
    QVariant reserve() { return add(QVariant()); }
    // The reference must come from add() or reserve() of this same builder, since its value is
    // used directly as an index.
    void set(const QVariant &reference, const QVariant &object)
    {
        m_objects[qsizetype(reference.value<QVPropertyListUID>().value)] = object;
    }
    // One class object serves all instances of a name. It is added on first use and found in the
    // hash afterwards.
    QVariant classNamed(const QString &name)
    {
        if (!m_classes.contains(name))
            m_classes.insert(name,
                             add(QVariantMap{{"$classname", name}, {"$classes", QVariantList{name, "NSObject"}}}));
        return m_classes.value(name);
    }
    // Returns the finished fields, not a reference, so the result still has to go through add() or
    // set(). The class takes its slot first: in a fresh builder, adding an object without other
    // parts puts its class at 1 and the object at 2.
    QVariantMap object(const QString &className, QVariantMap fields)
    {
        fields.insert("$class", classNamed(className));
        return fields;
    }
    // Unlike object(), this adds the array at once and returns its reference.
    QVariant array(const QVariantList &elements) { return add(object("NSArray", {{"NS.objects", elements}})); }
    // The root goes in as given, without a check, which lets a test pass an index out of range or
    // a value that is no reference at all.
    QByteArray data(const QVariant &root, QVPropertyList::Format format = QVPropertyList::Format::Binary) const
    {
        const QVariantMap archive{{"$archiver", "NSKeyedArchiver"},
                                  {"$version", qint64(100000)},
                                  {"$objects", m_objects},
                                  {"$top", QVariantMap{{"root", root}}}};
        return QVPropertyList::toData(archive, format);
    }

private:
    // "$null" has to stay first, because uid(0) relies on it.
    QVariantList m_objects{QString("$null")};
    QHash<QString, QVariant> m_classes;
};

using QVTest::utcDateTime;

} // namespace

TEST(KeyedArchive, DecodesFoundationObjects)
{
    // The same objects go through both encodings and must decode alike.
    for (auto format : {QVPropertyList::Format::Binary, QVPropertyList::Format::XML}) {
        ArchiveBuilder b;
        const QVariant name = b.add(QString("Zinnor"));
        const QVariant mutableString = b.add(b.object("NSMutableString", {{"NS.string", QString("mutable")}}));
        // Seconds since 2001-01-01 UTC: 86400.5 is one day and half a second, which gives
        // 2001-01-02 00:00:00.500 below.
        const QVariant date = b.add(b.object("NSDate", {{"NS.time", 86400.5}}));
        const QVariant data = b.add(b.object("NSMutableData", {{"NS.data", QByteArray("\x01\x02", 2)}}));
        // Data, like strings and numbers, may also stand in the object list directly, without a
        // class.
        const QVariant plainData = b.add(QByteArray("raw"));
        const QVariant number = b.add(qint64(42));
        const QVariant flag = b.add(true);
        const QVariant base = b.add(b.object("NSURL", {{"NS.base", uid(0)}, {"NS.relative", QString("file:///tmp/")}}));
        const QVariant url = b.add(b.object("NSURL", {{"NS.base", base}, {"NS.relative", QString("notes.txt")}}));
        const QVariant set = b.add(b.object("NSSet", {{"NS.objects", QVariantList{number}}}));
        // The null at the end must keep its place: the decoded list has three elements, not two.
        const QVariant inner = b.array({name, flag, uid(0)});
        const QVariant keys = b.add(QString("keys"));
        // Keys and values pair up by position, "keys" with the inner array and "set" with the
        // NSSet.
        const QVariant dictionary = b.add(b.object(
            "NSMutableDictionary",
            {{"NS.keys", QVariantList{keys, b.add(QString("set"))}}, {"NS.objects", QVariantList{inner, set}}}));
        const QVariant root = b.array({name, mutableString, date, data, plainData, number, url, dictionary});

        QVError error;
        const QVariant value = QVKeyedArchive::unarchivedTopLevelObjectFromData(b.data(root, format), &error);
        ASSERT_FALSE(error) << error.toString().toStdString();
        const QVariantList list = value.toList();
        // Stops on a wrong size, since the at() calls below need these indexes to exist.
        ASSERT_EQ(list.size(), 8);
        EXPECT_EQ(list.at(0), QVariant(QString("Zinnor")));
        EXPECT_EQ(list.at(1), QVariant(QString("mutable")));
        EXPECT_EQ(list.at(2).toDateTime(), utcDateTime(2001, 1, 2, 0, 0, 0, 500));
        EXPECT_EQ(list.at(3), QVariant(QByteArray("\x01\x02", 2)));
        EXPECT_EQ(list.at(4), QVariant(QByteArray("raw")));
        // The type is compared because a number must come back as a 64-bit integer, not as a
        // double.
        EXPECT_EQ(list.at(5).typeId(), QMetaType::LongLong);
        EXPECT_EQ(list.at(6).toUrl(), QUrl("file:///tmp/notes.txt"));
        const QVariantMap map = list.at(7).toMap();
        ASSERT_EQ(map.keys(), (QStringList{"keys", "set"}));
        const QVariantList innerList = map.value("keys").toList();
        ASSERT_EQ(innerList.size(), 3);
        // A flag has to stay a bool and not turn into the number 1.
        EXPECT_EQ(innerList.at(1).typeId(), QMetaType::Bool);
        EXPECT_FALSE(innerList.at(2).isValid()); // "$null"
        // A set comes back as a list.
        EXPECT_EQ(map.value("set").toList(), QVariantList{qint64(42)});
    }
}

TEST(KeyedArchive, DecodesOtherClassesAsTheirFieldsWithTheClassName)
{
    ArchiveBuilder b;
    const QVariant title = b.add(QString("Find"));
    const QVariant child = b.add(b.object("QVAction", {{"identifier", b.add(QString("child"))}}));
    // The rank stands inline while the title is a reference, and both kinds of field must decode.
    // The child is referred to twice and has to appear complete in both places.
    const QVariant root = b.add(b.object(
        "QVItem", {{"title", title}, {"rank", 3.5}, {"children", QVariantList{child, child}}, {"missing", uid(0)}}));
    QVError error;
    const QVariantMap item = QVKeyedArchive::unarchivedTopLevelObjectFromData(b.data(root), &error).toMap();
    ASSERT_FALSE(error) << error.toString().toStdString();
    EXPECT_EQ(item.value("$class"), QVariant(QString("QVItem")));
    EXPECT_EQ(item.value("title"), QVariant(QString("Find")));
    EXPECT_EQ(item.value("rank"), QVariant(3.5));
    // A null field keeps its key, so it can be told from a field that was never there.
    EXPECT_TRUE(item.contains("missing"));
    EXPECT_FALSE(item.value("missing").isValid());
    const QVariantList children = item.value("children").toList();
    ASSERT_EQ(children.size(), 2);
    EXPECT_EQ(children.at(1).toMap(), (QVariantMap{{"$class", QString("QVAction")}, {"identifier", QString("child")}}));
}

TEST(KeyedArchive, NullRootGivesNullWithoutError)
{
    ArchiveBuilder b;
    // The error starts out filled to show that a successful decode clears it. The null result
    // alone could not be told from a failure.
    QVError error(QStringLiteral("Stale"), 1, QStringLiteral("from before"));
    const QVariant value = QVKeyedArchive::unarchivedTopLevelObjectFromData(b.data(uid(0)), &error);
    EXPECT_FALSE(value.isValid());
    EXPECT_FALSE(error);
}

TEST(KeyedArchive, DamagedArchivesGiveAnError)
{
    struct Case
    {
        const char *name;
        QByteArray data;
    };
    QList<Case> cases;
    {
        ArchiveBuilder b; // an array that contains itself
        // The array's slot is 1 and its class takes 2; the array then written into slot 1 lists
        // uid 1 as its element.
        const QVariant self = b.reserve();
        b.set(self, b.object("NSArray", {{"NS.objects", QVariantList{self}}}));
        cases.append({"direct cycle", b.data(self)});
    }
    {
        ArchiveBuilder b; // a dictionary whose value refers back to it through an array
        const QVariant dictionary = b.reserve();
        const QVariant array = b.array({dictionary});
        // Closes the cycle, which is possible only now that the array referring to the reserved
        // slot exists.
        b.set(dictionary,
              b.object("NSDictionary",
                       {{"NS.keys", QVariantList{b.add(QString("k"))}}, {"NS.objects", QVariantList{array}}}));
        cases.append({"indirect cycle", b.data(dictionary)});
    }
    {
        ArchiveBuilder b;
        // This builder holds "$null" alone, so 0 is the only index in range.
        cases.append({"reference out of range", b.data(uid(99))});
    }
    {
        ArchiveBuilder b;
        const QVariant root = b.add(
            b.object("NSDictionary", {{"NS.keys", QVariantList{b.add(QString("k"))}}, {"NS.objects", QVariantList{}}}));
        cases.append({"keys without values", b.data(root)});
    }
    {
        ArchiveBuilder b;
        // The class reference is in range but leads to the "$null" string, which has no
        // "$classname".
        const QVariant root = b.add(QVariantMap{{"$class", uid(0)}});
        cases.append({"class without a name", b.data(root)});
    }
    {
        ArchiveBuilder b;
        cases.append({"root is not a reference", b.data(QString("root"))});
    }
    cases.append(
        {"no objects",
         QVPropertyList::toData(QVariantMap{{"$archiver", "NSKeyedArchiver"}}, QVPropertyList::Format::Binary)});
    cases.append({"not a property list", QByteArray("this is not an archive")});
    cases.append({"empty data", QByteArray()});

    for (const Case &c : cases) {
        // A fresh error for each case, so that one left by the case before cannot pass for this
        // one's.
        QVError error;
        EXPECT_FALSE(QVKeyedArchive::unarchivedTopLevelObjectFromData(c.data, &error).isValid()) << c.name;
        EXPECT_EQ(error.domain(), QVCoderErrorDomain) << c.name;
        EXPECT_EQ(error.code(), QVKeyedArchive::ReadCorruptError) << c.name;
    }
}

TEST(KeyedArchive, SharedObjectsAreDecodedOnce)
{
    // Each level refers to the one below twice: 2^64 paths, 64 objects.
    ArchiveBuilder b;
    QVariant level = b.add(QString("leaf"));
    // Decoding ends in reasonable time only if a finished object is remembered and reused at its
    // second reference.
    for (int i = 0; i < 64; ++i)
        level = b.array({level, level});
    QVError error;
    QVariant value = QVKeyedArchive::unarchivedTopLevelObjectFromData(b.data(level), &error);
    ASSERT_FALSE(error) << error.toString().toStdString();
    // Follows one path, the second element at each level. Comparing the whole value would walk all
    // the paths again.
    for (int i = 0; i < 64; ++i) {
        ASSERT_EQ(value.toList().size(), 2);
        value = value.toList().at(1);
    }
    EXPECT_EQ(value, QVariant(QString("leaf")));
}

namespace {

// The lists are wrapped inline, not added as archive objects. With zero arrays the value comes
// back as it is.
QVariant nested(QVariant value, int arrays)
{
    for (int i = 0; i < arrays; ++i)
        value = QVariantList{value};
    return value;
}

// A chain of objects, each holding the next one inside `arrays` nested arrays.
QByteArray chainOfNestedObjects(int objects, int arrays)
{
    ArchiveBuilder b;
    QVariant next = b.add(QString("end"));
    // Built from the far end: each new object holds the one before it, so the last one added is
    // the root. Two objects with one array each read as object, list, object, list, "end".
    for (int i = 0; i < objects; ++i)
        next = b.add(b.object("QVNested", {{"next", nested(next, arrays)}}));
    return b.data(next);
}

} // namespace

TEST(KeyedArchive, NestingIsBoundedAcrossObjectsAndTheirFields)
{
    // Each object and each array inside it is a level of the decode; the file
    // itself nests no deeper than a property list may.
    struct Case
    {
        int objects;
        int arrays;
        bool decodes;
    };
    // The figures count two levels for an object and one for each array: 100 x (2 + 1) is 300, and
    // 2 x (2 + 500) is 1,004. The largest accepted depth, 502, and the smallest refused, 521,
    // bracket the limit, so a change of the limit has to stay between them or change these cases.
    const QList<Case> cases{
        {100, 1, true}, // 300 levels
        {1, 500, true}, // 502 levels
        {100, 500, false}, // 50,200 levels: the stack would overflow
        {2, 500, false}, // 1,004 levels
        {260, 0, false}, // 521 levels of objects alone
    };
    for (const Case &c : cases) {
        const std::string name = std::to_string(c.objects) + " objects of " + std::to_string(c.arrays) + " arrays";
        const QByteArray data = chainOfNestedObjects(c.objects, c.arrays);
        // Without data the decode would fail for another reason, and a refusal would say nothing
        // about depth.
        ASSERT_FALSE(data.isEmpty()) << name;
        QVError error;
        const QVariant value = QVKeyedArchive::unarchivedTopLevelObjectFromData(data, &error);
        EXPECT_EQ(value.isValid(), c.decodes) << name;
        if (c.decodes) {
            EXPECT_FALSE(error) << name << ": " << error.toString().toStdString();
            EXPECT_EQ(value.toMap().value("$class"), QVariant(QString("QVNested"))) << name;
        } else {
            EXPECT_EQ(error.code(), QVKeyedArchive::ReadCorruptError) << name;
            // Other kinds of damage share this code, so only the message shows that the depth
            // limit was what refused the archive.
            EXPECT_TRUE(error.localizedDescription().contains("nested too deeply")) << name;
        }
    }
}

TEST(KeyedArchive, PlainPropertyListsAreOurOwnArchives)
{
    // The stamp carries 5 milliseconds to show that fractions of a second survive the round trip.
    const QVariantMap cache{{"items", QVariantList{QString("a"), qint64(1)}},
                            {"stamp", utcDateTime(2020, 1, 1, 0, 0, 0, 5)}};
    QVError error;
    const QByteArray data = QVKeyedArchive::archivedDataWithRootObject(cache, &error);
    ASSERT_FALSE(error);
    // The signature that opens a binary property list.
    EXPECT_TRUE(data.startsWith("bplist00"));
    // The reader of keyed archives must also take a plain property list and return it unchanged.
    EXPECT_EQ(QVKeyedArchive::unarchivedTopLevelObjectFromData(data, &error), QVariant(cache));
    EXPECT_FALSE(error);

    // A QUrl is not a property list type, so the result is empty and the error names the type.
    EXPECT_TRUE(QVKeyedArchive::archivedDataWithRootObject(QVariantMap{{"url", QUrl("x:y")}}, &error).isEmpty());
    EXPECT_EQ(error.domain(), QVCoderErrorDomain);
    EXPECT_TRUE(error.localizedDescription().contains("QUrl"));
}

TEST(Coder, EachDecodeAcceptsOnlyItsOwnType)
{
    // "range" has the form of a decoded NSValue, a map with its class name in "$class".
    // "urlString" holds text that would parse as a URL but is still a string, and must be refused
    // as one.
    const QVariantMap fields{{"string", QString("text")},
                             {"number", qint64(7)},
                             {"flag", false},
                             {"data", QByteArray("d")},
                             {"date", utcDateTime(2022, 2, 2, 2, 2, 2)},
                             {"url", QUrl("https://example.com/a")},
                             {"urlString", QString("file:///tmp/x")},
                             {"range",
                              QVariantMap{{"$class", QString("NSValue")},
                                          {"NS.special", qint64(10)},
                                          {"NS.rangeval.location", qint64(2)},
                                          {"NS.rangeval.length", qint64(3)}}},
                             {"real", 0.5},
                             {"list", QVariantList{1}},
                             {"map", QVariantMap{{"a", 1}}},
                             {"null", QVariant()}};

    // key, decoder name, whether it succeeds
    struct Case
    {
        QString key;
        QString decoder;
        bool accepted;
    };
    // Numbers and flags pass both as "number" and as "value", whereas the range passes only as
    // "value". A date, string, list or ordinary map is no value.
    const QList<Case> cases{
        {"string", "string", true},  {"number", "string", false}, {"data", "string", false},
        {"url", "url", true},        {"urlString", "url", false}, {"number", "url", false},
        {"data", "data", true},      {"string", "data", false},   {"date", "date", true},
        {"number", "date", false},   {"number", "number", true},  {"flag", "number", true},
        {"string", "number", false}, {"range", "number", false},  {"range", "value", true},
        {"number", "value", true},   {"flag", "value", true},     {"real", "value", true},
        {"date", "value", false},    {"string", "value", false},  {"data", "value", false},
        {"url", "value", false},     {"list", "value", false},    {"map", "value", false},
        {"map", "error", false},     {"string", "error", false},
    };
    for (const Case &c : cases) {
        // A new coder for each case, because a coder keeps its first error and would carry it into
        // the cases that follow.
        QVCoder coder(fields);
        // Each result type has its own way of being nothing: a null string or data, an empty URL,
        // an invalid date or variant, a null error. A decoder name not listed here falls through
        // to the error branch.
        bool gotValue = false;
        if (c.decoder == "string")
            gotValue = !coder.decodeStringForKey(c.key).isNull();
        else if (c.decoder == "url")
            gotValue = !coder.decodeURLForKey(c.key).isEmpty();
        else if (c.decoder == "data")
            gotValue = !coder.decodeDataForKey(c.key).isNull();
        else if (c.decoder == "date")
            gotValue = coder.decodeDateForKey(c.key).isValid();
        else if (c.decoder == "number")
            gotValue = coder.decodeNumberForKey(c.key).isValid();
        else if (c.decoder == "value")
            gotValue = coder.decodeValueForKey(c.key).isValid();
        else
            gotValue = !coder.decodeErrorForKey(c.key).isNull();
        const std::string what = (c.decoder + " of " + c.key).toStdString();
        EXPECT_EQ(gotValue, c.accepted) << what;
        // Result and error must agree: an accepted value leaves no error, and a refused one always
        // sets it.
        EXPECT_EQ(coder.error().isNull(), c.accepted) << what;
        if (!c.accepted) {
            EXPECT_EQ(coder.error().domain(), QVCoderErrorDomain) << what;
            EXPECT_EQ(coder.error().userInfo().value("key"), QVariant(c.key)) << what;
        }
    }
}

TEST(Coder, DecodingAStringThatIsANumberFailsAndKeepsTheFirstFailure)
{
    QVCoder coder({{"count", qint64(3)}, {"when", QString("yesterday")}, {"name", QString("n")}});
    EXPECT_TRUE(coder.decodeStringForKey("count").isNull());
    ASSERT_TRUE(coder.error());
    EXPECT_TRUE(coder.error().localizedDescription().contains("count"));
    // This fails as well, a string not being a date, but must not replace the error about "count".
    EXPECT_FALSE(coder.decodeDateForKey("when").isValid());
    EXPECT_TRUE(coder.error().localizedDescription().contains("count")); // still the first
    // An earlier failure does not block later reads.
    EXPECT_EQ(coder.decodeStringForKey("name"), QString("n"));
}

TEST(Coder, AbsentOrNullValuesAreNotFailures)
{
    QVCoder coder({{"null", QVariant()}});
    EXPECT_TRUE(coder.decodeStringForKey("absent").isNull());
    EXPECT_TRUE(coder.decodeStringForKey("null").isNull());
    EXPECT_FALSE(coder.decodeNumberForKey("absent").isValid());
    EXPECT_TRUE(coder.decodeErrorForKey("absent").isNull());
    // One check covers all the calls above, since a coder keeps the first failure it meets.
    EXPECT_FALSE(coder.error());
    // The decoders return nothing both for null and for absent, so this call is what tells the two
    // apart.
    EXPECT_TRUE(coder.containsValueForKey("null"));
    EXPECT_FALSE(coder.containsValueForKey("absent"));
}

TEST(Coder, DecodesErrorsFromDictionariesAndArchivedErrors)
{
    // An error may be a plain map with "domain", "code" and "description", or a decoded NSError
    // with its own key names, where the description sits inside the user info.
    QVCoder coder(
        {{"plain",
          QVariantMap{{"domain", QString("TestDomain")}, {"code", qint64(12)}, {"description", QString("It failed")}}},
         {"archived",
          QVariantMap{{"$class", QString("NSError")},
                      {"NSDomain", QString("NSCocoaErrorDomain")},
                      {"NSCode", qint64(260)},
                      {"NSUserInfo",
                       QVariantMap{{"NSLocalizedDescription", QString("Missing")}, {"NSFilePath", QString("/x")}}}}},
         {"noDomain", QVariantMap{{"code", qint64(1)}}}});
    const QVError plain = coder.decodeErrorForKey("plain");
    EXPECT_EQ(plain, QVError("TestDomain", 12, "It failed"));
    const QVError archived = coder.decodeErrorForKey("archived");
    EXPECT_EQ(archived.domain(), QString("NSCocoaErrorDomain"));
    EXPECT_EQ(archived.code(), 260);
    EXPECT_EQ(archived.localizedDescription(), QString("Missing"));
    EXPECT_EQ(archived.userInfo().value("NSFilePath"), QVariant(QString("/x")));
    // Has to come before the next decode, which is meant to fail and leaves its error in the
    // coder.
    EXPECT_FALSE(coder.error());
    // A code without a domain is not enough to make an error.
    EXPECT_TRUE(coder.decodeErrorForKey("noDomain").isNull());
    EXPECT_TRUE(coder.error());
}

} // namespace zinnor

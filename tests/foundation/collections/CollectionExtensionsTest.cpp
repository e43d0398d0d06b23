/*
 * Pins down the free functions for loosely typed lists and maps, together with the mapping,
 * sorting, set and boxing helpers. An ordinary typed read of a wrong value gives a null, empty,
 * invalid or zero result and logs one line, while a missing key gives the same kind of result
 * silently. LogCapture holds the lines logged since it was made or last cleared, so the tests can
 * compare the whole log. A bad index, a refused mutable container or a missing result in map
 * raises an exception instead.
 */
#include "QVCollectionExtensions.h"
#include "QVRange.h"

#include "TestSupport.h"

#include <QPoint>

#include <gtest/gtest.h>

namespace zinnor {

using QVTest::LogCapture;

namespace {

// Gives a QVariantList and not a QStringList, because that is the form in which arrayForKey
// returns its result and in which the equivalence tests need their arrays.
QVariantList strings(std::initializer_list<const char *> texts)
{
    QVariantList list;
    for (const char *text : texts)
        list.append(QString::fromUtf8(text));
    return list;
}

} // namespace

TEST(TypedDictionary, WrongTypeReadsAsMissingAndLogsOnce)
{
    const QVariantMap dictionary{{QStringLiteral("count"), 42}};
    LogCapture log;

    // The number is not turned into "42". A strict read accepts only a value already stored as a
    // string.
    const QString value = stringForKey(dictionary, QStringLiteral("count"));

    EXPECT_TRUE(value.isNull());
    EXPECT_EQ(log.messages(),
              QStringList{
                  QStringLiteral("The value for key count is number instead of the expected string")});
    // Without this, the line from the string read would still be in the capture and the check for
    // an empty log would fail.
    log.clear();
    EXPECT_EQ(integerForKey(dictionary, QStringLiteral("count")), 42);
    EXPECT_TRUE(log.messages().isEmpty());
}

TEST(TypedDictionary, MissingKeyReadsAsMissingWithoutLogging)
{
    const QVariantMap dictionary{{QStringLiteral("other"), 1}};
    LogCapture log;
    // Absence is not a type error, so none of these reads logs. The bool and double reads give
    // false and 0.0, which a caller can't tell from a stored false or zero.
    EXPECT_TRUE(stringForKey(dictionary, QStringLiteral("name")).isNull());
    EXPECT_TRUE(dataForKey(dictionary, QStringLiteral("name")).isNull());
    EXPECT_FALSE(dateForKey(dictionary, QStringLiteral("name")).isValid());
    EXPECT_FALSE(numberForKey(dictionary, QStringLiteral("name")).isValid());
    EXPECT_FALSE(boolForKey(dictionary, QStringLiteral("name")));
    EXPECT_EQ(doubleForKey(dictionary, QStringLiteral("name")), 0.0);
    EXPECT_TRUE(log.messages().isEmpty());
}

TEST(TypedDictionary, EachAccessorAcceptsItsTypeAndNamesTheExpectedClass)
{
    const QDateTime date(QDate(2024, 5, 1), QTime(12, 0), Qt::UTC);
    const QVariantMap dictionary{
        {QStringLiteral("array"), QVariantList{1, 2}},
        {QStringLiteral("stringList"), QStringList{QStringLiteral("a")}},
        {QStringLiteral("data"), QByteArray("xyz")},
        {QStringLiteral("date"), date},
        {QStringLiteral("dictionary"), QVariantMap{{QStringLiteral("k"), 1}}},
        {QStringLiteral("number"), 2.5},
        {QStringLiteral("string"), QStringLiteral("text")},
        {QStringLiteral("url"), QUrl(QStringLiteral("https://example.org/"))},
    };
    EXPECT_EQ(arrayForKey(dictionary, QStringLiteral("array")), (QVariantList{1, 2}));
    // A QStringList counts as an array and comes back as a QVariantList with one string variant
    // per element.
    EXPECT_EQ(arrayForKey(dictionary, QStringLiteral("stringList")), strings({"a"}));
    EXPECT_EQ(dataForKey(dictionary, QStringLiteral("data")), QByteArray("xyz"));
    EXPECT_EQ(dateForKey(dictionary, QStringLiteral("date")), date);
    EXPECT_EQ(dictionaryForKey(dictionary, QStringLiteral("dictionary")).value(QStringLiteral("k")), 1);
    EXPECT_EQ(numberForKey(dictionary, QStringLiteral("number")), QVariant(2.5));
    EXPECT_EQ(stringForKey(dictionary, QStringLiteral("string")), QStringLiteral("text"));
    EXPECT_EQ(urlForKey(dictionary, QStringLiteral("url")), QUrl(QStringLiteral("https://example.org/")));

    const struct
    {
        // Reads a key with an accessor for another type and tells whether that type's missing
        // value came back: an empty container or URL, a null string or data, or an invalid date or
        // number.
        std::function<bool()> readsAsMissing;
        // The exact log text, which names the key, the type found and the type expected. The URL
        // row shows that a stored string is not parsed into a URL.
        const char *line;
    } mismatches[] = {
        {[&] { return arrayForKey(dictionary, QStringLiteral("string")).isEmpty(); },
         "The value for key string is string instead of the expected array"},
        {[&] { return dataForKey(dictionary, QStringLiteral("string")).isNull(); },
         "The value for key string is string instead of the expected data"},
        {[&] { return !dateForKey(dictionary, QStringLiteral("number")).isValid(); },
         "The value for key number is number instead of the expected date"},
        {[&] { return dictionaryForKey(dictionary, QStringLiteral("array")).isEmpty(); },
         "The value for key array is array instead of the expected dictionary"},
        {[&] { return !numberForKey(dictionary, QStringLiteral("data")).isValid(); },
         "The value for key data is data instead of the expected number"},
        {[&] { return stringForKey(dictionary, QStringLiteral("dictionary")).isNull(); },
         "The value for key dictionary is dictionary instead of the expected string"},
        {[&] { return urlForKey(dictionary, QStringLiteral("string")).isEmpty(); },
         "The value for key string is string instead of the expected URL"},
        {[&] { return stringForKey(dictionary, QStringLiteral("date")).isNull(); },
         "The value for key date is date instead of the expected string"},
        {[&] { return stringForKey(dictionary, QStringLiteral("url")).isNull(); },
         "The value for key url is URL instead of the expected string"},
    };
    for (const auto &mismatch : mismatches) {
        // A new capture for each row keeps earlier lines out, so the comparison proves that the
        // read logged exactly one line.
        LogCapture log;
        EXPECT_TRUE(mismatch.readsAsMissing()) << mismatch.line;
        EXPECT_EQ(log.messages(), QStringList{QString::fromUtf8(mismatch.line)});
    }
}

TEST(TypedDictionary, NumbersComeInTheirThreeForms)
{
    const QVariantMap dictionary{
        {QStringLiteral("flag"), true},
        {QStringLiteral("int"), int(7)},
        {QStringLiteral("unsigned"), 8u},
        {QStringLiteral("float"), 1.5f},
    };
    // A bool stays a bool, an int is widened to a 64-bit integer and a float compares equal to the
    // double 1.5. QVariant equality compares numbers by value across numeric types, so only the
    // two metaType checks pin the type itself.
    EXPECT_EQ(numberForKey(dictionary, QStringLiteral("flag")).metaType().id(), QMetaType::Bool);
    EXPECT_EQ(numberForKey(dictionary, QStringLiteral("int")).metaType().id(), QMetaType::LongLong);
    EXPECT_EQ(numberForKey(dictionary, QStringLiteral("unsigned")), QVariant(qint64(8)));
    EXPECT_EQ(numberForKey(dictionary, QStringLiteral("float")), QVariant(1.5));
}

TEST(TypedDictionary, ScalarsReadStringsAndNumbersAlike)
{
    const struct
    {
        QVariant stored;
        // Text is true for "YES" and "true" and when its number is not zero, as in "0007". "no",
        // "0" and the empty string are false. A stored 0.5 is true although it reads as the
        // integer 0.
        bool boolValue;
        // Leading spaces are skipped and reading stops at the first character that can't belong to
        // a whole number: "  -3.75 apples" gives -3 and "1e3" gives 1. Text without a leading
        // number gives 0, and twenty nines are held at the largest qint64. Stored fractions are
        // cut towards zero, so -2.9 gives -2.
        qint64 integerValue;
        // Here the fraction and the exponent count, so "1e3" gives 1000 where the integer read
        // stops at 1.
        double doubleValue;
    } cases[] = {
        {QStringLiteral("12"), true, 12, 12.0},
        {QStringLiteral("  -3.75 apples"), true, -3, -3.75},
        {QStringLiteral("YES"), true, 0, 0.0},
        {QStringLiteral("true"), true, 0, 0.0},
        {QStringLiteral("no"), false, 0, 0.0},
        {QStringLiteral("0"), false, 0, 0.0},
        {QStringLiteral("0007"), true, 7, 7.0},
        {QStringLiteral(""), false, 0, 0.0},
        {QStringLiteral("1e3"), true, 1, 1000.0},
        {QStringLiteral("99999999999999999999"), true, std::numeric_limits<qint64>::max(), 1e20},
        {QVariant(true), true, 1, 1.0},
        {QVariant(0.5), true, 0, 0.5},
        {QVariant(-2.9), true, -2, -2.9},
        {QVariant(0), false, 0, 0.0},
    };
    for (const auto &c : cases) {
        const QVariantMap dictionary{{QStringLiteral("v"), c.stored}};
        // Three checks share each row, so the stored value is added to failure messages to show
        // which row failed.
        SCOPED_TRACE(c.stored.toString().toStdString());
        EXPECT_EQ(boolForKey(dictionary, QStringLiteral("v")), c.boolValue);
        EXPECT_EQ(integerForKey(dictionary, QStringLiteral("v")), c.integerValue);
        EXPECT_DOUBLE_EQ(doubleForKey(dictionary, QStringLiteral("v")), c.doubleValue);
    }
}

TEST(TypedDictionary, NonScalarForScalarReadLogsTheScalarLine)
{
    const QVariantMap dictionary{{QStringLiteral("list"), QVariantList{1}}};
    LogCapture log;
    EXPECT_EQ(integerForKey(dictionary, QStringLiteral("list")), 0);
    // Scalar reads accept both strings and numbers, so the line names both as expected. An array
    // is neither, and the read falls back to 0.
    EXPECT_EQ(log.messages(),
              QStringList{QStringLiteral(
                  "The value for key list is array instead of the expected string or number")});
}

TEST(TypedDictionary, UnsafeFormsConvertWithoutCheckingOrLogging)
{
    const QVariantMap dictionary{
        {QStringLiteral("n"), QStringLiteral("-5")},
        {QStringLiteral("big"), QStringLiteral("3000000000")},
        {QStringLiteral("list"), QStringList{QStringLiteral("a"), QStringLiteral("b")}},
        {QStringLiteral("number"), 3},
    };
    LogCapture log;
    EXPECT_EQ(unsafeIntegerForKey(dictionary, QStringLiteral("n")), -5);
    // 3000000000 is above the int maximum of 2147483647, so the result is held at that maximum and
    // does not wrap.
    EXPECT_EQ(unsafeIntForKey(dictionary, QStringLiteral("big")), std::numeric_limits<int>::max());
    // The unsigned form does wrap: -5 becomes 2^64 - 5, which is 18446744073709551611.
    EXPECT_EQ(unsafeUnsignedIntegerForKey(dictionary, QStringLiteral("n")), quint64(-5));
    EXPECT_TRUE(unsafeBoolForKey(dictionary, QStringLiteral("number")));
    // The number is converted to text here, where stringForKey would give a null string and log a
    // line.
    EXPECT_EQ(unsafeStringForKey(dictionary, QStringLiteral("number")), QStringLiteral("3"));
    EXPECT_EQ(unsafeStringArrayForKey(dictionary, QStringLiteral("list")),
              (QStringList{QStringLiteral("a"), QStringLiteral("b")}));
    EXPECT_TRUE(log.messages().isEmpty());
}

TEST(MutableDictionary, RemoveTakesOnlyValuesOfTheExpectedType)
{
    QVariantMap dictionary{{QStringLiteral("number"), 4},
                           {QStringLiteral("name"), QStringLiteral("x")},
                           {QStringLiteral("list"), QVariantList{}}};

    // A value of another type stays in the map, so asking with the wrong accessor loses no data.
    EXPECT_TRUE(removeStringForKey(dictionary, QStringLiteral("number")).isNull());
    EXPECT_TRUE(dictionary.contains(QStringLiteral("number")));
    EXPECT_EQ(removeStringForKey(dictionary, QStringLiteral("name")), QStringLiteral("x"));
    EXPECT_FALSE(dictionary.contains(QStringLiteral("name")));

    // The list is left in place and the result is 0. A caller therefore can't tell from a 0 alone
    // whether an entry was removed.
    EXPECT_EQ(removeIntegerForKey(dictionary, QStringLiteral("list")), 0);
    EXPECT_TRUE(dictionary.contains(QStringLiteral("list")));
    EXPECT_EQ(removeIntegerForKey(dictionary, QStringLiteral("number")), 4);
    EXPECT_FALSE(dictionary.contains(QStringLiteral("number")));
}

TEST(MutableDictionary, MutableArrayForMissingKeyIsCreatedOnceAndShared)
{
    QVariantMap dictionary;
    // The missing key gets an empty list, and the reference leads to the list inside the map, not
    // to a copy. It must not be used after the key is removed.
    QVariantList &first = mutableArrayForKey(dictionary, QStringLiteral("items"));
    first.append(1);
    QVariantList &second = mutableArrayForKey(dictionary, QStringLiteral("items"));

    EXPECT_EQ(&first, &second);
    // Adding through the map reaches the same list, so 2 follows the 1 appended through the
    // reference, and first sees both.
    addObjectToMutableArrayForKey(dictionary, 2, QStringLiteral("items"));
    EXPECT_EQ(dictionary.value(QStringLiteral("items")), QVariant(QVariantList{1, 2}));
    EXPECT_EQ(first, (QVariantList{1, 2}));
}

TEST(MutableDictionary, MutableContainersAdoptCompatibleValuesAndRefuseOthers)
{
    QVariantMap dictionary{{QStringLiteral("names"), QStringList{QStringLiteral("a")}},
                           {QStringLiteral("table"), QVariantHash{{QStringLiteral("k"), 1}}},
                           {QStringLiteral("text"), QStringLiteral("t")}};

    // The stored value is a QStringList, which can't be handed out as a QVariantList reference. It
    // is converted in place first and keeps its "a", so the append gives a and b.
    mutableArrayForKey(dictionary, QStringLiteral("names")).append(QStringLiteral("b"));
    EXPECT_EQ(arrayForKey(dictionary, QStringLiteral("names")), strings({"a", "b"}));
    // The hash is replaced by a QVariantMap with the same content before the insertion. The type
    // stored under the key changes for good, as the next check shows.
    mutableDictionaryForKey(dictionary, QStringLiteral("table")).insert(QStringLiteral("j"), 2);
    EXPECT_EQ(dictionary.value(QStringLiteral("table")).metaType().id(), QMetaType::QVariantMap);
    EXPECT_EQ(dictionaryForKey(dictionary, QStringLiteral("table")).size(), 2);
    mutableDictionaryForKey(dictionary, QStringLiteral("new")).insert(QStringLiteral("a"), 1);
    EXPECT_EQ(dictionaryForKey(dictionary, QStringLiteral("new")).value(QStringLiteral("a")), 1);

    // A string can't become a list. The call throws and leaves the text as it was, where putting
    // in an empty list would have lost it.
    EXPECT_THROW(mutableArrayForKey(dictionary, QStringLiteral("text")), std::invalid_argument);
    EXPECT_EQ(dictionary.value(QStringLiteral("text")), QStringLiteral("t"));
}

TEST(TypedArray, WrongTypeReadsAsMissingAndLogsIndexAndClasses)
{
    const QVariantList array{QStringLiteral("a"), 5, QVariantMap{}};
    LogCapture log;
    EXPECT_EQ(stringAtIndex(array, 0), QStringLiteral("a"));
    EXPECT_TRUE(stringAtIndex(array, 1).isNull());
    EXPECT_EQ(integerAtIndex(array, 1), 5);
    // No log line comes from this read: "a" is a string, which a scalar read accepts, and it has
    // no leading number. That leaves two lines in the log, from the string read of 5 and the bool
    // read of the map.
    EXPECT_EQ(integerAtIndex(array, 0), 0);
    EXPECT_FALSE(boolAtIndex(array, 2));
    EXPECT_EQ(log.messages(),
              (QStringList{QStringLiteral("The list's element 1 is number instead of the expected string"),
                           QStringLiteral("The list's element 2 is dictionary instead of the expected "
                                          "string or number")}));
    EXPECT_EQ(numberAtIndex(array, 1), QVariant(qint64(5)));
    EXPECT_DOUBLE_EQ(floatAtIndex(QVariantList{QStringLiteral("2.5")}, 0), 2.5);
}

TEST(TypedArray, IndexOutsideTheArrayThrows)
{
    const QVariantList array{1};
    // A wrong type is only logged, but a wrong index throws. Index 1 is the first one past the end
    // of a one-element list.
    EXPECT_THROW(stringAtIndex(array, 1), std::out_of_range);
    EXPECT_THROW(integerAtIndex(array, -1), std::out_of_range);
}

TEST(TypedArray, EnumerationSkipsOtherTypesWithOneLineEach)
{
    const QVariantList array{QStringLiteral("a"), 1, QStringLiteral("b"), QStringLiteral("c")};
    LogCapture log;
    QStringList seen;
    QList<qsizetype> indexes;
    // The index is the position in the whole array and not a count of the strings seen, so "b"
    // arrives with 2 after the skipped number at 1.
    enumerateStrings(array, [&](const QString &string, qsizetype index, bool &stop) {
        seen.append(string);
        indexes.append(index);
        // Setting stop ends the walk after this call. "b" has been recorded by then, and "c" is
        // not visited.
        stop = string == QLatin1String("b");
    });
    EXPECT_EQ(seen, (QStringList{QStringLiteral("a"), QStringLiteral("b")}));
    EXPECT_EQ(indexes, (QList<qsizetype>{0, 2}));
    EXPECT_EQ(log.messages(),
              QStringList{QStringLiteral(
                  "Skipping element 1 in enumeration because it's number instead of the expected string")});

    log.clear();
    QVariantList numbers;
    // The callback may leave out the index and stop parameters. The walk then covers the whole
    // array, so each of the three strings logs a line and the single number arrives as a qint64.
    enumerateNumbers(array, [&](const QVariant &number) { numbers.append(number); });
    EXPECT_EQ(numbers, QVariantList{qint64(1)});
    EXPECT_EQ(log.count(QStringLiteral(
                  "Skipping element 3 in enumeration because it's string instead of the expected number")),
              1);
    EXPECT_EQ(log.messages().size(), 3);
}

TEST(PropertyListTypeName, NamesThePlistTypeOfEachQtType)
{
    // Bools and other numbers share one name, as do both kinds of list. A variant holding nullptr
    // is "null", while an invalid variant is "nil". QPoint has no plist type, so its Qt type name
    // is given.
    const struct
    {
        QVariant value;
        const char *name;
    } cases[] = {
        {QStringLiteral("s"), "string"},
        {true, "number"},
        {qint64(1), "number"},
        {1.5, "number"},
        {QVariantList{}, "array"},
        {QStringList{}, "array"},
        {QVariantMap{}, "dictionary"},
        {QByteArray(), "data"},
        {QDateTime::currentDateTimeUtc(), "date"},
        {QUrl(), "URL"},
        {QVariant::fromValue(nullptr), "null"},
        {QVariant(), "nil"},
        {QPoint(1, 2), "QPoint"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(propertyListTypeName(c.value), QString::fromUtf8(c.name));
}

TEST(Equivalence, ComparesArraysAsSetsOfEqualSize)
{
    const auto list = [](std::initializer_list<const char *> texts) { return QVariant(strings(texts)); };
    // Arrays match when they have the same size and the same distinct elements, whatever the order
    // or the number of repeats: a, a, b matches a, b, b because both have three elements drawn
    // from a and b. With a, b against a, b, b the sizes differ. An array does not match a lone
    // string equal to its only element.
    const struct
    {
        QVariant a;
        QVariant b;
        bool equivalent;
    } cases[] = {
        {list({"a", "b", "c"}), list({"c", "a", "b"}), true},
        {list({"a", "a", "b"}), list({"a", "b", "b"}), true},
        {list({"a", "b"}), list({"a", "b", "b"}), false},
        {list({"a", "b"}), list({"a", "c"}), false},
        {list({}), list({}), true},
        {list({"a"}), QVariant(QStringList{QStringLiteral("a")}), true},
        {list({"a"}), QStringLiteral("a"), false},
        {QStringLiteral("a"), QStringLiteral("a"), true},
        {1, 1.0, true},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(isEquivalent(c.a, c.b), c.equivalent) << c.a.toString().toStdString();
        // The answer must not depend on which value comes first, so each pair is also checked the
        // other way round.
        EXPECT_EQ(isEquivalent(c.b, c.a), c.equivalent) << c.b.toString().toStdString();
    }
}

TEST(Equivalence, RecursesThroughDictionaries)
{
    const QVariantMap a{{QStringLiteral("tags"), strings({"x", "y"})},
                        {QStringLiteral("inner"), QVariantMap{{QStringLiteral("list"), QVariantList{1, 2, 3}}}},
                        {QStringLiteral("name"), QStringLiteral("n")}};
    // Differs from a only in the order of two lists, one of them a level down in "inner". A plain
    // comparison of the maps would find them unequal.
    QVariantMap b{{QStringLiteral("tags"), strings({"y", "x"})},
                  {QStringLiteral("inner"), QVariantMap{{QStringLiteral("list"), QVariantList{3, 1, 2}}}},
                  {QStringLiteral("name"), QStringLiteral("n")}};
    EXPECT_TRUE(isEquivalent(a, b));
    EXPECT_TRUE(isEquivalent(QVariant(a), QVariant(b)));

    QVariantMap differentValue = b;
    differentValue[QStringLiteral("name")] = QStringLiteral("m");
    EXPECT_FALSE(isEquivalent(a, differentValue));

    // Swapping "name" for "title" keeps the number of entries the same, so comparing sizes is not
    // enough to notice the difference.
    QVariantMap otherKey = b;
    otherKey.remove(QStringLiteral("name"));
    otherKey.insert(QStringLiteral("title"), QStringLiteral("n"));
    EXPECT_FALSE(isEquivalent(a, otherKey));

    // Each key of a is present here with an equivalent value. Only the larger number of entries
    // gives the difference away.
    QVariantMap extraKey = b;
    extraKey.insert(QStringLiteral("extra"), 1);
    EXPECT_FALSE(isEquivalent(a, extraKey));
    EXPECT_FALSE(isEquivalent(QVariant(a), QVariant(strings({"x"}))));
}

TEST(SortedInsertion, KeepsDescendingOrderWithNaturalComparison)
{
    // The comparison gets the list's element first and the given object second. The list must
    // already be in the descending order that this comparison is used with.
    const auto compare = [](int element, int object) { return element <=> object; };
    QList<int> numbers{5, 4, 3, 1};

    // 5, 4 and 3 are larger than 2, so it goes to index 3, in front of 1. The result is the index
    // at which the object was inserted.
    EXPECT_EQ(insertObjectAssumingSorted(numbers, 2, compare), 3);
    EXPECT_EQ(numbers, (QList<int>{5, 4, 3, 2, 1}));
    EXPECT_EQ(insertObjectAssumingSorted(numbers, 9, compare), 0);
    // The list has six elements by now and 0 is smaller than them all, so it is appended at index
    // 6.
    EXPECT_EQ(insertObjectAssumingSorted(numbers, 0, compare), 6);
    EXPECT_EQ(numbers, (QList<int>{9, 5, 4, 3, 2, 1, 0}));

    EXPECT_EQ(indexOfObjectAssumingSorted(numbers, 4, compare), 2);
    EXPECT_EQ(indexOfObjectAssumingSorted(numbers, 7, compare), std::nullopt);
    // 7 is not in the list, so the exact search above gives no index. This one gives 1, the place
    // between 9 and 5 where 7 would go. For an empty list the answer is 0.
    EXPECT_EQ(nearestIndexOfObjectAssumingSorted(numbers, 7, compare), 1);
    EXPECT_EQ(nearestIndexOfObjectAssumingSorted(QList<int>{}, 7, compare), 0);
}

TEST(SortedInsertion, AcceptsComparisonResults)
{
    QList<QString> names{QStringLiteral("c"), QStringLiteral("a")};
    // A comparison may return QVComparisonResult as well as the result of <=>. "c" against "b" is
    // Descending and "a" against "b" is Ascending, so "b" lands between them.
    insertObjectAssumingSorted(names, QStringLiteral("b"), [](const QString &element, const QString &object) {
        const int order = element.compare(object);
        return order < 0 ? QVComparisonResult::Ascending
            : order > 0  ? QVComparisonResult::Descending
                         : QVComparisonResult::Same;
    });
    EXPECT_EQ(names, (QList<QString>{QStringLiteral("c"), QStringLiteral("b"), QStringLiteral("a")}));
}

TEST(Mapping, CompactMapLeavesOutMissingResultsAndMapThrows)
{
    const QList<QString> words{QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")};
    const auto upperExceptB = [](const QString &word) -> std::optional<QString> {
        if (word == QLatin1String("b"))
            return std::nullopt;
        return word.toUpper();
    };

    // The empty optional for "b" is dropped, and the result holds plain strings and not optionals.
    EXPECT_EQ(compactMap(words, upperExceptB), (QList<QString>{QStringLiteral("A"), QStringLiteral("C")}));
    try {
        // The strict form accepts no gap in its result and throws when it reaches "b". FAIL is
        // reached only if it returns normally.
        map(words, upperExceptB);
        FAIL() << "map accepted a missing result";
    } catch (const std::invalid_argument &error) {
        // The message shows the source element, because the missing result has nothing to print.
        EXPECT_STREQ(error.what(), "Mapped object must not be nil for object: b");
    }
    EXPECT_EQ(map(words, [](const QString &word) { return word.size(); }), (QList<qsizetype>{1, 1, 1}));
}

TEST(Mapping, MissingValuesOfEachKindAreRecognised)
{
    const QVariantList values{1, QVariant(), 3};
    // An invalid QVariant counts as missing, like an empty optional, so it is dropped here and
    // makes map throw below.
    EXPECT_EQ(compactMap(values, [](const QVariant &v) { return v; }), (QVariantList{1, 3}));
    EXPECT_THROW(map(values, [](const QVariant &v) { return v; }), std::invalid_argument);

    const QList<int> numbers{1, 2};
    // Gives a pointer for 1 and a null shared_ptr for 2. The null pointer counts as missing too,
    // which leaves one entry.
    const auto sharedOdd = [](int n) { return n % 2 ? std::make_shared<int>(n) : nullptr; };
    const auto shared = compactMap(numbers, sharedOdd);
    ASSERT_EQ(shared.size(), 1);
    EXPECT_EQ(*shared.first(), 1);
}

TEST(Mapping, OptionsReverseTheWalkAndStopEndsIt)
{
    const QList<int> numbers{1, 2, 3, 4};
    QList<qsizetype> visited;
    // The results follow the walk, last element first, but the index passed in is still the
    // element's place in the source list.
    const auto reversed = arrayByMappingObjects(numbers, QVMappingReverse, [&](int n, qsizetype index, bool &) {
        visited.append(index);
        return n * 10;
    });
    EXPECT_EQ(reversed, (QList<int>{40, 30, 20, 10}));
    EXPECT_EQ(visited, (QList<qsizetype>{3, 2, 1, 0}));

    // Walking from the end, 4 is kept, 3 gives no value and is skipped, and 2 sets stop but its
    // own result still counts. 1 is never reached, so the result is 4, 2.
    const auto stopped = arrayByMappingObjects(numbers, QVMappingSkipMissing | QVMappingReverse,
                                               [](int n, qsizetype, bool &stop) -> std::optional<int> {
                                                   stop = n == 2;
                                                   if (n == 3)
                                                       return std::nullopt;
                                                   return n;
                                               });
    EXPECT_EQ(stopped, (QList<int>{4, 2}));
}

TEST(Mapping, MemberFunctionsMapAndFilter)
{
    const QList<QString> words{QStringLiteral("x"), QString(), QStringLiteral("yz")};
    // A member function can stand in for a lambda. The null string gives size 0, which is a proper
    // value and not a missing one.
    EXPECT_EQ(map(words, &QString::size), (QList<qsizetype>{1, 0, 2}));
    EXPECT_EQ(filter(words, &QString::isEmpty), QList<QString>{QString()});
    // The second call both stops the walk and accepts its element, so the null string is kept and
    // "yz" is not tested.
    EXPECT_EQ(filter(words,
                     [](const QString &, qsizetype index, bool &stop) {
                         stop = index == 1;
                         return true;
                     }),
              (QList<QString>{QStringLiteral("x"), QString()}));
}

TEST(Mapping, MergeSortIsStable)
{
    using Pair = std::pair<int, char>;
    // The letters mark the original order among equal numbers. A stable sort by number alone must
    // keep b before d and a before c.
    const QList<Pair> pairs{{2, 'a'}, {1, 'b'}, {2, 'c'}, {1, 'd'}, {0, 'e'}};
    const auto sorted = mergeSortedArray(pairs, [](const Pair &a, const Pair &b) { return a.first <=> b.first; });
    EXPECT_EQ(sorted, (QList<Pair>{{0, 'e'}, {1, 'b'}, {1, 'd'}, {2, 'a'}, {2, 'c'}}));
}

TEST(Sets, PredicatesOverEmptyAndFilledSets)
{
    const QSet<int> empty;
    // With no elements there is none to fail the test, so "all" holds for an empty set even with a
    // test that is always false, and "contains" fails even with one that is always true.
    EXPECT_TRUE(allObjectsPassTest(empty, [](int) { return false; }));
    EXPECT_FALSE(containsObjectPassingTest(empty, [](int) { return true; }));

    const QSet<int> numbers{1, 2, 3, 4};
    EXPECT_TRUE(containsObjectPassingTest(numbers, [](int n) { return n > 3; }));
    EXPECT_FALSE(allObjectsPassTest(numbers, [](int n) { return n > 1; }));
    EXPECT_EQ(setWithObjectsPassingTest(numbers, [](int n, bool &) { return n % 2 == 0; }), (QSet<int>{2, 4}));

    int calls = 0;
    // A QSet has no fixed order, so the element that is visited first is unknown. The checks below
    // look only at the number of calls and the size of the result.
    const QSet<int> first = setWithObjectsPassingTest(numbers, [&](int, bool &stop) {
        ++calls;
        stop = true;
        return true;
    });
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(first.size(), 1); // the element of the stopping call counts
}

TEST(Sets, AlgebraWithAnyCollection)
{
    const QSet<int> set{1, 2, 3};
    EXPECT_EQ(setByAddingObjectsFromCollection(set, QList<int>{3, 4}), (QSet<int>{1, 2, 3, 4}));
    // The collection can be any container, here a std::vector. The 5 is not in the set and is
    // ignored.
    EXPECT_EQ(setByRemovingObjectsFromCollection(set, std::vector<int>{1, 5}), (QSet<int>{2, 3}));
    EXPECT_EQ(setByIntersectingWithObjectsFromSet(set, QSet<int>{2, 3, 9}), (QSet<int>{2, 3}));
    EXPECT_EQ(setWithCollection(QList<int>{1, 1, 2}), (QSet<int>{1, 2}));
    // The functions above return new sets and leave their argument unchanged.
    EXPECT_EQ(set, (QSet<int>{1, 2, 3}));
}

TEST(Sets, EnforcedMemberReturnsTheStoredEqualValue)
{
    QSet<QString> interned;
    // Each string is put together at run time, so the two have equal text in separate buffers. The
    // ASSERT_NE confirms it, since the test would prove nothing with a shared buffer.
    const QString first = QStringLiteral("shared") + QString::number(1);
    const QString second = QStringLiteral("shared") + QString::number(1);
    ASSERT_NE(first.constData(), second.constData());

    const QString a = enforcedMember(interned, first);
    // An equal string is already in the set, so the stored one is returned and second is not
    // added. Equal data pointers show that both results share one buffer.
    const QString b = enforcedMember(interned, second);
    EXPECT_EQ(a.constData(), b.constData());
    EXPECT_EQ(interned.size(), 1);
}

TEST(SubclassResponsibility, ThrowsNamingMethodAndClass)
{
    try {
        QVSubclassResponsibility(QStringLiteral("validObjects"), QStringLiteral("QVScanner"));
        FAIL() << "no exception";
    } catch (const std::logic_error &error) {
        EXPECT_STREQ(error.what(), "Abstract method 'validObjects' must be implemented in concrete subclass QVScanner");
    }
}

TEST(RangeValue, OrdersByLocationThenLength)
{
    EXPECT_EQ(compareRangeValue({2, 5}, {2, 7}), QVComparisonResult::Ascending);
    // The location decides first: 3 comes after 2 although its range is shorter. The length counts
    // only when the locations are equal, as in the first and last checks.
    EXPECT_EQ(compareRangeValue({3, 0}, {2, 9}), QVComparisonResult::Descending);
    EXPECT_EQ(compareRangeValue({3, 4}, {3, 4}), QVComparisonResult::Same);
    EXPECT_EQ(compareRangeValue({2, 7}, {2, 5}), QVComparisonResult::Descending);
}

TEST(EdgeInsets, BoxAndUnbox)
{
    const QMarginsF insets(1, 2, 3, 4);
    EXPECT_EQ(edgeInsetsValue(valueWithEdgeInsets(insets)), insets);
    // A variant that holds no insets gives zero margins and does not throw.
    EXPECT_EQ(edgeInsetsValue(QVariant(5)), QMarginsF());
}

} // namespace zinnor

// The registered value transformers that windows' bindings name: each one's
// forward (and, where allowed, reverse) conversion over a table of values,
// and the registry itself.
#include "QVColor.h"
#include "QVStandardValueTransformers.h"
#include "QVValueTransformer.h"

#include <QColor>
#include <QDir>
#include <QVariantMap>
#include <gtest/gtest.h>

namespace zinnor {

namespace {

// Uses EXPECT and not ASSERT, which cannot be used in a function that returns a value. An unknown
// name is reported and gives an invalid QVariant, so the remaining cases still run.
QVariant transform(const char *name, const QVariant &value)
{
    const auto transformer = QVValueTransformer::valueTransformerForName(QString::fromLatin1(name));
    EXPECT_TRUE(transformer) << name;
    return transformer ? transformer->transformedValue(value) : QVariant();
}

struct Case
{
    const char *transformer;
    QVariant value;
    QVariant expected;
};

} // namespace

TEST(ValueTransformers, ConvertEachValueAsNamed)
{
    // The expected numbers are qint64 because the loop compares types too; a plain 1 in the table
    // would make an int.
    const qint64 one = 1;
    const qint64 zero = 0;
    // No value counts as 0 and as empty. Text is read up to the first character that is not part
    // of the number, so "0 apples" is 0 and " 42 apples" is 42. Fractions are cut off: 1.9 is one,
    // 7.8 gives 7. A number is never empty, not even 0.
    const QList<Case> cases{
        {"QVIsZero", QVariant(), one},
        {"QVIsZero", 0, one},
        {"QVIsZero", QStringLiteral("0 apples"), one},
        {"QVIsZero", 3, zero},
        {"QVIsNotZero", QVariant(), zero},
        {"QVIsNotZero", -2, one},
        {"QVIsOne", 1, one},
        {"QVIsOne", 1.9, one},
        {"QVIsOne", true, one},
        {"QVIsOne", 2, zero},
        {"QVIsNotOne", 2, one},
        {"QVIsNotOne", 1, zero},
        {"QVIsNotTwo", 2, zero},
        {"QVIsNotTwo", QVariant(), one},
        {"QVIsNotThree", 3, zero},
        {"QVIsNotThree", 4, one},
        {"QVIsEmpty", QVariantList(), true},
        {"QVIsEmpty", QString(""), true},
        {"QVIsEmpty", QVariant(), true},
        {"QVIsEmpty", QVariantMap(), true},
        {"QVIsEmpty", QByteArray(), true},
        {"QVIsEmpty", 5, false},
        {"QVIsEmpty", 0, false},
        {"QVIsEmpty", QVariantList{1}, false},
        {"QVIsEmpty", QStringLiteral("x"), false},
        {"QVIsNotEmpty", QStringList(), zero},
        {"QVIsNotEmpty", QVariant(), zero},
        {"QVIsNotEmpty", QVariantMap{{QStringLiteral("a"), 1}}, one},
        {"QVIsNotEmpty", 5, one},
        {"QVIntValue", QStringLiteral(" 42 apples"), qint64(42)},
        {"QVIntValue", 7.8, qint64(7)},
        {"QVIntValue", QVariant(), zero},
        {"QVIntValue", (qint64(1) << 32) + 5, qint64(5)}, // the 32-bit value, as a C cast gives it
        {"QVEmptyString", QVariant(), QString("")},
        {"QVEmptyString", QString(""), QString("")},
        {"QVEmptyString", QStringLiteral("kept"), QStringLiteral("kept")},
        {"QVFilename", QStringLiteral("/home/someone/Notes.txt"), QStringLiteral("Notes.txt")},
        {"QVFilename", QVariant(), QVariant()},
    };
    for (const Case &c : cases) {
        const QVariant result = transform(c.transformer, c.value);
        EXPECT_EQ(result, c.expected) << c.transformer << " of " << c.value.toString().toStdString();
        // QVariant compares numbers by value, so true equals 1 and an int equals a qint64. The
        // type is checked separately to tell them apart.
        EXPECT_EQ(result.typeId(), c.expected.typeId()) << c.transformer << ": integers, booleans and strings differ";
    }
}

// The table above cannot show this, since a null QString and an empty one compare equal.
TEST(ValueTransformers, EmptyStringIsNeverNull)
{
    EXPECT_FALSE(transform("QVEmptyString", QVariant()).toString().isNull());
}

TEST(ValueTransformers, AbbreviatedPathShowsTheHomeFolderAsTildeAndBack)
{
    const auto transformer = QVValueTransformer::valueTransformerForName(QStringLiteral("QVAbbreviatedPath"));
    ASSERT_TRUE(transformer);
    ASSERT_TRUE(transformer->allowsReverseTransformation());
    // Built from the home folder of whoever runs the test, so no fixed path is assumed.
    const QString inside = QDir::homePath() + QStringLiteral("/Documents/x");
    EXPECT_EQ(transformer->transformedValue(inside).toString(), QStringLiteral("~/Documents/x"));
    EXPECT_EQ(transformer->reverseTransformedValue(QStringLiteral("~/Documents/x")).toString(), inside);
    // A path outside the home folder passes unchanged, and the home folder itself becomes a bare
    // "~" without a slash.
    EXPECT_EQ(transformer->transformedValue(QStringLiteral("/etc/hosts")).toString(), QStringLiteral("/etc/hosts"));
    EXPECT_EQ(transformer->transformedValue(QDir::homePath()).toString(), QStringLiteral("~"));
}

TEST(ValueTransformers, OnlyThePathIntValueAndEmptyStringTransformersConvertBack)
{
    QStringList reversible;
    // Asks each registered transformer, so a newly added one that converts back makes this test
    // fail until it is listed. The expected names stand in the order of registration.
    for (const QString &name : QVValueTransformer::valueTransformerNames()) {
        if (QVValueTransformer::valueTransformerForName(name)->allowsReverseTransformation())
            reversible.append(name);
    }
    EXPECT_EQ(reversible, (QStringList{QStringLiteral("QVAbbreviatedPath"), QStringLiteral("QVIntValue"),
                                       QStringLiteral("QVEmptyString")}));
    const auto intValue = QVValueTransformer::valueTransformerForName(QStringLiteral("QVIntValue"));
    // The way back turns typed text into a number, so "12" becomes a qint64 and not a string.
    EXPECT_EQ(intValue->reverseTransformedValue(QStringLiteral("12")), QVariant(qint64(12)));
    const auto isZero = QVValueTransformer::valueTransformerForName(QStringLiteral("QVIsZero"));
    // A transformer that does not convert back answers with an invalid QVariant, even for a value
    // it could itself have produced.
    EXPECT_FALSE(isZero->reverseTransformedValue(1).isValid());
}

// The expected colours come from controlTextColor and not from fixed values, so the test holds
// under any palette. The text "YES" counts as true and a missing value as false.
TEST(ValueTransformers, EnabledTextColorFollowsTheBooleanValue)
{
    EXPECT_EQ(transform("QVEnabledTextColor", true).value<QColor>(), controlTextColor(true));
    EXPECT_EQ(transform("QVEnabledTextColor", QStringLiteral("YES")).value<QColor>(), controlTextColor(true));
    EXPECT_EQ(transform("QVEnabledTextColor", QVariant()).value<QColor>(), controlTextColor(false));
    EXPECT_EQ(transform("QVEnabledTextColor", false).value<QColor>(), controlTextColor(false));
}

TEST(ValueTransformers, PointerStringGivesTheObjectsAddress)
{
    QObject object;
    // Base 16 with a width of 0 gives lower-case digits without leading zeros, and the prefix is
    // written by hand. No object therefore comes out as "0x0".
    const QString expected = QStringLiteral("0x%1").arg(quintptr(&object), 0, 16);
    EXPECT_EQ(transform("QVPointerString", QVariant::fromValue(&object)).toString(), expected);
    EXPECT_EQ(transform("QVPointerString", QVariant()).toString(), QStringLiteral("0x0"));
}

TEST(ValueTransformers, RegistryHoldsTheStandardSetInOrderAndTakesMore)
{
    const QStringList standard{
        QStringLiteral("QVAbbreviatedPath"), QStringLiteral("QVEnabledTextColor"), QStringLiteral("QVFilename"),
        QStringLiteral("QVIsZero"),          QStringLiteral("QVIsNotZero"),        QStringLiteral("QVIsOne"),
        QStringLiteral("QVIsNotOne"),        QStringLiteral("QVIsNotTwo"),         QStringLiteral("QVIsNotThree"),
        QStringLiteral("QVIsEmpty"),         QStringLiteral("QVIsNotEmpty"),       QStringLiteral("QVIntValue"),
        QStringLiteral("QVPointerString"),   QStringLiteral("QVEmptyString")};
    // Compares just the first 14 names, so transformers registered later by other code do not
    // break the test, while a changed order or a gap in the standard set does.
    EXPECT_EQ(QVValueTransformer::valueTransformerNames().mid(0, standard.size()), standard);

    const auto isZero = QVValueTransformer::valueTransformerForName(QStringLiteral("QVIsZero"));
    // Registers the same object under a second name; the lookup must return that very object and
    // not a copy.
    QVValueTransformer::setValueTransformer(isZero, QStringLiteral("TestAlias"));
    EXPECT_EQ(QVValueTransformer::valueTransformerForName(QStringLiteral("TestAlias")), isZero);
    // A null transformer removes the name. This also leaves the registry as it was for the tests
    // that go through all names.
    QVValueTransformer::setValueTransformer(nullptr, QStringLiteral("TestAlias"));
    EXPECT_FALSE(QVValueTransformer::valueTransformerForName(QStringLiteral("TestAlias")));
    EXPECT_FALSE(QVValueTransformer::valueTransformerNames().contains(QStringLiteral("TestAlias")));
}

} // namespace zinnor

/*
 * Builds the standard transformers as small function objects behind the QVValueTransformer
 * interface. QVStandardValueTransformers() pairs names with FunctionTransformer instances, whose
 * forward and optional reverse conversions are lambdas over the helpers above it. Whether a
 * reverse is given, or reversing is switched on by flag, decides if a binding through the
 * transformer can write back. The conversions hold no changing state, so one shared instance can
 * serve many bindings.
 */
#include "QVStandardValueTransformers.h"

#include "QVColor.h"
#include "QVPathExtensions.h"
#include "QVScalarValue.h"
#include "QVValueTransformer.h"

#include <QAssociativeIterable>
#include <QColor>
#include <QObject>
#include <QSequentialIterable>
#include <functional>
#include <optional>

namespace zinnor {

namespace {

// One transformer made of its conversions.
class FunctionTransformer : public QVValueTransformer
{
public:
    using Conversion = std::function<QVariant(const QVariant &)>;

    // Passing a reverse conversion is enough to allow reversing. The flag alone, without one, is
    // for a transformer whose forward conversion also serves as its reverse.
    FunctionTransformer(QMetaType type, Conversion forward, Conversion reverse = nullptr, bool reversible = false)
        : m_type(type)
        , m_forward(std::move(forward))
        , m_reverse(std::move(reverse))
        , m_reversible(reversible || m_reverse)
    { }

    QMetaType transformedValueType() const override { return m_type; }
    QVariant transformedValue(const QVariant &value) const override { return m_forward(value); }
    bool allowsReverseTransformation() const override { return m_reversible; }
    QVariant reverseTransformedValue(const QVariant &value) const override
    {
        // Without its own reverse, the base class applies the forward conversion when reversing is
        // allowed and answers a null value when it is not.
        return m_reverse ? m_reverse(value) : QVValueTransformer::reverseTransformedValue(value);
    }

private:
    QMetaType m_type;
    Conversion m_forward;
    Conversion m_reverse;
    // Must stay declared after m_reverse, because its initialiser reads that member.
    bool m_reversible;
};

QVariant integer(bool one)
{
    return QVariant(qint64(one ? 1 : 0));
}

// A string value, or a null one for anything else (the path conversions
// take strings only).
QVariant pathConversion(const QVariant &value, QString (*convert)(const QString &))
{
    // The type is tested exactly, so a number or a byte array gives null instead of being turned
    // into text first.
    if (value.typeId() != QMetaType::QString)
        return QVariant();
    return convert(value.toString());
}

// The integer test "is (not) n".
std::shared_ptr<const QVValueTransformer> intTest(int n, bool equal)
{
    // Comparing the test with the wanted outcome covers both forms. For n = 2 and equal = false, a
    // value of 2 gives true == false, so 0, and a value of 5 gives false == false, so 1.
    return std::make_shared<FunctionTransformer>(QMetaType::fromType<qint64>(), [n, equal](const QVariant &value) {
        return integer((scalarIntValue(value) == n) == equal);
    });
}

// The length of a value that has one (strings and data), else nothing.
std::optional<qsizetype> lengthOf(const QVariant &value)
{
    if (value.typeId() == QMetaType::QString)
        return value.toString().size();
    if (value.typeId() == QMetaType::QByteArray)
        return value.toByteArray().size();
    return std::nullopt;
}

} // namespace

bool QVIsEmptyValue(const QVariant &value)
{
    if (!value.isValid())
        return true;
    // Strings and data are kept out of the collection test so that lengthOf() decides for them
    // below.
    if (value.canView<QSequentialIterable>() && value.typeId() != QMetaType::QString
        && value.typeId() != QMetaType::QByteArray)
        return value.value<QSequentialIterable>().size() == 0;
    if (value.canView<QAssociativeIterable>())
        return value.value<QAssociativeIterable>().size() == 0;
    // This asks whether the value has a length at all; a length of 0 still enters the branch and
    // answers true.
    if (const auto length = lengthOf(value))
        return *length == 0;
    // Numbers and other single values end here, so the number 0 is not empty.
    return false;
}

QList<std::pair<QString, std::shared_ptr<const QVValueTransformer>>> QVStandardValueTransformers()
{
    const QMetaType string = QMetaType::fromType<QString>();
    const QMetaType integerType = QMetaType::fromType<qint64>();
    const auto intValue = [](const QVariant &value) { return QVariant(qint64(scalarIntValue(value))); };
    // Null, an empty string and empty data all become an empty string, and the number 0 stays 0.
    // Applying it twice changes nothing more, which lets the same conversion serve as its own
    // reverse.
    const auto emptyString = [](const QVariant &value) -> QVariant {
        if (!value.isValid())
            return QStringLiteral("");
        // Values without a length (numbers) pass as they are.
        const auto length = lengthOf(value);
        return length && *length == 0 ? QVariant(QStringLiteral("")) : value;
    };
    return {
        {QStringLiteral("QVAbbreviatedPath"),
         std::make_shared<FunctionTransformer>(
             string, [](const QVariant &value) { return pathConversion(value, stringByAbbreviatingWithTildeInPath); },
             [](const QVariant &value) { return pathConversion(value, stringByExpandingTildeInPath); })},
        {QStringLiteral("QVEnabledTextColor"),
         std::make_shared<FunctionTransformer>(QMetaType::fromType<QColor>(), [](const QVariant &value) {
             // No reverse is given, so a binding through this transformer only shows the value,
             // and setBoundValue() returns without storing.
             return QVariant(controlTextColor(scalarBoolValue(value)));
         })},
        {QStringLiteral("QVFilename"),
         std::make_shared<FunctionTransformer>(
             string, [](const QVariant &value) { return pathConversion(value, lastPathComponent); })},
        {QStringLiteral("QVIsZero"), intTest(0, true)},
        {QStringLiteral("QVIsNotZero"), intTest(0, false)},
        {QStringLiteral("QVIsOne"), intTest(1, true)},
        {QStringLiteral("QVIsNotOne"), intTest(1, false)},
        {QStringLiteral("QVIsNotTwo"), intTest(2, false)},
        {QStringLiteral("QVIsNotThree"), intTest(3, false)},
        {QStringLiteral("QVIsEmpty"),
         std::make_shared<FunctionTransformer>(QMetaType(),
                                               [](const QVariant &value) { return QVariant(QVIsEmptyValue(value)); })},
        {QStringLiteral("QVIsNotEmpty"), std::make_shared<FunctionTransformer>(QMetaType(), [](const QVariant &value) {
             // Answers the integer 1 or 0, whereas "QVIsEmpty" above answers a bool, so callers
             // must not expect the same result type from the pair.
             return integer(!QVIsEmptyValue(value));
         })},
        {QStringLiteral("QVIntValue"), std::make_shared<FunctionTransformer>(integerType, intValue, intValue)},
        {QStringLiteral("QVPointerString"),
         std::make_shared<FunctionTransformer>(string,
                                               [](const QVariant &value) {
                                                   // An object's address; a value's is where the value holds it.
                                                   const void *address = nullptr;
                                                   // Objects are tried first, so that copies of a
                                                   // variant holding the same pointer give the same
                                                   // text. For other values the address is that of the
                                                   // variant's storage and can differ between copies.
                                                   if (value.canConvert<QObject *>())
                                                       address = value.value<QObject *>();
                                                   else if (value.isValid())
                                                       address = value.constData();
                                                   // Written in lower-case hexadecimal without padding:
                                                   // address 255 gives "0xff", and a null value or null
                                                   // object pointer gives "0x0".
                                                   return QVariant(QStringLiteral("0x%1").arg(
                                                       quintptr(address), 0, 16));
                                               })},
        {QStringLiteral("QVEmptyString"), std::make_shared<FunctionTransformer>(string, emptyString, nullptr, true)},
    };
}

} // namespace zinnor

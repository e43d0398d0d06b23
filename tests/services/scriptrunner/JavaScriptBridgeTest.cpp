#include "QVZRJavaScriptData.h"
#include "ScriptRunnerTestSupport.h"

#include <gtest/gtest.h>

namespace zinnor {

using namespace QVTest;

namespace {

struct Case {
    const char *expression;
    const char *expected; // the value as a string, or "threw <message>"
};

// Each expression runs in a script function; what it gives (or the message
// of what it throws) comes back as the title of the call's one item.
void expectCases(const QList<Case> &cases)
{
    QByteArray script;
    for (qsizetype i = 0; i < cases.size(); ++i) {
        script += "function f" + QByteArray::number(i) + "() { try { return [String(" + cases[i].expression
                  + ")]; } catch (e) { return ['threw ' + e.message]; } }\n";
    }
    PreparedScript prepared(script);
    ASSERT_TRUE(prepared.prepared.error.isEmpty()) << prepared.prepared.error.toStdString();
    for (qsizetype i = 0; i < cases.size(); ++i)
        EXPECT_EQ(prepared.title(QStringLiteral("f%1").arg(i)), QString::fromUtf8(cases[i].expected))
            << cases[i].expression;
}

} // namespace

TEST(JavaScriptBridge, StringsConvertToAndFromBase64)
{
    const QByteArray hundred(100, 'a');
    expectCases({
        {"'abc'.toBase64String()", "YWJj"},
        {"'YWJj'.toStringFromBase64String()", "abc"},
        {"'YW Jj'.toStringFromBase64String()", "threw Unable to interpret string as Base64 encoded data"},
        {"'YW Jj'.toStringFromBase64String({ignoreUnknownCharacters: true})", "abc"},
        {"'YWJj'.toDataFromBase64String().toUTF8String()", "abc"},
        {"'abc'.toBase64Data().toUTF8String()", "YWJj"},
        {"'\\u00e9'.toBase64String({encoding: 'ISO-8859-1'})", "6Q=="},
        {"'6Q=='.toStringFromBase64String({encoding: 'iso-8859-1'})", "\u00e9"},
        {"'/w=='.toStringFromBase64String()", "threw Unable to convert Base64 data to string in given encoding"},
        {"'\\u00e9'.toData({encoding: 'us-ascii'})", "threw Unable to convert string to Base64 encoded data"},
        {"'\\u00e9'.toBase64String({encoding: 'us-ascii'})",
         "threw Unable to interpret string as Base64 encoded data"},
        // An unknown encoding name means UTF-8.
        {"'\\u00e9'.toData({encoding: 'no-such-set'}).toBase64String()", "w6k="},
        {"'a'.toBase64String.call(Symbol('s'))", "threw Unable to convert object to String"},
    });
}

TEST(JavaScriptBridge, Base64LinesBreakOnlyAtTheTwoKnownLengths)
{
    // 100 letters are 136 Base64 characters.
    expectCases({
        {"'a'.repeat(100).toBase64String({lineLength: 64}).split('\\r\\n').map(function(l) { return l.length; })",
         "64,64,8"},
        {"'a'.repeat(100).toBase64String({lineLength: 65}).length", "136"},
        {"'a'.repeat(100).toBase64String({lineLength: 76, endLineWithLineFeed: true}).split('\\n').length", "2"},
        {"'a'.repeat(100).toBase64String({lineLength: 76, endLineWithCarriageReturn: true}).indexOf('\\n')", "-1"},
        {"'a'.repeat(100).toBase64String({lineLength: 76, endLineWithCarriageReturn: true,"
         " endLineWithLineFeed: true}).indexOf('\\r\\n')",
         "76"},
    });
}

TEST(JavaScriptBridge, DataObjectsGiveTheirBytesInEveryForm)
{
    expectCases({
        {"Array.prototype.join.call('abc'.toData().toUint8Array(), ' ')", "97 98 99"},
        {"'abc'.toData().toUint8Array() instanceof Uint8Array", "true"},
        {"'\\u00e9'.toData({encoding: 'latin1'}).toStringUsingEncoding('ISO-8859-1')", "\u00e9"},
        {"'abc'.toData().toStringUsingEncoding('x-nothing')",
         "threw Unable to find encoding for encoding name \"x-nothing\""},
        {"'\\u00e9'.toData().toStringUsingEncoding('us-ascii')",
         "threw Unable to convert data to string in \"us-ascii\" encoding"},
        {"'/w=='.toDataFromBase64String().toUTF8String()", "threw Unable to convert data to string in UTF-8 encoding"},
        {"'abc'.toData().toBase64String({lineLength: 64})", "YWJj"},
    });
}

TEST(JavaScriptBridge, StringPrototypeExtensionsAreHiddenButReplaceable)
{
    expectCases({
        {"Object.keys(String.prototype).length", "0"},
        {"(function() { var n = []; for (var k in 'x') n.push(k); return n.join(); })()", "0"},
        {"String.prototype.localizationTable", "a"},
        {"(function() { String.prototype.localizationTable = 'Other'; return String.prototype.localizationTable; })()",
         "Other"},
    });
}

// Byte ranges of script values, through a script-side helper of the tests
// that hands the value to the bridge and back as a data object.
class DataFromValue : public QObject
{
    Q_OBJECT
public:
    explicit DataFromValue(QJSEngine *engine)
        : m_engine(engine)
    {
    }
    Q_INVOKABLE QJSValue bytes(const QJSValue &value)
    {
        const std::optional<QByteArray> data = QVZRJavaScriptData::dataWithJavaScriptValue(m_engine, value);
        return data ? QJSValue(QString::fromLatin1(data->toHex(' '))) : QJSValue();
    }

private:
    QJSEngine *m_engine;
};

TEST(JavaScriptBridge, ByteRangesOfScriptValues)
{
    QJSEngine engine;
    engine.globalObject().setProperty(QStringLiteral("bridge"), engine.newQObject(new DataFromValue(&engine)));
    const struct {
        const char *expression;
        const char *expected;
    } cases[] = {
        {"new Int16Array(new Uint8Array([1, 2, 3, 4, 5, 6, 7, 8]).buffer, 2, 2)", "03 04 05 06"},
        {"new Uint8Array([7, 8, 255])", "07 08 ff"},
        {"new Uint8Array([1, 2, 3]).buffer", "01 02 03"},
        {"new DataView(new Uint8Array([1, 2, 3]).buffer, 1)", "02 03"},
        {"[1, 2]", "threw Expected wrapped NSData, ArrayBuffer or ArrayBufferView argument, but got: 1,2"},
    };
    for (const auto &c : cases) {
        const QJSValue result = engine.evaluate(
            QStringLiteral("(function() { try { return bridge.bytes(%1); } catch (e) { return 'threw ' + e.message; } })()")
                .arg(QString::fromLatin1(c.expression)));
        EXPECT_EQ(result.toString(), QString::fromUtf8(c.expected)) << c.expression;
    }
    // A data object made by the bridge is recognised as such.
    const QJSValue data = QVZRJavaScriptData::wrap(&engine, QByteArray("\x01\x02", 2));
    EXPECT_EQ(QVZRJavaScriptData::dataWithJavaScriptValue(&engine, data), QByteArray("\x01\x02", 2));
}

TEST(JavaScriptBridge, TextEncodingsByAnyCaseOfTheirName)
{
    for (const char *name : {"utf-8", "UTF-8", "iso-8859-1", "Shift_JIS", "us-ascii"})
        EXPECT_TRUE(QVZRTextEncoding::isKnown(QString::fromLatin1(name))) << name;
    EXPECT_FALSE(QVZRTextEncoding::isKnown(QStringLiteral("no-such-set")));
    EXPECT_EQ(QVZRTextEncoding::encode(QStringLiteral("\u65e5"), QStringLiteral("shift_jis")), QByteArray("\x93\xfa"));
    EXPECT_EQ(QVZRTextEncoding::decode(QByteArray("\x93\xfa"), QStringLiteral("SHIFT_JIS")), QStringLiteral("\u65e5"));
}

} // namespace zinnor

#include "JavaScriptBridgeTest.moc"

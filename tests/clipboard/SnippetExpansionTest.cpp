/*
 * Expands snippet templates with fixed sources for clipboard, history, time, user name and UUID,
 * so that results can be compared exactly. Expansion runs in phases: the clipboard placeholder is
 * filled first, and the later phases also work on the text it brought in. The result carries the
 * string and a selection, whose location is -1 when there is no cursor mark to place. Splitting a
 * full name and counting graphemes are checked on their own.
 */
#include "QVZRSnippetExpansion.h"

#include <QTimeZone>
#include <gtest/gtest.h>

namespace zinnor {

namespace {

// The counter is optional and is kept as a pointer inside the returned sources, so it has to live
// as long as they are used.
QVZRSnippetExpansionSources fixedSources(int *uuidCalls = nullptr)
{
    QVZRSnippetExpansionSources sources;
    sources.clipboardString = [] { return QStringLiteral("CLIP"); };
    // A history of one entry: any number but 1, including 0, gives an empty string.
    sources.historyEntryString = [](qint64 number) {
        return number == 1 ? QStringLiteral("newest") : QStringLiteral("");
    };
    // Month, day and minute have one digit, so the patterns must pad them: 2024-03-05 and 14:07.
    sources.now = [] { return QDateTime(QDate(2024, 3, 5), QTime(14, 7, 9)); };
    // The name goes through the real splitting function, so the name placeholders depend on it as
    // well.
    sources.me = [] { return QVZRSnippetUserNameFromFullName(QStringLiteral("Ann Lee")); };
    sources.uuid = [uuidCalls] {
        if (uuidCalls)
            ++*uuidCalls;
        return QStringLiteral("11111111-2222-3333-4444-555555555555");
    };
    return sources;
}

} // namespace

TEST(SnippetExpansion, Placeholders)
{
    const struct
    {
        const char *label;
        QString text;
        QString sent;
        QString result;
    } cases[] = {
        {"clipboard", QStringLiteral("[<clipboard>]"), QString(), QStringLiteral("[CLIP]")},
        {"clipboard with spaces inside", QStringLiteral("[<clipboard  \n>]"), QString(), QStringLiteral("[CLIP]")},
        {"sent text replaces clipboard", QStringLiteral("[<clipboard>]"), QStringLiteral("S"), QStringLiteral("[S]")},
        {"history entry 1", QStringLiteral("<clipboard 1>"), QString(), QStringLiteral("newest")},
        {"history entry past the end", QStringLiteral("[<clipboard 2>]"), QString(), QStringLiteral("[]")},
        {"history entry 0", QStringLiteral("[<clipboard 0>]"), QString(), QStringLiteral("[]")},
        {"letters stay", QStringLiteral("<clipboard x>"), QString(), QStringLiteral("<clipboard x>")},
        {"date pattern", QStringLiteral("<date yyyy-MM-dd>"), QString(), QStringLiteral("2024-03-05")},
        {"time pattern", QStringLiteral("<time HH:mm>"), QString(), QStringLiteral("14:07")},
        {"date without space is text", QStringLiteral("<date>"), QString(), QStringLiteral("<date>")},
        {"names", QStringLiteral("Hi <first name> <last name> (<full name>)!"), QString(),
         QStringLiteral("Hi Ann Lee (Ann Lee)!")},
        {"case-sensitive", QStringLiteral("<First Name>"), QString(), QStringLiteral("<First Name>")},
        {"later phases fill in what the clipboard brought, the clipboard phase does not",
         QStringLiteral("<clipboard> <uuid>"), QStringLiteral("<uuid><|x><date yyyy><clipboard><first name>"),
         QStringLiteral(
             "11111111-2222-3333-4444-555555555555x2024<clipboard>Ann 11111111-2222-3333-4444-555555555555")},
    };
    // In the last row the clipboard phase gives "<uuid><|x><date yyyy><clipboard><first name>
    // <uuid>". The later phases then fill both UUIDs, the mark's default x, 2024 and Ann, while
    // the inserted <clipboard> stays as text. Expanding it again could go on forever with a text
    // that contains its own placeholder.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.label);
        EXPECT_EQ(QVZRExpandSnippetPlaceholders(c.text, c.sent, fixedSources()).string, c.result);
    }
}

TEST(SnippetExpansion, ShortDateHasNoTime)
{
    // The short format may vary with the locale, so only two things are checked: the hour 14 is
    // absent and the day 5 is present.
    const QString text = QVZRExpandSnippetPlaceholders(QStringLiteral("<date short>"), QString(), fixedSources()).string;
    EXPECT_FALSE(text.contains(QStringLiteral("14")));
    EXPECT_TRUE(text.contains(QStringLiteral("5")));
}

TEST(SnippetExpansion, OneUuidPerSnippet)
{
    int calls = 0;
    const QVZRSnippetExpansion expansion
        = QVZRExpandSnippetPlaceholders(QStringLiteral("<uuid> <uuid>"), QString(), fixedSources(&calls));
    // Two placeholders, one call: the value is made once and used for both.
    EXPECT_EQ(calls, 1);
    const QStringList parts = expansion.string.split(u' ');
    // Stops the test here on a wrong count, because at(1) must not be called on a shorter list.
    ASSERT_EQ(parts.size(), 2);
    EXPECT_EQ(parts.at(0), parts.at(1));
    // The standard sources make a new one for every snippet.
    const auto standard = QVZRSnippetExpansionSources::standard();
    const QString first = QVZRExpandSnippetPlaceholders(QStringLiteral("<uuid>"), QString(), standard).string;
    const QString second = QVZRExpandSnippetPlaceholders(QStringLiteral("<uuid>"), QString(), standard).string;
    // 32 hexadecimal digits and 4 hyphens, so without the braces QUuid adds by default.
    EXPECT_EQ(first.size(), 36);
    EXPECT_EQ(first, first.toUpper());
    EXPECT_NE(first, second);
}

TEST(SnippetExpansion, CursorMark)
{
    // An empty mark after a name: the caret ends where it stood.
    QVZRSnippetExpansion expansion
        = QVZRExpandSnippetPlaceholders(QStringLiteral("Dear <first name>,<|>"), QString(), fixedSources());
    EXPECT_EQ(expansion.string, QStringLiteral("Dear Ann,"));
    // Counted in the expanded text: "Dear " is 5, "Ann" 3 and the comma 1. In the template the
    // mark stands at 18.
    EXPECT_EQ(expansion.selectionLocation, 9);
    EXPECT_EQ(expansion.selectionLength, 0);

    // A default text is selected; only the first mark counts.
    expansion = QVZRExpandSnippetPlaceholders(QStringLiteral("a<|abcd>b<|x>"), QString(), fixedSources());
    // The second mark stays in the text as written.
    EXPECT_EQ(expansion.string, QStringLiteral("aabcdb<|x>"));
    EXPECT_EQ(expansion.selectionLocation, 1);
    EXPECT_EQ(expansion.selectionLength, 4);

    // A sent text used by the clipboard placeholder leaves the mark its default.
    expansion = QVZRExpandSnippetPlaceholders(QStringLiteral("<clipboard> <|def>"), QStringLiteral("S"),
                                              fixedSources());
    EXPECT_EQ(expansion.string, QStringLiteral("S def"));
    // The location follows the inserted text: "S" and the space come before the default.
    EXPECT_EQ(expansion.selectionLocation, 2);
    EXPECT_EQ(expansion.selectionLength, 3);

    // Without a clipboard placeholder the sent text replaces the mark.
    expansion = QVZRExpandSnippetPlaceholders(QStringLiteral("x <|def> y"), QStringLiteral("S"), fixedSources());
    EXPECT_EQ(expansion.string, QStringLiteral("x S y"));
    // The sent text took the place of the default, so nothing is left to select.
    EXPECT_EQ(expansion.selectionLocation, -1);

    // A mark the clipboard brought comes first, so it is the mark.
    expansion
        = QVZRExpandSnippetPlaceholders(QStringLiteral("a<clipboard>b<|y>"), QStringLiteral("<|x>"), fixedSources());
    // After the clipboard phase the text is "a<|x>b<|y>". The first mark becomes x, selected at 1,
    // and the template's own mark stays as text.
    EXPECT_EQ(expansion.string, QStringLiteral("axb<|y>"));
    EXPECT_EQ(expansion.selectionLocation, 1);
    EXPECT_EQ(expansion.selectionLength, 1);

    // An unclosed mark is no mark.
    expansion = QVZRExpandSnippetPlaceholders(QStringLiteral("x <|def"), QString(), fixedSources());
    EXPECT_EQ(expansion.string, QStringLiteral("x <|def"));
    EXPECT_EQ(expansion.selectionLocation, -1);
}

TEST(SnippetExpansion, UserNameFromAccountName)
{
    // The first and the last word count: a middle name is dropped, and a double space makes no
    // empty word. A single word is the first name only.
    const struct
    {
        QString full;
        QString first;
        QString last;
    } cases[] = {
        {QStringLiteral("Ann Lee"), QStringLiteral("Ann"), QStringLiteral("Lee")},
        {QStringLiteral("Ann Maria  Lee"), QStringLiteral("Ann"), QStringLiteral("Lee")},
        {QStringLiteral("Ann"), QStringLiteral("Ann"), QStringLiteral("")},
        {QString(), QStringLiteral(""), QStringLiteral("")},
    };
    for (const auto &c : cases) {
        const QVariantMap me = QVZRSnippetUserNameFromFullName(c.full);
        // A missing key also reads as an empty string here, so the rows with empty names don't
        // tell the two apart.
        EXPECT_EQ(me.value(QStringLiteral("firstName")).toString(), c.first);
        EXPECT_EQ(me.value(QStringLiteral("lastName")).toString(), c.last);
    }
}

TEST(SnippetExpansion, GraphemeCount)
{
    // The thumb with its skin tone is two code points and four UTF-16 units but one grapheme; the
    // line break counts as one too.
    EXPECT_EQ(QVZRGraphemeCount(u"é👍🏽\n"), 3);
    EXPECT_EQ(QVZRGraphemeCount(u"abcd"), 4);
    EXPECT_EQ(QVZRGraphemeCount(u""), 0);
}

} // namespace zinnor

// The natural-language date parser: turns a short piece of text typed for a
// calendar event or a reminder ("tomorrow 3pm", "fri 10-12", "15.12. - 5.",
// "明日 午後3時", "2 hours") into a ranked list of date results. It reads
// English, German and Japanese wording and the numeric date conventions of
// every locale it is configured with. The calendar and reminder input make a
// parser per parse and call parseFromString(); it shows nothing and stores
// nothing.
//
// How it reads (the essay; tunables sit at the top of QVDateParser.cpp):
//
// The parser is a small non-deterministic recognizer. A result path is a
// sequence of expected parts: a date "d", a time "t", the range symbol "-", a
// short duration "drs"/"trs" ("d t - t" is a date with a time range). Every
// path, tried with the pattern tables of every configured locale, is one
// reading that consumes the normalized text from left to right, one part per
// pass. Where a part can be read in several ways ("3" is 3:00, 15:00 or 3 am,
// or the 3rd) the reading splits into copies, each carrying a probability.
// Readings that consume the whole text become results; a result's score is the
// product of its parts' probabilities, lowered for readings in a locale other
// than the first one and for times whose clock style differs from the first
// locale's, and time ranges prefer their shortest reading ("3-5" is 3:00–5:00
// before 3:00–17:00). Results come back best first, without duplicates.
//
// What a recognizer answers depends only on the locale, the part kind and the
// position, so each parse asks each at most once per position; patterns are
// compiled when the locales are set, never during a parse.
//
// Digits right after a date belong to it: a time glued to the date's digits
// or delimiter ("1.6.25"), or four digits near today's year after a day and
// month ("3rd june 2025"), is never read as a time of day, and the fields of a
// full date never split one number ("15日" is the 15th).
//
// Connecting words may stand before a part ("tomorrow at 5pm", "am Montag um
// 14 Uhr", "in 3 days") and Japanese particles right after one ("明日の午後3時",
// "10時から12時"); "noon" reads as 12:00.
//
// Limits: it reads at most five parts, in one of the configured paths; it
// does not understand other words between them, relative amounts other than
// short durations, or a date the text only implies. Input longer than
// kMaximumInputLength once its white space is collapsed, or longer than
// kMaximumRawInputLength as it stands, gives no result.
#pragma once

#include "QVDateParserExpressionSet.h"
#include "QVDateParserResult.h"
#include "QVDateParserTypes.h"
#include "QVError.h"

#include <QDateTime>
#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>
#include <QVariantMap>
#include <functional>
#include <memory>
#include <optional>

namespace zinnor {

// Settings keys for the parser's settings constructor.
// Map path string ("d t - t") → result type number; absent: the default paths.
inline const QString QVDateParserResultPaths = QStringLiteral("QVDateParserResultPaths");
// A QDateTime that stands for the present moment in every parse; absent: the
// clock at the start of each parse.
inline const QString QVDateParserTodayDateKeys = QStringLiteral("QVDateParserTodayDateKeys");

class QVDateParser
{
public:
    using CompletionHandler = std::function<void(const QList<QVDateParserResult> &results, const QVError &error)>;

    // The default locales and no fixed today.
    QVDateParser();
    // Locales as identifiers ("de_DE"); nothing means the default list. A null
    // date means no fixed today.
    QVDateParser(const std::optional<QStringList> &locales, const QDateTime &todayDate);
    // Keys QVDateParserResultPaths, QVDateParserTodayDateKeys and the
    // parser's own locale list.
    explicit QVDateParser(const QVariantMap &settings);

    // An empty list means the default list. Duplicates are dropped; the first
    // locale is the preferred one. Builds every locale's tables now.
    void setLocales(const QStringList &locales);
    QStringList locales() const { return m_locales; }
    QString currentLocale() const { return m_locales.value(0); }
    // A null date: each parse reads the clock.
    void setTodayDate(const QDateTime &todayDate);
    QDateTime todayDate() const { return m_todayDate; }

    // Results best first; empty when nothing reads the whole text. The error is
    // never set: the parser reports no errors.
    QList<QVDateParserResult> parseFromString(const QString &string, QVError *error = nullptr) const;
    // Parses on the global queue and calls the handler on the main thread
    // with the results and an empty error. A null handler does nothing.
    void parseFromString(const QString &string, CompletionHandler handler) const;
    // Whether some reading consumes the whole text; builds no result.
    bool stringBeginsWithValidDateOrTimeSequence(const QString &string) const;

    // The result paths in use: result type → part kinds.
    const QMap<int, QList<QVDateParserState>> &validResultPaths() const { return m_validResultPaths; }
    // The tables of a configured locale, or null.
    std::shared_ptr<const QVDateParserExpressionSet> expressionSetForLocale(const QString &locale) const;

    // The user's locale, then "de_DE", "de_AT", "en_US", "ja_JP".
    static QStringList defaultLocales();
    static QStringList defaultTimeDelimitersArray();
    static QString defaultTimeDelimiters();
    static QString defaultDateComponentDelimiter();
    static QString defaultDateComponentDelimiters();
    static QStringList defaultDurationSymbols();
    // Lowercases input and locale names alike.
    static QString lowercaseString(const QString &string);
    // Trimmed, white space and stray dots and commas collapsed, lowercased.
    static QString normalizeInputString(const QString &string);

    // Longer input, counted after trimming and collapsing runs of white space,
    // gives no result. No date or time expression comes near it: the longest,
    // two full dates with times, is under a hundred characters.
    static constexpr qsizetype kMaximumInputLength = 1024;
    // Longer input gives no result without being looked at: the collapsing is
    // linear, but a megabyte of padding around a date is no typed text.
    static constexpr qsizetype kMaximumRawInputLength = qsizetype(1) << 20;

    // Whether each parse asks each recognizer once per position (the
    // default) or at every reading; tests compare the two.
    void setRecognizerCacheEnabledForTesting(bool enabled) { m_recognizerCacheEnabled = enabled; }

private:
    void initWithSettings(const QVariantMap &settings);
    void buildResultPath(const QVariant &paths);
    // Null when some reading finished in check-only mode, else the results.
    std::optional<QList<QVDateParserResult>> parse(const QString &string, bool checkForValidInputOnly) const;
    // The two halves of normalizeInputString(): trimming and collapsing runs
    // of white space (linear in the text), then the rest.
    static QString collapseInputString(const QString &string);
    static QString normalizeCollapsedString(const QString &collapsed);

    QMap<int, QList<QVDateParserState>> m_validResultPaths;
    QDateTime m_todayDate;
    bool m_todayDateCanBeUpdated = true;
    QStringList m_locales;
    // Built once per setLocales(), immutable, shared with parses in flight.
    std::shared_ptr<const QList<std::shared_ptr<const QVDateParserExpressionSet>>> m_parserExpressions;
    bool m_recognizerCacheEnabled = true;
};

} // namespace zinnor

// The calculator's evaluation pipeline, apart from running bc
// (QVZRCalculatorProcess) and from the handler that drives it
// (QVZRCalculatorTextInputHandler):
//
// - preparing typed text: currency symbols out, numbers separated by spaces
//   added up ("2 3" is 5), number formats normalised after a vote on the
//   decimal separator ("1.234,5" and "1,234.5" both reach bc as 1234.5),
//   implicit multiplication ("2(3+4)", "2pi");
// - rewriting the prepared text for bc and refusing what is not arithmetic:
//   after the rewrite only digits, lower-case names, ".,+-*/^%()" and spaces
//   may remain, no "++" or "--", and no name of bc's statements, since the
//   text becomes part of a bc program. The text is then read with bc's own
//   grammar and written back with "x^y" as pow(x,y) and "x%y" as rem(x,y):
//   bc's "^" takes whole exponents only and its "%" divides at the scale in
//   force (10%3 would be 0), while the library's functions give fractional
//   powers, the remainder of a whole quotient, and an error instead of a
//   number that is not the answer (a result of more than 5000 digits, a
//   logarithm of 0). A name that stands alone must be a variable that the
//   program or a library defines: bc would read any other as 0;
// - wrapping it in the program (precision, angle unit, last result a,
//   function libraries) and turning bc's answer into the display string or
//   into an error with a code; the library reports its errors as "Error" and
//   a message on bc's standard output, and a value beyond the largest long
//   double is "Result too large";
// - the display form ("-" as "−", "*" and a lone "x" as "×").
//
// Numbers reach bc with at most 19 significant digits as plain decimals
// (bc has no exponent notation), and results are shown with at most the
// precision setting's significant digits. Pure functions; any thread.
#pragma once

#include "QVError.h"

#include <QByteArray>
#include <QSet>
#include <QString>
#include <optional>

namespace zinnor {

inline const QString QVZRCalculatorTextInputHandlerErrorDomain
    = QStringLiteral("QVZRCalculatorTextInputHandlerErrorDomain");

enum QVZRCalculatorError : qint64 {
    QVZRCalculatorErrorOther = 0,
    QVZRCalculatorErrorInvalidInput = 1,
    QVZRCalculatorErrorDivisionByZero = 2,
    QVZRCalculatorErrorModuloByZero = 3,
    QVZRCalculatorErrorWrongNumberOfParameters = 4,
    QVZRCalculatorErrorNegativeSquareRoot = 5,
    QVZRCalculatorErrorFunctionNotDefined = 6,
};

// The settings an evaluation reads, taken from the user defaults once per
// evaluation.
struct QVZRCalculatorSettings
{
    qint64 precision = 10; // "CalculatorPrecision"
    qint64 trigonometryMode = 1; // "CalculatorTrigonometryMode"
    bool suppressThousandsSeparator = false; // "_CalculatorSuppressThousandsSeparator"

    static QVZRCalculatorSettings fromUserDefaults();
};

// The string table of the calculator's texts.
QString QVZRCalculatorLocalizationTable();
// A calculator error with its localized description.
QVError QVZRCalculatorMakeError(QVZRCalculatorError code, const QString &englishDescription);

// The display form; the empty string for null.
QString QVZRCalculatorDisplayString(const QString &string);

// Rewrites the numbers of the text to digits and one decimal separator; a
// separator of 0 is found by vote and left in the reference (0 when the
// numbers disagree or none decides).
QString QVZRCalculatorNormalizeNumbers(const QString &text, QChar *separator);
// Only the ASCII digits and the separator characters of the number.
QString QVZRCalculatorStripNumber(const QString &number, QChar separator);
// The value as bc number text: rounded to 19 significant digits, written as
// a plain decimal. Null for infinity and NaN, which bc cannot take.
QString QVZRCalculatorNumberString(long double value);
// The value stored under "LastCalculatorResult"; 0 when none.
long double QVZRCalculatorLastResultValue();
// The longest leading decimal number of the text, or nothing.
std::optional<long double> QVZRCalculatorLeadingNumber(const QString &text);

// The typed text prepared for evaluation; the decimal separator it uses is
// left in the reference when given. The locale's separator decides when the
// numbers do not.
QString QVZRCalculatorPrepareExpression(const QString &text, bool partial, QChar *decimalSeparator);

// The prepared expression rewritten for bc, or nothing when it is not plain
// arithmetic (Invalid Input). Besides the last result a, a name may stand on
// its own only when it is one of the variables, the names the libraries
// define (QVZRCalculatorLibraryVariables); the second form reads the
// libraries for them.
std::optional<QString> QVZRCalculatorRewriteExpression(const QString &expression, const QSet<QString> &variables);
std::optional<QString> QVZRCalculatorRewriteExpression(const QString &expression);
// The names that bc source text assigns outside its functions ("pi = ...").
QSet<QString> QVZRCalculatorLibraryVariables(const QString &libraryText);
// How deep the rewriting's grammar may nest (each bracket takes three
// levels, each sign or "^" one): far beyond anything typed, and it keeps a
// pasted wall of brackets from exhausting the stack.
inline constexpr int QVZRCalculatorMaximumNesting = 256;
// The user's libraries (every "*.bc" of the Calculator folder) and then the
// application's "Calculator.bc", as one text.
QString QVZRCalculatorLibraryText();
// The whole bc program for a rewritten expression: the settings lines, the
// library text, a line feed, the result statement and a line feed.
QString QVZRCalculatorProgram(const QString &rewrittenExpression, const QVZRCalculatorSettings &settings,
                              long double lastResult, const QString &libraryText);

// The program's settings lines (scale, trig_mode, a), each ending in a line
// feed, and its statement that prints the rounded result (no line feed).
QString QVZRCalculatorSettingsLines(const QVZRCalculatorSettings &settings, long double lastResult);
QString QVZRCalculatorResultStatement(const QString &rewrittenExpression);

// bc's answer as the display string, or "Error" with the error in the
// reference; the value shown is left in the reference when there is one.
QString QVZRCalculatorDisplayStringForResult(const QByteArray &resultData, const QByteArray &errorData,
                                             const QVZRCalculatorSettings &settings, QChar decimalSeparator,
                                             const QString &resultFormat, QVError *error,
                                             std::optional<long double> *value);
// bc's error output as an error of the calculator's domain.
QVError QVZRCalculatorErrorFromErrorData(const QByteArray &errorData);

} // namespace zinnor

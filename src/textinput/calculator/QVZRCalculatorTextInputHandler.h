// The calculator: turns the main window's field into a calculator whose
// result is shown as the first row of the list while the user types,
// followed by the history. Brackets, function names and operators are
// completed and shown with typographic signs as they are typed; Return puts
// the result into the field and adds the calculation to the history, a second
// Return shows it in Large Type; Shift-Return pastes it into the application
// in front. Made by the window (hot key, "=", arithmetic typed or sent), by
// the Calculator action, by history rows and by the "calculate" command URL
// (which commits without attaching).
//
// bc runs beside the main thread (QVZRCalculatorProcess, over the one bc of
// the run): an edit cancels the evaluation still running, and a Return that
// arrives during an evaluation acts when it ends. An unattached commit keeps its handler alive until the
// result has been shown and the history saved. Main thread only.
#pragma once

#include "QVError.h"
#include "QVZRCalculatorEvaluation.h"
#include "QVZRTextInputHandler.h"

#include <QPointer>
#include <functional>
#include <memory>
#include <optional>

namespace zinnor {

class QVZRCalculatorProcess;
class QVZRCalculatorResultItem;

class QVZRCalculatorTextInputHandler : public QVZRTextInputHandler,
                                       public std::enable_shared_from_this<QVZRCalculatorTextInputHandler>
{
public:
    static std::shared_ptr<QVZRCalculatorTextInputHandler> handlerWithString(const QString &string, bool selected);
    QVZRCalculatorTextInputHandler(const QString &string, bool selected);
    explicit QVZRCalculatorTextInputHandler(std::shared_ptr<QVZRItem> item);
    ~QVZRCalculatorTextInputHandler() override;

    static QString staticClassName() { return QStringLiteral("QVZRCalculatorTextInputHandler"); }
    QString className() const override { return staticClassName(); }
    static QString localizationTable() { return QVZRCalculatorLocalizationTable(); }

    QString textInputHistoryKey() const override { return QStringLiteral("Calculator"); }
    QString textInputTitle() const override { return QString(); }
    QVImage iconWithSize(const QSizeF &size, bool highlighted) const override;
    void getInitialStringValue(QString *string, std::optional<QVRange> *selectedRange) const override;
    void textInputDidChange(const QString &string) override;
    void willReplaceCharactersInRange(QVRange &range, const QString &text, QString &replacement,
                                      QVRange &proposedSelectedRange) override;
    QString fieldStringForString(const QString &string) const override { return QVZRCalculatorDisplayString(string); }
    qint64 maxVisibleTextInputResultItems() const override;
    std::shared_ptr<QVZRItem> handleTabKeyEvent() override;
    bool copyEmptySelection() override;
    // Always 0; the result is presented when the evaluation ends.
    quint64 commitTextInputWithString(const QString &string, QVZRLaunchOptions options,
                                      QVZRItemList *items) override;

    void setTitleFormat(const QString &format) { m_titleFormat = format; }
    void setResultFormat(const QString &format) { m_resultFormat = format; }

    // The part before the caret that cannot be evaluated yet (a trailing
    // operator, a name being typed, an empty bracket pair), or nothing.
    static std::optional<QVRange> erroneousRangeInExpression(const QString &text, QVRange selectedRange);
    // The typed text prepared for evaluation.
    QString prepareExpression(const QString &text, bool partial, QChar *decimalSeparator) const;

    // Whether an evaluation is running (tests, the benchmark).
    bool isEvaluating() const;
    bool isWaitingToCommit() const override { return bool(m_pendingCommit); }
    // The running bc's process id, 0 when none (tests).
    qint64 evaluationProcessId() const;
    QChar currentDecimalSeparator() const { return m_currentDecimalSeparator; }
    long double lastCalculatorResult() const { return m_lastCalculatorResult; }

    // The history shared by every calculator.
    static QList<std::shared_ptr<QVZRItem>> historyItems();

protected:
    void willBeginTextInput() override;

private:
    struct Evaluation
    {
        std::optional<QString> result; // null: bc could not run
        QVError error;
    };
    using EvaluationHandler = std::function<void(const Evaluation &)>;

    // Evaluates a prepared expression; the handler runs when bc has answered
    // (at once for input refused before bc).
    void evaluate(const QString &expression, EvaluationHandler handler);
    static const QSet<QString> &libraryVariables(const QString &libraryText);
    // Starts bc with the current settings and libraries ahead of the next
    // evaluation.
    static void prepareBc();
    void showLiveResult(const QString &expression, const Evaluation &evaluation);
    void finishCommit(const QString &expression, const QString &result, bool isError, bool wholeSelected,
                      const QString &pasteString);
    void presentResult(const QString &result, const QString &expression, bool displayInLargeType,
                       bool appendToHistory);
    void applyTailFormat(std::optional<QVRange> range);

    bool m_selectInitialString = true;
    QString m_initialString;
    QChar m_currentDecimalSeparator = u'.';
    long double m_lastCalculatorResult = 0;
    QString m_titleFormat;
    QString m_resultFormat;
    std::unique_ptr<QVZRCalculatorProcess> m_process;
    // A Return that waits for the running evaluation.
    std::function<void()> m_pendingCommit;
};

} // namespace zinnor

#include "QVZRCalculatorTextInputHandler.h"

#include "QVCalculatorLogging.h"
#include "QVInterApplicationServices.h"
#include "QVKeySynthesizer.h"
#include "QVPasteboard.h"
#include "QVSingleLineTextField.h"
#include "QVZRCalculatorHistory.h"
#include "QVZRCalculatorProcess.h"
#include "QVZRCalculatorSession.h"
#include "QVZRHabits.h"
#include "QVZRItem.h"
#include "QVZRLargeType.h"
#include "QVZRTextInputCharacters.h"

#include <QCoreApplication>
#include <QInputMethodEvent>
#include <QPalette>
#include <QTextCharFormat>
#include <QTimer>

namespace zinnor {

namespace {

// The editing shortcuts: typed text and the call it becomes ("%@" stands
// for the selected text, "|" separates arguments).
const QList<std::pair<QString, QString>> &shortcutTemplates()
{
    static const QList<std::pair<QString, QString>> templates{
        {"S", "sin(%@)"},      {"C", "cos(%@)"},     {"T", "tan(%@)"},       {"Q", "sqrt(%@)"},
        {"G", "log(%@)"},      {"D", "ld(%@)"},      {"L", "ln(%@)"},        {"E", "exp(%@)"},
        {"P", "pow(%@|)"},     {"X", "pow(10|%@)"},  {"R", "1/(%@)"},        {"@", "^2"},
        {"#", "^3"},           {" #1", "lg(%@)"},    {" #2", "atan(%@)"},    {" #3", "asin(%@)"},
        {" #4", "acos(%@)"},   {" #5", "int(%@)"},   {" #6", "floor(%@)"},   {" #7", "ceil(%@)"},
        {" #8", "frac(%@)"},   {" #9", "rup(%@|)"},  {" #10", "rdn(%@|)"},   {" #11", "rnd(%@|)"},
        {" #12", "round(%@|)"}, {" #13", "mod(%@|)"}, {" #14", "rem(%@|)"},  {" #15", "gcd(%@|)"},
        {" #16", "lcm(%@|)"},
    };
    return templates;
}

using QVZRTextInputCharacters::isAsciiDigit;

bool smartBrackets()
{
    return QVUserDefaults::standardUserDefaults().boolForKey(QStringLiteral("CalculatorSmartBrackets"));
}

// Scans left from the position with a count that starts at 1: "(" lowers
// it, ")" raises it. Whether it reaches 0.
bool closesBracketBefore(const QString &text, qsizetype position)
{
    int count = 1;
    for (qsizetype i = position - 1; i >= 0; --i) {
        if (text.at(i) == u'(')
            --count;
        else if (text.at(i) == u')')
            ++count;
        if (count == 0)
            return true;
    }
    return false;
}

} // namespace

std::shared_ptr<QVZRCalculatorTextInputHandler> QVZRCalculatorTextInputHandler::handlerWithString(const QString &string,
                                                                                                bool selected)
{
    return std::make_shared<QVZRCalculatorTextInputHandler>(string, selected);
}

QVZRCalculatorTextInputHandler::QVZRCalculatorTextInputHandler(const QString &string, bool selected)
    : QVZRTextInputHandler(nullptr)
    , m_selectInitialString(selected)
    , m_initialString(string)
    , m_lastCalculatorResult(QVZRCalculatorLastResultValue())
{ }

QVZRCalculatorTextInputHandler::QVZRCalculatorTextInputHandler(std::shared_ptr<QVZRItem> item)
    : QVZRCalculatorTextInputHandler(QString(), true)
{
    Q_UNUSED(item)
}

QVZRCalculatorTextInputHandler::~QVZRCalculatorTextInputHandler()
{
    m_process.reset();
    QVZRCalculatorHistory::save();
}

QList<std::shared_ptr<QVZRItem>> QVZRCalculatorTextInputHandler::historyItems()
{
    QList<std::shared_ptr<QVZRItem>> items;
    for (const auto &item : QVZRCalculatorHistory::historyItems())
        items.append(item);
    return items;
}

QVImage QVZRCalculatorTextInputHandler::iconWithSize(const QSizeF &size, bool highlighted) const
{
    Q_UNUSED(size)
    Q_UNUSED(highlighted)
    return QVZRItemIconImageNamed(QStringLiteral("Calculator"));
}

void QVZRCalculatorTextInputHandler::willBeginTextInput()
{
    QVZRHabits::defaultHabits().incrementAccessCountForFeature(QStringLiteral("Calculator"));
    prepareBc();
}

void QVZRCalculatorTextInputHandler::prepareBc()
{
    // bc loads the libraries while the user types the first characters.
    QVZRCalculatorSession::shared().prepare(
        {QVZRCalculatorSettingsLines(QVZRCalculatorSettings::fromUserDefaults(), QVZRCalculatorLastResultValue()),
         QVZRCalculatorLibraryText(), QString()});
}

QString QVZRCalculatorTextInputHandler::prepareExpression(const QString &text, bool partial, QChar *decimalSeparator) const
{
    return QVZRCalculatorPrepareExpression(text, partial, decimalSeparator);
}

void QVZRCalculatorTextInputHandler::getInitialStringValue(QString *string, std::optional<QVRange> *selectedRange) const
{
    const QString text = !m_initialString.isNull() ? prepareExpression(m_initialString, true, nullptr)
                                                   : textInputHistoryString();
    const QString display = QVZRCalculatorDisplayString(text);
    if (string)
        *string = display;
    if (selectedRange)
        *selectedRange = m_selectInitialString ? QVRange{0, display.size()} : QVRange{display.size(), 0};
}

qint64 QVZRCalculatorTextInputHandler::maxVisibleTextInputResultItems() const
{
    if (!itemListManager() || itemListManager()->indexOfSelectedItem() < 1)
        return 1;
    return QVZRCalculatorEffectiveHistoryCapacity() + 1;
}

bool QVZRCalculatorTextInputHandler::isEvaluating() const
{
    return m_process && m_process->isRunning();
}

qint64 QVZRCalculatorTextInputHandler::evaluationProcessId() const
{
    return m_process ? m_process->processId() : 0;
}

// The names the libraries define, read again only when their text changed:
// the text is read at every evaluation, and a user's library may be large.
const QSet<QString> &QVZRCalculatorTextInputHandler::libraryVariables(const QString &libraryText)
{
    static QString text;
    static QSet<QString> variables;
    if (text.isNull() || text != libraryText) {
        variables = QVZRCalculatorLibraryVariables(libraryText);
        text = libraryText;
    }
    return variables;
}

void QVZRCalculatorTextInputHandler::evaluate(const QString &expression, EvaluationHandler handler)
{
    if (!m_process)
        m_process = std::make_unique<QVZRCalculatorProcess>();
    m_process->cancel();
    const QString libraryText = QVZRCalculatorLibraryText();
    const std::optional<QString> rewritten = QVZRCalculatorRewriteExpression(expression, libraryVariables(libraryText));
    if (!rewritten) {
        // Not plain arithmetic: bc never sees it.
        handler(Evaluation{QStringLiteral("Error"),
                           QVZRCalculatorMakeError(QVZRCalculatorErrorInvalidInput, QStringLiteral("Invalid Input"))});
        return;
    }
    const QVZRCalculatorSettings settings = QVZRCalculatorSettings::fromUserDefaults();
    const QVZRCalculatorProcess::Program program{QVZRCalculatorSettingsLines(settings, QVZRCalculatorLastResultValue()),
                                                 libraryText, QVZRCalculatorResultStatement(*rewritten)};
    if (QVUserDefaults::standardUserDefaults().boolForKey(QStringLiteral("DebugLogCalculatorRawCommands")))
        qCInfo(lcCalculator).noquote() << QStringLiteral("Will execute calculator command:\n%1")
                                              .arg(program.setup + program.library + u'\n' + program.statement + u'\n');
    const QChar separator = m_currentDecimalSeparator;
    const QString resultFormat = m_resultFormat;
    m_process->start(program, [this, settings, separator, resultFormat, handler](const QVZRCalculatorProcess::Outcome &outcome) {
        if (!outcome.started) {
            handler(Evaluation{std::nullopt, {}});
            return;
        }
        if (outcome.error) {
            handler(Evaluation{QStringLiteral("Error"), outcome.error});
            return;
        }
        QVError error;
        std::optional<long double> value;
        const QString result = QVZRCalculatorDisplayStringForResult(outcome.standardOutput, outcome.standardError,
                                                                    settings, separator, resultFormat, &error, &value);
        if (value)
            m_lastCalculatorResult = *value;
        handler(Evaluation{result, error});
    });
}

std::optional<QVRange> QVZRCalculatorTextInputHandler::erroneousRangeInExpression(const QString &text,
                                                                                  QVRange selectedRange)
{
    const qsizetype caret = selectedRange.location;
    if (selectedRange.length != 0 || caret <= 0 || caret > text.size())
        return std::nullopt;
    for (qsizetype i = caret; i < text.size(); ++i)
        if (text.at(i) != u')')
            return std::nullopt;
    qsizetype pos = caret;
    QVRange range{pos, 0};
    static const QStringList names{QStringLiteral("a"), QStringLiteral("pi"), QStringLiteral("phi")};
    for (;;) {
        const QChar c = text.at(pos - 1);
        if (isAsciiDigit(c) || c == u')' || c == u',' || c == u'.')
            break;
        bool isName = false;
        for (const QString &name : names) {
            const qsizetype start = pos - name.size();
            if (start >= 0 && QStringView(text).mid(start, name.size()) == name
                && (start == 0 || !text.at(start - 1).isLetter()))
                isName = true;
        }
        if (isName)
            break;
        if (c == u'(') {
            range = QVRange{pos - 1, range.length + 1};
            if (range.end() < text.size() && text.at(range.end()) == u')')
                range.length += 1;
            pos -= 1;
            if (pos == 0)
                return range;
            continue;
        }
        qsizetype start = pos - 1;
        while (start > 0 && !isAsciiDigit(text.at(start - 1)) && text.at(start - 1) != u'('
               && text.at(start - 1) != u')')
            --start;
        range = QVRange{start, range.end() - start};
        if (start == 0)
            return range;
        pos = start;
    }
    if (range.length == 0)
        return std::nullopt;
    return range;
}

void QVZRCalculatorTextInputHandler::applyTailFormat(std::optional<QVRange> range)
{
    QVSingleLineTextField *field = textInputTextField();
    if (!field)
        return;
    // A per-range format of the line edit: attributes relative to the caret.
    QList<QInputMethodEvent::Attribute> attributes;
    if (range && range->length > 0) {
        QTextCharFormat grey;
        grey.setForeground(QColor(Qt::lightGray));
        attributes.append(QInputMethodEvent::Attribute(
            QInputMethodEvent::TextFormat, int(range->location - field->cursorPosition()), int(range->length), grey));
    }
    QInputMethodEvent event(QString(), attributes);
    QCoreApplication::sendEvent(field, &event);
}

void QVZRCalculatorTextInputHandler::textInputDidChange(const QString &string)
{
    QString text = string;
    QVSingleLineTextField *field = textInputTextField();
    if (field) {
        const std::optional<QVRange> tail = erroneousRangeInExpression(text, field->selectedRange());
        applyTailFormat(tail);
        if (tail)
            text.remove(tail->location, tail->length);
    }
    const QString prepared = prepareExpression(text, false, &m_currentDecimalSeparator);
    if (prepared.isEmpty()) {
        if (m_process)
            m_process->cancel();
        showLiveResult(prepared, Evaluation{QStringLiteral("0"), {}});
        return;
    }
    evaluate(prepared, [this, prepared](const Evaluation &evaluation) { showLiveResult(prepared, evaluation); });
}

void QVZRCalculatorTextInputHandler::showLiveResult(const QString &expression, const Evaluation &evaluation)
{
    std::shared_ptr<QVZRItem> row;
    if (expression.isEmpty())
        row = QVZRCalculatorResultItem::resultItem(QStringLiteral(""), QStringLiteral("0"));
    else if (evaluation.error)
        row = QVZRCalculatorResultItem::errorItem(evaluation.error.localizedDescription());
    else
        row = QVZRCalculatorResultItem::resultItem(QVZRCalculatorDisplayString(expression),
                                                   QVZRCalculatorDisplayString(evaluation.result.value_or(QString())));
    if (itemListManager()) {
        QList<std::shared_ptr<QVZRItem>> rows{row};
        rows += historyItems();
        itemListManager()->setTextInputSuggestions(rows, true);
    }
    if (std::function<void()> commit = std::move(m_pendingCommit)) {
        m_pendingCommit = nullptr;
        // Acting on the answer may let the window go, and this handler with it.
        const std::shared_ptr<QVZRCalculatorTextInputHandler> self = weak_from_this().lock();
        commit();
        commitDone();
    }
}

void QVZRCalculatorTextInputHandler::willReplaceCharactersInRange(QVRange &range, const QString &text,
                                                                  QString &replacement, QVRange &proposed)
{
    const qsizetype pos = range.location;
    for (QChar &c : replacement)
        if (c.unicode() >= 0xFF00 && c.unicode() <= 0xFF5E)
            c = QChar(c.unicode() - 0xFEE0);
    const QString selected = text.mid(range.location, range.length);
    const bool smart = smartBrackets();

    const auto applyShortcut = [&]() {
        for (const auto &[typed, format] : shortcutTemplates()) {
            if (replacement != typed)
                continue;
            const qsizetype placeholder = format.indexOf(QLatin1String("%@"));
            if (placeholder < 0) {
                replacement = (range.length > 0 ? u'(' + selected + u')' : QString()) + format;
                proposed = QVRange{pos + replacement.size(), 0};
            } else {
                replacement = QString(format).replace(QLatin1String("%@"), selected);
                proposed = QVRange{pos + placeholder, selected.size()};
            }
            return;
        }
        if (!smart || (pos < text.size() && text.at(pos) == u'('))
            return;
        const QString before = text.left(pos) + replacement;
        for (const auto &[typed, format] : shortcutTemplates()) {
            const qsizetype open = format.indexOf(u'(');
            if (open <= 0 || format == QLatin1String("1/(%@)"))
                continue;
            if (before.endsWith(QStringView(format).left(open))) {
                replacement += QStringLiteral("()");
                proposed.location += 1;
                return;
            }
        }
    };

    if (replacement.size() == 1) {
        const QChar c = replacement.at(0);
        if (c == u'=' && !(currentEventModifierFlags() & Qt::KeypadModifier)) {
            replacement = QStringLiteral("+");
        } else if (c == u'(' || c == u'[') {
            replacement = QStringLiteral("(");
            if (smart) {
                if (range.length > 0) {
                    replacement = u'(' + selected + u')';
                    proposed.location = pos;
                } else if (pos == text.size()
                           || (text.at(pos) == u')' && closesBracketBefore(text, pos))) {
                    replacement = QStringLiteral("()");
                    proposed = QVRange{pos + 1, 0};
                }
            }
        } else if (c == u')' || c == u']') {
            replacement = QStringLiteral(")");
            if (smart) {
                if (range.length > 0) {
                    replacement = u'(' + selected + u')';
                    proposed = QVRange{pos + replacement.size(), 0};
                } else if (pos > 0 && pos < text.size() && text.at(pos) == u')' && closesBracketBefore(text, pos)) {
                    replacement = QString();
                    proposed = QVRange{pos + 1, 0};
                }
            }
        } else if (c == u'\\') {
            replacement = QStringLiteral("|");
        } else if (c == u'`' || c == QChar(0x00A7)) {
            replacement = QStringLiteral(".");
        } else if (c == u'A') {
            replacement = QStringLiteral("a");
            proposed = QVRange{pos + 1, range.length};
            range.length = 0;
        } else {
            applyShortcut();
        }
    } else if (replacement.isEmpty()) {
        if (range.length == 1 && pos + 1 < text.size() && text.mid(pos, 2) == QLatin1String("()"))
            range.length = 2;
    } else {
        applyShortcut();
    }

    static const QStringList operators{"+", "-", "*", "x", "/", " "};
    if (operators.contains(replacement)) {
        const auto selectedRow = itemListManager() ? itemListManager()->selectedItem() : nullptr;
        const bool historyRowSelected
            = selectedRow && std::dynamic_pointer_cast<QVZRCalculatorHistoryItem>(selectedRow) != nullptr;
        if ((range.length == text.size() && range.length > 0) || (range.length > 0 && historyRowSelected)) {
            range = QVRange{text.size(), 0};
            proposed = QVRange{text.size() + 1, 0};
        }
    }

    if (!replacement.isEmpty()) {
        QString edited = text;
        edited.replace(range.location, range.length, replacement);
        replacement = QVZRCalculatorDisplayString(edited).mid(range.location, replacement.size());
    }
}

std::shared_ptr<QVZRItem> QVZRCalculatorTextInputHandler::handleTabKeyEvent()
{
    QVSingleLineTextField *field = textInputTextField();
    const auto selectedRow = itemListManager() ? itemListManager()->selectedItem() : nullptr;
    if (const auto history = std::dynamic_pointer_cast<QVZRCalculatorHistoryItem>(selectedRow)) {
        if (field) {
            const QVRange selection = field->selectedRange();
            const QString selected = field->text().mid(selection.location, selection.length);
            QString replacement;
            if (selected == history->expression())
                replacement = history->result();
            else if (selected == history->result())
                replacement = history->expression();
            if (!replacement.isNull())
                field->replaceCharactersInRange(selection, replacement, QVRange{selection.location, replacement.size()});
        }
        return nullptr;
    }
    if (field) {
        const QString text = field->text();
        const QVRange selection = field->selectedRange();
        const qsizetype close = text.indexOf(u')', selection.end());
        if (close >= 0) {
            const qsizetype bar = text.indexOf(u'|', selection.end());
            if (bar >= 0 && bar < close)
                field->setSelectedRange(QVRange{bar + 1, 0});
            else
                field->replaceCharactersInRange(QVRange{close, 0}, QStringLiteral("|"), QVRange{close + 1, 0});
            return nullptr;
        }
        if (selection.length > 0) {
            const QString selected = text.mid(selection.location, selection.length);
            return QVZRItem::create<QVZRStringItem>(nullptr, selected, selected);
        }
    }
    const QList<std::shared_ptr<QVZRItem>> rows = itemListManager() ? itemListManager()->items()
                                                                    : QList<std::shared_ptr<QVZRItem>>();
    const std::shared_ptr<QVZRItem> first = rows.isEmpty() ? nullptr : rows.first();
    if (const auto row = std::dynamic_pointer_cast<QVZRCalculatorResultItem>(first); row && row->isError()) {
        QVBeep();
        return nullptr;
    }
    return first;
}

bool QVZRCalculatorTextInputHandler::copyEmptySelection()
{
    const auto &list = itemListManager();
    if (!list || !(list->isShowingTextInputResult() || list->isShowingTextInputSuggestions()) || list->items().isEmpty())
        return false;
    const auto row = std::dynamic_pointer_cast<QVZRCalculatorResultItem>(list->items().first());
    if (!row || row->result().isNull())
        return false;
    QVPasteboard &pasteboard = QVPasteboard::generalPasteboard();
    const QVPasteboardWriting writing(pasteboard);
    pasteboard.clearContents();
    zinnor::setString(pasteboard, row->result());
    list->selectItemAtIndex(0);
    return true;
}

quint64 QVZRCalculatorTextInputHandler::commitTextInputWithString(const QString &string, QVZRLaunchOptions options,
                                                                  QVZRItemList *items)
{
    Q_UNUSED(items)
    QVSingleLineTextField *field = textInputTextField();
    const bool wholeSelected = !field || field->selectedRange().length == string.size();
    const bool shiftAlone = (quint64(options) & 0xF) == 4;
    const auto &list = itemListManager();
    if (!list) {
        // Not attached (Instant Send, the command URL, an item opened with
        // text): this handler lives until the result is shown and saved.
        QChar separator;
        const QString prepared = prepareExpression(string, false, &separator);
        m_currentDecimalSeparator = separator;
        registerTextInputHistoryString(QVZRCalculatorDisplayString(prepared));
        std::shared_ptr<QVZRCalculatorTextInputHandler> self = shared_from_this();
        evaluate(prepared, [self, prepared](const Evaluation &evaluation) {
            // The answer as it stands, "Error" after a failed evaluation:
            // without a result row there is no room for the error's text.
            const QString result
                = evaluation.result ? QVZRCalculatorDisplayString(*evaluation.result) : QString();
            self->finishCommit(QVZRCalculatorDisplayString(prepared), result, false, true, QString());
            // The process may still be unwinding this call: release later.
            QTimer::singleShot(0, [self] { });
        });
        return 0;
    }
    // A Return during an evaluation acts on its result.
    if (isEvaluating()) {
        m_pendingCommit = [this, string, options] { commitTextInputWithString(string, options, nullptr); };
        return 0;
    }
    if (const std::shared_ptr<QVZRItem> selected = list->selectedItem()) {
        if (shiftAlone && field) {
            const auto row = std::dynamic_pointer_cast<QVZRCalculatorResultItem>(selected);
            finishCommit(QString(), QString(), false, wholeSelected, row ? row->result() : selected->pasteboardString());
            return 0;
        }
        if (field)
            field->selectAll();
        textInputDidChange(string);
        return 0;
    }
    const QList<std::shared_ptr<QVZRItem>> rows = list->items();
    const auto row = rows.isEmpty() ? nullptr : std::dynamic_pointer_cast<QVZRCalculatorResultItem>(rows.first());
    if (!row) {
        finishCommit(QString(), QString(), false, wholeSelected, QString());
        return 0;
    }
    if (shiftAlone)
        finishCommit(QString(), QString(), false, wholeSelected, row->result());
    else
        finishCommit(row->expression(), row->result(), row->isError(), wholeSelected, QString());
    return 0;
}

void QVZRCalculatorTextInputHandler::finishCommit(const QString &expression, const QString &result, bool isError,
                                                  bool wholeSelected, const QString &pasteString)
{
    QVUserDefaults::standardUserDefaults().setString(
        QStringLiteral("%1").arg(QString::asprintf("%.19Le", m_lastCalculatorResult)),
        QStringLiteral("LastCalculatorResult"));
    // The new last result is bc's variable a from now on.
    prepareBc();
    if (!pasteString.isNull()) {
        QVInterApplicationServices::pasteInFrontmostApplication(pasteString);
        return;
    }
    if (!expression.isEmpty() && !result.isNull() && !isError)
        presentResult(result, expression, wholeSelected, !wholeSelected);
    else if (isError)
        QVBeep();
}

void QVZRCalculatorTextInputHandler::presentResult(const QString &result, const QString &expression,
                                                   bool displayInLargeType, bool appendToHistory)
{
    if (appendToHistory)
        QVZRCalculatorHistory::addItem(QVZRCalculatorHistoryItem::historyItem(expression, result));
    if (result.isNull())
        return;
    if (displayInLargeType) {
        const QString format = m_titleFormat.isNull() ? QStringLiteral("%@ =") : m_titleFormat;
        QString title = format;
        title.replace(QLatin1String("%@"), expression);
        QVZRLargeType::sharedInstance().displayLargeTypeProperties(
            {{QVZRLargeType::stringKey(), result},
             {QVZRLargeType::titleKey(), title},
             {QStringLiteral("context"), QStringLiteral("Calculator")}});
        return;
    }
    if (QVSingleLineTextField *field = textInputTextField()) {
        field->setText(result);
        field->selectAll();
    }
}

} // namespace zinnor

// The Enter Text input: free text offered back in other forms while the user
// types (upper, lower and title case, then the programmer's word styles for
// several words; percent encoding for an address, decoding always; a path
// with "~" expanded or abbreviated). Return makes a text or URL item of what
// is in the field; with Shift it is pasted into the front application.
//
// Made by the handler factory for the built-in Enter Text action and, preset
// with a text, for editing a text item. Main thread.
#pragma once

#include "QVZRTextInputHandler.h"

namespace zinnor {

class QVZRGenericTextInputHandler : public QVZRTextInputHandler
{
public:
    explicit QVZRGenericTextInputHandler(std::shared_ptr<QVZRItem> item = nullptr);
    // Preset with the string, its lines joined by single spaces: all of it
    // selected, or the insertion point at its end (to type on).
    static std::shared_ptr<QVZRGenericTextInputHandler> handlerWithString(const QString &string,
                                                                          bool selected = true);

    static QString staticClassName() { return QStringLiteral("QVZRGenericTextInputHandler"); }
    QString className() const override { return staticClassName(); }

    // A transformation offered for a text: the new text and its label.
    struct Suggestion
    {
        QString text;
        QString label;
        bool operator==(const Suggestion &) const = default;
    };
    // The offered forms of the text, and how many of them form the first
    // group (shown before the list grows).
    static QList<Suggestion> suggestionsForString(const QString &string, qsizetype *firstGroupSize = nullptr);

    QVImage iconWithSize(const QSizeF &size, bool highlighted) const override;
    QString textInputTitle() const override;
    QString textInputHistoryKey() const override { return QStringLiteral("EnterText"); }
    void getInitialStringValue(QString *string, std::optional<QVRange> *selectedRange) const override;
    // The first group until the selection moves past it, then all.
    qint64 maxVisibleTextInputResultItems() const override;
    void textInputDidChange(const QString &string) override;
    quint64 commitTextInputWithString(const QString &string, QVZRLaunchOptions options, QVZRItemList *items) override;
    std::shared_ptr<QVZRItem> handleTabKeyEvent() override;

private:
    QString m_initialString;
    bool m_selectInitialString = true;
    qint64 m_minimumNumberOfVisibleItems = 0;
    qint64 m_maximumNumberOfVisibleItems = 0;
};

} // namespace zinnor

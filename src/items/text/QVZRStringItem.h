// An item that stands for a piece of text: typed text sent to an action, a
// line of a script's output, the value of an information item. Its name is
// the text. Made by browsing (information items), factories and actions.
//
// It shows in Large Type, pastes into the front application with Shift, and
// browses into its lines, or a single line into its path components or its
// words, or (with Command) its characters; its information is the counts of
// its lines, sentences, words and characters.
#pragma once

#include "QVZRNamedItem.h"

namespace zinnor {

// How a text splits for browsing.
enum QVZRStringSplitKind : qint64 {
    QVZRStringSplitNone = 0,
    QVZRStringSplitWords = 2,
    QVZRStringSplitPathComponents = 3,
    QVZRStringSplitLines = 4,
};

class QVZRStringItem : public QVZRNamedItem
{
public:
    // Made through QVZRItem::create<QVZRStringItem>(parent, locator, string).
    explicit QVZRStringItem(const QString &string = QString());

    // A string item whose resource locator and name are the text.
    static std::shared_ptr<QVZRStringItem> stringItem(const QString &string,
                                                      const std::shared_ptr<QVZRObject> &parent = nullptr);

    static QString staticClassName() { return QStringLiteral("QVZRStringItem"); }
    QString className() const override { return staticClassName(); }
    QString categoryName() const override { return QStringLiteral("Text"); }

    // The text.
    QString string() const { return storedName(); }

    QString pasteboardString() const override { return string(); }

    // The text as one line, at most 300 characters.
    QString originalName() const override;
    QString subtitleForDisplayContext(const QVZRDisplayContext *context) const override;
    // "Words" for a text that splits, else "Text".
    QString iconName(bool highlighted) const override;
    bool shouldRegisterHabits() const override { return false; }
    virtual QString largeTypeHeader() const { return QString(); }
    // The text trimmed at both ends, in white bold type of the Large Type
    // size; a header goes above it in bold, the body then in regular type
    // (the attributed-text map of QVZRLargeType).
    QVariantMap attributedLargeTypeString() const;
    QVariantMap quickLookLargeTypeProperties() const override;
    QString openActionName() const override;
    QString shiftOpenActionName() const override;
    // With an argument: failed. Shift alone pastes the text (done); anything
    // else shows it in Large Type.
    QVZRActionResponse openInDisplayContext(const QVZRDisplayContext *context,
                                            const std::shared_ptr<QVZRItem> &argument, QVZRLaunchOptions options,
                                            QVZRItemList *items) override;
    QString copyActionSubject() const override { return QStringLiteral(""); }
    // The inherited targets, then the search templates, actions, workflows
    // and services (as their categories), so that a text always has
    // somewhere to go.
    QVZRItemList preferredSendToTargetItems() const override;
    bool hasChildrenForDisplayContext(const QVZRDisplayContext *context, quint64 browseOptions) const override;
    // Command (0x1): the characters; otherwise the split items.
    QVZRItemList children(quint64 browseOptions = 0, std::shared_ptr<QVZRItem> *preferred = nullptr) const override;
    // The five count items: lines, sentences, words, printable characters,
    // characters.
    QVZRItemList infoItems() const override;
    bool hasInfoItems() const override { return true; }
    // The count texts ("2 words"), each where a reference is given.
    void getDescription(QString *lines, QString *sentences, QString *words, QString *characters,
                        QString *printableCharacters) const;

    // The items of the text's lines.
    static QVZRItemList itemsFromLinesOfString(const QString &string, const std::shared_ptr<QVZRObject> &parent);
    // Classifies the text and, with a list, appends its split items to it.
    static QVZRStringSplitKind getItems(QVZRItemList *items, const QString &string,
                                        const std::shared_ptr<QVZRObject> &parent, bool splitSingleLine);
    // Appends one character item per composed character sequence.
    static void getCharacterItems(QVZRItemList &items, const QString &string,
                                  const std::shared_ptr<QVZRObject> &parent);
};

} // namespace zinnor

// Open Location: the main window's field takes a web, file-transfer or mail
// address and opens it. While the user types, the address is completed in
// place (the scheme, the "www." host prefix, the default top-level domain,
// which stays selected so that typing goes on over it), Space cycles the
// scheme (http ↔ https, ftp → sftp → ftps → ftp), and the indexed URL items
// whose addresses hold every typed word are offered, best first. Return
// opens the address (a command URL is opened as a URL item opens it, with
// the trust of typed text); Command-Return and Tab show its item instead.
//
// Started empty by the Open Location command and action, with typed or pasted
// text that contains a dot, or with a URL item's own address when the user
// types after the item (the factory makes it for URL items). It keeps no
// text input history. Main thread only; the ranking fans out over the
// global queue.
#pragma once

#include "QVZRTextInputHandler.h"

#include <vector>

namespace zinnor {

class QVZRURLTextInputHandler : public QVZRTextInputHandler
{
public:
    // A handler whose text starts from the fragment (null: empty).
    static std::shared_ptr<QVZRURLTextInputHandler> handlerWithURLFragment(const QString &fragment);
    explicit QVZRURLTextInputHandler(const QString &fragment);
    // The handler of the Open Location action (no fragment).
    explicit QVZRURLTextInputHandler(std::shared_ptr<QVZRItem> item);

    static QString staticClassName() { return QStringLiteral("QVZRURLTextInputHandler"); }
    QString className() const override { return staticClassName(); }
    const QString &fragment() const { return m_fragment; }

    QVImage iconWithSize(const QSizeF &size, bool highlighted) const override;
    QString textInputTitle() const override;
    // The address completed from the fragment, the completed part selected.
    void getInitialStringValue(QString *string, std::optional<QVRange> *selectedRange) const override;
    // In-place completion and scheme cycling.
    void willReplaceCharactersInRange(QVRange &range, const QString &text, QString &replacement,
                                      QVRange &proposedSelectedRange) override;
    void textInputDidChange(const QString &string) override;
    // The item of the field's text, shown on its own.
    std::shared_ptr<QVZRItem> handleTabKeyEvent() override;
    // The item of the address in the reference: opened (a command URL also
    // ends text input), or with Command only shown.
    quint64 commitTextInputWithString(const QString &string, QVZRLaunchOptions options, QVZRItemList *items) override;

    // The ranked suggestions for the field's text; the selected part at its
    // end (the completion) is the tail that URLs may lack.
    QVZRItemList suggestionItemsForString(const QString &string, const QString &tail = QString());
    // The item of a typed address (scheme added, a bare name completed);
    // null for no address.
    static std::shared_ptr<QVZRItem> itemForAddress(const QString &string);
    // From how many URL items on the ranking is shared out over the global
    // queue; 0 restores the default (tests compare both ways).
    static void setParallelRankingThresholdForTesting(qsizetype threshold);

private:
    struct ItemRelevance
    {
        quint64 index = 0;
        double relevance = 0;
    };

    QString m_fragment;
    // Reused between keystrokes; grows to the number of URL items, never
    // shrinks.
    std::vector<ItemRelevance> m_itemRelevances;
};

} // namespace zinnor

// Completion on the whole text of one of Orvelle's fields: after each typed
// change the field asks its provider for completions of everything typed so
// far; the first one is filled in with the added part selected (typing on
// replaces it), and with several a list offers them all. A chosen completion
// replaces the field's whole text. Deleting (Backspace, Delete) completes
// nothing, so the user can take a completion back. Attached to a field by the
// window controller; other fields of the program are left alone. Main thread
// only.
#pragma once

#include <QObject>
#include <QPointer>
#include <functional>

class QCompleter;
class QLineEdit;
class QStringListModel;

namespace zinnor {

class QVZRWholeTextCompleter : public QObject
{
    Q_OBJECT
public:
    // The completions of a whole text, best first.
    using Provider = std::function<QStringList(const QString &text)>;
    QVZRWholeTextCompleter(QLineEdit *field, Provider provider);

    QLineEdit *field() const { return m_field; }
    // The completions offered last (empty when none was).
    QStringList lastCompletions() const { return m_lastCompletions; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void textEdited(const QString &text);
    void choose(const QString &completion);

    QPointer<QLineEdit> m_field;
    Provider m_provider;
    QCompleter *m_completer = nullptr;
    QStringListModel *m_model = nullptr;
    QStringList m_lastCompletions;
    bool m_skipNextAttempt = false;
    bool m_completing = false;
};

} // namespace zinnor
